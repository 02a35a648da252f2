/*
 * Turns JPEG bytes into 24-bit frame buffers or top-down ARGB pixels, and frame buffers back into
 * JPEG in memory or in a file. The two kit decoders first go through prepareJpeg, which checks the
 * bytes and sizes the buffer; the library decoder makes a picture of its own that is then copied
 * over. Each kit call has its own Decoder or Encoder, while the library decoder is one object for
 * the whole process.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/TextCodec.h"
#include "platform/jpegkit/JpegKit.h"
#include "support/jpeg/Jpegdecode.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

static jpegkit::DibPixels pixelsOf(ZynFrameBuffer& frame)
{
    return {frame.GetBits(), frame.Width(), frame.Height(), frame.stride};
}

// The frame as the JPEG kit reads it (with the tables an MJPEG frame leaves out), and the frame
// buffer at its size; false when it is not a whole JPEG of a size the buffer can hold.
static bool prepareJpeg(
    jpegkit::Decoder& kit, ZynFrameBuffer& frame, const BYTE*& jpeg, int& length, int& width, int& height)
{
    void* bytes = const_cast<BYTE*>(jpeg);
    // The check is given the addresses of the pointer and the length and may change both, so the
    // steps after it use what it left there.
    if (!ZynDocCamController::CheckJpegEnd(&bytes, &length))
        return false;
    jpeg = static_cast<const BYTE*>(bytes);
    // The buffer is sized last, so a JPEG refused before this point leaves it alone.
    return kit.ReadParameters(jpeg, static_cast<size_t>(length), width, height) && frame.Alloc(width, height);
}

bool DecodeJpegFrameIjl(ZynFrameBuffer& frame, const BYTE* jpeg, int length)
{
    jpegkit::Decoder kit;
    int width, height;
    return prepareJpeg(kit, frame, jpeg, length, width, height)
        && kit.ReadImage(jpeg, static_cast<size_t>(length), pixelsOf(frame));
}

bool DecodeJpegFrameToArgb(ZynFrameBuffer& frame, const BYTE* jpeg, int length, std::vector<uint32_t>& pixels)
{
    jpegkit::Decoder kit;
    int width, height;
    if (!prepareJpeg(kit, frame, jpeg, length, width, height))
        return false;
    pixels.resize(size_t(width) * size_t(height));
    return kit.ReadImageArgb(jpeg, static_cast<size_t>(length), pixels.data(), width, height);
}

bool DecodeJpegFrameDecoderDll(int length, const BYTE* jpeg, ZynFrameBuffer& frame)
{
    static Jpegdecode decoder;
    static std::mutex oneAtATime;
    // The decoder is one static object, so a second thread waits here for a whole decode and copy.
    std::lock_guard lock(oneAtATime);
    int width, height;
    BYTE* picture = nullptr;
    if (decoder.initFFmpeg() != 0 || !decoder.getJPEGSize(jpeg, length, &width, &height)
        || !decoder.decodeImage(jpeg, length, &picture, width, height))
        return false;
    if (!frame.Alloc(width, height)) {
        std::free(picture);
        return false;
    }
    size_t row = static_cast<size_t>(width) * 3;
    // The picture is packed and top row first, the buffer bottom-up with padded rows: of 64 rows,
    // picture row 0 goes to memory row 63.
    for (int i = 0; i < height; ++i)
        std::memcpy(
            frame.GetBits() + static_cast<size_t>(height - 1 - i) * frame.stride, picture + i * row, row);
    std::free(picture);
    return true;
}

bool EncodeFrameBufferToJpeg(ZynFrameBuffer& frame, int& size, BYTE* out, int quality)
{
    if (!frame.GetBits() || !out || size <= 0)
        return false;
    jpegkit::Encoder kit;
    size_t written = 0;
    if (!kit.WriteImage(pixelsOf(frame), quality, out, static_cast<size_t>(size), written) || written == 0)
        return false;
    // On failure size still holds the capacity the caller passed in.
    size = static_cast<int>(written);
    return true;
}

bool SaveFrameBufferAsJpeg(ZynFrameBuffer& frame, const char16_t* path)
{
    static constexpr size_t kMaxPathBytes = 255;
    if (!frame.GetBits() || !path)
        return false;
    std::string native = utf16ToUtf8(path);
    // The limit counts UTF-8 bytes, so a path with accented letters reaches it in fewer
    // characters.
    if (native.empty() || native.size() > kMaxPathBytes)
        return false;
    jpegkit::Encoder kit;
    size_t written = 0;
    return kit.WriteFile(pixelsOf(frame), 75, native, written) && written > 0;
}
