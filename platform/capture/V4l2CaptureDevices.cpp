/*
 * Lists the video4linux nodes found in sysfs and opens them as streams, controls or extension
 * units. Scan gathers the nodes in number order and asks ReadUsbParent for the USB ids, product
 * name and directory; OpenUnit uses that directory to look up the unit id in the raw descriptors
 * before it opens the node. Streams and controls open straight from the path in VideoInputInfo.
 * Nothing is cached: a listing or a unit lookup scans sysfs again, so it sees cameras plugged in
 * since the last one.
 */
#include "platform/capture/V4l2CaptureDevices.h"

#include "platform/base/TextCodec.h"
#include "platform/base/UniqueFd.h"
#include "platform/capture/CameraProperty.h"
#include "platform/capture/ExtensionUnitPropertyChannel.h"
#include "platform/capture/UvcDescriptors.h"
#include "platform/capture/V4l2CameraControls.h"
#include "platform/capture/V4l2CaptureStream.h"
#include "platform/capture/V4l2ExtensionUnitControl.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {

// A device hangs a few levels below its USB device (interface, then device).
constexpr int kMaxParentSteps = 8;
constexpr size_t kMaxAttributeLength = 256;
// Raw descriptors of one USB device; a camera's are a few kilobytes.
constexpr std::streamsize kMaxDescriptorBytes = 64 * 1024;

// Gives the first line only, cut to the length limit; a missing or unreadable file gives an empty
// string, which callers treat as an absent attribute.
std::string readAttribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    if (line.size() > kMaxAttributeLength)
        line.resize(kMaxAttributeLength);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes one to four hex digits, so the value fits 16 bits, and leaves id alone on failure. "12ab"
// runs through 1, 18 and 298 to 4779.
bool parseHexId(const std::string& text, uint16_t& id)
{
    if (text.empty() || text.size() > 4)
        return false;
    unsigned value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + unsigned(digit);
    }
    id = uint16_t(value);
    return true;
}

// "video12" -> 12; -1 for anything else.
int videoNumber(const std::string& name)
{
    if (name.size() <= 5 || name.compare(0, 5, "video") != 0)
        return -1;
    if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // Ten characters leave at most five digits, so std::stoi cannot overflow: "video99999" gives
    // 99999, "video100000" gives -1.
    return name.size() > 10 ? -1 : std::stoi(name.substr(5));
}

std::string usbIdText(uint16_t vendorId, uint16_t productId)
{
    char text[32];
    // Pads each id to four lower-case digits: 0x12A and 0x7 give "vid_012a&pid_0007", 17
    // characters, well within the buffer.
    std::snprintf(text, sizeof text, "vid_%04x&pid_%04x", vendorId, productId);
    return text;
}

} // namespace

V4l2CaptureDevices::V4l2CaptureDevices(fs::path sysfsRoot, fs::path deviceRoot)
    : sysfsRoot_(std::move(sysfsRoot))
    , deviceRoot_(std::move(deviceRoot))
{
}

// Climbs from the node's device directory until a directory holds both USB ids. The node is filled
// only once both have parsed, so a false return leaves it untouched.
bool V4l2CaptureDevices::ReadUsbParent(const fs::path& classDir, Node& node) const
{
    std::error_code error;
    // Both paths are resolved first: "device" is a symbolic link, and only its real path has the
    // USB device among its parents. The root is resolved too so that the comparison in the loop
    // can match.
    const fs::path root = fs::weakly_canonical(sysfsRoot_, error);
    fs::path dir = fs::weakly_canonical(classDir / "device", error);
    if (error)
        return false;
    for (int step = 0; step < kMaxParentSteps && dir != root && dir.has_relative_path(); ++step) {
        uint16_t vendor = 0;
        uint16_t product = 0;
        if (parseHexId(readAttribute(dir / "idVendor"), vendor)
            && parseHexId(readAttribute(dir / "idProduct"), product)) {
            node.info.vendorId = vendor;
            node.info.productId = product;
            node.description = readAttribute(dir / "product");
            node.usbDevice = dir;
            return true;
        }
        dir = dir.parent_path();
    }
    return false;
}

std::vector<V4l2CaptureDevices::Node> V4l2CaptureDevices::Scan() const
{
    std::vector<std::pair<int, fs::path>> entries;
    // With an error code given, a missing class directory yields an empty iterator instead of an
    // exception, and so an empty list.
    std::error_code error;
    for (const fs::directory_entry& entry :
        fs::directory_iterator(sysfsRoot_ / "class" / "video4linux", error)) {
        const int number = videoNumber(entry.path().filename().string());
        if (number >= 0)
            entries.emplace_back(number, entry.path());
    }
    // Sorts by number, since by name video10 would come before video2.
    std::sort(entries.begin(), entries.end());

    std::vector<Node> nodes;
    for (const auto& [number, dir] : entries) {
        // Further nodes of one device (metadata) carry a non-zero index.
        const std::string index = readAttribute(dir / "index");
        // A node without an index attribute counts as the primary one.
        if (!index.empty() && index != "0")
            continue;
        Node node;
        const std::string name = readAttribute(dir / "name");
        node.info.friendlyName = utf8ToUtf16(name);
        // OpenUnit later compares paths with exactly this string, so both must be built the same
        // way.
        node.info.node = (deviceRoot_ / dir.filename()).string();
        // On USB the name becomes, for example, "v4l2:/dev/video0#usb#vid_012a&pid_0007"; other
        // nodes keep just the first part.
        node.info.displayName = "v4l2:" + node.info.node;
        if (ReadUsbParent(dir, node))
            node.info.displayName += "#usb#" + usbIdText(node.info.vendorId, node.info.productId);
        // Covers both a node that is not on USB and a USB device without a product name.
        if (node.description.empty())
            node.description = name;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<VideoInputInfo> V4l2CaptureDevices::VideoInputs()
{
    std::vector<VideoInputInfo> inputs;
    for (Node& node : Scan())
        inputs.push_back(std::move(node.info));
    return inputs;
}

std::vector<CaptureInterfaceInfo> V4l2CaptureDevices::CaptureInterfaces()
{
    std::vector<CaptureInterfaceInfo> interfaces;
    for (Node& node : Scan())
        interfaces.push_back({node.info.node, std::move(node.description)});
    return interfaces;
}

// The path must equal a scanned node's path, and that node must be on USB. Null means no such
// node, no unit with that code, or a node that does not open.
std::unique_ptr<ExtensionUnitControl> V4l2CaptureDevices::OpenUnit(
    const std::string& path, const ExtensionUnitCode& code)
{
    for (const Node& node : Scan()) {
        if (node.info.node != path || node.usbDevice.empty())
            continue;
        std::ifstream in(node.usbDevice / "descriptors", std::ios::binary);
        std::vector<uint8_t> descriptors(kMaxDescriptorBytes);
        in.read(reinterpret_cast<char*>(descriptors.data()), kMaxDescriptorBytes);
        // Only the bytes really read are searched; if the descriptors file cannot be opened the
        // count is 0 and no unit is found.
        const auto unit = findExtensionUnit(descriptors.data(), size_t(in.gcount()), code);
        if (!unit)
            return nullptr;
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        if (!fd)
            return nullptr;
        return std::make_unique<V4l2ExtensionUnitControl>(std::move(fd), *unit);
    }
    return nullptr;
}

std::unique_ptr<PropertyChannel> V4l2CaptureDevices::OpenPropertyChannel(const std::string& path)
{
    auto unit = OpenUnit(path, kCameraCommandPropertySet);
    if (!unit)
        return nullptr;
    return std::make_unique<ExtensionUnitPropertyChannel>(std::move(unit));
}

std::unique_ptr<ExtensionUnitControl> V4l2CaptureDevices::OpenExtensionUnit(
    const VideoInputInfo& device, const ExtensionUnitCode& code)
{
    return OpenUnit(device.node, code);
}

std::unique_ptr<CameraControls> V4l2CaptureDevices::OpenControls(const VideoInputInfo& device)
{
    // A descriptor of its own, as V4L2 lets a node be opened more than once, so controls can be
    // used beside a stream.
    UniqueFd fd(::open(device.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return nullptr;
    return std::make_unique<V4l2CameraControls>(std::move(fd));
}

bool V4l2CaptureDevices::CanOpen(const VideoInputInfo& device)
{
    // Tells only that the node opens for reading and writing, not that it is free to stream; the
    // descriptor is dropped at once.
    return UniqueFd(::open(device.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)).valid();
}

std::unique_ptr<RegisterInterface> V4l2CaptureDevices::OpenRegisterInterface(const VideoInputInfo&)
{
    return nullptr;
}

} // namespace capture

namespace capture {

std::unique_ptr<CaptureStream> V4l2CaptureDevices::OpenStream(const VideoInputInfo& device)
{
    auto stream = std::make_unique<V4l2CaptureStream>(device.node);
    // The constructor cannot report a failed open, so it is asked for here.
    if (!stream->IsOpen())
        return nullptr;
    return stream;
}

} // namespace capture
