// The capture pipeline of the current device: the transform filter, connecting the stream to
// it, running and stopping, callbacks, and the formats of the stream.

#include "camera/filters/camtransform/VideoTransform.h"
#include "camera/sdk/TransformPlugin.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/capture/CaptureStream.h"

#include <string_view>

namespace {

constexpr long kFail = long(0x80004005);

// The camera's picture values, read by the transform filter when it runs.
class StreamUpstream : public camtransform::Upstream {
public:
    explicit StreamUpstream(capture::CaptureStream& stream)
        : stream_(stream)
    {
    }
    bool ReadPictureValues(long (&values)[5]) override { return stream_.ReadPictureValues(values); }

private:
    capture::CaptureStream& stream_;
};

camtransform::InputFormat inputFormatOf(capture::PixelFormat format)
{
    switch (format) {
    case capture::PixelFormat::Rgb555:
        return camtransform::InputFormat::Rgb555;
    case capture::PixelFormat::Rgb565:
        return camtransform::InputFormat::Rgb565;
    case capture::PixelFormat::Rgb24:
        return camtransform::InputFormat::Rgb24;
    case capture::PixelFormat::Yuy2:
        return camtransform::InputFormat::Yuy2;
    case capture::PixelFormat::Yvu9:
        return camtransform::InputFormat::Yvu9;
    case capture::PixelFormat::I420:
        return camtransform::InputFormat::I420;
    default:
        return camtransform::InputFormat::Other;
    }
}

// Colour formats 1 to 6 are reported by their subtype; every other subtype reads as 0.
ColFmt reportedFormatOf(capture::PixelFormat format)
{
    const int value = int(format);
    return (value >= ColFmtYVU9 && value <= ColFmtI420) ? ColFmt(value) : ColFmtNone;
}

} // namespace

bool ZynVideoDevice::BuildTransform()
{
    m_transform = createVideoTransform();
    if (!m_transform)
        return false;
    Log(2, "IID_IBaseFilter interface of CLSID_VideoTransform is established.");
    Log(2, "CLSID_VideoTransform filter has been added to the graph.");
    m_transformControl = m_transform->Prop();
    Log(2, "IID_VideoTransformProp interface is established.");
    Log(1, "ZynVideoDevice::GetPinOfFilter():");
    Log(2, "IEnumPins interface for pin enumeration is established.");
    for (int pin = 0; pin < m_transform->GetPinCount(); ++pin) {
        if (std::string_view(m_transform->PinName(pin)) == camtransform::kInputPinName) {
            m_transformInput = true;
            Log(1, "The input pin of the transform filter is found.");
            return true;
        }
    }
    return false;
}

void ZynVideoDevice::ReleaseTransform()
{
    if (m_transform)
        m_transform->Release();
    m_transform = nullptr;
    m_transformControl = nullptr;
    m_transformInput = false;
}

bool ZynVideoDevice::HasFilters() const
{
    return m_graph && m_captureFilter && m_transform;
}

bool ZynVideoDevice::HasPins() const
{
    return m_capturePin && m_transformInput;
}

bool ZynVideoDevice::ConnectTransform()
{
    capture::StreamFormat format;
    if (!m_capturePin->CurrentFormat(format))
        return false;
    return m_transform->SetInputType(true, inputFormatOf(format.format), format.width, format.height);
}

int ZynVideoDevice::StartCapture()
{
    if (!HasFilters()) {
        Log(1, "ZynVideoDevice::StartCapture() failed: no proper filters!");
        return 0;
    }
    if (!HasPins()) {
        Log(1, "ZynVideoDevice::StartCapture() failed: no proper pins!");
        return 0;
    }
    if (m_capturePin->OnStreamThread())
        return 0;
    // The H.264 stream needs its decoder between the camera and the transform.
    if (!m_connected && m_currentColorFormat == ColFmtH264) {
        Log(3, "ZynVideoDevice::StartCapture() failed: can not connect the pins!");
        return 0;
    }
    // A format set since the last start reaches the transform's input type too.
    if (!ConnectTransform()) {
        Log(3, "ZynVideoDevice::StartCapture() failed: can not connect the pins!");
        return 0;
    }
    if (!m_connected) {
        Log(3, "The pins of the capture filter and the transform filter are connected");
        m_connected = 1;
    }
    m_mediaControl = true;
    if (!RunStream())
        return 0;
    Log(1, "ZynVideoDevice::StartCapture(): here we go!");
    return 1;
}

bool ZynVideoDevice::RunStream()
{
    if (m_capturePin->IsRunning())
        return true;
    if (!m_upstream)
        m_upstream = std::make_unique<StreamUpstream>(*m_capturePin);
    m_transform->Run(m_upstream.get());
    camtransform::VideoTransformFilter* transform = m_transform;
    if (m_capturePin->Start(
            [transform](const uint8_t* data, size_t length) { transform->Receive(data, length); }))
        return true;
    m_transform->Stop();
    return false;
}

void ZynVideoDevice::StopStream()
{
    if (m_capturePin)
        m_capturePin->Stop();
    if (m_transform)
        m_transform->Stop();
}

int ZynVideoDevice::StopCapture()
{
    if (!HasFilters()) {
        Log(1, "ZynVideoDevice::StopCapture() failed: no proper filters!");
        return 0;
    }
    if (!HasPins()) {
        Log(1, "ZynVideoDevice::StopCapture() failed: no proper pins!");
        return 0;
    }
    if (!m_connected)
        return 1;
    // Pins of a running pipeline stay connected.
    if (m_capturePin->IsRunning()) {
        Log(1, "ZynVideoDevice::StopCapture() failed:VFW_E_NOT_STOPPED");
        Log(1, "ZynVideoDevice::StopCapture() failed: can not connect the pins!");
        return 0;
    }
    m_transform->DisconnectInput();
    Log(1, "The pins of the capture filter and the transform filter are Disconnected.");
    m_connected = 0;
    return 1;
}

int ZynVideoDevice::Stop()
{
    if (!HasFilters() || !m_connected || !m_mediaControl)
        return 0;
    if (m_capturePin->OnStreamThread())
        return 0;
    Log(1, "ZynVideoDevice::Stop():");
    StopStream();
    return 1;
}

int ZynVideoDevice::IsStopped()
{
    if (!HasFilters() || !m_connected || !m_capturePin)
        return 0;
    return m_capturePin->IsRunning() ? 0 : 1;
}

int ZynVideoDevice::SetCallbackFunction(FrameCallback callback)
{
    if (!m_transformControl)
        return 0;
    if (m_transformControl->SetFrameCallback(callback) != camtransform::kOk)
        return 0;
    Log(1, "ZynVideoDevice::SetCallbackFunction() Ok!");
    return 1;
}

long ZynVideoDevice::SetCallback(SampleGrabberCallback* callback, long which)
{
    if (!m_sampleGrabber || (which != 0 && which != 1))
        return kFail;
    m_grabberCallback = callback;
    return 0;
}

int ZynVideoDevice::CreateVideoFormatEnumerator()
{
    if (!m_graph || !m_captureFilter || !m_capturePin)
        return 0;
    ReleaseVideoFormatEnumerator();
    Log(1, "ZynVideoDevice::CreateVideoFormatEnumerator():");
    m_streamConfig = std::make_unique<std::vector<capture::StreamFormat>>(m_capturePin->Formats());
    Log(2, "IID_IAMStreamConfig of PIN_CATEGORY_CAPTURE is acquired.");
    m_formatPosition = 0;
    return 1;
}

int ZynVideoDevice::NextVideoFormat(VideoFormat* out)
{
    if (!out || (!m_streamConfig && !CreateVideoFormatEnumerator()))
        return 0;
    Log(1, "ZynVideoDevice::NextVideoFormat():");
    if (m_formatPosition >= m_streamConfig->size()) {
        Log(1, " No further video format.");
        ReleaseVideoFormatEnumerator();
        return 0;
    }
    const capture::StreamFormat& f = (*m_streamConfig)[m_formatPosition++];
    *out = VideoFormat{};
    out->colorFormat = reportedFormatOf(f.format);
    out->maxWidth = out->minWidth = f.width;
    out->maxHeight = out->minHeight = f.height;
    out->maxFrameInterval = f.maxInterval;
    out->minFrameInterval = f.minInterval;
    return 1;
}

void ZynVideoDevice::ReleaseVideoFormatEnumerator()
{
    m_streamConfig.reset();
    m_formatPosition = 0;
}

int ZynVideoDevice::GetVideoFormat(VideoFormat* out)
{
    capture::StreamFormat f;
    if (!out || !m_capturePin || !m_capturePin->CurrentFormat(f))
        return 0;
    *out = VideoFormat{};
    out->colorFormat = reportedFormatOf(f.format);
    out->maxWidth = out->minWidth = f.width;
    out->maxHeight = out->minHeight = f.height;
    out->maxFrameInterval = out->minFrameInterval = f.minInterval;
    return 1;
}

ColFmt ZynVideoDevice::SetVideoFormat(int width, int height, int frameInterval, ColFmt format)
{
    capture::StreamFormat previous;
    if (!m_capturePin || !m_capturePin->CurrentFormat(previous))
        return ColFmtNone;
    Log(2, "IID_IAMStreamConfig of PIN_CATEGORY_CAPTURE is acquired.");
    Log(1, "The previous resolution is %dx%d.", previous.width, previous.height);
    if (format < ColFmtYVU9 || format > ColFmtMJPG)
        return ColFmtNone;
    m_currentColorFormat = format;
    auto trySet = [&](capture::PixelFormat pixels) {
        return m_capturePin->SetFormat(pixels, width, height, frameInterval);
    };
    if (trySet(capture::PixelFormat(format))) {
        Log(1, "New video format is set successfully.");
        return format;
    }
    if (trySet(capture::PixelFormat::Yuy2)) {
        m_currentColorFormat = ColFmtYUY2;
        Log(1, "The video format is set YUY2.");
        return ColFmtYUY2;
    }
    if (trySet(capture::PixelFormat::H264)) {
        m_currentColorFormat = ColFmtH264;
        return ColFmtH264;
    }
    m_currentColorFormat = ColFmtWJPG;
    Log(1, "Can not set the video format.");
    return ColFmtNone;
}

int ZynVideoDevice::TriggerStill()
{
    return 0;
}
