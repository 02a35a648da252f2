#pragma once
// The video transform filter as the capture pipeline drives it, and its private interface.
// The camera's samples enter the input pin "In"; each is handed to the frame callback and
// passed on unchanged through the output pin "Out1" when something is connected there.
// The plug-in hands out filters through DllGetClassObject with the filter's class id.

#include <cstddef>
#include <cstdint>

class QWidget;

namespace camtransform {

using Result = long;
inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;
inline constexpr Result kFail = long(0x80004005);
inline constexpr Result kClassNotAvailable = long(0x80040111);
inline constexpr Result kNotConnected = long(0x80040209);

inline constexpr const char* kClassId = "{5ADCD5C3-4106-4E01-B549-CE2F85E6E04E}";
inline constexpr const char* kFilterName = "Tarvex video transform";
inline constexpr const char* kInputPinName = "In";
inline constexpr const char* kOutputPinName = "Out1";
inline constexpr const char* kColorPageClassId = "{ED5E556B-B499-4F9C-81F9-99EAF166E111}";
inline constexpr const char* kSensorPageClassId = "{8A1668E6-94B9-408D-9893-2886B16C9A77}";

using FrameCallback = void (*)(unsigned char* frame, int width, int height, int length);
using SampleSink = void (*)(void* context, const uint8_t* data, size_t length);

// The input pin's format codes, with their bits per pixel: 16, 16, 24, 32, 16, 9, 12, 8.
enum class InputFormat { Rgb555, Rgb565, Rgb24, Rgb32, Yuy2, Yvu9, I420, Other };

// What the filter reads of the camera upstream: its five picture values (brightness,
// saturation, contrast, hue, sharpness).
class Upstream {
public:
    virtual ~Upstream() = default;
    virtual bool ReadPictureValues(long (&values)[5]) = 0;
};

// IID_VideoTransformProp {DC356A16-6BA7-491E-9452-EB2EF2386FF1}.
class VideoTransformProp {
public:
    static constexpr int kValueArrays = 5;
    static constexpr int kInputs = 4;

    virtual Result SetStreaming(bool on) = 0;
    virtual Result SetWords(long a, long b, int index) = 0;
    virtual Result SetFrameCallback(FrameCallback callback) = 0;
    // Slots 1 to 3 beside the frame callback; installing one clears the others.
    virtual Result SetOtherCallback(int slot, FrameCallback callback) = 0;
    virtual Result WaitFrameTaken() = 0;
    virtual Result WaitFrameTakenFailing() = 0;
    virtual Result MarkPending(int input) = 0;
    virtual Result ClearPending(int input) = 0;
    virtual uint16_t GetPendingMask() = 0;
    virtual Result CountPendingIf(int flag, int value) = 0;
    virtual Result CountPending() = 0;
    // array 1 to 5, index 0 to kInputs - 1.
    virtual Result SetPictureValue(int array, int index, long value) = 0;
    virtual Result GetPictureValue(int array, int index, long* value) = 0;
    virtual uint8_t GetFirstFlag() = 0;
    virtual Result SetSecondFlag(uint8_t value) = 0;
    virtual uint8_t GetSecondFlag() = 0;
    virtual Result Nothing() = 0;

protected:
    ~VideoTransformProp() = default;
};

class VideoTransformFilter {
public:
    virtual VideoTransformProp* Prop() = 0;
    virtual int GetPinCount() const = 0;
    virtual const char* PinName(int pin) const = 0;

    // The input pin's media type: a video type of that format and size; false for any
    // other major type.
    virtual bool SetInputType(bool video, InputFormat format, int width, int height) = 0;
    virtual bool IsInputConnected() const = 0;
    virtual void DisconnectInput() = 0;
    // The output pin; a null sink disconnects it.
    virtual Result ConnectOutput(SampleSink sink, void* context) = 0;

    // Running takes the upstream's values first; stopping waits for a sample in progress.
    virtual Result Run(Upstream* upstream) = 0;
    virtual Result Stop() = 0;
    // One sample, on the upstream's thread.
    virtual void Receive(const uint8_t* data, size_t length) = 0;

    // The class ids of the filter's property pages ("TwoOutProperty2", "TwoOutProperty5");
    // returns how many there are.
    virtual int GetPages(const char** classIds, int room) const = 0;
    // The camera upstream is known while the filter runs; the pages act only then.
    virtual bool HasUpstream() const = 0;

    virtual void Release() = 0;

protected:
    ~VideoTransformFilter() = default;
};

} // namespace camtransform

namespace camtransform {

// A property page of the filter, handed out by DllGetClassObject with the page's class id.
class PropertyPage {
public:
    virtual const char* Title() const = 0;
    // The filter the page shows; null lets it go.
    virtual Result SetObject(VideoTransformFilter* filter) = 0;
    // The page's dialog, owned by parent (or by the caller when parent is null).
    virtual QWidget* CreateDialog(QWidget* parent) = 0;
    virtual bool IsDirty() const = 0;
    virtual void Release() = 0;

protected:
    ~PropertyPage() = default;
};

} // namespace camtransform

extern "C" {
// A new filter or property page of that class id into *object (freed by its Release), or
// kClassNotAvailable.
camtransform::Result DllGetClassObject(const char* classId, void** filter);
// kOk when no filter of the plug-in is alive, else kFalse.
camtransform::Result DllCanUnloadNow();
}
