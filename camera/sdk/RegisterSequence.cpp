/*
 * Reaches camera registers and drives the lens through fixed runs of extension-unit controls. A
 * register access opens with one group of controls, sends the control that carries the address,
 * and ends with a closing group. WriteRegister and ReadRegister hold the shared lock from first
 * control to last; AutoFocus takes it anew for each of its two groups.
 */
#include "camera/sdk/RegisterSequence.h"

#include "platform/base/TickCount.h"
#include "platform/capture/ExtensionUnitControl.h"

#include <initializer_list>
#include <mutex>

namespace RegisterSequence {

namespace {

constexpr DWORD kFocusRunMs = 3000;

std::mutex& sequenceLock()
{
    static std::mutex lock;
    return lock;
}

// Borrows its bytes from the braced list it is built from, so use it within the call and do not
// keep it.
struct Control {
    uint8_t selector;
    std::initializer_list<uint8_t> bytes;
};

bool set(capture::ExtensionUnitControl& unit, const Control& c)
{
    return unit.SetCurrent(c.selector, c.bytes.begin(), uint16_t(c.bytes.size()));
}

// Intermediate controls: their answers do not count.
void send(capture::ExtensionUnitControl& unit, std::initializer_list<Control> controls)
{
    for (const Control& c : controls)
        set(unit, c);
}

void openAccess(capture::ExtensionUnitControl& unit)
{
    send(unit,
        {{1, {0x02}}, {2, {0x06, 0x01}}, {1, {0x01}}, {1, {0x03}}, {3, {0x06, 0x01, 0x04}}, {1, {0x01}}});
}

void closeAccess(capture::ExtensionUnitControl& unit)
{
    send(unit, {{1, {0x02}}, {2, {0x05, 0x01}}, {1, {0x01}}});
}

// Stops at the first control that fails, leaving the rest of the group unsent.
bool focusGroup(capture::ExtensionUnitControl& unit, uint8_t code)
{
    std::lock_guard lock(sequenceLock());
    return set(unit, {1, {0x03}}) && set(unit, {3, {0x80, 0x01, code}}) && set(unit, {1, {0x01}});
}

} // namespace

bool WriteRegister(capture::ExtensionUnitControl& unit, uint16_t address, uint8_t value)
{
    std::lock_guard lock(sequenceLock());
    openAccess(unit);
    send(unit, {{1, {0x06}}});
    // The address goes high byte first: 0x3056 is sent as 0x30, 0x56. Only this control's answer
    // becomes the result.
    const bool written = set(unit, {5, {0x48, 0x03, 0x01, uint8_t(address >> 8), uint8_t(address), value}});
    send(unit, {{1, {0x01}}});
    closeAccess(unit);
    return written;
}

bool ReadRegister(capture::ExtensionUnitControl& unit, uint16_t address, uint8_t& value)
{
    std::lock_guard lock(sequenceLock());
    openAccess(unit);
    send(unit, {{1, {0x05}}, {5, {0x48, 0x02, 0x00, uint8_t(address >> 8), uint8_t(address)}}, {1, {0x01}}});
    closeAccess(unit);
    send(unit, {{1, {0x03}}, {4, {0x48, 0x01, 0x01}}});
    // Read into a local so that the caller's value stays untouched on failure.
    uint8_t read = 0;
    const bool got = unit.GetCurrent(4, &read, 1);
    send(unit, {{1, {0x01}}});
    closeAccess(unit);
    if (got)
        value = read;
    return got;
}

bool AutoFocus(capture::ExtensionUnitControl& unit)
{
    if (!focusGroup(unit, 0x76))
        return false;
    // The lock is free during the wait, so register sequences of other threads can run between the
    // two groups.
    Sleep(kFocusRunMs);
    return focusGroup(unit, 0xF7);
}

} // namespace RegisterSequence
