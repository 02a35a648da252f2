/*
 * Builds a throwaway device tree on disk that code reading sysfs can be pointed at through Root().
 * The two node-adding methods choose a device folder, then share one helper that writes the node's
 * attributes and links it into the class folder. Descriptors go into a USB device folder that must
 * exist already, so the node for that port is added first. The tree lives exactly as long as the
 * object.
 */
#pragma once
// A sysfs tree in a temporary folder, laid out as the kernel lays out video4linux devices
// on USB: class/video4linux/videoN -> devices/.../<usb device>/<interface>/video4linux/videoN.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class FakeSysfs {
public:
    FakeSysfs()
    {
        // The process id keeps parallel test processes apart, the counter keeps objects within one
        // process apart.
        root_ = std::filesystem::temp_directory_path()
            / ("fake-sysfs-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root_ / "class" / "video4linux");
    }
    // remove_all deletes symbolic links without following them, so the "device" links that point
    // back up the tree do no harm.
    ~FakeSysfs() { std::filesystem::remove_all(root_); }
    // A copy would share the folder, and the first destructor to run would delete it under the
    // other.
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // A node of a USB camera (port names the USB device folder).
    void AddUsbNode(int number, const std::string& name, const std::string& port, uint16_t vendor,
        uint16_t product, const std::string& productText, int index = 0)
    {
        const auto usbDevice = root_ / "devices" / "pci0000:00" / "usb1" / port;
        std::filesystem::create_directories(usbDevice);
        Write(usbDevice / "idVendor", Hex(vendor));
        Write(usbDevice / "idProduct", Hex(product));
        Write(usbDevice / "product", productText);
        // Port "1-2" gives the interface folder "1-2/1-2:1.0", one level below idVendor and
        // idProduct. Calling again with the same port and another number adds a second node to the
        // same camera.
        AddNodeUnder(usbDevice / (port + ":1.0"), number, name, index);
    }

    // The raw descriptors of the USB device at that port.
    void WriteDescriptors(const std::string& port, const std::vector<uint8_t>& bytes)
    {
        // An ofstream creates no folders, so nothing is written unless AddUsbNode made this port's
        // folder before.
        std::ofstream(root_ / "devices" / "pci0000:00" / "usb1" / port / "descriptors", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A node of a device that is not on USB.
    void AddPlatformNode(int number, const std::string& name)
    {
        AddNodeUnder(root_ / "devices" / "platform" / ("vivid." + std::to_string(number)), number, name, 0);
    }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }

    static std::string Hex(uint16_t v)
    {
        // Four lower-case digits with leading zeros: 0x46d becomes "046d".
        char text[8];
        std::snprintf(text, sizeof text, "%04x", v);
        return text;
    }

    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream(file) << text << "\n";
    }

    void AddNodeUnder(const std::filesystem::path& parent, int number, const std::string& name, int index)
    {
        const std::string video = "video" + std::to_string(number);
        const auto nodeDir = parent / "video4linux" / video;
        std::filesystem::create_directories(nodeDir);
        Write(nodeDir / "name", name);
        Write(nodeDir / "index", std::to_string(index));
        std::filesystem::create_directory_symlink(parent, nodeDir / "device");
        // Throws when the link exists, so each node number can be used once per tree.
        std::filesystem::create_directory_symlink(nodeDir, root_ / "class" / "video4linux" / video);
    }

    std::filesystem::path root_;
};
