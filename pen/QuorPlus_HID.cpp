/*
 * Finds the HID collections of the attached devices, opens them into an array for the caller, and
 * sends and fetches fixed-length reports through them. FindAllHidDevices comes first: it records
 * the newest array, and the lookups by usage, which choose the input, output and pen mouse
 * devices, search that array. SetBufferSize must also run before reports can pass. The chosen
 * devices are bare pointers into the array, so ReleaseHIDDevicesHolder clears them before it frees
 * the memory.
 */
#include "pen/QuorPlus_HID.h"

#include "pen/HID_DEVICE.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/HidReportDescriptor.h"
#include "platform/hid/RawInputHub.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr hid::USAGE kMotionPage = 0xFF03;
constexpr hid::USAGE kMotionUsage = 0x50;
constexpr hid::USAGE kEventPage = 0xFF04;
constexpr hid::USAGE kEventUsage = 0x80;

// One top-level collection that may be opened. Collections of the same interface share its path
// and attributes, but each has its own layout.
struct Candidate {
    std::string path;
    hid::HIDD_ATTRIBUTES attributes;
    hid::HidTopCollection layout;
};

std::vector<Candidate> ListCollections(hid::HidBackend& backend)
{
    std::vector<Candidate> list;
    for (hid::HidInterfaceInfo& info : backend.Enumerate()) {
        auto layout
            = hid::HidReportDescriptor::Parse(info.reportDescriptor.data(), info.reportDescriptor.size());
        // An interface whose descriptor can't be parsed is left out; the others are still listed.
        if (!layout)
            continue;
        for (hid::HidTopCollection& top : *layout)
            list.push_back(Candidate{info.path, info.attributes, std::move(top)});
    }
    return list;
}

} // namespace

QuorPlus_HID::QuorPlus_HID()
    : m_Hid(hid::CurrentHidServices())
{
    // Slot 0 drives the pointer from the start, with pen 0. The other slots keep the defaults of
    // PenSlot: free, and no pen.
    m_PenSlots[0].state = PenSlot::kMouse;
    m_PenSlots[0].penId = 0;
}

QuorPlus_HID::~QuorPlus_HID() = default;

// Returns 1 even when nothing could be opened, so the caller must look at the count too. 0 means a
// null argument, no backend or no memory.
int QuorPlus_HID::FindAllHidDevices(HID_DEVICE** devices, ULONG* count)
{
    if (devices == nullptr || count == nullptr)
        return 0;
    *devices = nullptr;
    *count = 0;
    if (m_Hid.backend == nullptr)
        return 0;
    std::vector<Candidate> candidates = ListCollections(*m_Hid.backend);
    // Sized for all candidates, since it is not yet known which will open. If 5 are found and 3
    // open, entries 0 to 2 are filled and the last two stay empty.
    HID_DEVICE* array = new (std::nothrow) HID_DEVICE[candidates.size()];
    if (array == nullptr)
        return 0;
    ULONG opened = 0;
    for (Candidate& c : candidates) {
        // Opened once per collection, so entries with the same path each own their interface and
        // can be closed separately.
        std::unique_ptr<hid::HidInterface> interface = m_Hid.backend->Open(c.path);
        if (!interface)
            continue;
        HID_DEVICE& d = array[opened++];
        d.DevicePath = c.path;
        // Read before the layout is moved into the collection two lines down.
        d.Caps = c.layout.Caps();
        d.Attributes = c.attributes;
        d.HidDevice = std::make_unique<hid::HidCollection>(c.path, std::move(interface), std::move(c.layout));
    }
    // The full size is recorded, not the number opened, because ForgetDevicesOf needs the bounds
    // of the whole allocation.
    m_HandedOut[array] = ULONG(candidates.size());
    // Lookups now search this array. Earlier ones remain in m_HandedOut until the caller releases
    // them.
    m_DeviceArray = array;
    m_DeviceCount = opened;
    *devices = array;
    *count = opened;
    return 1;
}

void QuorPlus_HID::CloseHidDevicesEX(HID_DEVICE* devices, ULONG count)
{
    if (devices == nullptr)
        return;
    auto known = m_HandedOut.find(devices);
    // Limits a count that is too large to the real size of the array. For an array this object did
    // not make, the count is taken as given.
    if (known != m_HandedOut.end() && count > known->second)
        count = known->second;
    for (ULONG i = 0; i < count; ++i)
        CloseHidDeviceEX(&devices[i]);
}

// Closes the collection but keeps the entry and its Caps, so FindCollection can still return it.
// The report methods test HidDevice and then return 0.
void QuorPlus_HID::CloseHidDeviceEX(HID_DEVICE* device)
{
    if (device == nullptr)
        return;
    device->DevicePath.clear();
    device->HidDevice.reset();
}

void QuorPlus_HID::ReleaseHIDDevicesHolder(HID_DEVICE* devices)
{
    // Only arrays this object made are freed, each once; the object stops pointing into them.
    auto known = m_HandedOut.find(devices);
    if (known == m_HandedOut.end())
        return;
    // Must come before the erase and the delete: it needs the size held in the map entry, and the
    // pointers have to be cleared while the array still exists.
    ForgetDevicesOf(devices, known->second);
    m_HandedOut.erase(known);
    delete[] devices;
}

void QuorPlus_HID::ForgetDevicesOf(const HID_DEVICE* array, ULONG size)
{
    // Clears a pointer only if it lies within this array, so a device chosen from another array
    // stays chosen.
    auto inside = [&](HID_DEVICE*& p) {
        if (p != nullptr && p >= array && p < array + size)
            p = nullptr;
    };
    inside(m_pInputDevice);
    inside(m_pOutputDevice);
    inside(m_pScanPosition);
    inside(m_pPenMouseDevice);
    if (m_DeviceArray == array) {
        m_DeviceArray = nullptr;
        m_DeviceCount = 0;
    }
}

// The first match wins. m_pScanPosition is left on the match, or on the last entry when nothing
// matches.
HID_DEVICE* QuorPlus_HID::FindCollection(hid::USAGE usage, hid::USAGE usagePage)
{
    for (DWORD i = 0; i < m_DeviceCount; ++i) {
        m_pScanPosition = &m_DeviceArray[i];
        if (m_pScanPosition->Caps.Usage == usage && m_pScanPosition->Caps.UsagePage == usagePage)
            return m_pScanPosition;
    }
    return nullptr;
}

// Accepts pointers into the opened part of the newest array. On false, *index is untouched, so
// callers can pass a member directly and keep its old value.
bool QuorPlus_HID::InRecordedArray(const HID_DEVICE* device, DWORD* index) const
{
    if (device == nullptr || m_DeviceArray == nullptr || device < m_DeviceArray
        || device >= m_DeviceArray + m_DeviceCount)
        return false;
    *index = DWORD(device - m_DeviceArray);
    return true;
}

// device may be null when the caller just wants to know whether the collection exists. When it is
// not found, *device is left as it was.
int QuorPlus_HID::GetDeviceHandel(hid::USAGE usage, hid::USAGE usagePage, HID_DEVICE** device)
{
    HID_DEVICE* found = FindCollection(usage, usagePage);
    if (found == nullptr)
        return 0;
    if (device != nullptr)
        *device = found;
    return 1;
}

int QuorPlus_HID::GetDeviceIndex(hid::USAGE usage, hid::USAGE usagePage)
{
    HID_DEVICE* found = FindCollection(usage, usagePage);
    return found == nullptr ? -1 : int(found - m_DeviceArray);
}

void QuorPlus_HID::SetInputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage)
{
    // Reset even when the search below fails; in that case the previous input device stays chosen.
    m_ProductVersion = -1;
    HID_DEVICE* found = FindCollection(usage, usagePage);
    if (found == nullptr)
        return;
    m_pInputDevice = found;
    m_InputDeviceIndex = DWORD(found - m_DeviceArray);
}

// Takes the pointer unchecked, null included, and leaves m_InputDeviceIndex alone. The caller has
// to keep the device alive.
void QuorPlus_HID::SetInputDeviceIndex(HID_DEVICE* device)
{
    m_ProductVersion = -1;
    m_pInputDevice = device;
}

// The two usages are ignored; the pointer decides, and one outside the newest array changes
// neither device nor index.
void QuorPlus_HID::SetInputDeviceIndex(hid::USAGE, hid::USAGE, HID_DEVICE* device)
{
    m_ProductVersion = -1;
    if (InRecordedArray(device, &m_InputDeviceIndex))
        m_pInputDevice = device;
}

// As with the input device, a failed search keeps the earlier choice.
void QuorPlus_HID::SetOutputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage)
{
    HID_DEVICE* found = FindCollection(usage, usagePage);
    if (found == nullptr)
        return;
    m_pOutputDevice = found;
    m_OutputDeviceIndex = DWORD(found - m_DeviceArray);
}

void QuorPlus_HID::SetOutputDeviceIndex(HID_DEVICE* device)
{
    m_pOutputDevice = device;
}

void QuorPlus_HID::SetOutputDeviceIndex(hid::USAGE, hid::USAGE, HID_DEVICE* device)
{
    if (InRecordedArray(device, &m_OutputDeviceIndex))
        m_pOutputDevice = device;
}

void QuorPlus_HID::SetPenMouse(hid::USAGE usage, hid::USAGE usagePage)
{
    HID_DEVICE* found = FindCollection(usage, usagePage);
    if (found != nullptr)
        m_pPenMouseDevice = found;
}

void QuorPlus_HID::SetPenMouse(hid::USAGE, hid::USAGE, HID_DEVICE* device)
{
    DWORD index = 0;
    if (InRecordedArray(device, &index))
        m_pPenMouseDevice = device;
}

// A length outside 1 to kMaxReportLength is ignored and the earlier setting stays. The buffers are
// made at the maximum size, so they fit whatever length is accepted.
void QuorPlus_HID::SetBufferSize(int length)
{
    if (length < 1 || length > kMaxReportLength)
        return;
    m_ReportLength = length;
    m_ReplyBuffer = std::make_unique<BYTE[]>(kMaxReportLength);
    m_DataItems = std::make_unique<hid::HIDP_DATA[]>(kMaxReportLength - 1);
}

bool QuorPlus_HID::ReadyForCommands() const
{
    return m_ReportLength > 0 && m_ReplyBuffer && m_DataItems;
}

// items must hold one entry fewer than the report length, as byte 0 is the report ID: 7 entries
// for a length of 8.
int QuorPlus_HID::SendOutputData(HID_DEVICE* device, hid::HIDP_DATA* items)
{
    if (device == nullptr || !device->HidDevice || items == nullptr || m_ReportLength <= 0)
        return 0;
    // Zeroed, so that bytes no item sets go out as 0.
    BYTE report[kMaxReportLength] = {};
    device->HidDevice->SetData(
        hid::ReportKind::Output, items, ULONG(m_ReportLength - 1), report, m_ReportLength);
    return device->HidDevice->SetOutputReport(report, m_ReportLength) ? 1 : 0;
}

int QuorPlus_HID::GetInputData(HID_DEVICE* device, BYTE* buffer, BYTE reportId)
{
    if (device == nullptr || !device->HidDevice || buffer == nullptr || m_ReportLength <= 0)
        return 0;
    // Writes m_ReportLength bytes, so the caller's buffer must be at least that long. Byte 0 then
    // names the report to fetch.
    std::memset(buffer, 0, m_ReportLength);
    buffer[0] = reportId;
    return device->HidDevice->GetInputReport(buffer, m_ReportLength) ? 1 : 0;
}

int QuorPlus_HID::RegisterHid(hid::RawInputWindow* window, HID_DEVICE* device)
{
    if (window == nullptr || device == nullptr || !device->HidDevice || m_Hid.rawInput == nullptr)
        return 0;
    return m_Hid.rawInput->RegisterDeviceNotification(window, device->DevicePath) ? 1 : 0;
}

// Needs FindAllHidDevices first. The two devices passed in just get notifications; the ones used
// for reports are looked up by usage. A null device skips its notification and the rest still
// runs.
void QuorPlus_HID::RegisterReceiver(hid::RawInputWindow* window, HID_DEVICE* input, HID_DEVICE* output)
{
    RegisterHid(window, input);
    RegisterHid(window, output);
    SetInputDeviceIndex(0x60, 0xFF04);
    SetOutputDeviceIndex(0x70, 0xFF05);
    SetBufferSize(8);
    RegisterInput(window);
}

void QuorPlus_HID::RegisterInput(hid::RawInputWindow* window)
{
    // RIDEV_INPUTSINK delivers input while the window is in the background too, which is why a
    // target window is given for both collections.
    hid::RAWINPUTDEVICE devices[2] = {
        {kMotionPage, kMotionUsage, hid::RIDEV_INPUTSINK, window},
        {kEventPage, kEventUsage, hid::RIDEV_INPUTSINK, window},
    };
    if (m_Hid.rawInput != nullptr)
        m_Hid.rawInput->RegisterRawInputDevices(devices, 2);
}

void QuorPlus_HID::RegisterInput(hid::RAWINPUTDEVICE* device, UINT count)
{
    // Exactly one entry is accepted; any other count is ignored without a word to the caller.
    if (device == nullptr || count != 1 || m_Hid.rawInput == nullptr)
        return;
    m_Hid.rawInput->RegisterRawInputDevices(device, 1);
}

// Points into this object, so it is valid only as long as the object lives. An index outside the
// slots gives null.
const PenSlot* QuorPlus_HID::GetPenSlot(int index) const
{
    if (index < 0 || index >= kPenSlotCount)
        return nullptr;
    return &m_PenSlots[index];
}
