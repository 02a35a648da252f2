/*
 * Picks the process's input injector on the first call: a log writer when SUITE_INPUT_LOG is set
 * and not empty, otherwise the uinput device. Later changes to the variable have no effect, and
 * the injector is never deleted, so references to it stay valid.
 */
#include "platform/hid/ProgramInput.h"

#include "platform/hid/UinputInput.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace hid {

namespace {

class LoggedInput final : public InputInjector {
public:
    explicit LoggedInput(std::string path)
        : path_(std::move(path))
    {
    }
    UINT SendInput(std::span<const INPUT> inputs) override
    {
        // Keeps the lines of one call together when several threads inject.
        std::lock_guard lock(mutex_);
        std::ofstream log(path_, std::ios::app);
        for (const INPUT& input : inputs)
            log << InputLogLine(input) << '\n';
        return log ? UINT(inputs.size()) : 0;
    }

private:
    std::mutex mutex_;
    std::string path_;
};

} // namespace

std::string InputLogLine(const INPUT& input)
{
    if (input.type == INPUT_MOUSE)
        return "mouse " + std::to_string(input.mi.dwFlags);
    // Releasing virtual key 65 with time 0 gives "key 65 up 0".
    return "key " + std::to_string(input.ki.wVk) + ((input.ki.dwFlags & KEYEVENTF_KEYUP) ? " up " : " down ")
        + std::to_string(input.ki.time);
}

InputInjector& ProgramInputInjector()
{
    static InputInjector* const injector = []() -> InputInjector* {
        if (const char* log = std::getenv("SUITE_INPUT_LOG"); log && *log)
            return new LoggedInput(log);
        return new UinputInput;
    }();
    return *injector;
}

} // namespace hid
