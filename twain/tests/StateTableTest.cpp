// Every triplet of the source in every state, through DS_Entry as the manager calls it.
#include "platform/testing/ScopedEnvironment.h"
#include "platform/twain/TwainMemory.h"
#include "twain/CTarvexApp.h"
#include "twain/tests/RecordingManager.h"

#include <cstring>
#include <string>

namespace {

// One operation and what is expected of it in the five states. A row with lowest 0 is refused in
// every state, and its refusal code then says why, as with MSG_SET on DAT_IDENTITY, which gives
// TWCC_BADPROTOCOL and not a sequence error.
struct Triplet {
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
    int lowest; // accepted states; 0: none
    int highest;
    int after; // the state on success; 0: unchanged
    // The return code of an accepted call; the transfers that finish at once give TWRC_XFERDONE
    // here.
    TW_UINT16 success = TWRC_SUCCESS;
    TW_UINT16 refusal = TWCC_SEQERROR; // the condition code outside the accepted states
};

// States are the TWAIN state numbers times 100: 300 closed, 400 open, 500 enabled, 600 transfer
// ready, 700 transferring.
constexpr int kAny = 300, kTop = 700;

// Transfers need a picture: each case shows a frame first.
const Triplet kTriplets[] = {
    {DG_CONTROL, DAT_IDENTITY, MSG_GET, kAny, kTop, 0},
    {DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, 300, 300, 400},
    {DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, 400, 700, 300},
    {DG_CONTROL, DAT_IDENTITY, MSG_SET, 0, 0, 0, TWRC_SUCCESS, TWCC_BADPROTOCOL},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, 500, 700, 400},
    {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDSUIONLY, 0, 0, 0, TWRC_SUCCESS, TWCC_BADPROTOCOL},
    {DG_CONTROL, DAT_STATUS, MSG_GET, kAny, kTop, 0},
    {DG_CONTROL, DAT_STATUS, MSG_SET, 0, 0, 0, TWRC_SUCCESS, TWCC_BADPROTOCOL},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GET, 400, 600, 0},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GETCURRENT, 400, 600, 0},
    {DG_CONTROL, DAT_XFERGROUP, MSG_GETDEFAULT, 400, 600, 0},
    {DG_CONTROL, DAT_XFERGROUP, MSG_RESET, 400, 600, 0},
    {DG_CONTROL, DAT_XFERGROUP, MSG_SET, 400, 600, 0},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, 400, 700, 0},
    // Without the feeder nothing is left after a transfer: back to enabled.
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, 700, 700, 500},
    {DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, 600, 700, 500},
    {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, 400, 600, 0},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, 400, 600, 0},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETCURRENT, 400, 600, 0},
    {DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, 400, 600, 0},
    {DG_IMAGE, DAT_IMAGEINFO, MSG_GET, 600, 600, 0},
    {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, 600, 600, 700, TWRC_XFERDONE},
    {DG_IMAGE, DAT_EXTIMAGEINFO, MSG_GET, 700, 700, 0},
    {DG_IMAGE, DAT_PALETTE8, MSG_GET, 400, 600, 0},
    {DG_IMAGE, DAT_PALETTE8, MSG_GETDEFAULT, 400, 600, 0},
    {DG_IMAGE, DAT_PALETTE8, MSG_SET, 400, 600, 0},
    {DG_IMAGE, DAT_PALETTE8, MSG_RESET, 400, 600, 0},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, kAny, kTop, 0},
    {DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, kAny, kTop, 0},
    {DG_IMAGE, DAT_GRAYRESPONSE, MSG_RESET, kAny, kTop, 0},
    {DG_IMAGE, DAT_RGBRESPONSE, MSG_RESET, kAny, kTop, 0},
    {DG_IMAGE, DAT_CIECOLOR, MSG_GET, kAny, kTop, 0},
    {DG_IMAGE, DAT_JPEGCOMPRESSION, MSG_GET, kAny, kTop, 0},
    // No file named yet: nothing is written, but the transfer is done.
    {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, kAny, kTop, 700, TWRC_XFERDONE},
    // Capabilities are answered in every state while the source is open; closed, nobody's
    // protocol is known and the older protocols' code is given.
    {DG_CONTROL, DAT_CAPABILITY, MSG_GET, 400, 700, 0, TWRC_SUCCESS, TWCC_BADCAP},
};

class StateTableTest : public SourceTest { };

// Runs each row of kTriplets in the states 300 to 700 from a fresh source and compares the return
// code, the state afterwards and the condition code. MSG_ENABLEDS and DAT_IMAGEMEMXFER have no
// row; they are driven by tests of their own.
TEST_F(StateTableTest, EveryTripletInEveryState)
{
    for (const Triplet& t : kTriplets) {
        for (int state = 300; state <= 700; state += 100) {
            // The framework has already run SetUp once, and the case before may have left the
            // source open or in state 700. Closing and setting up again keeps one case from
            // deciding the next.
            TearDown();
            SetUp();
            // The frame comes before the state, since PutInState writes DSState last and so fixes
            // the state the case starts in.
            ShowFrame(8, 4);
            PutInState(state);
            // Clears a code left from the set-up, so that the code read after the call belongs to
            // the call.
            ReadConditionCode();
            // One zeroed buffer serves as the structure of whichever operation is called, large
            // enough for the ones in the table and aligned for their fields. For a MSG_SET row the
            // zeros are the values set.
            alignas(8) TW_UINT8 data[2048] = {};
            // Opening takes the identity with the Id given by the manager, here 2, so zeros would
            // not do.
            if (t.dat == DAT_IDENTITY && t.msg == MSG_OPENDS)
                std::memcpy(data, &source_, sizeof source_);
            // The request must name a capability; the container stays null because the source
            // supplies it.
            if (t.dat == DAT_CAPABILITY) {
                const TW_CAPABILITY cap{ICAP_PIXELTYPE, 0, nullptr};
                std::memcpy(data, &cap, sizeof cap);
            }
            const TW_UINT16 rc = Call(t.dg, t.dat, t.msg, data);
            // For MSG_ENDXFER on DAT_PENDINGXFERS both bounds are 700: in state 600 the call must
            // be refused and the state stay 600, in state 700 it is accepted and leads to 500.
            const bool accepted = t.lowest != 0 && state >= t.lowest && state <= t.highest;
            const std::string where = "DG " + std::to_string(t.dg) + " DAT 0x" + std::to_string(t.dat)
                + " MSG 0x" + std::to_string(t.msg) + " in state " + std::to_string(state);
            if (accepted) {
                EXPECT_EQ(rc, t.success) << where;
                EXPECT_EQ(DSState.load(), t.after ? t.after : state) << where;
                // A status call has itself read and cleared the code, so there is nothing more to
                // compare for it.
                if (t.dat != DAT_STATUS) {
                    EXPECT_EQ(ReadConditionCode(), TWCC_SUCCESS) << where;
                }
            } else {
                EXPECT_EQ(rc, TWRC_FAILURE) << where;
                EXPECT_EQ(DSState.load(), state) << where << ": a refusal changes no state";
                EXPECT_EQ(ReadConditionCode(), t.refusal) << where;
            }
            // The container now belongs to the caller and has to be freed here. It is copied out
            // of the byte buffer first, as the buffer is not a TW_CAPABILITY object.
            if (t.dat == DAT_CAPABILITY && rc == TWRC_SUCCESS) {
                TW_CAPABILITY cap;
                std::memcpy(&cap, data, sizeof cap);
                EXPECT_TRUE(twain::FreeHandle(cap.hContainer)) << where;
            }
            // The picture's handle passes to the caller in the same way, so each accepted native
            // transfer frees one.
            if (t.dat == DAT_IMAGENATIVEXFER && rc == TWRC_XFERDONE) {
                TW_HANDLE handle;
                std::memcpy(&handle, data, sizeof handle);
                EXPECT_TRUE(twain::FreeHandle(handle)) << where;
            }
        }
    }
}

TEST_F(StateTableTest, TheIdentityIsTheBuiltInOneUntilOpenedThenTheManagersAndASecondOpenChangesNothing)
{
    TW_IDENTITY identity{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity), TWRC_SUCCESS);
    // The built-in identity has Id 0; SetUp gave 2 to source_, but the source learns of it through
    // the open call.
    EXPECT_EQ(Value(identity.Id), 0u);
    EXPECT_STREQ(identity.ProductName, "QuorPlus DocCam TWAIN");
    EXPECT_STREQ(identity.Manufacturer, "QuorMedia");
    EXPECT_STREQ(identity.Version.Info, "Version 2.000 03/22/2007");
    EXPECT_EQ(Value(identity.ProtocolMajor), 1);
    EXPECT_EQ(Value(identity.ProtocolMinor), 6);
    EXPECT_EQ(Value(identity.SupportedGroups), DG_CONTROL | DG_IMAGE);
    // The family is a TWAIN string field of 34 bytes, so 33 characters are the most that leave
    // room for the closing zero.
    EXPECT_LE(std::strlen(identity.ProductFamily), 33u);
    EXPECT_GT(std::strlen(identity.ProductFamily), 0u);

    PutInState(400);
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity), TWRC_SUCCESS);
    EXPECT_EQ(Value(identity.Id), 2u) << "the Id the manager gave";

    // Same Id as the application that opened the source but another name, so a refused open that
    // still stored its caller would show in appIdentity.
    TW_IDENTITY other = app_;
    other.Id = 1;
    std::strcpy(other.ProductName, "changed");
    // A copy, so that source_ keeps its contents whatever the refused call does.
    TW_IDENTITY second = source_;
    EXPECT_EQ(DS_Entry(&other, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &second), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_SEQERROR);
    EXPECT_STREQ(appIdentity.ProductName, "test application");
}

TEST_F(StateTableTest, AnotherApplicationChangesNothingAndEventsAreNeverTheSources)
{
    PutInState(400);
    TW_IDENTITY stranger = app_;
    // The source was opened by the application with Id 1, so a call from Id 7 comes from outside.
    stranger.Id = 7;
    TW_IDENTITY identity{};
    EXPECT_EQ(DS_Entry(&stranger, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity), TWRC_FAILURE);
    // From the owner this call would leave TWCC_BADPROTOCOL behind. From the stranger it fails
    // too, but the owner then reads TWCC_SUCCESS.
    EXPECT_EQ(DS_Entry(&stranger, DG_CONTROL, DAT_STATUS, MSG_SET, &identity), TWRC_FAILURE);
    EXPECT_EQ(DSState.load(), 400);
    EXPECT_EQ(ReadConditionCode(), TWCC_SUCCESS) << "no code stored for a stranger's call";
    // A call without an origin is refused as well and does not close the source.
    EXPECT_EQ(DS_Entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity), TWRC_FAILURE);
    EXPECT_EQ(DSState.load(), 400);

    // Events are answered before the group and data type matter: group 4, type 0x7777 and null
    // data get the same TWRC_NOTDSEVENT.
    for (TW_UINT32 dg : {DG_CONTROL, DG_IMAGE, TW_UINT32(0x4)})
        for (TW_UINT16 dat : {DAT_NULL, DAT_IDENTITY, DAT_IMAGENATIVEXFER, TW_UINT16(0x7777)})
            EXPECT_EQ(Call(dg, dat, MSG_PROCESSEVENT, nullptr), TWRC_NOTDSEVENT) << dg << " " << dat;
    EXPECT_EQ(DSState.load(), 400);
}

TEST_F(StateTableTest, UnknownDataTypesAndGroupsFailAndTheCodeStaysUntilStatusReadsIt)
{
    PutInState(400);
    // Both calls fail in an open source: an unhandled data type, then a known type under the wrong
    // group. The code read below is the one standing after the second.
    EXPECT_EQ(Call(DG_CONTROL, DAT_PARENT, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Call(DG_IMAGE, DAT_IDENTITY, MSG_GET, nullptr), TWRC_FAILURE);
    TW_UINT32 group = 0;
    EXPECT_EQ(Call(DG_CONTROL, DAT_XFERGROUP, MSG_GET, &group), TWRC_SUCCESS);
    EXPECT_EQ(group, DG_IMAGE);
    EXPECT_EQ(ReadConditionCode(), TWCC_BADPROTOCOL) << "a success leaves the earlier failure's code";
    EXPECT_EQ(ReadConditionCode(), TWCC_SUCCESS) << "read once, then cleared";
    EXPECT_EQ(Call(TW_UINT32(4), DAT_IDENTITY, MSG_GET, nullptr), TWRC_FAILURE);
}

TEST_F(StateTableTest, NoticesGoToTheManagerFromTheSourceToTheApplication)
{
    PutInState(500);
    // Announcing a picture also moves the source from 500 to 600; the close request that follows
    // leaves it there.
    NotifyXferReady();
    EXPECT_EQ(DSState.load(), 600);
    NotifyCloseDSReq();
    EXPECT_EQ(DSState.load(), 600) << "a close request changes no state";
    const std::vector<Notice> notices = Notices();
    ASSERT_EQ(notices.size(), 2u);
    for (const Notice& n : notices) {
        // The source is the origin with the Id 2 it was opened with, and the application with Id 1
        // is the destination.
        EXPECT_EQ(n.originId, 2u);
        EXPECT_EQ(n.destinationId, 1u);
        EXPECT_EQ(n.dg, DG_CONTROL);
        EXPECT_EQ(n.dat, DAT_NULL);
    }
    EXPECT_EQ(notices[0].msg, MSG_XFERREADY);
    EXPECT_EQ(notices[1].msg, MSG_CLOSEDSREQ);
}

TEST_F(StateTableTest, EnablingWithoutTheWindowTakesThePictureFromTheSimulatedCamera)
{
    ScopedEnvironment environment;
    environment.Set("SUITE_SIMULATED_CAMERA", "1");
    PutInState(400);
    TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    // The picture arrives after the enabling call has returned, so the test waits for its notice,
    // for up to 20 seconds.
    ASSERT_TRUE(WaitForNotices(1, 20000));
    EXPECT_EQ(Notices()[0].msg, MSG_XFERREADY);
    EXPECT_EQ(DSState.load(), 600);
    // The source is in state 600 by now; enabling again is out of sequence and does not restart
    // it.
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_SEQERROR);
    TW_IMAGEINFO info{};
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    EXPECT_EQ(Value(info.ImageWidth), 1024);
    EXPECT_EQ(Value(info.ImageLength), 768);
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(DSState.load(), 400);
    // Enabled again, the same panel serves, and the still never transferred does not hold it.
    CDocCamPanel* panel = theApp.MainPanel();
    // Without this the notice of the first enabling would satisfy the second WaitForNotices at
    // once.
    ClearNotices();
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(theApp.MainPanel(), panel);
    EXPECT_TRUE(WaitForNotices(1, 20000));
    EXPECT_GE(panel->m_framesShown.load(), 3) << "frames of this enabling";
}

} // namespace
