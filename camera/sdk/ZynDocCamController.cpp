// Loading state, discovery, binding a controller to a camera, and destruction.

#include "camera/sdk/ZynDocCamController.h"

#include "camera/sdk/CameraNameLists.h"
#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/ChannelFrameThread.h"
#include "camera/sdk/SdkLog.h"
#include "camera/sdk/T44ExtensionUnitControler.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/base/TextCodec.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/ExtensionUnitControl.h"
#include "platform/capture/FittedExtensionUnit.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

// Keeps the process-wide table of cameras and lets each controller claim one row of it. A
// controller built while the table is empty tries the command channel, and the video devices are
// enumerated if neither that channel nor an earlier enumeration exists. AttachDevice then records
// the controller as the row's owner and may make it the current one. The destructor gives the row
// back, and the last controller to go also releases the shared devices, so the next one discovers
// afresh.
DOCCAM_INSTANCE ZynDocCamController::m_device[kMaxDevices];
int ZynDocCamController::m_devices = 0;
int ZynDocCamController::m_instanceCount = 0;
ZynDocCamController* ZynDocCamController::m_pCurController = nullptr;
char16_t ZynDocCamController::m_cypressInterface[kMaxDevices][kPathLength];
int ZynDocCamController::m_cypressInterfaces = 0;

namespace {

// Counted in UTF-8 bytes, not characters, and applied to the configured description only; the
// interface's own is compared whole.
constexpr size_t kMaxDescriptionBytes = 100;

// Cuts the text so that the terminator fits: 300 characters into a 256-character buffer keep 255.
// The size must be at least 1, since size - 1 would wrap round on 0.
void copyText(std::u16string_view text, char16_t* out, size_t size)
{
    const size_t length = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), length, out);
    out[length] = u'\0';
}

// Null when the camera has no register window.
std::unique_ptr<capture::ExtensionUnitControl> RegisterWindowOf(const capture::VideoInputInfo* device)
{
    if (!device)
        return nullptr;
    auto unit = capture::CurrentCaptureDevices()->OpenExtensionUnit(*device, capture::kRegisterWindowUnit);
    if (!unit)
        return nullptr;
    return std::make_unique<capture::FittedExtensionUnit>(std::move(unit));
}

} // namespace

ZynDocCamController::ZynDocCamController()
{
    CamlinkState& state = camlinkState();
    {
        // Held through discovery, so that two controllers built at once cannot both fill the
        // table.
        CriticalSectionGuard guard(state.cameraLock);
        m_log = createSdkLog("ZynDocCamControllerLOG.ini");
        ++m_instanceCount;
        Log(1, "ZynDocCamController::ZynDocCamController(%d):", m_instanceCount);
        if (m_devices == 0)
            DiscoverCommandChannel();
        // A command channel found just above rules out the video enumeration. The video device
        // stays set even if no camera matched, so later controllers retry only the command
        // channel.
        if (!state.videoDevice && !state.channel)
            DiscoverVideoDevices();
    }
    ResetConfig();
#ifdef CAMLINK_LEGACY
    if (m_isQuorUvc)
        Log(1, OpenUvcExtensionLibrary() ? "USB Device Initial Success!" : "USB Device Initial fail!");
    if (m_devices == 0)
        Log(1, "No DocCam Device is found.");
    else if (m_devices == 1)
        Log(1, "Only one DocCam Device is present.");
    else
        Log(1, "%d DocCam Devices are found.", m_devices);
#endif
}

ZynDocCamController::~ZynDocCamController()
{
    m_hPropertyChannel.reset();
    CamlinkState& state = camlinkState();
    CriticalSectionGuard guard(state.cameraLock);
    --m_instanceCount;
    // The T44 controller goes before the video device because it was made from one of that
    // device's cameras. Setting the count to 0 takes the rows, whose filter pointers came from the
    // video device, out of use.
    if (m_instanceCount == 0) {
        state.frameThread.reset();
        state.t44.reset();
        state.videoDevice.reset();
        state.channel.reset();
        m_devices = 0;
    }
    // Works even after the count was set to 0, because it checks the row index against the table's
    // fixed size.
    FreeRow();
    // Callers must never be handed a controller that no longer exists.
    if (m_pCurController == this)
        m_pCurController = nullptr;
}

void ZynDocCamController::Log(int level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    appendSdkLogV(m_log.get(), level, format, args);
    va_end(args);
}

// The older build drives its UVC cameras through the chip maker's extension-unit library,
// which starts by opening the camera of row 0.
bool ZynDocCamController::OpenUvcExtensionLibrary() const
{
    return m_devices > 0 && m_device[0].filter
        && capture::CurrentCaptureDevices()->CanOpen(*m_device[0].filter);
}

void ZynDocCamController::DiscoverCommandChannel()
{
    // Held locally until both steps succeed; an early return destroys it. A channel in the shared
    // state has therefore been opened and initialised.
    auto channel = std::make_unique<UsbCommandChannel>();
    if (!channel->Open())
        return;
    Log(1, "The DocCam device is opened with non-DirectShow method.");
    if (!channel->Initialise()) {
        Log(1, "Can not initialize the device with non-DirectShow method");
        return;
    }
    Log(1, "The DocCam device is initialized with non-DirectShow method");
    m_device[0] = DOCCAM_INSTANCE{};
    m_devices = 1;
    camlinkState().channel = std::move(channel);
}

void ZynDocCamController::DiscoverVideoDevices()
{
    CamlinkState& state = camlinkState();
    // Must come first: it sets the ini path and fills the interface paths that MatchDevice draws
    // on.
    ListPropertyInterfaces();
    m_devices = 0;
    state.nextPathRow = 0;
    // Stored before the loop because MatchDevice reaches it through the shared state.
    state.videoDevice = std::make_unique<ZynVideoDevice>();
    ZynVideoDevice& video = *state.videoDevice;
    if (!video.CreateDeviceEnumerator())
        return;
    char16_t name[ZynVideoDevice::kNameLength] = {};
    for (;;) {
        // Only a device that carries the maker's ids itself is handled as one of its UVC
        // cameras; the controller keeps the kind of the last one found.
        bool quorUvc = false;
        int kind = 0;
        int index = 0;
        if (!video.NextDevice(name, &quorUvc, &kind, &index))
            break;
        if (quorUvc) {
            m_isQuorUvc = true;
            m_uvcKind = kind;
            // One T44 controller serves the process, made for the first camera of kind 2; later
            // ones leave it as it is.
            if (kind == 2 && !state.t44)
                state.t44
                    = std::make_unique<T44ExtensionUnitControler>(RegisterWindowOf(video.GetDevice(index)));
        }
        MatchDevice(name, index, quorUvc);
    }
    video.ReleaseDeviceEnumerator();
}

// Compares the name exactly with two lists. A match in the first gives a row without a path; one
// in the second also takes the next unused interface path. Paths are thus paired with cameras by
// order of enumeration, not by an identifier they share.
void ZynDocCamController::MatchDevice(const char16_t* friendlyName, int deviceIndex, bool quorUvc)
{
    const capture::VideoInputInfo* filter = camlinkState().videoDevice->GetDevice(deviceIndex);
    const std::u16string_view name(friendlyName);
    for (const std::u16string& value : cameraNameValues(m_iniPath, u"DOCCAM_NAMESTR")) {
        if (value == name)
            AppendRow(filter, nullptr, deviceIndex);
    }
    std::vector<std::u16string> newNames = cameraNameValues(m_iniPath, u"DOCCAM_NAMESTR_NEW");
    // A missing section reads as one empty value, so a maker camera is still taken.
    if (newNames.empty())
        newNames.emplace_back();
    for (const std::u16string& value : newNames) {
        if (value == name) {
            AppendRow(filter, NextPathRow(), deviceIndex);
            continue;
        }
        if (quorUvc) {
            AppendRow(filter, NextPathRow(), deviceIndex);
            break;
        }
    }
}

bool ZynDocCamController::AppendRow(
    const capture::VideoInputInfo* filter, const char16_t* path, int deviceIndex)
{
    if (m_devices >= kMaxDevices)
        return false;
    // The path is stored as a pointer into the static path table, not as a copy.
    m_device[m_devices++] = DOCCAM_INSTANCE{nullptr, filter, path, deviceIndex};
    return true;
}

const char16_t* ZynDocCamController::NextPathRow()
{
    int& row = camlinkState().nextPathRow;
    // The limit is the table's size, not the number of interfaces found: with two found, the third
    // call returns a zeroed row, and null comes only after 128 calls.
    return row < kMaxDevices ? m_cypressInterface[row++] : nullptr;
}

void ZynDocCamController::ListPropertyInterfaces()
{
    std::memset(m_cypressInterface, 0, sizeof m_cypressInterface);
    m_cypressInterfaces = 0;
    copyText(utf8ToUtf16((camlinkProgramFolder() / "DeviceEnum.ini").string()), m_iniPath, kPathLength);

    const std::vector<std::u16string> descriptions = cameraNameValues(m_iniPath, u"DOCCAM_DEVICEDESC");
    for (const capture::CaptureInterfaceInfo& info : capture::CurrentCaptureDevices()->CaptureInterfaces()) {
        if (info.description.empty())
            continue;
        for (const std::u16string& value : descriptions) {
            std::string description = wideToMultiByte(value, CP_UTF8);
            if (description.size() > kMaxDescriptionBytes)
                description.resize(kMaxDescriptionBytes);
            // The count test also guards the write below: once 128 paths are stored, further
            // matches are passed over.
            if (description != info.description || m_cypressInterfaces >= kMaxDevices)
                continue;
            copyText(utf8ToUtf16(info.path), m_cypressInterface[m_cypressInterfaces++], kPathLength);
        }
    }
}

void ZynDocCamController::FreeRow()
{
    // An unattached controller has index -1, which fails the range test before the table is read.
    // The owner test keeps another controller's claim intact.
    if (m_deviceIndex >= 0 && m_deviceIndex < kMaxDevices && m_device[m_deviceIndex].owner == this)
        m_device[m_deviceIndex].owner = nullptr;
    m_captureIndex = -1;
    m_deviceIndex = -1;
}

int ZynDocCamController::GetInstances()
{
    return m_instanceCount;
}

int ZynDocCamController::GetDevices()
{
    return m_devices;
}

DOCCAM_INSTANCE* ZynDocCamController::GetDevice(int i)
{
    return &m_device[i];
}

void* ZynDocCamController::GetInternalObject()
{
    return camlinkState().videoDevice.get();
}

ZynDocCamController* ZynDocCamController::GetCurrentController()
{
    return m_pCurController;
}

// Returns 1 only when the row was claimed. An index past the table changes nothing, while a
// negative one just gives up the present row. The old row is released before the new one is
// tested, so attaching again to the same row succeeds, but asking for a row owned by another
// controller leaves this one with none.
int ZynDocCamController::AttachDevice(int index, int makeCurrent)
{
    if (index >= m_devices)
        return 0;
    CamlinkState& state = camlinkState();
    int taken = 0;
    {
        CriticalSectionGuard guard(state.cameraLock);
        FreeRow();
        if (index >= 0) {
            DOCCAM_INSTANCE& row = m_device[index];
            if (!row.owner) {
                row.owner = this;
                m_captureIndex = row.deviceIndex;
                m_deviceIndex = index;
                taken = 1;
            }
            Log(1, "ZynDocCamController::AttachDevice(%d):", index);
            if (row.owner == this && makeCurrent) {
                // The command channel needs no device selected. Otherwise the selection must
                // succeed, or the previous controller stays current.
                if (state.channel)
                    m_pCurController = this;
                else if (state.videoDevice && state.videoDevice->SetCurrentDevice(m_captureIndex))
                    m_pCurController = this;
            }
        }
    }
    // Cleared first, so that a refused attach or a failed model inquiry leaves no features of the
    // previous camera behind.
    m_feature = kUnknownFeature;
    m_modelFamily = 0;
    if (taken && GetDocCamModel()) {
        m_feature = TableFeature();
        const int code = ModelCode();
        // ModelCode drops the top bit, so a model byte of 0xEB reads as 0x6B and belongs to family
        // 1.
        m_modelFamily = (code == 0x6A || code == 0x6B || code == 0x6C) ? 1 : 0;
    }
    return taken;
}

int ZynDocCamController::MakeCurrent()
{
    CamlinkState& state = camlinkState();
    // With a command channel there is no capture device to switch, so this succeeds even for a
    // controller without a row.
    if (state.channel) {
        m_pCurController = this;
        return 1;
    }
    if (m_captureIndex < 0 || !state.videoDevice)
        return 0;
    if (m_captureIndex == state.videoDevice->GetCurrentDevice())
        return 1;
    Log(1, "ZynDocCamController::MakeCurrent():");
    CriticalSectionGuard guard(state.cameraLock);
    const int result = state.videoDevice->SetCurrentDevice(m_captureIndex);
    if (result)
        m_pCurController = this;
    return result;
}

int ZynDocCamController::IsCurrentDevice()
{
    CamlinkState& state = camlinkState();
    if (state.channel)
        return 1;
    // The first test keeps an unattached controller, whose index is -1, from ever counting as
    // current.
    return m_captureIndex >= 0 && state.videoDevice
        && m_captureIndex == state.videoDevice->GetCurrentDevice();
}

void* ZynDocCamController::GetDeviceIoInterface()
{
    return m_hPropertyChannel.get();
}

int ZynDocCamController::GetLastCommandProcess()
{
    if (m_isQuorUvc)
        return 0;
    if (!Ask('b'))
        return -1;
    // A reply of 3 is returned as it is; 4 or more gives -1, the same answer as a failed inquiry.
    return m_reply[1] <= 3 ? m_reply[1] : -1;
}
