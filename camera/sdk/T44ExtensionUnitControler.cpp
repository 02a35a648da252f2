/*
 * Works the camera's registers through a 64-byte window of its extension unit and builds exposure,
 * focus and white-balance operations on top. Public methods take the lock and then call private
 * helpers, which expect it to be held; the mutex is not recursive, so a helper that locked it
 * again would deadlock. Gain changes read the present values, compute new ones and pass through
 * SetGains, which insists on manual white balance. The gains found before the first change are
 * kept as defaults and written back when automatic white balance is switched on.
 */
#include "camera/sdk/T44ExtensionUnitControler.h"

#include "platform/capture/ExtensionUnitControl.h"

#include <array>

namespace {

constexpr uint8_t kAddressSelector = 21;
constexpr uint8_t kDataSelector = 22;
constexpr uint16_t kWindowSize = 64;

constexpr uint16_t kAutoFocus = 0xE002;
constexpr uint16_t kExposure = 0xE003;
constexpr uint16_t kWhiteBalanceMode = 0xF000;
constexpr uint8_t kManualWhiteBalance = 0x20;
constexpr uint16_t kRedLow = 0x3056, kRedHigh = 0x3057;
constexpr uint16_t kBlueLow = 0x3050, kBlueHigh = 0x3051;
constexpr uint16_t kApplyGains = 0x3000;
constexpr uint8_t kApplyBit = 0x02;

constexpr int kMaxExposure = 17;
constexpr int kAutoExposureValue = 6;
constexpr int kMaxGain = 1023;
constexpr int kWindowGainStep = 40;

using Window = std::array<uint8_t, kWindowSize>;

// The address goes low byte first, so 0xE003 puts 0x03 in byte 2 and 0xE0 in byte 3. Byte 4 is
// left at zero for the register's value.
Window windowFor(uint16_t address)
{
    Window w{};
    w[0] = 1;
    w[1] = 1;
    w[2] = uint8_t(address);
    w[3] = uint8_t(address >> 8);
    return w;
}

// value * 100 / whole, to the nearest whole number, halves up.
int percentOf(int value, int whole)
{
    // Doubling both sides lets integer division round: 6 of 17 is (1200 + 17) / 34 = 35. Meant for
    // values that are not negative.
    return (value * 200 + whole) / (2 * whole);
}

} // namespace

T44ExtensionUnitControler::T44ExtensionUnitControler(std::unique_ptr<capture::ExtensionUnitControl> unit)
    : m_control(std::move(unit))
{
}

T44ExtensionUnitControler::~T44ExtensionUnitControler() = default;

// One request carries both address and value, unlike a read, which needs two. The caller must have
// checked m_control.
uint32_t T44ExtensionUnitControler::WriteRegister(uint16_t address, uint8_t value)
{
    Window w = windowFor(address);
    w[4] = value;
    return m_control->SetCurrent(kDataSelector, w.data(), kWindowSize) ? kOk : kRequestFailed;
}

// The first request selects the address and the second fetches the window, so the lock must be
// held across both. The value is left alone on failure.
uint32_t T44ExtensionUnitControler::ReadRegister(uint16_t address, uint8_t& value)
{
    Window w = windowFor(address);
    if (!m_control->SetCurrent(kAddressSelector, w.data(), kWindowSize))
        return kRequestFailed;
    // Cleared so that the address just sent cannot be taken for part of the answer.
    w.fill(0);
    if (!m_control->GetCurrent(kDataSelector, w.data(), kWindowSize))
        return kRequestFailed;
    value = w[4];
    return kOk;
}

uint32_t T44ExtensionUnitControler::TriggerAutoFocus()
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    return WriteRegister(kAutoFocus, 1);
}

uint32_t T44ExtensionUnitControler::GetExposurePercent(int* percent)
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    uint8_t value = 0;
    if (const uint32_t result = ReadRegister(kExposure, value))
        return result;
    if (percent)
        *percent = percentOf(value, kMaxExposure);
    return kOk;
}

// Moves the exposure by one within 0 to 17 and answers kAtLimit at either end without writing.
// Steps are refused with kNotManual until SetAutoExposure(false) has been called, since the flag
// starts as true; that answer takes precedence over a failed read.
uint32_t T44ExtensionUnitControler::StepExposure(Direction direction)
{
    if (!m_control)
        return kNoControl;
    uint8_t value = 0;
    const uint32_t read = ReadRegister(kExposure, value);
    if (m_autoExposure)
        return kNotManual;
    if (read)
        return read;
    if (direction == Direction::Up)
        return value >= kMaxExposure ? kAtLimit : WriteRegister(kExposure, uint8_t(value + 1));
    return value == 0 ? kAtLimit : WriteRegister(kExposure, uint8_t(value - 1));
}

uint32_t T44ExtensionUnitControler::ExposureUp()
{
    std::lock_guard lock(m_lock);
    return StepExposure(Direction::Up);
}

uint32_t T44ExtensionUnitControler::ExposureDown()
{
    std::lock_guard lock(m_lock);
    return StepExposure(Direction::Down);
}

uint32_t T44ExtensionUnitControler::SetAutoExposure(bool on)
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    // Switching on writes the value 6 to the exposure register, and a failed write leaves the flag
    // as it was. Switching off only changes the flag, so the exposure stays where it is and steps
    // become possible.
    if (on) {
        if (const uint32_t result = WriteRegister(kExposure, kAutoExposureValue))
            return result;
    }
    m_autoExposure = on;
    return kOk;
}

// Answers from the object's own flag without asking the camera, so it works without a control too.
bool T44ExtensionUnitControler::GetAutoExposure() const
{
    std::lock_guard lock(m_lock);
    return m_autoExposure;
}

uint32_t T44ExtensionUnitControler::GetAutoWhiteBalance(bool* automatic)
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    uint8_t mode = 0;
    if (const uint32_t result = ReadRegister(kWhiteBalanceMode, mode))
        return result;
    // Automatic means that the manual bit is clear. A null pointer is accepted, and the register
    // is still read.
    if (automatic)
        *automatic = !(mode & kManualWhiteBalance);
    return kOk;
}

uint32_t T44ExtensionUnitControler::ReadGains(int& red, int& blue)
{
    uint8_t bytes[4] = {};
    const uint16_t addresses[4] = {kRedLow, kRedHigh, kBlueLow, kBlueHigh};
    for (int i = 0; i < 4; ++i) {
        if (const uint32_t result = ReadRegister(addresses[i], bytes[i]))
            return result;
    }
    // Each gain spans two registers: low 0x23 and high 0x01 give 0x0123, or 291. Both outputs are
    // set only after all four reads succeed.
    red = bytes[0] | bytes[1] << 8;
    blue = bytes[2] | bytes[3] << 8;
    return kOk;
}

// Records the camera's gains once, before this object first changes them. A failed read leaves
// m_initialised false, so the next call tries again.
uint32_t T44ExtensionUnitControler::Initialise()
{
    if (m_initialised)
        return kOk;
    int red = 0;
    int blue = 0;
    if (ReadGains(red, blue))
        return kRequestFailed;
    m_defaultRed = uint16_t(red);
    m_defaultBlue = uint16_t(blue);
    m_initialised = true;
    return kOk;
}

uint32_t T44ExtensionUnitControler::SetGains(int red, int blue)
{
    uint8_t mode = 0;
    if (const uint32_t result = ReadRegister(kWhiteBalanceMode, mode))
        return result;
    if (!(mode & kManualWhiteBalance))
        return kNotManual;
    // Must come before the writes below, or the defaults would record gains already changed.
    if (Initialise())
        return kRequestFailed;
    if (red < 0 || blue < 0 || red > kMaxGain || blue > kMaxGain)
        return kGainOutOfRange;
    const std::pair<uint16_t, uint8_t> writes[] = {{kRedLow, uint8_t(red)}, {kRedHigh, uint8_t(red >> 8)},
        {kBlueLow, uint8_t(blue)}, {kBlueHigh, uint8_t(blue >> 8)}};
    for (const auto& [address, value] : writes) {
        if (const uint32_t result = WriteRegister(address, value))
            return result;
    }
    uint8_t apply = 0;
    // Read first so that the register's other bits survive when the apply bit is set. A failure
    // before this point returns without requesting the apply step, though some gain bytes may
    // already be written.
    if (const uint32_t result = ReadRegister(kApplyGains, apply))
        return result;
    return WriteRegister(kApplyGains, uint8_t(apply | kApplyBit));
}

uint32_t T44ExtensionUnitControler::StepGain(Gain gain, Direction direction)
{
    if (!m_control)
        return kNoControl;
    int red = 0;
    int blue = 0;
    if (const uint32_t result = ReadGains(red, blue))
        return result;
    // A reference picks the gain to change; the other is written back with the value just read.
    int& value = gain == Gain::Red ? red : blue;
    if (direction == Direction::Up) {
        if (value == kMaxGain)
            return kAtLimit;
        // The last step is shortened to land on the limit: 984 to 1022 go to 1023, while 900 goes
        // to 940.
        value = value >= kMaxGain - kWindowGainStep + 1 ? kMaxGain : value + kWindowGainStep;
    } else {
        if (value == 0)
            return kAtLimit;
        // Likewise downwards: 39 goes to 0, and 100 to 60.
        value = value < kWindowGainStep ? 0 : value - kWindowGainStep;
    }
    return SetGains(red, blue);
}

uint32_t T44ExtensionUnitControler::RedUp()
{
    std::lock_guard lock(m_lock);
    return StepGain(Gain::Red, Direction::Up);
}

uint32_t T44ExtensionUnitControler::RedDown()
{
    std::lock_guard lock(m_lock);
    return StepGain(Gain::Red, Direction::Down);
}

uint32_t T44ExtensionUnitControler::BlueUp()
{
    std::lock_guard lock(m_lock);
    return StepGain(Gain::Blue, Direction::Up);
}

uint32_t T44ExtensionUnitControler::BlueDown()
{
    std::lock_guard lock(m_lock);
    return StepGain(Gain::Blue, Direction::Down);
}

uint32_t T44ExtensionUnitControler::GetGainPercents(int* red, int* blue)
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    int r = 0;
    int b = 0;
    if (const uint32_t result = ReadGains(r, b))
        return result;
    if (red)
        *red = percentOf(r, kMaxGain);
    if (blue)
        *blue = percentOf(b, kMaxGain);
    return kOk;
}

uint32_t T44ExtensionUnitControler::SetAutoWhiteBalance(bool on)
{
    std::lock_guard lock(m_lock);
    if (!m_control)
        return kNoControl;
    // Captures the defaults while they are still the camera's own, even when switching to manual.
    if (Initialise())
        return kRequestFailed;
    // The gains must be restored while the manual bit is still set, because SetGains refuses to
    // write in automatic mode.
    if (on) {
        // The camera's own gains come back before it takes over.
        if (SetGains(m_defaultRed, m_defaultBlue))
            return kRequestFailed;
    }
    // Only the manual bit changes; the rest of the mode register is written back as read.
    uint8_t mode = 0;
    if (const uint32_t result = ReadRegister(kWhiteBalanceMode, mode))
        return result;
    mode = on ? uint8_t(mode & ~kManualWhiteBalance) : uint8_t(mode | kManualWhiteBalance);
    return WriteRegister(kWhiteBalanceMode, mode);
}
