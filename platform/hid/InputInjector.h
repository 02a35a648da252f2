#pragma once
// Synthesised keyboard and mouse input as SendInput takes it: a run of records, each a key
// going down or up or a mouse record, injected in order.

#include "platform/hid/HidTypes.h"

#include <span>

namespace hid {

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;

struct KEYBDINPUT {
    WORD wVk = 0;
    WORD wScan = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    uint64_t dwExtraInfo = 0;
    friend bool operator==(const KEYBDINPUT&, const KEYBDINPUT&) = default;
};

struct INPUT {
    DWORD type = INPUT_KEYBOARD;
    MOUSEINPUT mi;
    KEYBDINPUT ki;
    friend bool operator==(const INPUT&, const INPUT&) = default;
};

class InputInjector {
public:
    virtual ~InputInjector() = default;
    // The number of records injected; 0 when none could be.
    virtual UINT SendInput(std::span<const INPUT> inputs) = 0;
};

} // namespace hid
