/*
 * Simulates a camera's registers and standard controls behind UVC handles. The Unit handle passes
 * extension unit requests to Request(), which checks them and, by the camera's kind, either
 * follows scripted request sequences or serves a window made of an address selector and a data
 * selector. The Controls handle reads and changes the control table. Both handles keep the camera
 * alive through a shared pointer and hold no state of their own, so they act on one set of
 * registers, controls and counters, guarded by mutex_.
 */
#include "platform/capture/SimulatedUvcCamera.h"

#include <algorithm>
#include <cstring>

namespace capture {

namespace {

constexpr int kAny = -1;

enum class Action { None, WriteRegister, LatchAddress, ReadValue };

struct ControlStep {
    uint8_t selector;
    bool get;
    std::vector<int> bytes; // the request's first bytes; kAny matches every value
    Action action = Action::None;
};

using Sequence = std::vector<ControlStep>;

// These index the vector that sequences() returns, so the two orders must agree.
enum SequenceIndex { kWrite, kRead, kFocusOn, kFocusOff };

// Builds the scripts once. Write and read share the six steps of `prefix` and part at the seventh,
// where selector 1 gets 0x06 or 0x05; a write takes 12 steps in all, a read 19. The two focus
// scripts differ only in the last byte of their second step.
const std::vector<Sequence>& sequences()
{
    static const Sequence prefix = {{1, false, {0x02}}, {2, false, {0x06, 0x01}}, {1, false, {0x01}},
        {1, false, {0x03}}, {3, false, {0x06, 0x01, 0x04}}, {1, false, {0x01}}};
    static const Sequence closing = {{1, false, {0x02}}, {2, false, {0x05, 0x01}}, {1, false, {0x01}}};
    static const std::vector<Sequence> all = [] {
        Sequence write = prefix;
        write.push_back({1, false, {0x06}});
        write.push_back({5, false, {0x48, 0x03, 0x01, kAny, kAny, kAny}, Action::WriteRegister});
        write.push_back({1, false, {0x01}});
        write.insert(write.end(), closing.begin(), closing.end());
        Sequence read = prefix;
        read.push_back({1, false, {0x05}});
        read.push_back({5, false, {0x48, 0x02, 0x00, kAny, kAny, 0x00}, Action::LatchAddress});
        read.push_back({1, false, {0x01}});
        read.insert(read.end(), closing.begin(), closing.end());
        read.push_back({1, false, {0x03}});
        read.push_back({4, false, {0x48, 0x01, 0x01}});
        read.push_back({4, true, {}, Action::ReadValue});
        read.push_back({1, false, {0x01}});
        read.insert(read.end(), closing.begin(), closing.end());
        const Sequence focusOn = {{1, false, {0x03}}, {3, false, {0x80, 0x01, 0x76}}, {1, false, {0x01}}};
        const Sequence focusOff = {{1, false, {0x03}}, {3, false, {0x80, 0x01, 0xF7}}, {1, false, {0x01}}};
        return std::vector<Sequence>{write, read, focusOn, focusOff};
    }();
    return all;
}

// Only the listed bytes are compared; further bytes in the request are ignored. The get step lists
// none, as its buffer is still to be filled.
bool matches(const ControlStep& step, uint8_t selector, bool get, const uint8_t* data, uint16_t size)
{
    if (step.selector != selector || step.get != get || step.bytes.size() > size)
        return false;
    for (size_t i = 0; i < step.bytes.size(); ++i) {
        if (step.bytes[i] != kAny && step.bytes[i] != data[i])
            return false;
    }
    return true;
}

} // namespace

class SimulatedUvcCamera::Unit : public ExtensionUnitControl {
public:
    explicit Unit(std::shared_ptr<SimulatedUvcCamera> camera)
        : camera_(std::move(camera))
    {
    }
    bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) override
    {
        // Request() takes one writable buffer for both directions, hence the copy of the const
        // input.
        std::vector<uint8_t> copy(data, data + size);
        return camera_->Request(selector, false, copy.data(), size);
    }
    bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) override
    {
        return camera_->Request(selector, true, data, size);
    }
    bool GetLength(uint8_t selector, uint16_t* length) override
    {
        if (!length)
            return false;
        *length = camera_->LengthOf(selector);
        return *length != 0;
    }

private:
    std::shared_ptr<SimulatedUvcCamera> camera_;
};

class SimulatedUvcCamera::Controls : public CameraControls {
public:
    explicit Controls(std::shared_ptr<SimulatedUvcCamera> camera)
        : camera_(std::move(camera))
    {
    }
    bool Get(VideoControl control, long& value, ControlMode& mode) override
    {
        const Control c = camera_->GetControl(control);
        if (!c.present)
            return false;
        value = c.value;
        mode = c.mode;
        return true;
    }
    bool Set(VideoControl control, long value, ControlMode mode) override
    {
        std::lock_guard lock(camera_->mutex_);
        Control& c = camera_->controls_[control];
        if (!c.present)
            return false;
        // Automatic keeps the stored value and ignores the one passed in. Brightness, set up as
        // manual only, refuses this mode.
        if (mode == ControlMode::Automatic) {
            if (!c.range.canBeAutomatic)
                return false;
            c.mode = mode;
            return true;
        }
        if (value < c.range.minimum || value > c.range.maximum)
            return false;
        c.mode = mode;
        c.value = value;
        return true;
    }
    bool Range(VideoControl control, ControlRange& range) override
    {
        const Control c = camera_->GetControl(control);
        if (!c.present)
            return false;
        range = c.range;
        return true;
    }

private:
    std::shared_ptr<SimulatedUvcCamera> camera_;
};

SimulatedUvcCamera::SimulatedUvcCamera(Kind kind)
    : kind_(kind)
{
    auto manual = [](long value, long minimum, long maximum, long defaultValue) {
        return Control{true, value, ControlMode::Manual, {minimum, maximum, 1, defaultValue, false}};
    };
    controls_[VideoControl::Brightness] = manual(128, 0, 255, 128);
    controls_[VideoControl::Contrast] = manual(32, 0, 64, 32);
    controls_[VideoControl::Saturation] = manual(64, 0, 128, 64);
    controls_[VideoControl::WhiteBalance]
        = {true, 4600, ControlMode::Automatic, {2800, 6500, 10, 4600, true}};
    controls_[VideoControl::Focus] = {true, 100, ControlMode::Manual, {0, 200, 1, 100, true}};
    if (kind == Kind::RegisterSequences) {
        registers_ = {{0x380, 0x03}, {0x32D, 128}, {0x331, 128}, {0x38E, 0x80}, {0x381, 0x80}, {0x382, 0x80}};
    } else {
        registers_ = {{0xE003, 6}, {0xF000, 0x00}, {0x3056, 0x00}, {0x3057, 0x02}, {0x3050, 0x00},
            {0x3051, 0x02}, {0x3000, 0x00}};
    }
}

std::unique_ptr<ExtensionUnitControl> SimulatedUvcCamera::OpenUnit(const ExtensionUnitCode& code)
{
    const ExtensionUnitCode& own
        = kind_ == Kind::RegisterSequences ? kRegisterSequenceUnit : kRegisterWindowUnit;
    if (code != own)
        return nullptr;
    // shared_from_this() needs the camera to be owned by a shared_ptr already.
    return std::make_unique<Unit>(shared_from_this());
}

std::unique_ptr<CameraControls> SimulatedUvcCamera::OpenControls()
{
    return std::make_unique<Controls>(shared_from_this());
}

// A length of 0 means that the selector doesn't exist. This reads only kind_, which the
// constructor sets, so it takes no lock: GetLength() calls it without one, Request() with mutex_
// held.
uint16_t SimulatedUvcCamera::LengthOf(uint8_t selector) const
{
    if (kind_ == Kind::RegisterWindow)
        return (selector == 21 || selector == 22) ? 64 : 0;
    static const uint16_t lengths[] = {0, 1, 2, 3, 3, 6};
    return selector < std::size(lengths) ? lengths[selector] : 0;
}

bool SimulatedUvcCamera::Request(uint8_t selector, bool get, uint8_t* data, uint16_t size)
{
    std::lock_guard lock(mutex_);
    const uint16_t length = LengthOf(selector);
    if (!data || length == 0 || size != length)
        return false;
    // Comes after the size check, so a malformed request uses up no planned failure, and before
    // the step, so a failed request leaves the sequence where it was.
    if (failures_ > 0) {
        --failures_;
        return false;
    }
    return kind_ == Kind::RegisterSequences ? SequenceStep(selector, get, data, size)
                                            : WindowStep(selector, get, data, size);
}

// Follows a script without knowing at first which one it is: candidates_ holds the scripts that
// still fit and position_ the step expected next. After 02 on selector 1, a 03 there fits no
// second step, so it counts as a protocol error, but it is then tried as a first step and opens
// the focus scripts.
bool SimulatedUvcCamera::SequenceStep(uint8_t selector, bool get, uint8_t* data, uint16_t size)
{
    const auto& all = sequences();
    auto keepMatching = [&] {
        std::erase_if(candidates_, [&](int index) {
            const Sequence& s = all[size_t(index)];
            return position_ >= s.size() || !matches(s[position_], selector, get, data, size);
        });
    };
    auto startOver = [&] {
        candidates_.clear();
        for (int i = 0; i < int(all.size()); ++i)
            candidates_.push_back(i);
        position_ = 0;
    };
    if (position_ == 0)
        startOver();
    keepMatching();
    if (candidates_.empty()) {
        ++protocolErrors_;
        startOver();
        keepMatching();
        if (candidates_.empty()) {
            position_ = 0;
            // A request that opens no script either is accepted as a set but refused as a get, for
            // which there is no data to return.
            return !get;
        }
    }
    // The first candidate will do: scripts still tied have the same step here, and it has no
    // effect beyond advancing.
    const int index = candidates_.front();
    const ControlStep& step = all[size_t(index)][position_];
    switch (step.action) {
    case Action::WriteRegister:
        // The address comes high byte first: 48 03 01 03 80 05 sets register 0x0380 to 5.
        Write(uint16_t(data[3] << 8 | data[4]), data[5]);
        break;
    case Action::LatchAddress:
        latched_ = uint16_t(data[3] << 8 | data[4]);
        break;
    case Action::ReadValue:
        std::memset(data, 0, size);
        // The address latched earlier in this script picks the register; one that was never set
        // reads as 0.
        data[0] = registers_[latched_];
        break;
    case Action::None:
        break;
    }
    ++position_;
    if (position_ == all[size_t(index)].size()) {
        if (index == kFocusOn)
            ++focusGroups_.first;
        else if (index == kFocusOff)
            ++focusGroups_.second;
        position_ = 0;
    }
    return true;
}

// Addresses come low byte first here. Sending 01 01 03 E0 to selector 21 points the window at
// 0xE003, and a get on 22 then returns 01 01 03 E0 followed by the value. A set on 22 carries its
// own address and leaves windowAddress_ alone.
bool SimulatedUvcCamera::WindowStep(uint8_t selector, bool get, uint8_t* data, uint16_t size)
{
    if (get) {
        if (selector != 22)
            return false;
        std::memset(data, 0, size);
        data[0] = 1;
        data[1] = 1;
        data[2] = uint8_t(windowAddress_);
        data[3] = uint8_t(windowAddress_ >> 8);
        data[4] = registers_[windowAddress_];
        return true;
    }
    if (data[0] != 1 || data[1] != 1)
        return false;
    const uint16_t address = uint16_t(data[2] | data[3] << 8);
    if (selector == 21)
        windowAddress_ = address;
    else
        Write(address, data[4]);
    return true;
}

// Runs with mutex_ already held by Request(). Writes through the unit are recorded here, while
// SetRegister() changes a register without an entry in writes_.
void SimulatedUvcCamera::Write(uint16_t address, uint8_t value)
{
    registers_[address] = value;
    writes_.emplace_back(address, value);
}

uint8_t SimulatedUvcCamera::Register(uint16_t address) const
{
    std::lock_guard lock(mutex_);
    const auto found = registers_.find(address);
    return found == registers_.end() ? 0 : found->second;
}

void SimulatedUvcCamera::SetRegister(uint16_t address, uint8_t value)
{
    std::lock_guard lock(mutex_);
    registers_[address] = value;
}

std::vector<std::pair<uint16_t, uint8_t>> SimulatedUvcCamera::RegisterWrites() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimulatedUvcCamera::ClearRegisterWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

int SimulatedUvcCamera::ProtocolErrors() const
{
    std::lock_guard lock(mutex_);
    return protocolErrors_;
}

std::pair<int, int> SimulatedUvcCamera::FocusGroups() const
{
    std::lock_guard lock(mutex_);
    return focusGroups_;
}

// Copies the control under the lock; one missing from the table comes back with `present` false,
// which the Controls handle turns into a refusal.
SimulatedUvcCamera::Control SimulatedUvcCamera::GetControl(VideoControl control) const
{
    std::lock_guard lock(mutex_);
    const auto found = controls_.find(control);
    return found == controls_.end() ? Control{false, 0, ControlMode::Manual, {}} : found->second;
}

void SimulatedUvcCamera::SetControl(VideoControl control, Control value)
{
    std::lock_guard lock(mutex_);
    controls_[control] = value;
}

// Replaces the count still pending instead of adding to it. The failures fall on well-formed
// extension unit requests; the standard controls are unaffected.
void SimulatedUvcCamera::FailRequests(int count)
{
    std::lock_guard lock(mutex_);
    failures_ = count;
}

} // namespace capture
