// A camera's USB descriptors come from the device, so the walk must take any bytes.

#include "platform/capture/CameraProperty.h"
#include "platform/capture/UvcDescriptors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    capture::findExtensionUnit(data, size, capture::kCameraCommandPropertySet);
    return 0;
}
