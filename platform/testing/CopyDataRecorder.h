#pragma once
// A findable window of the test process that keeps every message other programs send it, for
// tests that check what a program hands to its peers.

#include "platform/ipc/WindowEndpoint.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

class CopyDataRecorder {
public:
    CopyDataRecorder(
        std::optional<std::u16string_view> className, std::u16string_view title, LRESULT answer = 1)
        : endpoint_(
            className.value_or(u""), title, 4096,
            [this, answer](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
                return answer;
            },
            [](IpcMessage) {})
    {
    }

    bool Listening() const { return endpoint_.Listening(); }

    std::vector<IpcMessage> Messages() const
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    // Waits until at least count messages came; all of them so far.
    std::vector<IpcMessage> WaitForMessages(size_t count, int timeoutMs) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto messages = Messages(); messages.size() >= count)
                return messages;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Messages();
    }

    void Clear()
    {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<IpcMessage> messages_;
    WindowEndpoint endpoint_;
};
