#pragma once
// One opened HID collection, an entry of the array FindAllHidDevices makes.
//
// The collection handle carries the report layout (what Win32 keeps as preparsed data). The
// per-report buffers and data descriptors are not built: nothing in the suite reads them.

#include "platform/hid/HidCollection.h"
#include "platform/hid/HidTypes.h"

#include <memory>
#include <string>

struct HID_DEVICE {
    // The interface path (the hidraw node) in 8-bit characters.
    std::string DevicePath;
    // Null when not open.
    std::unique_ptr<hid::HidCollection> HidDevice;
    // Collections are opened for queries only: all four stay FALSE.
    BOOL OpenedForRead = FALSE;
    BOOL OpenedForWrite = FALSE;
    BOOL OpenedOverlapped = FALSE;
    BOOL OpenedExclusive = FALSE;
    hid::HIDP_CAPS Caps;
    hid::HIDD_ATTRIBUTES Attributes;
};
