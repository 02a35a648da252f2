/*
 * Sorts a USB device by vendor and product id, testing the vendor first because another vendor may
 * use the same product id for an unrelated device.
 */
#include "platform/usb/MakerIds.h"

namespace usb {

int makerUvcKind(uint16_t vendorId, uint16_t productId)
{
    if (vendorId != kMakerVendorId)
        return 0;
    if (productId == kUvcKind1ProductId)
        return 1;
    if (productId == kUvcKind2ProductId)
        return 2;
    return 0;
}

bool isChannelCamera(uint16_t vendorId, uint16_t productId)
{
    if (vendorId != kMakerVendorId)
        return false;
    for (uint16_t id : kChannelCameraProductIds) {
        if (id == productId)
            return true;
    }
    return false;
}

} // namespace usb
