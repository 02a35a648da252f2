#pragma once
// The registry as a driver reaches it: the keys of its device, opened from the physical
// device object, with subkeys created one level at a time and values read and written.
// Each device's keys are kept in one file named after the device's instance id
// (PnpManager.h) in the model's registry folder (KernelOptions), read at every call and
// rewritten whole at every change, so what one model instance wrote the next finds.
// Every call runs at PASSIVE_LEVEL; access masks, title indexes, classes and create options
// are accepted for the calls' shape.
//
// - IoOpenDeviceRegistryKey: the device's driver key (PLUGPLAY_REGKEY_DRIVER) or hardware
//   key (PLUGPLAY_REGKEY_DEVICE), created when missing. STATUS_INVALID_DEVICE_REQUEST for a
//   device object without an instance id (only the bus's physical device objects have one).
// - ZwCreateKey: ObjectName below RootDirectory (a key handle; names without a root are not
//   offered: STATUS_INVALID_PARAMETER). A name of several levels ("a\b") needs every level
//   above the last to exist, else STATUS_OBJECT_NAME_NOT_FOUND.
// - ZwQueryValueKey, KeyValuePartialInformation only: STATUS_OBJECT_NAME_NOT_FOUND for a
//   missing value; a buffer shorter than the fixed part gives STATUS_BUFFER_TOO_SMALL, one
//   shorter than the whole gives STATUS_BUFFER_OVERFLOW with the fixed part filled; the
//   needed length goes to resultLength either way.
// - ZwSetValueKey stores the type and bytes as given.
// Handles are closed with ZwClose.

#include "platform/settings/Registry.h"
#include "platform/settings/RegistryHive.h"
#include "platform/wdm/Device.h"

inline constexpr ULONG PLUGPLAY_REGKEY_DEVICE = 1;
inline constexpr ULONG PLUGPLAY_REGKEY_DRIVER = 2;

enum KEY_VALUE_INFORMATION_CLASS {
    KeyValueBasicInformation = 0,
    KeyValueFullInformation = 1,
    KeyValuePartialInformation = 2,
};

struct KEY_VALUE_PARTIAL_INFORMATION {
    ULONG TitleIndex;
    ULONG Type;
    ULONG DataLength;
    UCHAR Data[1];
};

NTSTATUS IoOpenDeviceRegistryKey(
    PDEVICE_OBJECT deviceObject, ULONG devInstKeyType, ACCESS_MASK desiredAccess, HANDLE* devInstRegKey);
NTSTATUS ZwCreateKey(HANDLE* keyHandle, ACCESS_MASK desiredAccess, POBJECT_ATTRIBUTES objectAttributes,
    ULONG titleIndex, PUNICODE_STRING keyClass, ULONG createOptions, ULONG* disposition);
NTSTATUS ZwQueryValueKey(HANDLE keyHandle, PUNICODE_STRING valueName,
    KEY_VALUE_INFORMATION_CLASS keyValueInformationClass, PVOID keyValueInformation, ULONG length,
    ULONG* resultLength);
NTSTATUS ZwSetValueKey(
    HANDLE keyHandle, PUNICODE_STRING valueName, ULONG titleIndex, ULONG type, PVOID data, ULONG dataSize);
