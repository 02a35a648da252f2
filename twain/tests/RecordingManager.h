#pragma once
// The data source manager's entry as the tests' process carries it (the source finds it with
// dlsym), noting every notice; and a fixture that puts the source into any state.

#include "platform/twain/Twain.h"
#include "twain/TwainSource.h"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

// A field of a packed structure, read by value: the test macros would bind a reference to it.
template <typename T> T Value(T value)
{
    return value;
}

struct Notice {
    TW_UINT32 originId;
    TW_UINT32 destinationId;
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
};

// What the manager's entry received so far; Clear forgets it.
std::vector<Notice> Notices();
void ClearNotices();
// Waits up to the limit for that many notices.
bool WaitForNotices(size_t count, int milliseconds);

class SourceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opened by the application with Id 1 (protocol 1.6), then moved to the state as the
    // source's own operations would leave it; 300 leaves it closed.
    void PutInState(int state);
    TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data);
    // DAT_STATUS read (and so cleared) through the entry.
    TW_UINT16 ReadConditionCode();
    // A live frame of known pixels in the main panel: rows of (x, y, 255 - x) in B, G, R, top
    // row first as the picture shows it.
    void ShowFrame(int width, int height);

    TW_IDENTITY app_{};
    TW_IDENTITY source_{};
};
