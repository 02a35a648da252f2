#pragma once
// Finding another process's window by class name and title, and sending or posting it a
// message, as Win32's FindWindow, SendMessage(WM_COPYDATA) and PostMessage do.

#include "platform/ipc/IpcMessage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <sys/types.h>

struct WindowAddress {
    std::filesystem::path endpoint;
    pid_t pid = 0;
};

// A window of this user whose class name and title match (nothing = any), or nothing.
// Endpoints left behind by processes that died are removed on the way.
std::optional<WindowAddress> FindWindowEndpoint(
    std::optional<std::u16string_view> className, std::optional<std::u16string_view> title);

// The child window titled title (any class) of the window at parent, as FindWindowEx(parent,
// NULL, NULL, title) finds it; nothing when the parent is gone. Only a child whose endpoint is
// held by the parent's own process or a process it started counts: a stray process cannot
// pass a window of its own off as another program's child.
std::optional<WindowAddress> FindChildWindowEndpoint(const WindowAddress& parent, std::u16string_view title);

// Sends a message and waits at most timeoutMs for the handler's result; nothing when the
// window is gone or does not answer in time.
std::optional<LRESULT> SendWindowMessage(
    const WindowAddress& window, const IpcMessage& message, DWORD timeoutMs = INFINITE);

// WM_COPYDATA with the record's data field and payload.
std::optional<LRESULT> SendCopyData(
    const WindowAddress& window, uint64_t data, std::span<const BYTE> payload, DWORD timeoutMs = INFINITE);

// WM_COPYDATA whose only content is flag as its length: one byte for true, none for false
// (the receiver reads CopyDataFlag). sender is the message's wParam, the sending window.
std::optional<LRESULT> SendCopyDataFlag(
    const WindowAddress& window, uint64_t code, bool flag, WPARAM sender = 0, DWORD timeoutMs = INFINITE);

// Queues a message at the window without waiting for its handler; false when the window is gone.
bool PostWindowMessage(const WindowAddress& window, UINT message, WPARAM wParam, LPARAM lParam);

// While a thread waits for a reply, wakeFd() (a descriptor, or -1 for "not this thread") is
// watched and onWake runs whenever it is readable. The window layer uses it so that a UI
// thread blocked in a send still runs the messages sent to its own windows.
void SetSendWaitHook(std::function<int()> wakeFd, std::function<void()> onWake);
