// The entry the driver host looks up in the bulk camera driver's library.

#include "drivers/bulkcamdrv/minidriver/Minidriver.h"

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    return bulkcam::BulkCamDriverEntry(driver, registryPath);
}
