/*
 * Answers the property requests that reach the camera's device and keeps its picture values in the
 * registry. DevicePropertyDispatch picks a handler by the property set's GUID; the handler checks
 * the buffer, works on the CameraContext or sends the camera a vendor command, and reports a
 * status and byte count that the dispatcher puts into the SRB. The tables near the top advertise
 * the same sets. The picture values in camera.procAmp are shared by the proc-amp handler and the
 * load and save routines, so propertyMutex guards them, while the kept still has a mutex of its
 * own.
 */
#include "drivers/bulkcamdrv/minidriver/Properties.h"

#include "drivers/bulkcamdrv/minidriver/Minidriver.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/DeviceRegistry.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Thread.h"

#include <algorithm>
#include <cstring>

namespace bulkcam {

namespace {

constexpr ULONG kBlock = sizeof(CameraCommandBlock);
constexpr size_t kCommandAt = offsetof(CameraCommandBlock, Command);
constexpr size_t kReplyAt = offsetof(CameraCommandBlock, Data);
// Length asked for in an inquiry or descriptor read; the reply goes into the block's Data,
// directly after the 4-byte command.
constexpr ULONG kReplyBytes = 64;
// Still layout of the same block: the size takes the command's place at 24, the error flag follows
// at 28 and the picture starts at 32.
constexpr ULONG kStillFlagAt = 28, kStillImageAt = 32;
// Intervals in units of 100 ns, so 333333 is about 30 frames a second, 416666 about 24 and 625000
// is 16.
constexpr LONGLONG kFrameIntervals[4] = {416666, 625000, 416666, 333333}; // the bandwidth rows
// 25 frames a second, before the width scaling; reported as the maximum while the bandwidth is not
// reduced.
constexpr LONGLONG kMaxAvailableInterval = 400000;
constexpr ULONG kModeFlags = KS_VideoControlFlag_ExternalTriggerEnable | KS_VideoControlFlag_Trigger;

// ---- the sets the stream descriptor offers

constexpr KSPROPERTY_ITEM item(
    ULONG id, bool get, bool set, ULONG minProperty, ULONG minData, const KSPROPERTY_VALUES* values = nullptr)
{
    // A stream class minidriver fills in the supported flags where other drivers would put handler
    // pointers, as its requests arrive as SRBs. Zeroing the entry first leaves the relations and
    // serialized size empty.
    KSPROPERTY_ITEM entry{};
    entry.PropertyId = id;
    entry.GetSupported = get;
    entry.MinProperty = minProperty;
    entry.MinData = minData;
    entry.SetSupported = set;
    entry.Values = values;
    return entry;
}

// The order matters: kFourCommandPropertySets offers just the first four entries, so an entry put
// in among them changes what that table advertises.
const KSPROPERTY_ITEM kCommandItems[] = {
    item(KSPROPERTY_CUSTOM_COMMAND, true, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_INQUIRY, true, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_REPLY, true, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_COMMAND_STAT, true, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_DESCRIPTOR, true, false, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_VIDEO_MODE, false, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_STRICT_SIZE, false, true, kBlock, kBlock),
    item(KSPROPERTY_CUSTOM_STILL_IMAGE, true, false, kBlock, kStillBlockSize),
};

// The proc-amp values as advertised: stepping 11 over the range, and the default.
struct Advertised {
    KSPROPERTY_STEPPING_LONG stepping;
    LONG defaultValue;
    KSPROPERTY_MEMBERSLIST members[2];
    KSPROPERTY_VALUES values;
};

// Fills one entry in place. The members list points back into the same object, so an Advertised
// must stay where it was filled; a copy would still refer to the first one's stepping and default.
void advertise(LONG maximum, LONG defaultValue, Advertised& a)
{
    // Step 11 from 0 to the maximum. The step is only advertised: procAmpSet takes every whole
    // value within the range.
    a.stepping = {11, 0, {0, maximum}};
    a.defaultValue = defaultValue;
    a.members[0] = {{KSPROPERTY_MEMBER_STEPPEDRANGES, sizeof(a.stepping), 1, 0}, &a.stepping};
    a.members[1] = {{KSPROPERTY_MEMBER_VALUES, sizeof(a.defaultValue), 1, KSPROPERTY_MEMBER_FLAG_DEFAULT},
        &a.defaultValue};
    a.values = {{KSPROPTYPESETID_General, VT_I4, 0}, 2, a.members};
}

Advertised gAdvertised[PictureValueCount];
// Runs the filling as a dynamic initialiser, before which the entries are all zero. kProcAmpItems
// needs just their addresses, so it doesn't depend on this having run first.
const bool gAdvertisedReady = [] {
    for (int v = 0; v < PictureValueCount; ++v)
        advertise(kPictureMaxima[v], kPictureDefaults[v], gAdvertised[v]);
    return true;
}();

// The proc-amp ids in the set's order, and the context's value each one is.
constexpr struct {
    ULONG id;
    PictureValue value;
} kProcAmp[] = {
    {KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS, Brightness},
    {KSPROPERTY_VIDEOPROCAMP_SHARPNESS, Sharpness},
    {KSPROPERTY_VIDEOPROCAMP_SATURATION, Saturation},
    {KSPROPERTY_VIDEOPROCAMP_CONTRAST, Contrast},
    {KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, WhiteBalance},
};

constexpr ULONG kProcAmpSize = sizeof(KSPROPERTY_VIDEOPROCAMP_S);
const KSPROPERTY_ITEM kProcAmpItems[] = {
    item(KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS, true, true, kProcAmpSize, kProcAmpSize,
        &gAdvertised[Brightness].values),
    item(KSPROPERTY_VIDEOPROCAMP_SHARPNESS, true, true, kProcAmpSize, kProcAmpSize,
        &gAdvertised[Sharpness].values),
    item(KSPROPERTY_VIDEOPROCAMP_SATURATION, true, true, kProcAmpSize, kProcAmpSize,
        &gAdvertised[Saturation].values),
    item(KSPROPERTY_VIDEOPROCAMP_CONTRAST, true, true, kProcAmpSize, kProcAmpSize,
        &gAdvertised[Contrast].values),
    item(KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, true, true, kProcAmpSize, kProcAmpSize,
        &gAdvertised[WhiteBalance].values),
};

const KSPROPERTY_ITEM kVideoControlItems[] = {
    item(KSPROPERTY_VIDEOCONTROL_CAPS, true, false, sizeof(KSPROPERTY_VIDEOCONTROL_CAPS_S),
        sizeof(KSPROPERTY_VIDEOCONTROL_CAPS_S)),
    item(KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE, true, false,
        sizeof(KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S),
        sizeof(KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S)),
    // Its data is asked for its size first.
    item(KSPROPERTY_VIDEOCONTROL_FRAME_RATES, true, false, sizeof(KSPROPERTY_VIDEOCONTROL_FRAME_RATES_S), 0),
    item(KSPROPERTY_VIDEOCONTROL_MODE, true, true, sizeof(KSPROPERTY_VIDEOCONTROL_MODE_S),
        sizeof(KSPROPERTY_VIDEOCONTROL_MODE_S)),
};

template <typename T, size_t N> constexpr ULONG countOf(const T (&)[N])
{
    return ULONG(N);
}

// ---- helpers

ULONG u32At(const UCHAR* bytes)
{
    ULONG value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// k of the frame rates: 3/4 for 160 pixels wide, 3 for 320, else 1.
LONGLONG scaled(LONGLONG interval, LONG width)
{
    // Integer arithmetic that drops the fraction: 416666 becomes 312499 at width 160 and 1249998
    // at width 320, and stays 416666 at 640.
    return width == 160 ? interval * 3 / 4 : width == 320 ? interval * 3 : interval;
}

// ---- the camera command set

// An inquiry or descriptor read for the pending inquiry: the inquiry at 24, the reply at 28.
NTSTATUS askCamera(CameraContext& camera, UCHAR request, UCHAR* block)
{
    // The low half goes out as the request's value and the high half as its index: code 0x00020005
    // is sent as value 5, index 2. The code stays stored afterwards, so a repeated read asks the
    // same thing again.
    const ULONG inquiry = camera.inquiryCode;
    std::memcpy(block + kCommandAt, &inquiry, sizeof(inquiry));
    ULONG length = kReplyBytes;
    return SendVendorCommand(
        &camera, request, USHORT(inquiry & 0xFFFF), USHORT(inquiry >> 16), block + kReplyAt, &length, true);
}

// Changes the camera's video mode, pausing a running stream around the change. With index 2 the
// streaming request stops (value 0) or starts (value 1) the stream; with index 8 its value is the
// mode. Called with propertyMutex held.
NTSTATUS chooseVideoMode(CameraContext& camera, USHORT mode)
{
    if (!camera.formatTableSupported)
        return STATUS_NOT_SUPPORTED;
    const bool streaming = camera.streaming != 0;
    if (streaming) {
        // A stop that fails ends the change here, before the mode has been touched.
        const NTSTATUS stopped = SendVendorCommand(&camera, kRequestStreaming, 0, 2, nullptr, nullptr, false);
        if (!NT_SUCCESS(stopped))
            return stopped;
    }
    const NTSTATUS status = SendVendorCommand(&camera, kRequestStreaming, mode, 8, nullptr, nullptr, false);
    // The restart is sent even when the mode was refused, so that a stream that was running
    // doesn't stay stopped. The caller gets the mode request's status, not the restart's.
    if (streaming)
        SendVendorCommand(&camera, kRequestStreaming, 1, 2, nullptr, nullptr, false);
    return status;
}

// The last high-quality still, taken: its size at 24, the error flag at 28, its bytes at 32.
NTSTATUS takeStill(CameraContext& camera, UCHAR* block, ULONG* written)
{
    // Keeps the buffer, size and failure flag consistent with each other while they are read and
    // cleared together.
    LockMutex(camera.stillMutex);
    ULONG size = 0, failed = 0;
    // An oversized still is reported like a failed one, size 0 and flag 1, and never copied. With
    // no still waiting both fields are 0, which is how the reader tells "none yet" from "failed".
    if (camera.stillFailed || camera.stillSize > kStillImageLimit) {
        failed = 1;
    } else if (camera.stillBuffer) {
        size = camera.stillSize;
        std::memcpy(block + kStillImageAt, camera.stillBuffer, size);
    }
    // The still is given up whether or not it was delivered, so each can be read once. The tag has
    // to be the one the buffer was allocated with.
    if (camera.stillBuffer)
        ExFreePoolWithTag(camera.stillBuffer, kFrameBufferTag);
    camera.stillBuffer = nullptr;
    camera.stillSize = 0;
    camera.stillFailed = 0;
    UnlockMutex(camera.stillMutex);
    std::memcpy(block + kCommandAt, &size, sizeof(size));
    std::memcpy(block + kStillFlagAt, &failed, sizeof(failed));
    *written = size + kStillImageAt;
    // A failed still also ends in success; the flag in the block carries the failure. A still of
    // 5000 bytes returns 5032, no still or a failed one just the 32 bytes before the picture.
    return STATUS_SUCCESS;
}

// Handles the camera command set up to lastId, the highest id the caller allows. A successful
// request reports the whole block as written, for a set as well as a get, except the still, which
// reports its own length.
NTSTATUS commandSet(
    CameraContext& camera, ULONG id, bool set, UCHAR* block, ULONG room, ULONG* written, ULONG lastId)
{
    // Noted before the id is checked, so even a refused request counts as use of the set.
    camera.commandSetUsed = 1;
    if (id > lastId)
        return STATUS_NOT_SUPPORTED;
    // Dealt with ahead of the general path because it needs the larger block and takes stillMutex
    // instead of propertyMutex.
    if (id == KSPROPERTY_CUSTOM_STILL_IMAGE && !set) {
        if (!block || room < kStillBlockSize)
            return STATUS_BUFFER_TOO_SMALL;
        return takeStill(camera, block, written);
    }
    if (id < KSPROPERTY_CUSTOM_COMMAND || id > KSPROPERTY_CUSTOM_STRICT_SIZE)
        return STATUS_NOT_SUPPORTED;
    if (!block || room < kBlock)
        return STATUS_BUFFER_TOO_SMALL;
    const UCHAR* command = block + kCommandAt;
    // Stays in force when no branch below fits the id and direction, for example a read of
    // KSPROPERTY_CUSTOM_COMMAND.
    NTSTATUS status = STATUS_NOT_SUPPORTED;
    // Held across the vendor requests too, so property requests reach the camera one at a time and
    // the stop, mode and start of a mode change aren't split by another command.
    LockMutex(camera.propertyMutex);
    if (set && id == KSPROPERTY_CUSTOM_COMMAND) {
        // Two little-endian words: bytes 34 12 05 00 (hex) are sent as value 0x1234, index 5.
        status = SendVendorCommand(&camera, kRequestCommand, USHORT(command[0] | command[1] << 8),
            USHORT(command[2] | command[3] << 8), nullptr, nullptr, false);
    } else if (set && id == KSPROPERTY_CUSTOM_INQUIRY) {
        // Only stores the code. The camera is asked when REPLY or DESCRIPTOR is read, and then for
        // whichever code was stored last.
        camera.inquiryCode = u32At(command);
        status = STATUS_SUCCESS;
    } else if (!set && id == KSPROPERTY_CUSTOM_REPLY) {
        status = askCamera(camera, kRequestInquiry, block);
    } else if (!set && id == KSPROPERTY_CUSTOM_COMMAND_STAT) {
        // Answered from the context's copy of the status, without a request to the camera.
        std::memcpy(block + kReplyAt, camera.statusBlock, sizeof(camera.statusBlock));
        status = STATUS_SUCCESS;
    } else if (!set && id == KSPROPERTY_CUSTOM_DESCRIPTOR) {
        status = askCamera(camera, kRequestDescriptor, block);
    } else if (set && id == KSPROPERTY_CUSTOM_VIDEO_MODE) {
        status = chooseVideoMode(camera, USHORT(command[0] | command[1] << 8));
    } else if (set && id == KSPROPERTY_CUSTOM_STRICT_SIZE) {
        camera.strictSize = u32At(command) != 0;
        status = STATUS_SUCCESS;
    }
    UnlockMutex(camera.propertyMutex);
    *written = NT_SUCCESS(status) ? kBlock : 0;
    return status;
}

// ---- the proc-amp set

NTSTATUS procAmpSet(CameraContext& camera, ULONG id, bool set, UCHAR* data, ULONG room, ULONG* written)
{
    // Ids are looked up rather than used as an index, since kProcAmp's order is not that of the
    // procAmp array.
    const auto found = std::find_if(
        std::begin(kProcAmp), std::end(kProcAmp), [&](const auto& entry) { return entry.id == id; });
    if (found == std::end(kProcAmp))
        return STATUS_NOT_SUPPORTED;
    if (!data || room < kProcAmpSize)
        return STATUS_BUFFER_TOO_SMALL;
    auto& value = *reinterpret_cast<KSPROPERTY_VIDEOPROCAMP_S*>(data);
    const PictureValue which = found->value;
    LockMutex(camera.propertyMutex);
    NTSTATUS status = STATUS_SUCCESS;
    if (set) {
        // The unsigned comparison also turns away negative values: -1 becomes 0xFFFFFFFF, above
        // any maximum. An accepted value is only stored in the context; nothing is sent to the
        // camera here.
        if (ULONG(value.Value) <= ULONG(kPictureMaxima[which]))
            camera.procAmp[which] = value.Value;
        else
            status = STATUS_INVALID_PARAMETER;
    } else {
        // Clears the property header at the front of the structure as well, so the caller gets
        // back just the value and the manual flags.
        std::memset(&value, 0, sizeof(value));
        value.Value = camera.procAmp[which];
        value.Flags = value.Capabilities = KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL;
    }
    UnlockMutex(camera.propertyMutex);
    *written = NT_SUCCESS(status) ? kProcAmpSize : 0;
    return status;
}

// ---- the video control set

NTSTATUS videoControlSet(
    CameraContext& camera, const STREAM_PROPERTY_DESCRIPTOR& request, bool set, ULONG* written)
{
    const ULONG id = request.Property->Id;
    auto* data = static_cast<UCHAR*>(request.PropertyInfo);
    // A missing buffer counts as no room, which lets the size checks below stand in for null
    // checks.
    const ULONG room = data ? request.PropertyOutputSize : 0;
    if (set) {
        if (id != KSPROPERTY_VIDEOCONTROL_MODE)
            return STATUS_NOT_SUPPORTED;
        // A trigger of the still stream is accepted; nothing follows it.
        return STATUS_SUCCESS;
    }
    switch (id) {
    case KSPROPERTY_VIDEOCONTROL_CAPS: {
        if (room < sizeof(KSPROPERTY_VIDEOCONTROL_CAPS_S))
            return STATUS_BUFFER_TOO_SMALL;
        auto& caps = *reinterpret_cast<KSPROPERTY_VIDEOCONTROL_CAPS_S*>(data);
        // The stream index is read from the data buffer, so the caller must fill it in before the
        // get. Only stream 1 has trigger capabilities, while the actual frame rate is given for
        // stream 0 alone.
        if (caps.StreamIndex != 1)
            return STATUS_NOT_SUPPORTED;
        caps.VideoControlCaps = kModeFlags;
        *written = sizeof(caps);
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE: {
        if (room < sizeof(KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S))
            return STATUS_BUFFER_TOO_SMALL;
        auto& rate = *reinterpret_cast<KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE_S*>(data);
        if (rate.StreamIndex != 0 || !camera.streamOpened)
            return STATUS_NOT_SUPPORTED;
        // An index outside the four rows falls back to row 0.
        const LONG row = camera.bandwidthIndex >= 0 && camera.bandwidthIndex < 4 ? camera.bandwidthIndex : 0;
        const LONG width = LONG(camera.streamWidth);
        // Row 1 at width 320 gives 1875000 as the actual interval. The maximum is then 1200000, or
        // 1875000 too when the bandwidth is reduced.
        rate.CurrentActualFrameRate = scaled(kFrameIntervals[row], width);
        rate.CurrentMaxAvailableFrameRate
            = scaled(camera.bandwidthReduced ? kFrameIntervals[row] : kMaxAvailableInterval, width);
        *written = sizeof(rate);
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_VIDEOCONTROL_FRAME_RATES: {
        // 8 bytes of header and three 8-byte intervals, 32 in all.
        constexpr ULONG kList = sizeof(KSMULTIPLE_ITEM) + 3 * sizeof(LONGLONG);
        // The size query: the warning status goes with the needed length, which
        // DevicePropertyDispatch passes on for this status although it is no success.
        if (room == 0) {
            *written = kList;
            return STATUS_BUFFER_OVERFLOW;
        }
        if (room < kList)
            return STATUS_BUFFER_TOO_SMALL;
        // Zeroed first and copied no further than the caller's input, so a request that stops
        // short of the dimensions reads as width 0 and gets unscaled intervals.
        KSPROPERTY_VIDEOCONTROL_FRAME_RATES_S asked{};
        std::memcpy(static_cast<void*>(&asked), request.Property,
            std::min<size_t>(request.PropertyInputSize, sizeof(asked)));
        // Size counts the header with the items, as a KSMULTIPLE_ITEM's does.
        const KSMULTIPLE_ITEM header{kList, 3};
        std::memcpy(data, &header, sizeof(header));
        for (int i = 0; i < 3; ++i) {
            // Starts at row 1, as row 0 repeats row 2's interval. Width 160 yields 468750, 312499
            // and 249999.
            const LONGLONG interval = scaled(kFrameIntervals[i + 1], asked.Dimensions.cx);
            std::memcpy(data + sizeof(header) + i * sizeof(LONGLONG), &interval, sizeof(interval));
        }
        *written = kList;
        return STATUS_SUCCESS;
    }
    case KSPROPERTY_VIDEOCONTROL_MODE: {
        if (room < sizeof(KSPROPERTY_VIDEOCONTROL_MODE_S))
            return STATUS_BUFFER_TOO_SMALL;
        reinterpret_cast<KSPROPERTY_VIDEOCONTROL_MODE_S*>(data)->Mode = LONG(kModeFlags);
        *written = sizeof(KSPROPERTY_VIDEOCONTROL_MODE_S);
        return STATUS_SUCCESS;
    }
    default:
        return STATUS_NOT_SUPPORTED;
    }
}

// ---- the stored values

constexpr const WCHAR* kValueNames[PictureValueCount]
    = {u"Brightness", u"Contrast", u"Saturation", u"Sharpness", u"WhiteBalance"};

// The device's driver key's "Settings" subkey (created when missing); null when it cannot be
// opened.
HANDLE openSettings(CameraContext& camera)
{
    // The caller closes the returned handle. The registry calls need PASSIVE_LEVEL.
    HANDLE driverKey = nullptr, settings = nullptr;
    if (!camera.physicalDevice
        || !NT_SUCCESS(IoOpenDeviceRegistryKey(
            camera.physicalDevice, PLUGPLAY_REGKEY_DRIVER, KEY_ALL_ACCESS, &driverKey)))
        return nullptr;
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, u"Settings");
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(
        &attributes, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, driverKey, nullptr);
    ULONG disposition = 0;
    if (!NT_SUCCESS(ZwCreateKey(&settings, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, &disposition)))
        settings = nullptr;
    // The subkey is opened relative to this key, so it is closed only after the create call,
    // whether that succeeded or not.
    ZwClose(driverKey);
    return settings;
}

} // namespace

const KSPROPERTY_SET kDevicePropertySets[3] = {
    {&KSPROPSETID_CameraCommand, countOf(kCommandItems), kCommandItems, 0, nullptr},
    {&PROPSETID_VIDCAP_VIDEOPROCAMP, countOf(kProcAmpItems), kProcAmpItems, 0, nullptr},
    {&PROPSETID_VIDCAP_VIDEOCONTROL, countOf(kVideoControlItems), kVideoControlItems, 0, nullptr},
};

// The same sets in another order, with the command set cut to its first four items.
const KSPROPERTY_SET kFourCommandPropertySets[3] = {
    {&PROPSETID_VIDCAP_VIDEOPROCAMP, countOf(kProcAmpItems), kProcAmpItems, 0, nullptr},
    {&PROPSETID_VIDCAP_VIDEOCONTROL, countOf(kVideoControlItems), kVideoControlItems, 0, nullptr},
    {&KSPROPSETID_CameraCommand, 4, kCommandItems, 0, nullptr},
};

// Sets the SRB's status and byte count but leaves completing it to the caller. A set GUID that
// matches none of the three ends as STATUS_NOT_SUPPORTED.
void DevicePropertyDispatch(
    CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb, bool set, ULONG lastCommandId)
{
    const auto& request = *static_cast<const STREAM_PROPERTY_DESCRIPTOR*>(srb->CommandData.PropertyInfo);
    auto* data = static_cast<UCHAR*>(request.PropertyInfo);
    const ULONG room = data ? request.PropertyOutputSize : 0;
    ULONG written = 0;
    NTSTATUS status = STATUS_NOT_SUPPORTED;
    const GUID& which = request.Property->Set;
    if (IsEqualGUID(which, KSPROPSETID_CameraCommand))
        status = commandSet(camera, request.Property->Id, set, data, room, &written, lastCommandId);
    else if (IsEqualGUID(which, PROPSETID_VIDCAP_VIDEOPROCAMP))
        status = procAmpSet(camera, request.Property->Id, set, data, room, &written);
    else if (IsEqualGUID(which, PROPSETID_VIDCAP_VIDEOCONTROL))
        status = videoControlSet(camera, request, set, &written);
    srb->Status = status;
    // Failures report 0 bytes whatever the handler wrote; the frame rate size query is the
    // exception.
    srb->ActualBytesTransferred = status == STATUS_BUFFER_OVERFLOW || NT_SUCCESS(status) ? written : 0;
}

// Reads the stored picture values into the context and puts the default in place of each one that
// is missing, unreadable or out of range, so procAmp is fully set even when the key can't be
// opened.
void LoadPictureSettings(CameraContext& camera)
{
    LONG values[PictureValueCount];
    // -1 marks a value as not read; it fails the range check below, just as a stored 0xFFFFFFFF
    // does.
    std::fill(std::begin(values), std::end(values), -1);
    if (HANDLE settings = openSettings(camera)) {
        for (int v = 0; v < PictureValueCount; ++v) {
            UNICODE_STRING name;
            // kValueNames, the maxima, the defaults and procAmp share one index, so their orders
            // have to change together.
            RtlInitUnicodeString(&name, kValueNames[v]);
            UCHAR buffer[sizeof(KEY_VALUE_PARTIAL_INFORMATION) + sizeof(ULONG)] = {};
            ULONG length = 0;
            const auto& info = *reinterpret_cast<const KEY_VALUE_PARTIAL_INFORMATION*>(buffer);
            // The length check skips data that fits the buffer but isn't 4 bytes long; the value's
            // registry type is not looked at.
            if (NT_SUCCESS(ZwQueryValueKey(
                    settings, &name, KeyValuePartialInformation, buffer, sizeof(buffer), &length))
                && info.DataLength == sizeof(ULONG))
                std::memcpy(&values[v], info.Data, sizeof(ULONG));
        }
        ZwClose(settings);
    }
    // Taken after the registry reads, so property requests don't wait on them.
    LockMutex(camera.propertyMutex);
    for (int v = 0; v < PictureValueCount; ++v)
        camera.procAmp[v]
            = values[v] >= 0 && values[v] <= kPictureMaxima[v] ? values[v] : kPictureDefaults[v];
    UnlockMutex(camera.propertyMutex);
}

void SavePictureSettings(CameraContext& camera)
{
    HANDLE settings = openSettings(camera);
    if (!settings)
        return;
    // Takes a consistent copy and lets the mutex go before the slower registry writes.
    LockMutex(camera.propertyMutex);
    LONG values[PictureValueCount];
    std::copy(std::begin(camera.procAmp), std::end(camera.procAmp), values);
    UnlockMutex(camera.propertyMutex);
    for (int v = 0; v < PictureValueCount; ++v) {
        UNICODE_STRING name;
        RtlInitUnicodeString(&name, kValueNames[v]);
        // Each value is written independently, so one failed write doesn't keep the rest from
        // being stored.
        ZwSetValueKey(settings, &name, 0, REG_DWORD, &values[v], sizeof(values[v]));
    }
    ZwClose(settings);
}

} // namespace bulkcam
