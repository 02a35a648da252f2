// Capability negotiation through DS_Entry: each row's answers to every message, what MSG_SET
// takes and refuses, the shared rows, the bit depth per pixel type and the older protocol's codes.
#include "platform/twain/TwainMemory.h"
#include "platform/twain/TwainText.h"
#include "twain/Capabilities.h"
#include "twain/tests/RecordingManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Negotiates capabilities as an application does, with containers in handles. Ask sends a query
// and turns the answered container into a short text, while Set and SetValue build a ONEVALUE and
// send it with MSG_SET; both paths return the condition code of a failure. The table kRows gives
// the expected texts for each listed capability and one test walks through it, with the special
// cases in tests of their own. The source keeps values between calls, so the walk resets what it
// sets before it moves on. Handles that come back belong to the test, which frees them.
std::string Fix32Text(const TW_UINT8* bytes)
{
    return twain::ItemText(TWTY_FIX32, bytes);
}

std::string ItemText(TW_UINT16 type, const TW_UINT8* item)
{
    // Texts quoted, so an empty one shows.
    return type == TWTY_STR32 ? "\"" + twain::ItemText(type, item) + "\"" : twain::ItemText(type, item);
}

// A container as text: "one 5", "enum [0,2] 1 1" (items, current and default index),
// "array 40 [...]", "range -1000 1000 1000 0 0" (minimum, maximum, step, default, current).
std::string ContainerText(const TW_CAPABILITY& cap)
{
    // Held to the end of the function, since the pointers below point into the handle's memory.
    twain::HandleLock lock(cap.hContainer);
    const auto* bytes = lock.as<TW_UINT8>();
    if (!bytes)
        return "no handle";
    TW_UINT16 type;
    // All four container kinds begin with their 16-bit item type, so it can be read before the
    // kind is looked at.
    std::memcpy(&type, bytes, 2);
    const size_t size = AltTWItemSize(type);
    std::string text;
    const auto list = [&](const TW_UINT8* items, TW_UINT32 count) {
        std::string all = "[";
        // Steps by the size of the item type, so one loop serves numbers, texts and frames.
        for (TW_UINT32 i = 0; i < count; ++i)
            all += (i ? "," : "") + ItemText(type, items + size * i);
        return all + "]";
    };
    switch (cap.ConType) {
    case TWON_ONEVALUE:
        return "one " + ItemText(type, bytes + offsetof(TW_ONEVALUE, Item));
    case TWON_ENUMERATION: {
        const auto* e = lock.as<TW_ENUMERATION>();
        return "enum " + list(e->ItemList, e->NumItems) + " " + std::to_string(e->CurrentIndex) + " "
            + std::to_string(e->DefaultIndex);
    }
    case TWON_ARRAY: {
        const auto* a = lock.as<TW_ARRAY>();
        // Prints the full count but at most three items, which keeps the expected text for the 40
        // supported capabilities short.
        return "array " + std::to_string(a->NumItems) + " "
            + list(a->ItemList, std::min<TW_UINT32>(Value(a->NumItems), 3));
    }
    case TWON_RANGE: {
        const auto* r = lock.as<TW_RANGE>();
        // A range stores its values in 32-bit fields whatever the item type. They are read here as
        // FIX32, which holds because every range in kRows has that type.
        const auto fix = [](TW_UINT32 v) { return Fix32Text(reinterpret_cast<const TW_UINT8*>(&v)); };
        return "range " + fix(r->MinValue) + " " + fix(r->MaxValue) + " " + fix(r->StepSize) + " "
            + fix(r->DefaultValue) + " " + fix(r->CurrentValue);
    }
    default:
        return "container " + std::to_string(cap.ConType);
    }
}

class CapabilityTest : public SourceTest {
protected:
    void SetUp() override
    {
        SourceTest::SetUp();
        // State 400 means open but not enabled, the state in which an application negotiates.
        PutInState(400);
    }

    // The answer as text, or the condition code as "failure <code>".
    std::string Ask(TW_UINT16 id, TW_UINT16 msg)
    {
        // No kind and no handle go in; the source fills in both with its answer.
        TW_CAPABILITY cap{id, 0, nullptr};
        const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, msg, &cap);
        // Read straight after the call, before another operation can replace the code.
        const TW_UINT16 code = ReadConditionCode();
        // A failure returns here, before the container is looked at or freed.
        if (rc != TWRC_SUCCESS)
            return "failure " + std::to_string(code);
        EXPECT_EQ(cap.Cap, id) << "the answer keeps the asked id";
        std::string text = ContainerText(cap);
        EXPECT_TRUE(twain::FreeHandle(cap.hContainer)) << "a new handle, the application's to free";
        return text;
    }

    // MSG_SET of a ONEVALUE holding the item's bytes; the answer and the code.
    std::pair<TW_UINT16, TW_UINT16> Set(TW_UINT16 id, TW_UINT16 type, const void* item, size_t size)
    {
        // A ONEVALUE's item field is four bytes wide, so a 2-byte value still gets a container of
        // full length. Longer items, such as a 34-byte text, extend it.
        TW_CAPABILITY cap{
            id, TWON_ONEVALUE, twain::AllocHandle(offsetof(TW_ONEVALUE, Item) + std::max<size_t>(size, 4))};
        {
            // The lock ends with this block, so the handle is unlocked when the source receives
            // it.
            twain::HandleLock lock(cap.hContainer);
            std::memcpy(lock.data(), &type, 2);
            std::memcpy(lock.as<TW_UINT8>() + offsetof(TW_ONEVALUE, Item), item, size);
        }
        const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
        const TW_UINT16 code = ReadConditionCode();
        // The test allocated this handle and frees it whether the set succeeded or failed.
        twain::FreeHandle(cap.hContainer);
        return {rc, code};
    }
    std::pair<TW_UINT16, TW_UINT16> SetValue(TW_UINT16 id, TW_UINT16 type, double value)
    {
        if (type == TWTY_FIX32) {
            const TW_FIX32 fix = FloatToFIX32(float(value));
            return Set(id, type, &fix, 4);
        }
        // The other types sent this way, BOOL, INT16 and UINT16, are all 16 bits wide. A text or a
        // frame has to go through Set.
        const auto v = TW_INT16(value);
        return Set(id, type, &v, 2);
    }
};

// One capability with the answers expected of it, written in the form ContainerText produces.
struct Row {
    TW_UINT16 cap;
    TW_UINT16 type;
    const char* get;
    const char* current; // GETCURRENT, and GETDEFAULT too unless default says otherwise
    // The bits answered to MSG_QUERYSUPPORT; they also decide which checks the walk makes for the
    // row.
    TW_UINT32 operations;
    std::optional<double> taken; // a value MSG_SET takes, then MSG_RESET undoes
    // A row that can be set but leaves both values empty holds a text or a frame, which a double
    // cannot express.
    std::optional<double> refused;
};

// In TWAIN's support bits get is 1, set 2, get default 4, get current 8 and reset 16. All of them
// add up to 31; without set and reset 13 remain.
constexpr TW_UINT32 kAll = 31, kRead = 13;

const Row kRows[] = {
    {CAP_SUPPORTEDCAPS, TWTY_UINT16, "array 40 [4101,4098,259]", "array 40 [4101,4098,259]", kRead, {}, {}},
    {CAP_FEEDERENABLED, TWTY_BOOL, "one 0", "one 0", kAll, 1, 0},
    {ICAP_PIXELFLAVOR, TWTY_UINT16, "enum [0,1] 0 0", "one 0", kAll, 1, 2},
    {ICAP_XFERMECH, TWTY_UINT16, "enum [0,1,2] 0 0", "one 0", kAll, 2, 3},
    {ICAP_PLANARCHUNKY, TWTY_UINT16, "enum [0,1] 0 0", "one 0", kRead, {}, {}},
    {ICAP_COMPRESSION, TWTY_UINT16, "enum [0] 0 0", "one 0", kAll, 0, 1},
    {ICAP_MINIMUMWIDTH, TWTY_FIX32, "one 1", "one 1", kRead, {}, {}},
    {ICAP_MINIMUMHEIGHT, TWTY_FIX32, "one 1", "one 1", kRead, {}, {}},
    {ICAP_PHYSICALWIDTH, TWTY_FIX32, "one 10.24", "one 10.24", kRead, {}, {}},
    {ICAP_PHYSICALHEIGHT, TWTY_FIX32, "one 7.68", "one 7.68", kRead, {}, {}},
    {ICAP_UNITS, TWTY_UINT16, "enum [0,1,5] 0 0", "one 0", kAll, 5, 2},
    {CAP_DEVICEONLINE, TWTY_BOOL, "one 1", "one 1", kRead, {}, {}},
    {CAP_AUTOFEED, TWTY_BOOL, "one 0", "one 0", kRead, {}, {}},
    {ICAP_AUTOBRIGHT, TWTY_BOOL, "one 0", "one 0", kAll, 1, 2},
    {ICAP_BRIGHTNESS, TWTY_FIX32, "range -1000 1000 1000 0 0", "one 0", kAll, 1000, 0},
    {ICAP_CONTRAST, TWTY_FIX32, "range -1000 1000 1000 0 0", "one 0", kAll, -1000, 500},
    {ICAP_HIGHLIGHT, TWTY_FIX32, "range 0 255 1 128 128", "one 128", kAll, 255, 128},
    {ICAP_ORIENTATION, TWTY_UINT16, "enum [0,1,2,3] 0 0", "one 0", kAll, 3, 4},
    {ICAP_SHADOW, TWTY_FIX32, "range 0 255 1 128 128", "one 128", kAll, 1, 2},
    {ICAP_XSCALING, TWTY_FIX32, "enum [100] 0 0", "one 100", kAll, 100, 50},
    {ICAP_YSCALING, TWTY_FIX32, "enum [100] 0 0", "one 100", kAll, 100, 200},
    {ICAP_PIXELTYPE, TWTY_UINT16, "enum [0,1,2] 2 2", "one 2", kAll, 1, 3},
    {ICAP_BITDEPTH, TWTY_UINT16, "enum [24] 0 0", "one 24", kAll, 24, 8},
    {ICAP_BITDEPTHREDUCTION, TWTY_UINT16, "enum [0,1,3] 0 0", "one 0", kAll, 3, 2},
    {ICAP_BITORDER, TWTY_UINT16, "enum [1,0] 0 0", "one 1", kRead, {}, {}},
    {ICAP_THRESHOLD, TWTY_FIX32, "range 0 255 1 128 128", "one 128", kAll, 255, 128},
    {ICAP_HALFTONES, TWTY_STR32, "enum [\"FLOYD/STEINBURG\",\"ORDERED\"] 0 0", "one \"FLOYD/STEINBURG\"",
        kAll, {}, {}},
    {ICAP_FRAMES, TWTY_FRAME, "one 0,0,10.24,7.68", "one 0,0,10.24,7.68", kAll, {}, {}},
    {ICAP_MAXFRAMES, TWTY_UINT16, "one 1", "one 1", kRead, {}, {}},
    {ICAP_SUPPORTEDSIZES, TWTY_UINT16, "enum [3] 0 0", "one 3", kAll, 3, 1},
    {ICAP_XNATIVERESOLUTION, TWTY_FIX32, "one 100", "one 100", kRead, {}, {}},
    {ICAP_YNATIVERESOLUTION, TWTY_FIX32, "one 100", "one 100", kRead, {}, {}},
    {ICAP_XRESOLUTION, TWTY_FIX32, "enum [100] 0 0", "one 100", kAll, 100, 200},
    {ICAP_YRESOLUTION, TWTY_FIX32, "enum [100] 0 0", "one 100", kAll, 100, 300},
    {CAP_XFERCOUNT, TWTY_INT16, "one -1", "one -1", kAll, 25, 26},
    {ICAP_IMAGEFILEFORMAT, TWTY_UINT16, "enum [0,2] 1 1", "one 2", kAll, 0, 1},
    {ICAP_UNDEFINEDIMAGESIZE, TWTY_BOOL, "one 0", "one 0", kAll, 1, 2},
    {CAP_INDICATORS, TWTY_BOOL, "one 1", "one 1", kAll, 0, 3},
    {CAP_UICONTROLLABLE, TWTY_BOOL, "one 1", "one 1", kRead, {}, {}},
};

TEST_F(CapabilityTest, EachRowAnswersEveryMessageAndTakesOnlyItsListedValues)
{
    for (const Row& row : kRows) {
        const std::string name = "cap 0x" + std::to_string(row.cap);
        EXPECT_EQ(Ask(row.cap, MSG_GET), row.get) << name;
        EXPECT_EQ(Ask(row.cap, MSG_GETCURRENT), row.current) << name;
        EXPECT_EQ(Ask(row.cap, MSG_GETDEFAULT), row.current) << name;
        EXPECT_EQ(Ask(row.cap, MSG_QUERYSUPPORT), "one " + std::to_string(row.operations)) << name;
        if (row.operations == kRead) {
            // Refused for the operation and not for the value: CAP_AUTOFEED already holds 0, and
            // setting it to 0 still gives this code.
            EXPECT_EQ(SetValue(row.cap, row.type, 0), std::pair(TWRC_FAILURE, TWCC_CAPBADOPERATION)) << name;
            // 14 is the number of TWCC_CAPBADOPERATION, since Ask returns codes as text.
            EXPECT_EQ(Ask(row.cap, MSG_RESET), "failure 14") << name;
            continue;
        }
        // Comes before the accepted value, while the row still holds its default, so the check
        // that nothing changed can use the row's own text.
        if (row.refused) {
            EXPECT_EQ(SetValue(row.cap, row.type, *row.refused), std::pair(TWRC_FAILURE, TWCC_BADVALUE))
                << name;
            EXPECT_EQ(Ask(row.cap, MSG_GETCURRENT), row.current) << name << ": a refused value leaves it";
        }
        if (row.taken) {
            EXPECT_EQ(SetValue(row.cap, row.type, *row.taken), std::pair(TWRC_SUCCESS, TWCC_SUCCESS)) << name;
            // The reset also protects later rows. ICAP_PIXELTYPE is set to 1 (gray) here, and if
            // that stayed, ICAP_BITDEPTH further down would answer 8 instead of the expected 24.
            EXPECT_EQ(Ask(row.cap, MSG_RESET), row.current) << name << ": reset answers the default";
            EXPECT_EQ(Ask(row.cap, MSG_GETCURRENT), row.current) << name;
        }
    }
}

TEST_F(CapabilityTest, TheFeederAndTheTextAndFrameRowsAndTheWrongItemType)
{
    EXPECT_EQ(Ask(CAP_FEEDERLOADED, MSG_GETCURRENT), "one 0");
    // A TWTY_STR32 item is 34 bytes long, and the whole buffer is sent, zeros included.
    char text[34] = "ORDERED";
    EXPECT_EQ(Set(ICAP_HALFTONES, TWTY_STR32, text, 34), std::pair(TWRC_SUCCESS, TWCC_SUCCESS));
    // The current index has moved to 1, while the default index stays 0.
    EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_GET), "enum [\"FLOYD/STEINBURG\",\"ORDERED\"] 1 0");
    std::strcpy(text, "RANDOM");
    EXPECT_EQ(Set(ICAP_HALFTONES, TWTY_STR32, text, 34), std::pair(TWRC_FAILURE, TWCC_BADVALUE));
    EXPECT_EQ(Ask(ICAP_HALFTONES, MSG_RESET), "one \"FLOYD/STEINBURG\"");

    // The same area that ICAP_FRAMES reports: 10.24 by 7.68 from the top left corner.
    const TW_FRAME frame{{0, 0}, {0, 0}, FloatToFIX32(10.24f), FloatToFIX32(7.68f)};
    EXPECT_EQ(Set(ICAP_FRAMES, TWTY_FRAME, &frame, sizeof frame), std::pair(TWRC_SUCCESS, TWCC_SUCCESS));
    // Differs only in its left edge, 1 instead of 0, and that is enough for a refusal.
    const TW_FRAME other{{1, 0}, {0, 0}, FloatToFIX32(10.24f), FloatToFIX32(7.68f)};
    EXPECT_EQ(Set(ICAP_FRAMES, TWTY_FRAME, &other, sizeof other), std::pair(TWRC_FAILURE, TWCC_BADVALUE));

    // 2 is a value this capability accepts as TWTY_UINT16, so the refusal below can only come from
    // the declared type.
    const TW_UINT16 two = 2;
    EXPECT_EQ(Set(ICAP_XFERMECH, TWTY_UINT32, &two, 2), std::pair(TWRC_FAILURE, TWCC_BADVALUE))
        << "another type";
    EXPECT_EQ(Ask(ICAP_XFERMECH, MSG_GETCURRENT), "one 0");
}

TEST_F(CapabilityTest, SharedRowsTheBitDepthPerPixelTypeAndEnableForcingRgb)
{
    EXPECT_EQ(SetValue(ICAP_YRESOLUTION, TWTY_FIX32, 100), std::pair(TWRC_SUCCESS, TWCC_SUCCESS));
    EXPECT_EQ(Ask(ICAP_XRESOLUTION, MSG_GETCURRENT), "one 100");
    EXPECT_EQ(SetValue(ICAP_XRESOLUTION, TWTY_FIX32, 200), std::pair(TWRC_FAILURE, TWCC_BADVALUE));
    // The accessor the rest of the source can use agrees with the negotiated value: the refused
    // 200 has not reached it.
    EXPECT_FLOAT_EQ(GetCurrentXResolution(), 100);

    EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GET), "enum [24] 0 0");
    // The only bit depth on offer follows the pixel type: 24 for RGB, 8 for gray, 1 for black and
    // white. Resetting the pixel type brings 24 back without touching the bit depth itself.
    EXPECT_EQ(SetValue(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), std::pair(TWRC_SUCCESS, TWCC_SUCCESS));
    EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GET), "enum [8] 0 0");
    EXPECT_EQ(SetValue(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW), std::pair(TWRC_SUCCESS, TWCC_SUCCESS));
    EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GETCURRENT), "one 1");
    EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_RESET), "one 2");
    EXPECT_EQ(Ask(ICAP_BITDEPTH, MSG_GET), "enum [24] 0 0");
}

TEST_F(CapabilityTest, SettingAnEnumerationAnswersTheSourcesOwnInTheApplicationsHandle)
{
    TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_ENUMERATION, twain::AllocHandle(64)};
    // Kept to compare with the handle after the call, because the source changes the container
    // even though it refuses the set.
    const TW_HANDLE given = cap.hContainer;
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_BADVALUE);
    // The application still holds this handle and will free it, so the resized container must keep
    // the same one.
    EXPECT_EQ(Value(cap.hContainer), given) << "re-allocated, not lost";
    // Down from the 64 bytes allocated above: the handle now fits the source's answer exactly.
    EXPECT_EQ(twain::HandleSize(cap.hContainer), 20u);
    {
        twain::HandleLock lock(cap.hContainer);
        const auto* e = lock.as<TW_ENUMERATION>();
        EXPECT_EQ(Value(e->ItemType), TWTY_UINT16);
        // Not the answer MSG_GET gives, which lists three pixel types with both indexes at 2.
        EXPECT_EQ(Value(e->NumItems), 2u);
        EXPECT_EQ(Value(e->CurrentIndex), 0u);
        EXPECT_EQ(Value(e->DefaultIndex), 0u);
        EXPECT_EQ(Value(e->ItemList[0]), 1);
        EXPECT_EQ(Value(e->ItemList[1]), 2);
    }
    twain::FreeHandle(cap.hContainer);
    EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_GETCURRENT), "one 2") << "nothing set";

    // 99 is no container kind at all; it is refused with the same code as the two real kinds.
    for (TW_UINT16 kind : {TWON_ARRAY, TWON_RANGE, TW_UINT16(99)}) {
        TW_CAPABILITY other{ICAP_PIXELTYPE, kind, twain::AllocHandle(64)};
        EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &other), TWRC_FAILURE);
        EXPECT_EQ(ReadConditionCode(), TWCC_BADVALUE);
        twain::FreeHandle(other.hContainer);
    }
    // A container too short for its item is refused, not read past its end.
    TW_CAPABILITY shortOne{ICAP_FRAMES, TWON_ONEVALUE, twain::AllocHandle(4)};
    // A frame alone takes 16 bytes, and this handle has 4 for the type and the item together.
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &shortOne), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_BADVALUE);
    twain::FreeHandle(shortOne.hContainer);
}

TEST_F(CapabilityTest, UnlistedCapabilitiesAndMessagesAndTheOlderProtocolsCodes)
{
    // 13 is TWCC_CAPUNSUPPORTED. A message that is not served gives the same code as a capability
    // that is not listed.
    EXPECT_EQ(Ask(0x1234, MSG_GET), "failure 13");
    EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_GETFIRST), "failure 13");
    EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_GETNEXT), "failure 13");
    EXPECT_EQ(Ask(ICAP_PHYSICALWIDTH, MSG_RESET), "failure 14");
    // From here on the source is closed, which the next question and the change of protocol both
    // rely on.
    Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source_);
    EXPECT_EQ(Ask(ICAP_PIXELTYPE, MSG_GET), "failure 13") << "no table while closed";

    // The protocol version is part of the identity handed over at MSG_OPENDS, so it is changed
    // before the source is opened again.
    app_.ProtocolMinor = 5;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source_), TWRC_SUCCESS);
    // For protocol 1.5 the codes 13 and 14 both turn into 6, TWCC_BADCAP, so such an application
    // cannot tell an unlisted capability from a refused operation.
    EXPECT_EQ(Ask(0x1234, MSG_GET), "failure 6");
    EXPECT_EQ(Ask(ICAP_PHYSICALWIDTH, MSG_RESET), "failure 6");
    // TWCC_BADVALUE is 10, below that limit, and so comes through unchanged.
    EXPECT_EQ(SetValue(ICAP_XRESOLUTION, TWTY_FIX32, 200), std::pair(TWRC_FAILURE, TWCC_BADVALUE))
        << "codes up to 12 stay";
}

TEST(Fix32Test, RoundTripsPositiveNegativeAndFractionalValues)
{
    // A FIX32 is worth whole + frac / 65536, with frac never negative. For 10.24 the fraction is
    // 0.24 * 65536 = 15728.64, rounded to 15729. For -0.25 whole is -1 and frac 49153, about
    // 0.75002, which lands one unit above the exact value; -1000 likewise has frac 1.
    struct Case {
        float value;
        TW_INT16 whole;
        TW_UINT16 frac;
    };
    const Case cases[] = {
        {100, 100, 0},
        {10.24f, 10, 15729},
        {0.5f, 0, 32768},
        {-1000, -1000, 1},
        {-0.25f, -1, 49153},
        {7.68f, 7, 44564},
        // Past the ends of a FIX32 (32768 is what a float makes of 32767.99998): its ends.
        {32768.0f, 32767, 65535},
        {1e9f, 32767, 65535},
        {-1e9f, -32768, 0},
    };
    for (const Case& c : cases) {
        const TW_FIX32 fix = FloatToFIX32(c.value);
        EXPECT_EQ(Value(fix.Whole), c.whole) << c.value;
        EXPECT_EQ(Value(fix.Frac), c.frac) << c.value;
        // Values beyond the range were cut to its ends and cannot come back, so only the others
        // make the round trip.
        if (std::fabs(c.value) < 32768) {
            // One unit of the fraction is allowed, and -0.25 needs all of it: it comes back as -1
            // + 49153 / 65536, exactly 1 / 65536 too high.
            EXPECT_NEAR(FIX32ToFloat(fix), c.value, 1.0 / 65536) << c.value;
        }
    }
}

} // namespace
