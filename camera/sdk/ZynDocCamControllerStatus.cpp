// The status block and the high-quality still image.

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/StatusBlock.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/ByteOrder.h"
#include "platform/capture/CameraProperty.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

std::atomic<CriticalSection*> channelStatusLock{nullptr};

// The channel's reader hands over each new frame header; it belongs to the current
// controller.
void applyChannelStatus(BYTE* record)
{
    std::unique_lock<CriticalSection> held;
    if (CriticalSection* lock = channelStatusLock.load())
        held = std::unique_lock(*lock);
    ZynDocCamController* current = ZynDocCamController::GetCurrentController();
    if (!current)
        return;
    parseStatusBlock(
        record, UsbCommandChannel::kStatusRecordSize, current->GetDocCamModelFeature(0), *current);
}

} // namespace

void ZynDocCamController::SetStatusLock(CriticalSection* lock)
{
    channelStatusLock = lock;
}

int ZynDocCamController::IncrementalUpdate()
{
    CamlinkState& state = camlinkState();
    if (state.channel) {
        if (!state.channel->HasStatusCallback())
            state.channel->RegisterStatusCallback(&applyChannelStatus);
        return 1;
    }
    if (!m_hPropertyChannel)
        return 0;
    BYTE out[capture::kPropertyBufferSize];
    if (!PropertyRequest(capture::kPropertyStatus, capture::kPropertyGet, 0, out, sizeof out)) {
        Log(1, "DeviceIoControl(KSPROPERTY_CUSTOM_COMMAND_STAT) failed!");
        return 0;
    }
    // With no controller current, the block is read with this controller's own features.
    ZynDocCamController* current = m_pCurController ? m_pCurController : this;
    parseStatusBlock(out + 28, sizeof out - 28, current->GetDocCamModelFeature(0), *this);
    return 1;
}

int ZynDocCamController::GetHQImageFromProperty(void* buffer, int* length)
{
    if (!m_hPropertyChannel || !buffer || !length)
        return 0;
    // One reply buffer for the library's life: a still is too large to allocate each time.
    static std::unique_ptr<BYTE[]> reply;
    static std::once_flag allocated;
    std::call_once(allocated, [] { reply = std::make_unique<BYTE[]>(capture::kStillBufferSize); });
    if (!PropertyRequest(
            capture::kPropertyStillImage, capture::kPropertyGet, 0, reply.get(), capture::kStillBufferSize))
        return 0;
    const DWORD size = readLE32(reply.get() + 24);
    const DWORD status = readLE32(reply.get() + 28);
    if (status == 1 || size > capture::kStillImageMaxSize)
        return 0;
    std::memcpy(buffer, reply.get() + 32, size);
    *length = int(size);
    return 1;
}
