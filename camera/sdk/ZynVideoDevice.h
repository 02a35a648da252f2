#pragma once
// The capture side of the camera SDK: the video-input devices of the machine in enumeration
// order, and for the one device made current a capture pipeline (its stream feeding the
// video transform filter, which calls the frame callback for every sample), its formats,
// and the register interface through which older cameras take commands. One object serves
// the whole process.

#include "camera/sdk/FrameCallback.h"
#include "camera/sdk/SdkLog.h"
#include "camera/sdk/VideoFormat.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace capture {
class CaptureStream;
class RegisterInterface;
struct StreamFormat;
struct VideoInputInfo;
} // namespace capture
namespace camtransform {
class Upstream;
class VideoTransformFilter;
class VideoTransformProp;
} // namespace camtransform
namespace h264decoder {
class Decoder;
}
class SampleGrabberCallback;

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

    int CreateVideoFormatEnumerator();
    int NextVideoFormat(VideoFormat* out);
    void ReleaseVideoFormatEnumerator();
    int GetVideoFormat(VideoFormat* out);
    // The format set, YUY2 or H.264 when the camera refuses it, or 0.
    ColFmt SetVideoFormat(int width, int height, int frameInterval, ColFmt format);
    ColFmt GetCurrentColorFormat() const { return m_currentColorFormat; }

    int StartCapture();
    int StopCapture();
    // Stop refuses (0) when called from the frame callback, which runs on the stream's thread.
    int Stop();
    int IsStopped();
    void Close(int releaseDevices);

    int SetCallbackFunction(FrameCallback callback);
    // 0 when installed (the grabber exists once a device is current), else E_FAIL.
    long SetCallback(SampleGrabberCallback* callback, long which);
    // The stream has no still pin of its own, so a still is the next complete frame of the
    // stream, handed to the still callback on the stream's thread after the frame callback.
    // 0 when the device has no still path (none current, or the maker's second UVC kind).
    int TriggerStill();

    // The register interface: a write of {address high, address low, data high, data low},
    // and a read of the 32-bit value at the last address written, low byte first.
    int Write(const BYTE* bytes);
    int Read(BYTE* bytes);

private:
    bool BuildTransform();
    void ReleaseTransform();
    bool ConnectTransform();
    bool ConnectDecoder();
    void ReleaseDecoder();
    void OnSample(const uint8_t* data, size_t length);
    void DeliverStill(const uint8_t* frame, size_t length, bool decoded);
    bool RunStream();
    void StopStream();
    bool HasFilters() const;
    bool HasPins() const;
    bool FindRegisterInterface();
    void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    bool m_graph = false;
    SdkLogPtr m_log;
    camtransform::VideoTransformFilter* m_transform = nullptr; // owned; freed by its Release
    camtransform::VideoTransformProp* m_transformControl = nullptr;
    bool m_transformInput = false;
    int m_connected = 0;
    std::array<std::unique_ptr<capture::VideoInputInfo>, kMaxDevices> m_deviceFilters;
    int m_deviceCount = 0;
    const capture::VideoInputInfo* m_captureFilter = nullptr;
    std::unique_ptr<capture::CaptureStream> m_capturePin;
    int m_currentDevice = -1;
    bool m_sampleGrabber = false;
    std::atomic<SampleGrabberCallback*> m_grabberCallback{nullptr};
    std::atomic<long> m_grabberWhich{1};
    bool m_stillConnected = false;
    std::atomic<bool> m_stillWanted{false};
    h264decoder::Decoder* m_h264Decoder = nullptr; // owned; freed by its Release
    std::vector<uint8_t> m_decoded; // the decoder's output sample
    int64_t m_sampleIndex = 0; // since the stream started, for the samples' media times
    int64_t m_frameInterval = 0;
    bool m_mediaControl = false;
    std::unique_ptr<camtransform::Upstream> m_upstream;
    std::unique_ptr<capture::RegisterInterface> m_registerInterface;
    DWORD m_lastAddress = 0;
    std::unique_ptr<std::vector<capture::VideoInputInfo>> m_enumerator;
    int m_position = -1;
    int m_deviceKind = 0;
    std::unique_ptr<std::vector<capture::StreamFormat>> m_streamConfig;
    size_t m_formatPosition = 0;
    ColFmt m_currentColorFormat = ColFmtNone;
};
