#pragma once
// Value types of the HID layer, shaped after the Win32 HID and raw-input records that the
// pen receiver code is written against.

#include "platform/base/WinTypes.h"

#include <cstddef>

namespace hid {

class RawInputWindow;

using USAGE = WORD;

enum class ReportKind { Input, Output, Feature };

// What one top-level collection offers, taken from its report descriptor. Byte lengths count
// the report id byte, as the Win32 ones do, even when the device numbers no reports.
struct HIDP_CAPS {
    USAGE Usage = 0;
    USAGE UsagePage = 0;
    WORD InputReportByteLength = 0;
    WORD OutputReportByteLength = 0;
    WORD FeatureReportByteLength = 0;
    WORD NumberInputDataIndices = 0;
    WORD NumberOutputDataIndices = 0;
    WORD NumberFeatureDataIndices = 0;
};

struct HIDD_ATTRIBUTES {
    ULONG Size = sizeof(HIDD_ATTRIBUTES);
    WORD VendorID = 0;
    WORD ProductID = 0;
    WORD VersionNumber = 0;
};

// One value of a report addressed by its data index (see HidCollection::SetData).
struct HIDP_DATA {
    WORD DataIndex = 0;
    ULONG RawValue = 0;
};

// Raw-input handles name a packet kept by the raw-input hub; 0 is never a packet.
using HRAWINPUT = DWORD;

inline constexpr DWORD RIDEV_REMOVE = 0x00000001;
inline constexpr DWORD RIDEV_INPUTSINK = 0x00000100;

struct RAWINPUTDEVICE {
    USAGE usUsagePage = 0;
    USAGE usUsage = 0;
    DWORD dwFlags = 0;
    RawInputWindow* hwndTarget = nullptr;
};

// Layout of a raw-input packet as GetRawInputData writes it: a 16-byte header (type, total
// size, device, wParam), then the HID block (size of one report, number of reports), then the
// report bytes. All fields little-endian 32-bit.
inline constexpr DWORD RIM_TYPEHID = 2;
inline constexpr UINT RAWINPUT_HEADER_SIZE = 16;
inline constexpr UINT RAWINPUT_HID_OFFSET = 16;
inline constexpr UINT RAWINPUT_REPORT_OFFSET = 24;
inline constexpr UINT RAWINPUT_MAX_PACKET = 1000;

// Mouse input to inject, as SendInput takes it for a mouse.
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;

struct MOUSEINPUT {
    LONG dx = 0;
    LONG dy = 0;
    DWORD mouseData = 0;
    DWORD dwFlags = 0;
    DWORD time = 0;
    uint64_t dwExtraInfo = 0;
    friend bool operator==(const MOUSEINPUT&, const MOUSEINPUT&) = default;
};

} // namespace hid
