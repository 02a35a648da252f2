#pragma once
// The HID services a pen receiver object uses, chosen once per process: by default the
// system's (hidraw, uinput, the real clock), made on first use; tests install a simulated
// receiver's in their place for as long as a ScopedHidServices lives.

namespace hid {

class Clock;
class HidBackend;
class PointerInjector;
class RawInputHub;

struct HidServices {
    HidBackend* backend = nullptr;
    RawInputHub* rawInput = nullptr;
    PointerInjector* pointer = nullptr;
    Clock* clock = nullptr;
};

HidServices CurrentHidServices();

class ScopedHidServices {
public:
    explicit ScopedHidServices(const HidServices& services);
    ~ScopedHidServices();
    ScopedHidServices(const ScopedHidServices&) = delete;
    ScopedHidServices& operator=(const ScopedHidServices&) = delete;

private:
    HidServices previous_;
    bool hadPrevious_;
};

} // namespace hid
