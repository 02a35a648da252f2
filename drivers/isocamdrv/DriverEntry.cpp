// The entry the driver host looks up in the isochronous camera driver's library.

#include "drivers/isocamdrv/IsoMinidriver.h"

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    return isocam::IsoCamDriverEntry(driver, registryPath);
}
