#pragma once
// A small camera function driver for the tests of the USB layer: at start it reads the
// device and configuration descriptors through URBs, selects the configuration with the
// first alternate setting of each interface and asks the camera its model; then a test has
// it read frames, either over the bulk frame pipe (a header read, then the payload it
// announces) or from the isochronous pipe of an alternate setting (two transfers of 64
// packets in flight, the first at the current frame + 10, each sent again as soon as
// possible once its packets are taken), as the camera drivers do.

#include "platform/usbd/Urb.h"
#include "platform/wdm/Device.h"

#include <vector>

namespace usbdtest {

struct CameraDriverExtension {
    PDEVICE_OBJECT self;
    PDEVICE_OBJECT lower;
    USB_DEVICE_DESCRIPTOR device;
    PUSB_CONFIGURATION_DESCRIPTOR configuration; // pool
    USBD_CONFIGURATION_HANDLE configurationHandle;
    PUSBD_INTERFACE_INFORMATION interface; // pool copy of the interface in force
    UCHAR modelCode; // byte 1 of the reply to inquiry "1"
};

PDRIVER_OBJECT LoadCameraTestDriver();
CameraDriverExtension& CameraDriverOf(PDEVICE_OBJECT physicalDevice);

// Starts the camera's stream, reads `count` frames (their payloads) and stops it.
NTSTATUS ReadBulkFrames(CameraDriverExtension& camera, int count, std::vector<std::vector<UCHAR>>& frames);
// Selects the alternate setting, reads `count` whole pictures and selects setting 0 again.
NTSTATUS ReadIsochronousFrames(CameraDriverExtension& camera, UCHAR alternateSetting, int count,
    std::vector<std::vector<UCHAR>>& frames);

} // namespace usbdtest
