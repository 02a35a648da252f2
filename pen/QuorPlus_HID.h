#pragma once
// The pen receiver: finding and opening its HID collections, its two command forms, and the
// parsing of its raw-input reports into pen, mouse, button and vote events.
//
// Open sequence: CloseHidDevicesEX and ReleaseHIDDevicesHolder on the previous array,
// FindAllHidDevices, GetDeviceHandel (0x60, 0xFF04) and (0x70, 0xFF05) (no receiver when
// either fails), RegisterHid for both, SetInputDeviceIndex (0x60, 0xFF04),
// SetOutputDeviceIndex (0x70, 0xFF05), SetBufferSize (8), RegisterInput, HIDGetProductVersion.
//
// Results are 1 or true for success, 0 for failure. Commands block: at least 200 ms for a
// classic command, up to about 600 ms for a single-receiver one. No locks: one thread at a
// time per object. The object talks to the HID services current when it was made.

#include "pen/PenSlot.h"
#include "pen/ReceiverEventKind.h"
#include "pen/SingleDongleCommand.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/HidTypes.h"

#include <QString>
#include <map>
#include <memory>

struct HID_DEVICE;

class QuorPlus_HID {
public:
    static constexpr int kMaxReportLength = 8;
    static constexpr int kPenSlotCount = 7;

    QuorPlus_HID();
    virtual ~QuorPlus_HID();
    QuorPlus_HID(const QuorPlus_HID&) = delete;
    QuorPlus_HID& operator=(const QuorPlus_HID&) = delete;

    // Receiver devices.

    // Opens every present HID collection into a new array, which the caller closes with
    // CloseHidDevicesEX and frees with ReleaseHIDDevicesHolder. The object remembers it for
    // the searches below until it is released.
    int FindAllHidDevices(HID_DEVICE** devices, ULONG* count);
    void CloseHidDevicesEX(HID_DEVICE* devices, ULONG count);
    void CloseHidDeviceEX(HID_DEVICE* device);
    void ReleaseHIDDevicesHolder(HID_DEVICE* devices);

    int GetDeviceHandel(hid::USAGE usage, hid::USAGE usagePage, HID_DEVICE** device);
    int GetDeviceIndex(hid::USAGE usage, hid::USAGE usagePage);
    // Choosing an input collection forgets the product version.
    void SetInputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage);
    void SetInputDeviceIndex(HID_DEVICE* device);
    void SetInputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage, HID_DEVICE* device);
    void SetOutputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage);
    void SetOutputDeviceIndex(HID_DEVICE* device);
    void SetOutputDeviceIndex(hid::USAGE usage, hid::USAGE usagePage, HID_DEVICE* device);
    void SetPenMouse(hid::USAGE usage, hid::USAGE usagePage);
    void SetPenMouse(hid::USAGE usage, hid::USAGE usagePage, HID_DEVICE* device);

    // Report length, report id included; 1 to 8 (the programs pass 8), others are ignored.
    void SetBufferSize(int length);
    int SendOutputData(HID_DEVICE* device, hid::HIDP_DATA* items);
    int GetInputData(HID_DEVICE* device, BYTE* buffer, BYTE reportId);

    // The window hears when the device's interface is removed.
    int RegisterHid(hid::RawInputWindow* window, HID_DEVICE* device);
    // Raw input of the pen collections (0xFF03/0x50, 0xFF04/0x80) goes to the window, also
    // while it is in the background.
    void RegisterInput(hid::RawInputWindow* window);
    void RegisterInput(hid::RAWINPUTDEVICE* device, UINT count);
    // The open sequence's registration of the two collections GetDeviceHandel found: RegisterHid
    // for both, the input and output indices, the report length 8 and RegisterInput.
    void RegisterReceiver(hid::RawInputWindow* window, HID_DEVICE* input, HID_DEVICE* output);

    // Classic command set: command bytes as output report items, reply in input report 3.
    // Results are written whether or not the reply passed its check.

    int HIDEcho(BYTE* data, BYTE* out);
    int HIDEcho(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* data, BYTE* result);
    int HIDCommand(BYTE* command, BYTE* out);
    int HIDVersionNumber(BYTE* a, BYTE* b);
    int HIDVersionNumber(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* a, BYTE* b);
    int HIDBindingRequest(BYTE pen, BYTE* out);
    int HIDBindingRequest(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result);
    int HIDQueryStatus(BYTE* a, BYTE* b);
    int HIDQueryStatus(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* a, BYTE* b);
    int HIDRemoveBoundDevice(BYTE pen, BYTE* out);
    int HIDRemoveBoundDevice(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result);
    int HIDGetEntryNUMInTable(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE* count);
    int HIDEmurateEntry(
        HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE index, BYTE* oneByte, DWORD* value);
    int HIDSetNameLength(BYTE pen, BYTE length, BYTE* out);
    int HIDSetNameLength(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE length, BYTE* result);
    int HIDSetNameString(BYTE pen, int offset, const QString& name, BYTE* out);
    int HIDSetNameString(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, int offset,
        const QString& name, BYTE* result);
    int HIDGetNameLength(BYTE pen, BYTE* out);
    int HIDGetNameLength(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, BYTE* result);
    // Writes into the existing characters of name from offset on; it is never lengthened.
    int HIDGetNameString(BYTE pen, int offset, BYTE* count, QString& name);
    int HIDGetNameString(
        HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, BYTE pen, int offset, BYTE* count, QString& name);
    int HIDVersionofDongle(BYTE* a, BYTE* b, BYTE* c);
    // Only sends; the pen's answer arrives as an event.
    void HIDSendPenEcho(BYTE pen, BYTE* data);
    int HIDSetMouseSpeed(BYTE pen, BYTE speed, BYTE ySpeed);
    int HIDSetMouseSpeed(BYTE pen, BYTE speed);
    int HIDGetMouseSpeed(BYTE pen, BYTE* speed);
    int HIDVotingControl(BYTE pen, BYTE mode, BYTE value);
    int HIDVersionofPen(BYTE pen);
    int HIDStartVoting();
    int HIDResettoStandby();
    // A state 0 to 3; 3 when the reply is not the group answer, 0 on the second model.
    BYTE HIDSetGroupVotingControl(BYTE a, BYTE b, BYTE c, BYTE d);

    // Single-receiver command form.

    // 1 for the first receiver model, 2 for the second; asked once per input collection.
    int HIDGetProductVersion();
    int HIDGetEntryNUMInTable(BYTE* count);
    int HIDEmurateEntry(BYTE index, BYTE* oneByte, DWORD* value);
    // Levels 0 and 1 only.
    int HIDStelkSetLaserLevel(BYTE pen, BYTE level);
    int HIDStelkPauseMouse(BYTE pen);
    int HIDStelkResumeMouse(BYTE pen);
    int HIDStelkRequestPenStatus(BYTE pen);
    int HIDStelkStartRollcall();
    int HIDStelkEndRollcall();
    int HIDStelkSetPenLED(BYTE pen, BYTE a, BYTE b);
    int HIDStelkReleasePenLEDSetting(BYTE pen);
    // info: 13 bytes, sent as three groups of four and a final byte.
    int HIDStelkSetVotingInfo(BYTE pen, BYTE upperValue, BYTE lowerValue, const BYTE* info);
    int HIDStelkStartVoting(BYTE pen);
    int HIDStelkStopVoting(BYTE pen);
    int HIDEnableHighSpeedMode(BYTE pen, BYTE value);
    int HIDDisableHighSpeedMode(BYTE pen);
    int HIDStelkEnableCustomTPenButton(BOOL on);

    // Reports, pen slots and pointer injection.

    // Parses one raw-input packet; motion of the pen in slot 0 moves the system pointer.
    ReceiverEventKind GetHIDData(hid::HRAWINPUT input);
    // Copies the whole packet; its size when it fits in bufferSize bytes, else 0.
    UINT GetHIDData(hid::HRAWINPUT input, BYTE* buffer, UINT bufferSize);

    // The pen arguments are ignored: the values are those of the last report that had them.
    void GetHIDXYData(BYTE pen, signed char* dx, signed char* dy) const;
    void GetCurrentPenID(BYTE* pen) const;
    void GetHIDButtonStatus(BYTE pen, BYTE* buttons) const;
    void GetHIDBatteryStatus(BYTE pen, BYTE* battery) const;
    void GetHIDCurrentPenStatus(BYTE* status) const;
    void GetStelkVotingModuleStatus(BYTE pen, BYTE* status) const;
    void GetStelkRollCallStatus(BYTE pen, BYTE* status) const;
    void GetPenEcho(BYTE pen, BYTE* a, BYTE* b, BYTE* c) const;
    int GetHIDPenMouseMode(BYTE pen) const;
    BYTE GetHIDPenMouseSpeed(BYTE pen) const;
    BYTE GetHIDPenYMouseSpeed(BYTE pen) const;
    BYTE GetHIDPenClickedButton(BYTE pen) const;
    BYTE GetHIDStelkButtonEvent(BYTE pen) const;
    BYTE GetHIDPenTailButtonIsPressed(BYTE pen) const;
    void GetHIDPenVersion(BYTE* a, BYTE* b, BYTE* c) const;
    void GetHIDVotingMode(BYTE pen, BYTE* mode) const;
    void GetHIDVotingNumber(BYTE pen, BYTE* number) const;
    void GetHIDStelkVotingID(BYTE pen, BYTE* id) const;
    void GetHIDStelkVotingQType(BYTE pen, BYTE* type) const;

    // Action 1 switches the pen's mouse function on, 2 off; never for the slot-0 pen.
    int HIDEnabledisableMouse(BYTE pen, BYTE action, BYTE speed);
    int HIDEnableStudentTeacher(BYTE pen, BYTE speed);
    int HIDDisableStudentTeacher();
    int HIDStartToCalibrate(BYTE pen);
    int HIDEndCalibrationAndStartCompensation(BYTE pen, int minimumDistance);

    // Slot 0 to 6, null for any other index.
    const PenSlot* GetPenSlot(int index) const;

private:
    // Device layer.
    HID_DEVICE* FindCollection(hid::USAGE usage, hid::USAGE usagePage);
    bool InRecordedArray(const HID_DEVICE* device, DWORD* index) const;
    bool ReadyForCommands() const;
    void ForgetDevicesOf(const HID_DEVICE* array, ULONG size);

    // Classic form: command bytes 0 to L-2 out, the reply report into m_ReplyBuffer.
    // command: the values of command bytes 0 to 6 (a name character may exceed a byte).
    bool ClassicExchange(HID_DEVICE* in, HID_DEVICE* out, BYTE reportId, const ULONG* command);
    bool ClassicExchange(const ULONG* command);
    bool RefusedOnSecondModel();

    // Single-receiver form.
    int _SingleDongleCmdRun(const SingleDongleCommand& command, BYTE* reply, int matchLength);
    int _SendCmd(const SingleDongleCommand& command);
    int RunSingle(const SingleDongleCommand& command, int matchLength = 8);

    // Reports.
    const BYTE* ReadReport(hid::HRAWINPUT input, UINT* length);
    ReceiverEventKind ParseEvent(const BYTE* report);
    ReceiverEventKind ParseMotion(const BYTE* report);
    void ParseVotingAnswer(BYTE a, BYTE b);
    void MouseModeBookkeeping(BYTE pen, BYTE mode);
    void InjectMouse(PenSlot& slot, BYTE buttons, signed char dx, signed char dy);
    int FindPenSlot(BYTE pen) const;
    int FindFreeSlot() const;
    void ReturnSlotZeroToTeacher();

    DWORD m_OutputDeviceIndex = 0;
    DWORD m_InputDeviceIndex = 0;
    int m_ReportLength = 0;

    signed char m_dx = 0;
    signed char m_dy = 0;
    BYTE m_PenID = 0;
    BYTE m_PenStatus = 0;
    BYTE m_Battery = 0;
    BYTE m_VotingModuleStatus = 0;
    BYTE m_RollCallStatus = 0;
    BYTE m_Echo[3] = {0, 0, 0};
    BYTE m_MouseMode = 0;
    BYTE m_MouseSpeed = 0;
    BYTE m_YMouseSpeed = 0;
    BYTE m_ClickedButton = 0;
    BYTE m_StelkButtonEvent = 0;
    BYTE m_TailButton = 0;
    BYTE m_PenVersion[3] = {0, 0, 0};
    BYTE m_VotingMode = 0;
    BYTE m_VotingNumber = 0;
    BYTE m_StelkVotingID = 0;
    BYTE m_StelkVotingQType = 0;
    BYTE m_ButtonStatus = 0;

    // Always kMaxReportLength bytes, so that a shorter report length never lets a command
    // read past it.
    std::unique_ptr<BYTE[]> m_ReplyBuffer;
    DWORD m_DeviceCount = 0;
    HID_DEVICE* m_DeviceArray = nullptr;
    HID_DEVICE* m_pInputDevice = nullptr;
    HID_DEVICE* m_pOutputDevice = nullptr;
    HID_DEVICE* m_pScanPosition = nullptr;
    HID_DEVICE* m_pPenMouseDevice = nullptr;
    // Arrays handed out and not yet released, with their sizes.
    std::map<const HID_DEVICE*, ULONG> m_HandedOut;
    std::unique_ptr<hid::HIDP_DATA[]> m_DataItems;
    int m_ProductVersion = -1;
    PenSlot m_PenSlots[kPenSlotCount];

    hid::HidServices m_Hid;
    BYTE m_Packet[hid::RAWINPUT_MAX_PACKET] = {};
};
