/*
 * Turns Windows-style INPUT records into Linux input events on one uinput device. SendInput takes
 * the lock, makes sure the device exists and hands the records one by one to Inject, which
 * translates keys through LinuxKeyOf. The same lookup decides which keys the device announces, so
 * the two cannot drift apart.
 */
#include "platform/hid/UinputInput.h"

#include <linux/uinput.h>
#include <sys/ioctl.h>

namespace hid {

namespace {

struct KeyPair {
    WORD virtualKey;
    WORD linuxKey;
};

constexpr KeyPair kNamedKeys[]
    = {{0x08, KEY_BACKSPACE}, {0x09, KEY_TAB}, {0x0D, KEY_ENTER}, {0x10, KEY_LEFTSHIFT}, {0x11, KEY_LEFTCTRL},
        {0x12, KEY_LEFTALT}, {0x1B, KEY_ESC}, {0x20, KEY_SPACE}, {0x21, KEY_PAGEUP}, {0x22, KEY_PAGEDOWN},
        {0x23, KEY_END}, {0x24, KEY_HOME}, {0x25, KEY_LEFT}, {0x26, KEY_UP}, {0x27, KEY_RIGHT},
        {0x28, KEY_DOWN}, {0x2E, KEY_DELETE}, {0xAD, KEY_MUTE}, {0xAE, KEY_VOLUMEDOWN}, {0xAF, KEY_VOLUMEUP},
        {0xB0, KEY_NEXTSONG}, {0xB1, KEY_PREVIOUSSONG}, {0xB2, KEY_STOPCD}, {0xB3, KEY_PLAYPAUSE}};

// Linux numbers its letter keys by keyboard row, not by alphabet, so an offset from KEY_A would
// give wrong keys.
constexpr WORD kLetterKeys[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K,
    KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
constexpr WORD kDigitKeys[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
constexpr WORD kFunctionKeys[12]
    = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};

} // namespace

std::optional<WORD> LinuxKeyOf(WORD virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return kLetterKeys[virtualKey - 'A'];
    if (virtualKey >= '0' && virtualKey <= '9')
        return kDigitKeys[virtualKey - '0'];
    // F1 to F12: 0x73 - 0x70 = 3 picks KEY_F4.
    if (virtualKey >= 0x70 && virtualKey <= 0x7B)
        return kFunctionKeys[virtualKey - 0x70];
    for (const KeyPair& pair : kNamedKeys)
        if (pair.virtualKey == virtualKey)
            return pair.linuxKey;
    return std::nullopt;
}

bool UinputInput::EnsureDevice()
{
    return device_.Ensure("suite pen keys", [](int fd) {
        bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) == 0
            && ioctl(fd, UI_SET_RELBIT, REL_X) == 0 && ioctl(fd, UI_SET_RELBIT, REL_Y) == 0;
        for (int button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
            ok = ok && ioctl(fd, UI_SET_KEYBIT, button) == 0;
        // Announces each key that LinuxKeyOf can return, because the kernel drops events whose
        // code was not declared before the device was created.
        for (WORD virtualKey = 0; virtualKey < 0x100; ++virtualKey)
            if (const auto key = LinuxKeyOf(virtualKey))
                ok = ok && ioctl(fd, UI_SET_KEYBIT, int(*key)) == 0;
        return ok;
    });
}

bool UinputInput::Inject(const INPUT& input)
{
    if (input.type == INPUT_KEYBOARD) {
        const auto key = LinuxKeyOf(input.ki.wVk);
        if (!key)
            return false;
        // Value 1 presses and 0 releases. SYN_REPORT closes the packet; readers act on the key
        // only after it.
        return Emit(EV_KEY, *key, (input.ki.dwFlags & KEYEVENTF_KEYUP) ? 0 : 1)
            && Emit(EV_SYN, SYN_REPORT, 0);
    }
    const MOUSEINPUT& mouse = input.mi;
    bool ok = true;
    if (mouse.dwFlags & MOUSEEVENTF_MOVE) {
        // The call stands left of "&& ok" so that it still runs after an earlier failure; swapped,
        // a failed step would skip the rest, button releases included.
        ok = Emit(EV_REL, REL_X, mouse.dx) && ok;
        ok = Emit(EV_REL, REL_Y, mouse.dy) && ok;
    }
    const std::pair<DWORD, std::pair<int, int>> buttons[]
        = {{MOUSEEVENTF_LEFTDOWN, {BTN_LEFT, 1}}, {MOUSEEVENTF_LEFTUP, {BTN_LEFT, 0}},
            {MOUSEEVENTF_RIGHTDOWN, {BTN_RIGHT, 1}}, {MOUSEEVENTF_RIGHTUP, {BTN_RIGHT, 0}},
            {MOUSEEVENTF_MIDDLEDOWN, {BTN_MIDDLE, 1}}, {MOUSEEVENTF_MIDDLEUP, {BTN_MIDDLE, 0}}};
    for (const auto& [flag, event] : buttons)
        if (mouse.dwFlags & flag)
            ok = Emit(EV_KEY, WORD(event.first), event.second) && ok;
    return Emit(EV_SYN, SYN_REPORT, 0) && ok;
}

UINT UinputInput::SendInput(std::span<const INPUT> inputs)
{
    std::lock_guard lock(mutex_);
    if (!EnsureDevice())
        return 0;
    // A refused record does not stop the ones after it; the result counts the successes.
    UINT injected = 0;
    for (const INPUT& input : inputs)
        injected += Inject(input) ? 1 : 0;
    return injected;
}

} // namespace hid
