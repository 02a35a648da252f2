#pragma once
// The maker's plain UVC camera in software: its standard picture and camera controls, and
// the vendor registers behind its extension unit, in one of the two protocols. Kind 1 takes
// whole register sequences (a write, a read, the auto-focus groups) of controls 1 to 5 and
// counts every sequence that breaks off or mixes with another as a protocol error; kind 2
// has a register window (selector 21 sets the address to read, selector 22 writes, or reads
// back what was addressed). Controls answer only at their own lengths, as the uvcvideo
// driver's do.

#include "platform/capture/CameraControls.h"
#include "platform/capture/ExtensionUnitControl.h"
#include "platform/capture/UvcExtensionUnits.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace capture {

class SimulatedUvcCamera : public std::enable_shared_from_this<SimulatedUvcCamera> {
public:
    enum class Kind { RegisterSequences = 1, RegisterWindow = 2 };

    struct Control {
        bool present = true;
        long value = 0;
        ControlMode mode = ControlMode::Manual;
        ControlRange range;
    };

    // Brightness 128 (0 to 255), contrast 32 (0 to 64), saturation 64 (0 to 128, default 64),
    // white balance automatic, focus 100 (0 to 200, automatic possible, manual at first).
    explicit SimulatedUvcCamera(Kind kind);

    Kind GetKind() const { return kind_; }
    // The unit with that code: the kind's own, else null.
    std::unique_ptr<ExtensionUnitControl> OpenUnit(const ExtensionUnitCode& code);
    std::unique_ptr<CameraControls> OpenControls();

    uint8_t Register(uint16_t address) const;
    void SetRegister(uint16_t address, uint8_t value);
    // Every register written through the unit as {address, value}, oldest first.
    std::vector<std::pair<uint16_t, uint8_t>> RegisterWrites() const;
    void ClearRegisterWrites();
    int ProtocolErrors() const;
    // Completed kind-1 auto-focus groups: {on groups, off groups}.
    std::pair<int, int> FocusGroups() const;

    Control GetControl(VideoControl control) const;
    void SetControl(VideoControl control, Control value);

    // The next `count` extension-unit requests fail.
    void FailRequests(int count);

private:
    class Unit;
    class Controls;

    bool Request(uint8_t selector, bool get, uint8_t* data, uint16_t size);
    bool SequenceStep(uint8_t selector, bool get, uint8_t* data, uint16_t size);
    bool WindowStep(uint8_t selector, bool get, uint8_t* data, uint16_t size);
    uint16_t LengthOf(uint8_t selector) const;
    void Write(uint16_t address, uint8_t value);

    const Kind kind_;
    mutable std::mutex mutex_;
    std::map<uint16_t, uint8_t> registers_;
    std::vector<std::pair<uint16_t, uint8_t>> writes_;
    std::map<VideoControl, Control> controls_;
    int failures_ = 0;
    int protocolErrors_ = 0;
    std::pair<int, int> focusGroups_{0, 0};
    // Kind 1: the sequences the steps so far still fit, and how far they got.
    std::vector<int> candidates_;
    size_t position_ = 0;
    uint16_t latched_ = 0;
    // Kind 2: the address selector 21 set.
    uint16_t windowAddress_ = 0;
};

} // namespace capture
