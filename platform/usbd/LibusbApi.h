#pragma once
// The libusb-1.0 calls the libusb backend (LibusbUsbDevice.h) makes, behind an interface of
// ours so that tests can put a recording fake in their place; the program uses SystemLibusb,
// which calls libusb itself. The fill helpers of libusb.h (libusb_fill_..._transfer) only set
// fields of a transfer and are used directly.

#include <memory>
#include <sys/time.h>
#include <sys/types.h>

struct libusb_context;
struct libusb_device;
struct libusb_device_descriptor;
struct libusb_config_descriptor;
struct libusb_device_handle;
struct libusb_transfer;

namespace usbd {

class LibusbApi {
public:
    virtual ~LibusbApi() = default;

    virtual int init(libusb_context** context) = 0;
    virtual void exit(libusb_context* context) = 0;
    virtual ssize_t getDeviceList(libusb_context* context, libusb_device*** list) = 0;
    virtual void freeDeviceList(libusb_device** list, int unreference) = 0;
    virtual int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
    virtual int getConfigDescriptorByValue(
        libusb_device* device, uint8_t configurationValue, libusb_config_descriptor** configuration)
        = 0;
    virtual void freeConfigDescriptor(libusb_config_descriptor* configuration) = 0;
    virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
    virtual void close(libusb_device_handle* handle) = 0;
    virtual libusb_device* getDevice(libusb_device_handle* handle) = 0;
    virtual int setAutoDetachKernelDriver(libusb_device_handle* handle, int enable) = 0;
    // -1 unconfigures the device.
    virtual int setConfiguration(libusb_device_handle* handle, int configuration) = 0;
    virtual int claimInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int releaseInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int setInterfaceAltSetting(
        libusb_device_handle* handle, int interfaceNumber, int alternateSetting)
        = 0;
    virtual int clearHalt(libusb_device_handle* handle, unsigned char endpoint) = 0;
    virtual int resetDevice(libusb_device_handle* handle) = 0;
    virtual libusb_transfer* allocTransfer(int isoPackets) = 0;
    virtual void freeTransfer(libusb_transfer* transfer) = 0;
    virtual int submitTransfer(libusb_transfer* transfer) = 0;
    virtual int cancelTransfer(libusb_transfer* transfer) = 0;
    // Runs the callbacks of the transfers that ended, waiting up to the time-out for one.
    virtual int handleEventsTimeout(libusb_context* context, timeval* timeout) = 0;
    // Wakes a thread waiting in handleEventsTimeout.
    virtual void interruptEventHandler(libusb_context* context) = 0;
};

// libusb itself.
std::unique_ptr<LibusbApi> SystemLibusb();

} // namespace usbd
