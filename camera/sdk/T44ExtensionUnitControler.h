#pragma once
// The vendor registers of the maker's second kind of UVC camera, through the register window
// of its extension unit: exposure, auto focus and the white-balance gains. Results are codes,
// 0 for success. Every operation holds the object's lock, so a read's address and its
// answer never mix with another thread's.

#include <cstdint>
#include <memory>
#include <mutex>

namespace capture {
class ExtensionUnitControl;
}

class T44ExtensionUnitControler {
public:
    static constexpr uint32_t kOk = 0;
    static constexpr uint32_t kNoControl = 0xE0000000;
    static constexpr uint32_t kRequestFailed = 0xE0000101;
    static constexpr uint32_t kAtLimit = 0xE0020001;
    static constexpr uint32_t kNotManual = 0xE0020002;
    static constexpr uint32_t kGainOutOfRange = 0xC0000003;

    // A null unit (the camera has none) answers kNoControl to everything.
    explicit T44ExtensionUnitControler(std::unique_ptr<capture::ExtensionUnitControl> unit);
    virtual ~T44ExtensionUnitControler();

    uint32_t TriggerAutoFocus();
    uint32_t GetExposurePercent(int* percent);
    uint32_t ExposureUp();
    uint32_t ExposureDown();
    uint32_t SetAutoExposure(bool on);
    bool GetAutoExposure() const;
    uint32_t GetGainPercents(int* red, int* blue);
    uint32_t RedUp();
    uint32_t RedDown();
    uint32_t BlueUp();
    uint32_t BlueDown();
    uint32_t SetAutoWhiteBalance(bool on);
    uint32_t GetAutoWhiteBalance(bool* automatic);

private:
    enum class Gain { Red, Blue };
    enum class Direction { Up, Down };

    uint32_t WriteRegister(uint16_t address, uint8_t value);
    uint32_t ReadRegister(uint16_t address, uint8_t& value);
    uint32_t StepExposure(Direction direction);
    uint32_t ReadGains(int& red, int& blue);
    uint32_t SetGains(int red, int blue);
    uint32_t StepGain(Gain gain, Direction direction);
    uint32_t Initialise();

    std::unique_ptr<capture::ExtensionUnitControl> m_control;
    uint16_t m_defaultRed = 0;
    uint16_t m_defaultBlue = 0;
    bool m_initialised = false;
    bool m_autoExposure = true;
    mutable std::mutex m_lock;
};
