// The three command transports: the USB command channel, the camera property channel of the
// capture device, and the register interface of older capture drivers.

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/TextCodec.h"
#include "platform/capture/CameraProperty.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/usb/ChannelBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRegisterAttempts = 5;

usb::VendorRequestBlock vendorBlock(bool inquiry, const CameraCommand& c)
{
    return usb::EncodeControlRequest(usb::CameraControlRequest(inquiry, {c.code, c.p1, c.p2, c.p3}));
}

// The code goes in the lowest byte and p3 in the highest, so code 0x4F with 0x20, 0x01, 0x00
// becomes 0x0001204F.
DWORD propertyValue(const CameraCommand& c)
{
    return DWORD(c.code) | DWORD(c.p1) << 8 | DWORD(c.p2) << 16 | DWORD(c.p3) << 24;
}

} // namespace

// Picks the transport in a fixed order: an open command channel first, then the property channel
// if the selected device has a path, else the register interface. m_command is filled before
// sending, so it holds the latest command even when that command fails.
int ZynDocCamController::SetCommand(BYTE code, BYTE p1, BYTE p2, BYTE p3)
{
    const CameraCommand c{code, p1, p2, p3};
    const BYTE last[6] = {code, p1, p2, p3, 0, 0};
    std::memcpy(m_command, last, sizeof m_command);
    if (camlinkState().channel)
        return ChannelCommand(c);
    if (m_deviceIndex >= 0 && m_device[m_deviceIndex].path)
        return PropertyCommand(c);
    return RegisterExchange(c) ? 1 : 0;
}

// Uses the same transport order as SetCommand, but succeeds only if the first reply byte equals
// echo. A non-null out must have room for all of m_reply and is written on success only.
int ZynDocCamController::InquiryCommand(BYTE code, BYTE echo, BYTE* out, BYTE p1, BYTE p2, BYTE p3)
{
    const CameraCommand c{code, p1, p2, p3};
    const BYTE last[6] = {code, p1, p2, p3, 0, 0};
    std::memcpy(m_command, last, sizeof m_command);
    int result = 0;
    if (camlinkState().channel)
        result = ChannelInquiry(c, echo);
    else if (m_deviceIndex >= 0 && m_device[m_deviceIndex].path)
        result = PropertyInquiry(c, echo);
    else
        result = RegisterInquiry(c, echo);
    // A caller may pass m_reply itself as out; the copy is then skipped, since memcpy must not be
    // given overlapping buffers.
    if (result && out && out != m_reply)
        std::memcpy(out, m_reply, sizeof m_reply);
    return result;
}

int ZynDocCamController::ChannelCommand(const CameraCommand& c)
{
    return camlinkState().channel->SendCommand(vendorBlock(false, c)) ? 1 : 0;
}

int ZynDocCamController::ChannelInquiry(const CameraCommand& c, BYTE echo)
{
    BYTE reply[UsbCommandChannel::kInquiryReplySize] = {};
    if (!camlinkState().channel->SendInquiry(vendorBlock(true, c), reply))
        return 0;
    // m_reply is overwritten before the echo is checked, so after a mismatch it holds the foreign
    // reply. If the inquiry itself fails it keeps its former content.
    std::memcpy(m_reply, reply, sizeof m_reply);
    // A reply to some other inquiry must not reach the cache.
    return m_reply[0] == echo ? 1 : 0;
}

// Opens the channel on first use and keeps it for later requests. It indexes m_device without a
// check, so m_deviceIndex must be valid and the path set, as SetCommand and InquiryCommand ensure
// before they come here.
bool ZynDocCamController::OpenPropertyChannel(const char* failureText)
{
    if (m_hPropertyChannel)
        return true;
    const std::string path = utf16ToUtf8(m_device[m_deviceIndex].path);
    m_hPropertyChannel = capture::CurrentCaptureDevices()->OpenPropertyChannel(path);
    if (!m_hPropertyChannel)
        Log(1, "%s", failureText);
    return m_hPropertyChannel != nullptr;
}

// Builds the request as the property set's bytes, then id at offset 16, flags at 20 and value at
// 24, each little-endian, with zeros after them. The channel must already be open. Clearing out
// first means that bytes the device does not fill read as zero and not as old data.
bool ZynDocCamController::PropertyRequest(DWORD id, DWORD flags, DWORD value, BYTE* out, size_t outSize)
{
    BYTE in[capture::kPropertyBufferSize] = {};
    std::copy(capture::kCameraCommandPropertySet.begin(), capture::kCameraCommandPropertySet.end(), in);
    writeLE32(in + 16, id);
    writeLE32(in + 20, flags);
    writeLE32(in + 24, value);
    std::memset(out, 0, outSize);
    return m_hPropertyChannel->Request(in, sizeof in, out, outSize);
}

int ZynDocCamController::PropertyCommand(const CameraCommand& c)
{
    if (!OpenPropertyChannel(" failed in creating file :"))
        return 0;
    BYTE out[capture::kPropertyBufferSize];
    return PropertyRequest(
        capture::kPropertyCommand, capture::kPropertySet, propertyValue(c), out, sizeof out);
}

int ZynDocCamController::PropertyInquiry(const CameraCommand& c, BYTE echo)
{
    if (!OpenPropertyChannel("failed in creating file"))
        return 0;
    BYTE out[capture::kPropertyBufferSize];
    // An inquiry takes two requests: this one hands over the question and the next fetches the
    // answer. Both use the same buffer, which PropertyRequest clears in between.
    if (!PropertyRequest(capture::kPropertyInquiry, capture::kPropertySet, propertyValue(c), out, sizeof out))
        return 0;
    if (!PropertyRequest(capture::kPropertyReply, capture::kPropertyGet, 0, out, sizeof out))
        return 0;
    std::memcpy(m_reply, out + 28, sizeof m_reply);
    return m_reply[0] == echo ? 1 : 0;
}

// One write of (code x 256 + p1, p2 x 256 + p3) and the read of its answer, each under the
// camera lock of its own, so another thread's exchange may come between them.
bool ZynDocCamController::RegisterExchange(const CameraCommand& c)
{
    CamlinkState& state = camlinkState();
    const BYTE bytes[4] = {c.code, c.p1, c.p2, c.p3};
    {
        CriticalSectionGuard guard(state.cameraLock);
        if (!state.videoDevice || !state.videoDevice->Write(bytes))
            return false;
    }
    // The old reply is wiped before the read, so a failed read cannot leave an earlier answer that
    // happens to match the echo.
    std::memset(m_reply, 0, sizeof m_reply);
    CriticalSectionGuard guard(state.cameraLock);
    // The lock was released after the write, so videoDevice has to be tested again here.
    return state.videoDevice && state.videoDevice->Read(m_reply);
}

// Repeats the whole exchange, write included, up to five times while the answer carries another
// echo, as can happen when another thread's exchange comes between. A failed write or read ends it
// at once.
int ZynDocCamController::RegisterInquiry(const CameraCommand& c, BYTE echo)
{
    for (int attempt = 0; attempt < kRegisterAttempts; ++attempt) {
        if (!RegisterExchange(c))
            return 0;
        if (m_reply[0] == echo)
            return 1;
    }
    return 0;
}
