// drvhost: runs a camera minidriver library over a USB bus in this process and reads frames
// from it as a capture application would.
//
//   drvhost --driver NAME [--bus sim|libusb] [--transport bulk|iso] [--product ID]
//           [--camera-formats yuy2,jpeg|jpeg] [--stream N] [--range N] [--frames N] [--out DIR]
//   drvhost --driver NAME [--bus sim|libusb] [--product ID] --channel
//           [--command HHHHHHHH | --inquiry HHHHHHHH | --ioctl CODE[:INPUT[:LENGTH]]]...
//
// NAME is a library of the image (lib<NAME>.so next to this program) or a path to one; it
// exports `extern "C" NTSTATUS DriverEntry(PDRIVER_OBJECT, PUNICODE_STRING)`, which registers
// the minidriver with the stream-class host. On the simulated bus (the default) the device is
// one of the maker's cameras of that transport and product id; with `--bus libusb` it is the
// first attached camera of the maker with that product id. The host loads the driver, gives
// it the camera, starts it, makes a format of the stream's data range, opens the stream, runs
// it, reads the frames, each written to DIR/frame-NNNN.raw as the stream header reports it,
// and stops, closes and removes everything again. The exit status is 0 when every frame came.
// The simulated bulk camera lists YUY2 640 x 480 and JPEG 1024 x 768 (`--camera-formats
// jpeg`: only the JPEG) and sends its test picture in the format the driver chose, a JPEG
// frame coded as the cameras code it (4:2:2, the standard tables).
//
// With --channel (or any --command, --inquiry or --ioctl) the driver is a command-channel driver
// instead: the host opens its channel and sends what the camera SDK sends on connecting (the
// device descriptor, the configuration descriptor's header, the USB stack's version, strings
// 1 and 2, the pipe list), then each camera command and inquiry in the order given (four
// bytes in hexadecimal, as "AB020C00"), and prints what came back. An --ioctl is any
// device-control request of the channel: its code in hexadecimal, its input bytes in
// hexadecimal and its output length, as "222042:01000000:64". On the simulated bus the camera
// commands and inquiries the camera saw are printed at the end. The exit status is 0 when
// every request succeeded.
//
// With --property the host sends the started driver device property requests as the camera SDK
// does, each printed with its answer: "brightness=70" (contrast, saturation, sharpness,
// whitebalance alike) sets a proc-amp value and reads it back, "brightness" only reads it;
// "command=AB020C00" sends a camera command and "inquiry=3B000000" an inquiry whose reply it
// reads, through the camera command set; "status" reads the status block. The exit status is
// 0 when every request succeeded, 2 for a request it does not know.

#include "drivers/tools/drvhost/CommandChannel.h"
#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/LibusbApi.h"
#include "platform/usbd/LibusbUsbDevice.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/UserIo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr USHORT kMakerVendorId = 0x2C3A;
constexpr ULONG kDefaultFrameBuffer = 4u << 20;
constexpr ULONG kLargestFrameBuffer = 64u << 20;
// Reads that bring no data before the host gives up on a frame.
constexpr int kEmptyReadsAllowed = 200;

// A camera command or inquiry, or any device-control request, to send over the command
// channel.
struct ChannelRequest {
    enum Kind { Command, Inquiry, Ioctl } kind = Command;
    std::array<UCHAR, 4> bytes{};
    ULONG code = 0;
    std::vector<UCHAR> input;
    ULONG outputLength = 0;
};
constexpr ULONG kLargestIoctlOutput = 64u << 20;

struct Options {
    std::string driver;
    std::string bus = "sim";
    std::string transport = "bulk";
    std::string cameraFormats = "yuy2,jpeg";
    USHORT product = 0x0301;
    ULONG stream = 0;
    ULONG range = 0;
    ULONG frames = 10;
    std::filesystem::path out = "frames";
    bool channel = false;
    std::vector<ChannelRequest> requests;
    std::vector<std::string> properties; // --property requests, in order
};

// The simulated camera's JPEG frames: a YUY2 picture coded 4:2:2 with the standard tables.
class JpegCoder {
public:
    JpegCoder()
        : handle_(tjInitCompress())
    {
    }
    ~JpegCoder()
    {
        if (handle_)
            tjDestroy(handle_);
    }
    JpegCoder(const JpegCoder&) = delete;
    JpegCoder& operator=(const JpegCoder&) = delete;

    // Empty when the picture cannot be coded.
    std::vector<UCHAR> Code(const std::vector<UCHAR>& yuy2, int width, int height)
    {
        const size_t pixels = size_t(width) * height;
        planes_.resize(2 * pixels);
        UCHAR* y = planes_.data();
        UCHAR* cb = y + pixels;
        UCHAR* cr = cb + pixels / 2;
        for (size_t pair = 0; pair < pixels / 2; ++pair) {
            y[2 * pair] = yuy2[4 * pair];
            cb[pair] = yuy2[4 * pair + 1];
            y[2 * pair + 1] = yuy2[4 * pair + 2];
            cr[pair] = yuy2[4 * pair + 3];
        }
        const unsigned char* sources[3] = {y, cb, cr};
        const int strides[3] = {width, width / 2, width / 2};
        unsigned char* coded = nullptr;
        unsigned long size = 0;
        std::vector<UCHAR> frame;
        if (handle_
            && tjCompressFromYUVPlanes(
                   handle_, sources, width, strides, height, TJSAMP_422, &coded, &size, 90, 0)
                == 0)
            frame.assign(coded, coded + size);
        tjFree(coded);
        return frame;
    }

private:
    tjhandle handle_;
    std::vector<UCHAR> planes_;
};

int usage(const char* message)
{
    std::fprintf(stderr,
        "drvhost: %s\nusage: drvhost --driver NAME [--bus sim|libusb] [--transport bulk|iso] "
        "[--product ID] [--camera-formats yuy2,jpeg|jpeg] [--stream N] [--range N] [--frames N] "
        "[--out DIR]\n"
        "       drvhost --driver NAME [--bus sim|libusb] [--product ID] --channel "
        "[--command HHHHHHHH | --inquiry HHHHHHHH | --ioctl CODE[:INPUT[:LENGTH]]]...\n"
        "       drvhost --driver NAME [--bus sim|libusb] [--product ID] --property REQUEST...\n",
        message);
    return 2;
}

// Four bytes written as eight hexadecimal digits, the first byte first.
bool parseFourBytes(const std::string& text, std::array<UCHAR, 4>& bytes)
{
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = UCHAR(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return true;
}

// "CODE[:INPUT[:LENGTH]]": the code and input in hexadecimal, the output length in decimal.
bool parseIoctl(const std::string& text, ChannelRequest& request)
{
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    std::string code = text.substr(0, first);
    if (code.starts_with("0x") || code.starts_with("0X"))
        code = code.substr(2);
    const std::string input = first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
    const std::string length = second == std::string::npos ? "0" : text.substr(second + 1);
    const auto hex = [](const std::string& digits) {
        return digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    if (code.empty() || code.size() > 8 || !hex(code) || input.size() % 2 || !hex(input) || length.empty()
        || length.size() > 9 || length.find_first_not_of("0123456789") != std::string::npos)
        return false;
    request.kind = ChannelRequest::Ioctl;
    request.code = ULONG(std::stoul(code, nullptr, 16));
    for (size_t i = 0; i < input.size(); i += 2)
        request.input.push_back(UCHAR(std::stoul(input.substr(i, 2), nullptr, 16)));
    request.outputLength = ULONG(std::stoul(length));
    return request.outputLength <= kLargestIoctlOutput;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--channel") {
            options.channel = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        const unsigned long number = std::strtoul(value, &end, name == "--product" ? 16 : 10);
        const bool numeric = end != value && *end == 0;
        if (name == "--property") {
            options.properties.push_back(value);
            continue;
        }
        if (name == "--command" || name == "--inquiry") {
            ChannelRequest request;
            request.kind = name == "--inquiry" ? ChannelRequest::Inquiry : ChannelRequest::Command;
            if (!parseFourBytes(value, request.bytes))
                return false;
            options.requests.push_back(request);
            options.channel = true;
        } else if (name == "--ioctl") {
            ChannelRequest request;
            if (!parseIoctl(value, request))
                return false;
            options.requests.push_back(request);
            options.channel = true;
        } else if (name == "--driver")
            options.driver = value;
        else if (name == "--bus")
            options.bus = value;
        else if (name == "--transport")
            options.transport = value;
        else if (name == "--camera-formats")
            options.cameraFormats = value;
        else if (name == "--out")
            options.out = value;
        else if (!numeric || number > 0xFFFFFFFFul)
            return false;
        else if (name == "--product" && number <= 0xFFFF)
            options.product = USHORT(number);
        else if (name == "--stream")
            options.stream = ULONG(number);
        else if (name == "--range")
            options.range = ULONG(number);
        else if (name == "--frames")
            options.frames = ULONG(number);
        else
            return false;
    }
    return !options.driver.empty() && (options.bus == "sim" || options.bus == "libusb")
        && (options.transport == "bulk" || options.transport == "iso")
        && (options.cameraFormats == "yuy2,jpeg" || options.cameraFormats == "jpeg");
}

std::filesystem::path libraryPath(const std::string& driver)
{
    if (driver.find('/') != std::string::npos)
        return driver;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path() / ("lib" + driver + ".so");
}

// The frame buffer the format asks for: its sample size or its picture size.
ULONG frameBufferSize(const std::vector<UCHAR>& format)
{
    KSDATAFORMAT header{};
    std::memcpy(&header, format.data(), std::min(format.size(), sizeof(header)));
    ULONG size = header.SampleSize;
    if (size == 0 && format.size() >= sizeof(KS_DATAFORMAT_VIDEOINFOHEADER)) {
        KS_DATAFORMAT_VIDEOINFOHEADER video{};
        std::memcpy(&video, format.data(), sizeof(video));
        size = video.VideoInfoHeader.bmiHeader.biSizeImage;
    }
    if (size == 0)
        return kDefaultFrameBuffer;
    return std::min(size, kLargestFrameBuffer);
}

// One offered range: its FOURCC, size and sample size, as "range 0: YUY2 640 x 480, 614400 bytes".
void printRange(size_t index, const KSDATARANGE& range)
{
    const ULONG fourcc = range.SubFormat.Data1;
    char name[5] = {char(fourcc), char(fourcc >> 8), char(fourcc >> 16), char(fourcc >> 24), 0};
    for (char& c : name) {
        if (c && (c < 0x20 || c > 0x7E))
            c = '?';
    }
    LONG width = 0, height = 0;
    if (range.FormatSize >= sizeof(KS_DATARANGE_VIDEO)) {
        const auto& video = reinterpret_cast<const KS_DATARANGE_VIDEO&>(range);
        width = video.VideoInfoHeader.bmiHeader.biWidth;
        height = video.VideoInfoHeader.bmiHeader.biHeight;
    }
    std::printf("range %zu: %s %d x %d, %u bytes\n", index, name, int(width), int(height), range.SampleSize);
}

int readFrames(PDEVICE_OBJECT classDevice, const Options& options)
{
    ks::KsClient client(classDevice);
    const std::vector<const KSDATARANGE*> ranges = client.Ranges(options.stream);
    for (size_t i = 0; i < ranges.size(); ++i)
        printRange(i, *ranges[i]);
    if (options.range >= ranges.size()) {
        std::fprintf(stderr, "drvhost: stream %u has %zu data ranges\n", options.stream, ranges.size());
        return 1;
    }
    std::vector<UCHAR> format;
    NTSTATUS status = client.Intersect(options.stream, *ranges[options.range], format);
    if (!NT_SUCCESS(status)) {
        std::fprintf(stderr, "drvhost: no format of range %u: status 0x%08X\n", options.range, ULONG(status));
        return 1;
    }
    status = client.Open(options.stream, format);
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN}) {
        if (NT_SUCCESS(status))
            status = client.SetState(options.stream, state);
    }
    if (!NT_SUCCESS(status)) {
        std::fprintf(stderr, "drvhost: the stream does not run: status 0x%08X\n", ULONG(status));
        return 1;
    }
    const ULONG bufferSize = frameBufferSize(format);
    ULONG written = 0;
    int empty = 0;
    while (written < options.frames && empty < kEmptyReadsAllowed) {
        ks::KsClient::Frame frame;
        status = client.Read(options.stream, bufferSize, frame);
        if (!NT_SUCCESS(status)) {
            std::fprintf(stderr, "drvhost: a read failed: status 0x%08X\n", ULONG(status));
            break;
        }
        if (frame.data.empty()) {
            ++empty;
            continue;
        }
        empty = 0;
        ++written;
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04u.raw", written);
        std::ofstream file(options.out / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(frame.data.data()), std::streamsize(frame.data.size()));
        if (!file) {
            std::fprintf(stderr, "drvhost: cannot write %s\n", (options.out / name).c_str());
            break;
        }
        std::printf("%s: %zu bytes, picture %lld, time %lld\n", name, frame.data.size(),
            static_cast<long long>(frame.info.PictureNumber),
            static_cast<long long>(frame.header.PresentationTime.Time));
    }
    client.SetState(options.stream, KSSTATE_STOP);
    client.Close(options.stream);
    return written == options.frames ? 0 : 1;
}

std::string hexBytes(const UCHAR* bytes, size_t count)
{
    std::string text;
    char one[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(one, sizeof(one), i ? " %02X" : "%02X", bytes[i]);
        text += one;
    }
    return text;
}

// One device-control request of the channel, printed under its name; false when it failed.
bool channelRequest(wdm::DeviceFile& file, const char* name, ULONG code, const void* input, ULONG inputLength,
    UCHAR* output, ULONG outputLength, ULONG* returned)
{
    *returned = 0;
    const NTSTATUS status = file.DeviceIoControl(code, input, inputLength, output, outputLength, returned);
    if (!NT_SUCCESS(status)) {
        std::printf("%s: failed, status 0x%08X\n", name, ULONG(status));
        return false;
    }
    return true;
}

// The requests the camera SDK sends on connecting, then the commands and inquiries asked for.
// ---- device property requests

constexpr ULONG kCommandBlock = 160;
constexpr ULONG kCommandId = 1, kInquiryId = 2, kReplyId = 3, kStatusId = 4;

struct ProcAmpName {
    const char* name;
    ULONG id;
};
constexpr ProcAmpName kProcAmpNames[] = {
    {"brightness", KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS},
    {"contrast", KSPROPERTY_VIDEOPROCAMP_CONTRAST},
    {"saturation", KSPROPERTY_VIDEOPROCAMP_SATURATION},
    {"sharpness", KSPROPERTY_VIDEOPROCAMP_SHARPNESS},
    {"whitebalance", KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE},
};

std::vector<UCHAR> propertyBlock(const GUID& set, ULONG id, ULONG size)
{
    std::vector<UCHAR> block(size, 0);
    KSPROPERTY property{};
    property.Set = set;
    property.Id = id;
    std::memcpy(block.data(), &property, sizeof(property));
    return block;
}

// The block goes as the property and the data both, as the camera SDK sends it.
NTSTATUS sendProperty(ks::KsClient& client, bool set, std::vector<UCHAR>& block)
{
    const std::vector<UCHAR> property = block;
    return client.DeviceProperty(set, property, block);
}

bool reportFailure(const std::string& request, NTSTATUS status)
{
    if (NT_SUCCESS(status))
        return false;
    std::printf("%s: failed, status 0x%08X\n", request.c_str(), ULONG(status));
    return true;
}

// One --property request; 0 done, 1 failed, 2 not a request drvhost knows.
int propertyRequest(ks::KsClient& client, const std::string& request)
{
    const size_t equals = request.find('=');
    const std::string name = request.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : request.substr(equals + 1);
    for (const ProcAmpName& entry : kProcAmpNames) {
        if (name != entry.name)
            continue;
        std::vector<UCHAR> block = propertyBlock(PROPSETID_VIDCAP_VIDEOPROCAMP, entry.id, 40);
        if (equals != std::string::npos) {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end)
                return 2;
            const LONG wanted = LONG(number);
            std::memcpy(block.data() + 24, &wanted, sizeof(wanted));
            if (reportFailure(request, sendProperty(client, true, block)))
                return 1;
        }
        if (reportFailure(request, sendProperty(client, false, block)))
            return 1;
        LONG now = 0;
        std::memcpy(&now, block.data() + 24, sizeof(now));
        std::printf("%s: %d\n", name.c_str(), int(now));
        return 0;
    }
    if (name == "status" && equals == std::string::npos) {
        std::vector<UCHAR> block = propertyBlock(KSPROPSETID_CameraCommand, kStatusId, kCommandBlock);
        if (reportFailure(request, sendProperty(client, false, block)))
            return 1;
        std::printf("status: %s\n", hexBytes(block.data() + 28, 48).c_str());
        return 0;
    }
    std::array<UCHAR, 4> bytes{};
    if ((name != "command" && name != "inquiry") || !parseFourBytes(value, bytes))
        return 2;
    std::vector<UCHAR> block = propertyBlock(
        KSPROPSETID_CameraCommand, name == "command" ? kCommandId : kInquiryId, kCommandBlock);
    std::memcpy(block.data() + 24, bytes.data(), bytes.size());
    if (reportFailure(request, sendProperty(client, true, block)))
        return 1;
    if (name == "command") {
        std::printf("command %s: done\n", value.c_str());
        return 0;
    }
    block = propertyBlock(KSPROPSETID_CameraCommand, kReplyId, kCommandBlock);
    if (reportFailure(request, sendProperty(client, false, block)))
        return 1;
    // The camera's replies are six bytes.
    std::printf("inquiry %s: %s\n", value.c_str(), hexBytes(block.data() + 28, 6).c_str());
    return 0;
}

int sendProperties(PDEVICE_OBJECT classDevice, const Options& options)
{
    ks::KsClient client(classDevice);
    int result = 0;
    for (const std::string& request : options.properties) {
        const int outcome = propertyRequest(client, request);
        if (outcome == 2) {
            std::fprintf(stderr, "drvhost: no property request \"%s\"\n", request.c_str());
            return 2;
        }
        result = std::max(result, outcome);
    }
    return result;
}

int talkToChannel(const Options& options)
{
    std::unique_ptr<wdm::DeviceFile> file;
    NTSTATUS status = wdm::DeviceFile::Open(kCommandChannelPath, file);
    if (!NT_SUCCESS(status)) {
        std::fprintf(stderr, "drvhost: the command channel does not open: status 0x%08X\n", ULONG(status));
        return 1;
    }
    bool allWell = true;
    std::vector<UCHAR> reply(1024);
    ULONG got = 0;
    const struct {
        const char* name;
        ULONG code;
        ULONG length;
    } fixed[] = {
        {"device descriptor", IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR, 18},
        {"configuration", IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR, 9},
        {"usb stack version", IOCTL_TARVEXUSB_GET_USBD_VERSION, 8},
    };
    for (const auto& request : fixed) {
        if (channelRequest(*file, request.name, request.code, nullptr, 0, reply.data(), request.length, &got))
            std::printf("%s: %s\n", request.name, hexBytes(reply.data(), got).c_str());
        else
            allWell = false;
    }
    for (UCHAR index = 1; index <= 2; ++index) {
        // Its first four bytes give its length; then the whole of it.
        const UCHAR which[4] = {index, 0, 0, 0};
        char name[16];
        std::snprintf(name, sizeof(name), "string %u", index);
        bool read = channelRequest(
            *file, name, IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, which, sizeof(which), reply.data(), 4, &got);
        const ULONG length = read && got >= 1 ? reply[0] : 0;
        read = read && length >= 2
            && channelRequest(*file, name, IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR, which, sizeof(which),
                reply.data(), length, &got);
        if (!read) {
            allWell = false;
            continue;
        }
        std::string text;
        for (ULONG at = 2; at + 1 < got; at += 2)
            text += reply[at + 1] == 0 && reply[at] >= 0x20 && reply[at] < 0x7F ? char(reply[at]) : '?';
        std::printf("%s: %s\n", name, text.c_str());
    }
    if (channelRequest(*file, "pipes", IOCTL_TARVEXUSB_GET_PIPE_INFO, nullptr, 0, reply.data(), 1024, &got)) {
        // The interface information: a 16-byte header with the pipe count at 12, then 20 bytes
        // a pipe.
        const ULONG pipes
            = got >= 16 ? ULONG(reply[12] | reply[13] << 8 | reply[14] << 16 | reply[15] << 24) : 0;
        for (ULONG p = 0; p < pipes && 16 + (p + 1) * 20 <= got; ++p) {
            const UCHAR* pipe = &reply[16 + p * 20];
            const ULONG maxTransfer = ULONG(pipe[12] | pipe[13] << 8 | pipe[14] << 16 | pipe[15] << 24);
            std::printf("pipe %u: endpoint 0x%02X, type %u, max packet %u, max transfer %u\n", p, pipe[2],
                pipe[4], pipe[0] | pipe[1] << 8, maxTransfer);
        }
    } else {
        allWell = false;
    }
    for (const ChannelRequest& request : options.requests) {
        if (request.kind == ChannelRequest::Ioctl) {
            char name[24];
            std::snprintf(name, sizeof(name), "ioctl 0x%06X", request.code);
            std::vector<UCHAR> output(request.outputLength);
            if (!channelRequest(*file, name, request.code, request.input.data(), ULONG(request.input.size()),
                    output.data(), request.outputLength, &got)) {
                allWell = false;
                continue;
            }
            // Long replies are shown by their first 64 bytes.
            const ULONG shown = std::min<ULONG>(got, 64);
            std::printf("%s: %u bytes%s%s%s\n", name, got, shown ? ": " : "",
                hexBytes(output.data(), shown).c_str(), got > shown ? " ..." : "");
            continue;
        }
        const bool inquiry = request.kind == ChannelRequest::Inquiry;
        const std::array<UCHAR, 4>& b = request.bytes;
        const usb::VendorRequestBlock block
            = usb::EncodeControlRequest(usb::CameraControlRequest(inquiry, b));
        char name[24];
        std::snprintf(name, sizeof(name), "%s %02X%02X%02X%02X", inquiry ? "inquiry" : "command", b[0], b[1],
            b[2], b[3]);
        if (!channelRequest(*file, name, IOCTL_TARVEXUSB_CONTROL_REQUEST, block.data(), ULONG(block.size()),
                reply.data(), inquiry ? kChannelInquiryBytes : 0, &got))
            allWell = false;
        else if (inquiry)
            std::printf("%s: %s\n", name, hexBytes(reply.data(), got).c_str());
        else
            std::printf("%s: done\n", name);
    }
    return allWell ? 0 : 1;
}

// The driver loaded, given the device, started, read from and removed again.
int runDriver(PDRIVER_INITIALIZE entry, usbd::UsbDevice& device, const Options& options)
{
    usbd::UsbBus bus;
    char instance[64];
    std::snprintf(
        instance, sizeof(instance), "USB\\VID_%04X&PID_%04X\\drvhost", kMakerVendorId, options.product);
    const std::string id = instance;
    PDEVICE_OBJECT pdo = bus.Plug(device, std::u16string(id.begin(), id.end()));
    PDRIVER_OBJECT driver = nullptr;
    const std::u16string service(options.driver.begin(), options.driver.end());
    NTSTATUS status = wdm::LoadDriver(entry, std::filesystem::path(service).filename().u16string(), &driver);
    int result = 1;
    if (!NT_SUCCESS(status)) {
        std::fprintf(stderr, "drvhost: DriverEntry failed: status 0x%08X\n", ULONG(status));
    } else {
        status = wdm::AddDevice(driver, pdo);
        if (NT_SUCCESS(status))
            status = wdm::StartDevice(pdo);
        if (!NT_SUCCESS(status) || !pdo->AttachedDevice)
            std::fprintf(stderr, "drvhost: the driver does not start: status 0x%08X\n", ULONG(status));
        else
            result = options.channel         ? talkToChannel(options)
                : options.properties.empty() ? readFrames(pdo->AttachedDevice, options)
                                             : sendProperties(pdo->AttachedDevice, options);
        wdm::RemoveDevice(pdo);
        wdm::UnloadDriver(driver);
    }
    bus.Unplug(pdo);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage("bad arguments");
    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    if (error)
        return usage("cannot make the output folder");

    const std::filesystem::path library = libraryPath(options.driver);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "drvhost: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<PDRIVER_INITIALIZE>(dlsym(handle, "DriverEntry"));
    if (!entry) {
        std::fprintf(stderr, "drvhost: %s exports no DriverEntry\n", library.c_str());
        dlclose(handle);
        return 1;
    }

    int result = 1;
    {
        wdm::Kernel kernel;
        if (options.bus == "libusb") {
            std::unique_ptr<usbd::LibusbUsbDevice> device
                = usbd::LibusbUsbDevice::Open(usbd::SystemLibusb(), kMakerVendorId, options.product);
            if (!device)
                std::fprintf(
                    stderr, "drvhost: no camera %04X:%04X to open\n", kMakerVendorId, options.product);
            else
                result = runDriver(entry, *device, options);
        } else {
            usb::SimulatedCamera camera;
            const bool bulk = options.transport == "bulk";
            // The camera describes what it sends: its formats in its format list, the
            // picture's size in its status block.
            std::vector<usb::SimulatedCamera::FormatDescriptor> formats{{0, 1024, 768}};
            if (options.cameraFormats == "yuy2,jpeg")
                formats.insert(formats.begin(), {1, 640, 480});
            camera.SetFormatLists(formats, std::nullopt);
            usb::SimulatedCamera::Settings settings = camera.CurrentSettings();
            settings.extWords[4] = 640;
            settings.extWords[5] = 480;
            camera.SetSettings(settings);
            usbd::SimulatedCameraDevice device(camera,
                bulk ? usbd::CameraTransport::Bulk : usbd::CameraTransport::Isochronous, options.product);
            // A bulk camera has a frame about every 33 ms while the host runs, at most two
            // waiting (a header and a payload each) for the driver to read, in the format the
            // driver chose.
            std::atomic<bool> feeding{bulk};
            std::thread feeder([&] {
                JpegCoder jpeg;
                uint32_t picture = 0;
                while (feeding) {
                    if (device.Usb().QueuedIn(usbd::SimulatedCameraDevice::kFrameEndpoint) < 4) {
                        const ULONG chosen = camera.VideoFormat();
                        const auto& format = formats[chosen < formats.size() ? chosen : 0];
                        std::vector<UCHAR> payload(size_t(format.width) * format.height * 2);
                        camera.FillFrame(payload.data(), payload.size(), picture++);
                        if (format.kind == 0) {
                            payload = jpeg.Code(payload, format.width, format.height);
                        } else {
                            // An uncompressed frame starts with the camera's marker.
                            payload[0] = 0xFF;
                            payload[1] = 0x00;
                        }
                        if (!payload.empty())
                            device.QueueFrame(payload);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(33));
                }
            });
            result = runDriver(entry, device, options);
            feeding = false;
            feeder.join();
            if (options.channel) {
                for (const usb::SimulatedCamera::Exchange& seen : camera.Exchanges()) {
                    const auto& b = seen.bytes;
                    std::printf("camera saw %s %02X%02X%02X%02X\n", seen.inquiry ? "inquiry" : "command",
                        b[0], b[1], b[2], b[3]);
                }
            }
        }
    }
    dlclose(handle);
    return result;
}
