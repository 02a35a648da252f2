#include "UsbCommandChannel.h"

#include "usb/CommandChannelDevices.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kDeviceDescriptorSize = 18;
constexpr size_t kConfigDescriptorSize = 9;
constexpr size_t kStackVersionSize = 8;
constexpr size_t kInterfaceInformationSize = 1024;
constexpr size_t kStringHeadSize = 4;

// At most one channel camera exists, so its state is the process's.
struct ChannelState {
    std::unique_ptr<usb::CommandChannelDevice> device;
    bool opened = false;
    bool initialised = false;
    BYTE deviceDescriptor[kDeviceDescriptorSize] = {};
    BYTE configDescriptor[kConfigDescriptorSize] = {};
    BYTE stackVersion[kStackVersionSize] = {};
    std::vector<BYTE> strings[2];
    BYTE interfaceInformation[kInterfaceInformationSize] = {};
    BYTE lastHeader[UsbCommandChannel::kFrameHeaderSize] = {};
    UsbCommandChannel::StatusCallback statusCallback = nullptr;
    BYTE statusRecord[UsbCommandChannel::kStatusRecordSize] = {};
};

// Kept to the very end of the process: the library's own state may close the channel
// while statics are being destroyed.
ChannelState& state()
{
    static ChannelState* const s = new ChannelState;
    return *s;
}

// A string descriptor: its first bytes tell its length, then the whole of it is read.
bool readString(usb::CommandChannelDevice& device, BYTE index, std::vector<BYTE>& out)
{
    BYTE head[kStringHeadSize] = {};
    if (!device.ReadStringDescriptor(index, 0, head, sizeof head) || head[0] == 0)
        return false;
    out.assign(head[0], 0);
    return device.ReadStringDescriptor(index, 0, out.data(), out.size());
}

} // namespace

UsbCommandChannel::UsbCommandChannel()
{
    ChannelState& s = state();
    s = ChannelState{};
}

UsbCommandChannel::~UsbCommandChannel()
{
    Close();
    state() = ChannelState{};
}

bool UsbCommandChannel::Open()
{
    ChannelState& s = state();
    if (!s.device)
        s.device = usb::CreateCommandChannelDevice();
    s.opened = s.device && s.device->Open();
    return s.opened;
}

bool UsbCommandChannel::Initialise()
{
    ChannelState& s = state();
    if (!s.opened)
        return false;
    usb::CommandChannelDevice& d = *s.device;
    std::memset(s.interfaceInformation, 0, sizeof s.interfaceInformation);
    s.initialised = d.ReadDeviceDescriptor(s.deviceDescriptor, sizeof s.deviceDescriptor)
        && d.ReadConfigDescriptor(s.configDescriptor, sizeof s.configDescriptor)
        && d.ReadStackVersion(s.stackVersion, sizeof s.stackVersion) && readString(d, 1, s.strings[0])
        && readString(d, 2, s.strings[1])
        && d.ReadInterfaceInformation(s.interfaceInformation, sizeof s.interfaceInformation);
    return s.initialised;
}

void UsbCommandChannel::Close()
{
    ChannelState& s = state();
    if (s.device)
        s.device->Close();
    s.opened = false;
    s.initialised = false;
}

bool UsbCommandChannel::IsOpened() const
{
    return state().opened;
}

bool UsbCommandChannel::IsInitialised() const
{
    return state().initialised;
}

bool UsbCommandChannel::SendCommand(const usb::VendorRequestBlock& block)
{
    CriticalSectionGuard guard(m_lock);
    ChannelState& s = state();
    return s.opened && s.device->VendorRequest(block, nullptr, 0);
}

bool UsbCommandChannel::SendInquiry(const usb::VendorRequestBlock& block, BYTE (&reply)[kInquiryReplySize])
{
    CriticalSectionGuard guard(m_lock);
    ChannelState& s = state();
    return s.opened && s.device->VendorRequest(block, reply, sizeof reply);
}

void UsbCommandChannel::RegisterStatusCallback(StatusCallback callback)
{
    state().statusCallback = callback;
}

bool UsbCommandChannel::HasStatusCallback() const
{
    return state().statusCallback != nullptr;
}

void UsbCommandChannel::OfferFrameHeader(const BYTE* header)
{
    ChannelState& s = state();
    if (std::equal(header, header + kFrameHeaderSize, s.lastHeader))
        return;
    std::copy_n(header, kFrameHeaderSize, s.lastHeader);
    if (!s.statusCallback)
        return;
    std::fill(std::begin(s.statusRecord), std::end(s.statusRecord), 0);
    std::copy_n(header, kFrameHeaderSize, s.statusRecord);
    s.statusCallback(s.statusRecord);
}
