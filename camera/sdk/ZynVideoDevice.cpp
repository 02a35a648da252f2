/*
 * Lists the machine's video inputs, makes one of them the current capture source, and passes
 * four-byte commands to its register interface. CreateDeviceEnumerator takes a snapshot of the
 * inputs and NextDevice copies them one by one into the device slots, so a device must have been
 * enumerated before SetCurrentDevice can select it by index. The selected slot is then used to
 * open the stream and, on first need, the register interface. Read uses the address left by the
 * last Write, so the two belong together in that order. Close ends the pipeline and, if asked,
 * empties the slots too.
 */
#include "camera/sdk/ZynVideoDevice.h"

#include "camera/filters/camtransform/VideoTransform.h"
#include "camera/sdk/SdkLog.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/CaptureStream.h"
#include "platform/usb/MakerIds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Ids are written as four lowercase hex digits with leading zeros, so 0x1a becomes 001a. The
// search in makerKindOf is case-sensitive and relies on display names using the same form.
std::string usbIdText(uint16_t productId)
{
    char text[32];
    std::snprintf(text, sizeof text, "vid_%04x&pid_%04x", usb::kMakerVendorId, productId);
    return text;
}

// 1 or 2 when the display name carries the ids of one of the maker's UVC kinds; the second
// kind wins when both appear.
int makerKindOf(const std::string& displayName)
{
    int kind = 0;
    if (displayName.find(usbIdText(usb::kUvcKind1ProductId)) != std::string::npos)
        kind = 1;
    if (displayName.find(usbIdText(usb::kUvcKind2ProductId)) != std::string::npos)
        kind = 2;
    return kind;
}

} // namespace

ZynVideoDevice::ZynVideoDevice()
    : m_log(createSdkLog("ZynVideoDeviceLOG.ini"))
{
}

ZynVideoDevice::~ZynVideoDevice()
{
    Close(1);
}

void ZynVideoDevice::Log(int level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    appendSdkLogV(m_log.get(), level, format, args);
    va_end(args);
}

int ZynVideoDevice::CreateDeviceEnumerator()
{
    ReleaseDeviceEnumerator();
    Log(1, "ZynVideoDevice::CreateDeviceEnumerator():");
    auto devices = std::make_unique<std::vector<capture::VideoInputInfo>>(
        capture::CurrentCaptureDevices()->VideoInputs());
    Log(2, " IID_ICreateDevEnum of CLSID_SystemDeviceEnum is acquired.");
    if (devices->empty())
        return 0;
    Log(2, "Moniker of CLSID_VideoInputDeviceCategory is acquired.");
    m_enumerator = std::move(devices);
    m_position = -1;
    return 1;
}

int ZynVideoDevice::NextDevice(char16_t* name, bool* isQuorUvc, int* kind, int* index)
{
    if (!name || !isQuorUvc || !kind || !index)
        return 0;
    // The enumeration starts by itself on the first call. Since reaching the end releases the
    // snapshot, a further call begins again with a fresh one.
    if (!m_enumerator && !CreateDeviceEnumerator()) {
        *index = m_position;
        return 0;
    }
    Log(1, "ZynVideoDevice::NextDevice():");
    const int next = m_position + 1;
    // The device list holds 128 devices; any beyond are not offered.
    if (next >= int(m_enumerator->size()) || next >= kMaxDevices) {
        // Releasing resets m_position, so the index handed back at the end is -1.
        ReleaseDeviceEnumerator();
        *index = m_position;
        return 0;
    }
    m_position = next;
    m_deviceFilters[next] = std::make_unique<capture::VideoInputInfo>((*m_enumerator)[next]);
    const capture::VideoInputInfo& device = *m_deviceFilters[next];
    // Longer names are cut to 511 characters, leaving room for the terminator.
    const size_t length = std::min<size_t>(device.friendlyName.size(), kNameLength - 1);
    std::copy_n(device.friendlyName.begin(), length, name);
    name[length] = u'\0';
    if (const int found = makerKindOf(device.displayName)) {
        *isQuorUvc = true;
        *kind = found;
        m_deviceKind = found;
    }
    *index = next;
    m_deviceCount = next + 1;
    return 1;
}

void ZynVideoDevice::ReleaseDeviceEnumerator()
{
    m_enumerator.reset();
    m_position = -1;
}

const capture::VideoInputInfo* ZynVideoDevice::GetDevice(int index) const
{
    return m_deviceFilters[index].get();
}

int ZynVideoDevice::SetCurrentDevice(int index)
{
    // The old pipeline goes first, but the device slots must stay, because index refers to them.
    Close(0);
    Log(1, "ZynVideoDevice::SetCurrentDevice(%d):", index);
    // The flag is set before the later steps that can fail, so a pipeline left half built by a bad
    // index or a missing stream is taken down by the next Close.
    m_graph = true;
    Log(2, "IID_IGraphBuilder & IID_ICaptureGraphBuilder2 are established.");
    if (!BuildTransform()) {
        ReleaseTransform();
        m_graph = false;
        return 0;
    }
    m_sampleGrabber = true;
    if (index < 0 || index >= kMaxDevices || !m_deviceFilters[index]) {
        Log(1, "can not set the current device!");
        return 0;
    }
    m_currentDevice = index;
    // This pointer is borrowed from the slot, which remains the owner.
    m_captureFilter = m_deviceFilters[index].get();
    Log(1, "The capture filter has been added to the graph.");
    Log(1, "ZynVideoDevice::GetPinOfDevice():");
    m_capturePin = capture::CurrentCaptureDevices()->OpenStream(*m_captureFilter);
    if (!m_capturePin) {
        Log(1, "can not set the current device!");
        return 0;
    }
    Log(1, "The output pin of the capture filter is found.");
    return 1;
}

void ZynVideoDevice::Close(int releaseDevices)
{
    if (m_graph) {
        Log(1, "ZynVideoDevice::Close()");
        // The stream stops before the transform and decoder are released, because its thread feeds
        // them samples.
        StopStream();
        m_registerInterface.reset();
        ReleaseTransform();
        ReleaseDecoder();
        m_stillConnected = false;
        m_stillWanted = false;
        m_capturePin.reset();
        m_upstream.reset();
        m_sampleGrabber = false;
        m_grabberCallback = nullptr;
        m_mediaControl = false;
        m_streamConfig.reset();
        m_graph = false;
        m_connected = 0;
    }
    // Write and Read can open the interface again after Close(0), when m_graph is already false,
    // so it is also released outside the block above.
    m_registerInterface.reset();
    if (!releaseDevices)
        return;
    // The borrowed pointer is cleared before the slot that owns the device information is emptied.
    m_captureFilter = nullptr;
    m_currentDevice = -1;
    for (auto& filter : m_deviceFilters)
        filter.reset();
}

bool ZynVideoDevice::FindRegisterInterface()
{
    if (!m_registerInterface && m_captureFilter)
        m_registerInterface = capture::CurrentCaptureDevices()->OpenRegisterInterface(*m_captureFilter);
    return m_registerInterface != nullptr;
}

int ZynVideoDevice::Write(const BYTE* bytes)
{
    if (!bytes || !m_captureFilter || !FindRegisterInterface())
        return 0;
    // Bytes 0x4F, 0x20, 0x01, 0x00 write the value 0x0100 to address 0x4F20. The address is
    // remembered for Read even if the write fails.
    m_lastAddress = DWORD(bytes[0]) * 256 + bytes[1];
    return m_registerInterface->Write(m_lastAddress, DWORD(bytes[2]) * 256 + bytes[3]) ? 1 : 0;
}

int ZynVideoDevice::Read(BYTE* bytes)
{
    if (!bytes || !m_captureFilter || !FindRegisterInterface())
        return 0;
    uint32_t value = 0;
    if (!m_registerInterface->Read(m_lastAddress, &value))
        return 0;
    // The low byte comes first, so 0x44332211 is returned as 0x11, 0x22, 0x33, 0x44; the first of
    // these is what RegisterInquiry compares with its echo.
    for (int i = 0; i < 4; ++i)
        bytes[i] = BYTE(value >> (8 * i));
    return 1;
}
