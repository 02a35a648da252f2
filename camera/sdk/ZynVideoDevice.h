#pragma once
// The capture side of the camera SDK: the video-input devices of the machine in enumeration
// order, the one device made current, and the register interface through which older
// cameras take commands. One object serves the whole process.

#include "base/WinTypes.h"
#include "camera/sdk/SdkLog.h"

#include <array>
#include <memory>
#include <vector>

namespace capture {
class RegisterInterface;
struct VideoInputInfo;
} // namespace capture

class ZynVideoDevice {
public:
    static constexpr int kMaxDevices = 128;
    static constexpr int kNameLength = 512;

    ZynVideoDevice();
    virtual ~ZynVideoDevice();
    ZynVideoDevice(const ZynVideoDevice&) = delete;
    ZynVideoDevice& operator=(const ZynVideoDevice&) = delete;

    int CreateDeviceEnumerator();
    // The next device's friendly name (the buffer holds kNameLength characters) and index;
    // for one of the maker's UVC cameras also sets *isQuorUvc and *kind, leaving them alone
    // otherwise. 0 after the last device, which also ends the enumeration.
    int NextDevice(char16_t* name, bool* isQuorUvc, int* kind, int* index);
    void ReleaseDeviceEnumerator();

    const capture::VideoInputInfo* GetDevice(int index) const; // no range check
    int GetDevices() const { return m_deviceCount; }
    int GetCurrentDevice() const { return m_currentDevice; }
    int SetCurrentDevice(int index);
    void Close(int releaseDevices);

    // The register interface: a write of {address high, address low, data high, data low},
    // and a read of the 32-bit value at the last address written, low byte first.
    int Write(const BYTE* bytes);
    int Read(BYTE* bytes);

private:
    bool FindRegisterInterface();
    void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    SdkLogPtr m_log;
    std::array<std::unique_ptr<capture::VideoInputInfo>, kMaxDevices> m_deviceFilters;
    int m_deviceCount = 0;
    const capture::VideoInputInfo* m_captureFilter = nullptr;
    int m_currentDevice = -1;
    std::unique_ptr<capture::RegisterInterface> m_registerInterface;
    DWORD m_lastAddress = 0;
    std::unique_ptr<std::vector<capture::VideoInputInfo>> m_enumerator;
    int m_position = -1;
    int m_deviceKind = 0;
};
