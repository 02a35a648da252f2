/*
 * Records the calls the source makes to the manager's entry and brings the source's globals into a
 * known state for a test. DSM_Entry appends to one shared list and wakes a waiter; the notice
 * functions use that list under the same mutex, as a call may come from another thread. SetUp must
 * run before PutInState, because it fills the source_ identity that the open call passes on.
 */
#include "twain/tests/RecordingManager.h"

#include "twain/CTarvexApp.h"
#include "twain/Capabilities.h"
#include "twain/SourceStrings.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>

namespace {

struct Recorded {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Notice> notices;
};

Recorded& recorded()
{
    // Built on the first call, so it is ready however early DSM_Entry is reached.
    static Recorded shared;
    return shared;
}

} // namespace

// C linkage and default visibility keep the plain name exported, which a lookup by dlsym needs.
extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(
    TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF)
{
    Recorded& r = recorded();
    {
        std::lock_guard guard(r.lock);
        // A null identity is noted as 0xFFFFFFFF, which keeps it apart from an Id of 0.
        r.notices.push_back({origin ? origin->Id : 0xFFFFFFFF, dest ? dest->Id : 0xFFFFFFFF, dg, dat, msg});
    }
    // Woken after the guard is gone, so the waiter can take the lock at once.
    r.changed.notify_all();
    return TWRC_SUCCESS;
}

std::vector<Notice> Notices()
{
    std::lock_guard guard(recorded().lock);
    return recorded().notices;
}

void ClearNotices()
{
    std::lock_guard guard(recorded().lock);
    recorded().notices.clear();
}

bool WaitForNotices(size_t count, int milliseconds)
{
    Recorded& r = recorded();
    std::unique_lock guard(r.lock);
    // The condition is tested before waiting, so notices already received count; false means the
    // time ran out.
    return r.changed.wait_for(
        guard, std::chrono::milliseconds(milliseconds), [&] { return r.notices.size() >= count; });
}

void SourceTest::SetUp()
{
    // The source's own folder, which it finds beside its module: here the test program's.
    std::filesystem::create_directories(SourceResourceFolder());
    app_.Id = 1;
    app_.ProtocolMajor = 1;
    app_.ProtocolMinor = 6;
    std::strcpy(app_.ProductName, "test application");
    theApp.ExitInstance2();
    FreeCaps();
    appIdentity = {};
    dsIdentity = BuiltInIdentity();
    DSState = 300;
    DSStatus = {};
    theApp.m_bStillHeld = 0;
    ClearNotices();
    DS_Entry(&app_, DG_CONTROL, DAT_IDENTITY, MSG_GET, &source_);
    source_.Id = 2;
}

void SourceTest::TearDown()
{
    theApp.ExitInstance2();
    FreeCaps();
    appIdentity = {};
    DSState = 300;
}

void SourceTest::PutInState(int state)
{
    if (state == 300)
        return;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source_), TWRC_SUCCESS);
    // Written directly: what enabling or a transfer would do besides changing the state does not
    // happen.
    DSState = state;
}

TW_UINT16 SourceTest::Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
{
    return DS_Entry(&app_, dg, dat, msg, data);
}

TW_UINT16 SourceTest::ReadConditionCode()
{
    // The odd start value shows a status call that leaves the field unwritten.
    TW_STATUS status{0xEEEE, 0};
    EXPECT_EQ(Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    return status.ConditionCode;
}

void SourceTest::ShowFrame(int width, int height)
{
    CDocCamPanel& panel = theApp.EnsureMainPanel();
    CFrameBuffer* frame = panel.SpareFrame();
    ASSERT_TRUE(frame->Alloc(width, height));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up: with height 4, picture row 0 goes to memory row 3.
        BYTE* row = frame->GetBits() + size_t(height - 1 - y) * frame->stride;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = BYTE(x);
            row[3 * x + 1] = BYTE(y);
            row[3 * x + 2] = BYTE(255 - x);
        }
    }
    panel.MakeCurrent(frame);
}
