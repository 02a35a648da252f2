/*
 * Finds the maker's camera among the devices sysfs lists and turns its speed text into a small
 * code. channelCameraSpeed walks the device folders and takes the first whose two ids match; an
 * unreadable device list, or no match, gives 0. rootMutex guards the root path, which tests can
 * replace.
 */
#include "platform/usb/UsbSpeed.h"

#include "platform/usb/MakerIds.h"

#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace usb {

namespace fs = std::filesystem;

namespace {

std::mutex rootMutex;
fs::path& rootOverride()
{
    static fs::path root;
    return root;
}

fs::path sysfsRoot()
{
    std::lock_guard lock(rootMutex);
    // Returned by value, so the path stays valid once the lock is gone.
    return rootOverride().empty() ? fs::path("/sys") : rootOverride();
}

std::string firstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    // An overlong line counts as unreadable and becomes empty, which readId refuses and speedCode
    // takes as 0.
    if (line.size() > 16)
        line.clear();
    return line;
}

bool readId(const fs::path& file, uint16_t& id)
{
    const std::string text = firstLine(file);
    if (text.size() != 4)
        return false;
    try {
        id = uint16_t(std::stoul(text, nullptr, 16));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// sysfs gives the speed in Mbit/s: "1.5", "12", "480", "5000", ...
int speedCode(const std::string& text)
{
    if (text == "1.5" || text.empty())
        return 0;
    if (text == "12")
        return 1;
    try {
        // 480 and 5000 both give 2; a number below 480 gives 0.
        return std::stod(text) >= 480 ? 2 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

int channelCameraSpeed()
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(sysfsRoot() / "bus/usb/devices", error)) {
        uint16_t vendor = 0;
        uint16_t product = 0;
        // Entries without readable id files are passed over.
        if (!readId(entry.path() / "idVendor", vendor) || !readId(entry.path() / "idProduct", product))
            continue;
        if (isChannelCamera(vendor, product))
            return speedCode(firstLine(entry.path() / "speed"));
    }
    return 0;
}

void SetSysfsRoot(const fs::path& root)
{
    std::lock_guard lock(rootMutex);
    rootOverride() = root;
}

} // namespace usb
