/*
 * Lets a test drive simulated hardware through a FIFO. A reader thread collects bytes into lines
 * and hands each to Apply, which swaps the process-wide camera factories and sends a plug or pull
 * notice, or forwards the text to the receiver's function. That function is shared by the process
 * and guarded by a lock, since it is set from outside the reader thread.
 */
#include "whiteboard/shell/common/SimulatedDevicePlugs.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/hotplug/SimulatedDeviceSource.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The command-channel camera's product id the notices carry; any 01xx is a maker's camera.
constexpr uint16_t kSimulatedCameraProductId = 0x0101;
// The reader looks at stop_ between polls, so this also limits how long an idle reader keeps the
// destructor waiting.
constexpr int kDeviceFifoPollMs = 100;
constexpr std::string_view kReceiverLine = "receiver ";

std::mutex receiverLinesLock;
std::function<void(const std::string&)> receiverLines;

} // namespace

std::string SimulatedDevicePlugs::CameraPath()
{
    return hotplug::DeviceInterfacePath(
        "video4linux", usb::kMakerVendorId, kSimulatedCameraProductId, "video0");
}

void SimulatedDevicePlugs::StartIfRequested()
{
    const char* fifo = std::getenv("SUITE_SIMULATED_DEVICE_FIFO");
    if (!(usb::SimulatedCamera::Requested() || hid::SimulatedReceiver::Requested()) || !fifo || !*fifo)
        return;
    // A function-local static: the first qualifying call makes the object, and later ones find it
    // made. Its destructor joins the reader at exit.
    static const std::unique_ptr<SimulatedDevicePlugs> plugs = std::make_unique<SimulatedDevicePlugs>(fifo);
}

SimulatedDevicePlugs::SimulatedDevicePlugs(std::string fifo)
    : source_(std::make_unique<hotplug::SimulatedDeviceSource>())
    , fifo_(std::move(fifo))
{
    // A FIFO left there by the test or an earlier run is used as it is.
    if (::mkfifo(fifo_.c_str(), 0600) != 0 && errno != EEXIST)
        std::fprintf(stderr, "%s: the device FIFO %s could not be made\n",
            QCoreApplication::applicationName().toLocal8Bit().constData(), fifo_.c_str());
    // Started last, when the source, the name and the stop flag that Read uses are ready.
    reader_ = std::thread([this] { Read(); });
}

SimulatedDevicePlugs::~SimulatedDevicePlugs()
{
    stop_ = true;
    if (reader_.joinable())
        reader_.join();
}

void SimulatedDevicePlugs::SetReceiverLines(std::function<void(const std::string&)> play)
{
    std::lock_guard lock(receiverLinesLock);
    receiverLines = std::move(play);
}

void SimulatedDevicePlugs::Apply(const std::string& line)
{
    if (line.starts_with(kReceiverLine)) {
        // Held while the function runs, so once SetReceiverLines returns, the earlier function is
        // no longer running. The function must not call SetReceiverLines itself, as the mutex is
        // not recursive.
        std::lock_guard lock(receiverLinesLock);
        if (receiverLines)
            receiverLines(line.substr(kReceiverLine.size()));
    } else if (line == "pull") {
        // As the devices layer sees a camera gone: no camera answers the channel, no capture
        // device is listed.
        usb::SetCommandChannelFactory(
            [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
        capture::SetCaptureDevices(std::make_shared<capture::SimulatedCaptureDevices>());
        // The notice goes out after both swaps, so whoever looks for the camera because of it
        // already finds it gone. Plugging keeps the same order.
        source_->Pull(CameraPath());
    } else if (line == "plug") {
        usb::SetCommandChannelFactory({});
        capture::SetCaptureDevices(nullptr);
        source_->Plug(CameraPath());
    }
}

// Opened for reading and writing, so the FIFO never reports an end while no test writes to it.
void SimulatedDevicePlugs::Read()
{
    const int fd = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    std::string pending;
    while (!stop_) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, kDeviceFifoPollMs) <= 0)
            continue;
        char bytes[256];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got <= 0)
            continue;
        pending.append(bytes, size_t(got));
        // A read may hold several lines or part of one: "pull\nplu" applies "pull" and keeps "plu"
        // until "g\n" completes it.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            Apply(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        // A line never ends: what is kept stays bounded.
        if (pending.size() > 4096)
            pending.clear();
    }
    ::close(fd);
}
