// The capture pipeline of the current device: the transform filter, connecting the stream to
// it, running and stopping, callbacks, and the formats of the stream.

#include "camera/filters/camtransform/VideoTransform.h"
#include "camera/filters/h264decoder/H264Decoder.h"
#include "camera/sdk/SampleGrabberCallback.h"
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
    // Passes the five values straight from the stream, by reference to a fixed array, so a caller
    // with another array size does not compile.
    bool ReadPictureValues(long (&values)[5]) override { return stream_.ReadPictureValues(values); }

private:
    // Not owned: the stream must live for as long as the transform may ask this object for values.
    capture::CaptureStream& stream_;
};

// Formats without a case of their own, such as MJPEG and H.264, become Other. ConnectTransform
// does not ask here while a decoder exists, because the transform then sees YUY2.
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

constexpr double kUnitsPerSecond = 10000000.0;

// Bits per pixel of the uncompressed formats; 0 for the compressed ones.
int bitsOf(capture::PixelFormat format)
{
    switch (format) {
    case capture::PixelFormat::Yvu9:
        return 9;
    case capture::PixelFormat::Rgb24:
        return 24;
    case capture::PixelFormat::I420:
        return 12;
    case capture::PixelFormat::Yuy2:
    case capture::PixelFormat::Rgb555:
    case capture::PixelFormat::Rgb565:
        return 16;
    default:
        return 0;
    }
}

// A JPEG frame is whole when its end marker came, before any padding of the buffer.
bool jpegEnds(const uint8_t* data, size_t length)
{
    // Zero padding is cut from the end, so FF D9 00 00 is judged by its FF D9. The loop stops at
    // two bytes, and the length test below keeps both index reads inside the data.
    while (length > 2 && data[length - 1] == 0)
        --length;
    return length >= 4 && data[length - 2] == 0xFF && data[length - 1] == 0xD9;
}

// Colour formats 1 to 6 are reported by their subtype; every other subtype reads as 0.
ColFmt reportedFormatOf(capture::PixelFormat format)
{
    // Works only while PixelFormat and ColFmt give the same number to the same format.
    // SetVideoFormat relies on this too, casting the other way.
    const int value = int(format);
    return (value >= ColFmtYVU9 && value <= ColFmtI420) ? ColFmt(value) : ColFmtNone;
}

} // namespace

// Succeeds only when the filter has a pin with the expected input name. Without one the filter
// stays held but m_transformInput stays unset, so HasFilters can pass while HasPins fails.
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
        // Compares the text of the names; comparing the two pointers would not.
        if (std::string_view(m_transform->PinName(pin)) == camtransform::kInputPinName) {
            m_transformInput = true;
            Log(1, "The input pin of the transform filter is found.");
            return true;
        }
    }
    return false;
}

// The control belongs to the filter and is cleared with it, after which SetCallbackFunction
// returns 0 until a transform is built again.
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

// Needs a capture pin, which StartCapture checks through HasPins. Besides setting the input type
// it refreshes m_frameInterval, from which the sample times are computed.
bool ZynVideoDevice::ConnectTransform()
{
    capture::StreamFormat format;
    if (!m_capturePin->CurrentFormat(format))
        return false;
    m_frameInterval = format.minInterval;
    // Decoded frames are YUY2 at the camera's own width and height, so only the format is
    // replaced.
    const camtransform::InputFormat input
        = m_h264Decoder ? camtransform::InputFormat::Yuy2 : inputFormatOf(format.format);
    return m_transform->SetInputType(true, input, format.width, format.height);
}

// Sets up the decoder in a fixed order: the input type is checked and set, then the output type is
// fetched and handed back, and only then is the buffer size asked for. A failure in the type steps
// releases the decoder, so m_h264Decoder is not left pointing to a half-configured one.
bool ZynVideoDevice::ConnectDecoder()
{
    // A start that failed after this step leaves its decoder behind with m_connected still 0, so
    // the next attempt comes here again and must drop it first.
    ReleaseDecoder();
    capture::StreamFormat format;
    if (!m_capturePin->CurrentFormat(format) || format.format != capture::PixelFormat::H264)
        return false;
    void* created = nullptr;
    if (h264decoder::GetClassObject(h264decoder::kClassId, &created) != h264decoder::kOk)
        return false;
    m_h264Decoder = static_cast<h264decoder::Decoder*>(created);
    h264decoder::MediaType input;
    input.subtype = input.compression = h264decoder::kWavc;
    input.frameDuration = format.minInterval;
    input.width = format.width;
    input.height = format.height;
    h264decoder::MediaType output;
    size_t size = 0;
    if (m_h264Decoder->CheckInputType(input) != h264decoder::kOk
        || m_h264Decoder->SetInputType(input, 1, nullptr) != h264decoder::kOk
        || m_h264Decoder->GetMediaType(0, &output) != h264decoder::kOk
        || m_h264Decoder->SetOutputType(output) != h264decoder::kOk) {
        ReleaseDecoder();
        return false;
    }
    m_h264Decoder->DecideBufferSize(0, &size);
    // Allocated once per connection and reused for every frame that OnSample decodes.
    m_decoded.assign(size, 0);
    return true;
}

// OnSample uses the decoder and its buffer without a lock, so call this only while no samples are
// arriving.
void ZynVideoDevice::ReleaseDecoder()
{
    if (m_h264Decoder)
        m_h264Decoder->Release();
    m_h264Decoder = nullptr;
    m_decoded.clear();
}

// On the stream's thread: through the decoder when there is one, into the transform, and
// the frame to the still callback when a still is wanted.
void ZynVideoDevice::OnSample(const uint8_t* data, size_t length)
{
    // Counts every sample that arrives, including those for which the decoder gives no frame, so
    // times keep pace with the camera.
    const int64_t index = m_sampleIndex++;
    if (!m_h264Decoder) {
        m_transform->Receive(data, length);
        DeliverStill(data, length, false);
        return;
    }
    // Start and end times: at an interval of 333333, sample 3 runs from 999999 to 1333332.
    h264decoder::InputSample in{data, length, true, index * m_frameInterval, (index + 1) * m_frameInterval};
    h264decoder::OutputSample out{m_decoded.data(), m_decoded.size()};
    // Without a decoded frame neither the transform nor the still callback gets anything, and a
    // wanted still waits for a later sample.
    if (m_h264Decoder->Transform(in, out) != h264decoder::kOk)
        return;
    // Only out.length bytes hold the frame; the buffer may be larger.
    m_transform->Receive(m_decoded.data(), out.length);
    DeliverStill(m_decoded.data(), out.length, true);
}

// Serves one request with one frame. An incomplete frame returns before the flag is cleared, so
// the request stays open for the next. Decoded frames skip the test, since the pin's format
// describes the H.264 input and not the YUY2 passed here.
void ZynVideoDevice::DeliverStill(const uint8_t* frame, size_t length, bool decoded)
{
    if (!m_stillWanted)
        return;
    capture::StreamFormat format;
    if (!decoded) {
        if (!m_capturePin->CurrentFormat(format))
            return;
        const int bits = bitsOf(format.format);
        // An uncompressed 640 x 480 YUY2 frame needs 640 * 480 * 16 / 8 = 614400 bytes, while I420
        // needs 460800.
        const bool whole = bits ? length >= size_t(format.width) * size_t(format.height) * size_t(bits) / 8
                                : jpegEnds(frame, length);
        if (!whole)
            return;
    }
    // Cleared before the callback runs, so a new request made inside it is kept. Without a
    // callback the request is simply used up.
    m_stillWanted = false;
    SampleGrabberCallback* callback = m_grabberCallback;
    if (!callback)
        return;
    // OnSample has already advanced the index, hence the minus one: the third sample has index 2
    // and a time of about 0.0667 seconds.
    const double time = double(m_sampleIndex - 1) * double(m_frameInterval) / kUnitsPerSecond;
    // Mode 1 passes the length along and mode 0 only the pointer. Decoded frames lie in a buffer
    // that the next sample overwrites, so a callback must copy what it keeps.
    if (m_grabberWhich == 1)
        callback->BufferCB(time, const_cast<unsigned char*>(frame), long(length));
    else
        callback->SampleCB(time, const_cast<uint8_t*>(frame));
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
    // Refused before any state changes when called from within a frame delivery.
    if (m_capturePin->OnStreamThread())
        return 0;
    // The H.264 stream goes through its decoder, which hands the transform YUY2.
    if (!m_connected && m_currentColorFormat == ColFmtH264 && !ConnectDecoder()) {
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
        // Stays set through Stop, so a restart keeps the connection and its decoder; StopCapture
        // clears it.
        m_connected = 1;
    }
    // The maker's second UVC kind gets no still path.
    m_stillConnected = m_deviceKind != 2;
    m_mediaControl = true;
    if (!RunStream())
        return 0;
    Log(1, "ZynVideoDevice::StartCapture(): here we go!");
    return 1;
}

// The transform runs before the stream starts, so it is ready for the first sample, and is stopped
// again if the stream fails to start. A stream already running counts as success.
bool ZynVideoDevice::RunStream()
{
    if (m_capturePin->IsRunning())
        return true;
    if (!m_upstream)
        m_upstream = std::make_unique<StreamUpstream>(*m_capturePin);
    m_transform->Run(m_upstream.get());
    // Must come before Start, since samples may then arrive on the stream's thread.
    m_sampleIndex = 0;
    if (m_capturePin->Start([this](const uint8_t* data, size_t length) { OnSample(data, length); }))
        return true;
    m_transform->Stop();
    return false;
}

void ZynVideoDevice::StopStream()
{
    // The source stops before the transform, the reverse of RunStream.
    if (m_capturePin)
        m_capturePin->Stop();
    if (m_transform)
        m_transform->Stop();
}

// Takes the connection apart but does not stop the stream: Stop has to come first. With nothing
// connected it reports success.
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
    ReleaseDecoder();
    Log(1, "The pins of the capture filter and the transform filter are Disconnected.");
    m_connected = 0;
    m_stillConnected = false;
    return 1;
}

int ZynVideoDevice::Stop()
{
    if (!HasFilters() || !m_connected || !m_mediaControl)
        return 0;
    // Frame callbacks run on the stream's thread, so a Stop from inside one returns 0 and
    // streaming goes on.
    if (m_capturePin->OnStreamThread())
        return 0;
    Log(1, "ZynVideoDevice::Stop():");
    StopStream();
    return 1;
}

// A 0 means either running or not connected, so it does not prove that frames are flowing.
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

// A null callback is accepted; DeliverStill then drops the stills. Success is 0 here, unlike the
// int methods that return 1.
long ZynVideoDevice::SetCallback(SampleGrabberCallback* callback, long which)
{
    if (!m_sampleGrabber || (which != 0 && which != 1))
        return kFail;
    m_grabberWhich = which;
    m_grabberCallback = callback;
    return 0;
}

int ZynVideoDevice::CreateVideoFormatEnumerator()
{
    if (!m_graph || !m_captureFilter || !m_capturePin)
        return 0;
    ReleaseVideoFormatEnumerator();
    Log(1, "ZynVideoDevice::CreateVideoFormatEnumerator():");
    // A copy of the list, so a walk through it is not affected by later changes to the pin's
    // formats.
    m_streamConfig = std::make_unique<std::vector<capture::StreamFormat>>(m_capturePin->Formats());
    Log(2, "IID_IAMStreamConfig of PIN_CATEGORY_CAPTURE is acquired.");
    m_formatPosition = 0;
    return 1;
}

// Creates the list on the first call and releases it at the end. With two formats the calls return
// 1, 1 and 0, and a fourth starts again at the first format.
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
    // Each entry describes a single size, so both limits are equal.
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

// Tries the asked format, then YUY2, then H.264, all at the same size and interval. The result is
// the format that was set, which may differ from the one asked for, or ColFmtNone.
ColFmt ZynVideoDevice::SetVideoFormat(int width, int height, int frameInterval, ColFmt format)
{
    capture::StreamFormat previous;
    if (!m_capturePin || !m_capturePin->CurrentFormat(previous))
        return ColFmtNone;
    Log(2, "IID_IAMStreamConfig of PIN_CATEGORY_CAPTURE is acquired.");
    Log(1, "The previous resolution is %dx%d.", previous.width, previous.height);
    // A format outside the range is refused before m_currentColorFormat changes, so the earlier
    // record stands.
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
        // StartCapture reads this record to decide whether a decoder is needed.
        m_currentColorFormat = ColFmtH264;
        return ColFmtH264;
    }
    // After a failure the record says WJPG although the result is ColFmtNone, so the two must not
    // be taken as equal.
    m_currentColorFormat = ColFmtWJPG;
    Log(1, "Can not set the video format.");
    return ColFmtNone;
}

int ZynVideoDevice::TriggerStill()
{
    if (!m_capturePin || !m_stillConnected)
        return 0;
    // Only a flag: the next whole frame on the stream's thread serves it. Between Stop and
    // StopCapture the request is still accepted and waits for the next start.
    m_stillWanted = true;
    return 1;
}
