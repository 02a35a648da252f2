#pragma once
// USB vendor and product ids of the maker's cameras. The command-channel cameras are driven
// over the maker's own vendor requests; the two UVC kinds speak standard UVC plus an
// extension unit each.

#include <cstdint>

namespace usb {

inline constexpr uint16_t kMakerVendorId = 0x2C3A;

inline constexpr uint16_t kChannelCameraProductIds[2] = {0x0101, 0x0102};
inline constexpr uint16_t kUvcKind1ProductId = 0x0201;
inline constexpr uint16_t kUvcKind2ProductId = 0x0202;

// 1 or 2 for the maker's UVC kinds, 0 for any other device.
int makerUvcKind(uint16_t vendorId, uint16_t productId);
bool isChannelCamera(uint16_t vendorId, uint16_t productId);

} // namespace usb
