/*
 * Turns one capability message into an answer: the table row is looked up, its operation mask
 * checked, and a handler reads or changes the row's current value. The read handlers share four
 * builders, which size a container, get a handle for it, fill it under a lock and only then store
 * the handle and its type in the application's TW_CAPABILITY. Setting runs the other way: the item
 * is unpacked, matched against the supported list and copied over the current value. Stored items
 * pass through PutItem on their way out, so the float to FIX32 change sits in one place. The
 * outcome is a return code plus a condition code, which CapabilityMsg leaves in DSStatus for a
 * later status request.
 */
#include "platform/twain/TwainMemory.h"
#include "twain/Capabilities.h"
#include "twain/ImageTransfer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Offsets of the first item, taken from the structures themselves so that they follow whatever
// packing the protocol header sets.
constexpr size_t kOneValueHead = offsetof(TW_ONEVALUE, Item);
constexpr size_t kEnumerationHead = offsetof(TW_ENUMERATION, ItemList);
constexpr size_t kArrayHead = offsetof(TW_ARRAY, ItemList);

// The FIX32 as the 32-bit word that a container field holds. Its bytes are copied in memory order,
// Whole first, so on a little-endian machine 1.5 (Whole 1, Frac 0x8000) gives 0x80000001 and not
// the number 0x00018000.
TW_UINT32 Fix32Bits(float value)
{
    const TW_FIX32 fix = FloatToFIX32(value);
    TW_UINT32 bits;
    std::memcpy(&bits, &fix, sizeof bits);
    return bits;
}

// Takes raw bytes, as an item inside a container need not be aligned for a TW_FIX32; the copy
// avoids reading it through a cast pointer.
float FloatOfFix32Bits(const void* bytes)
{
    TW_FIX32 fix;
    std::memcpy(&fix, bytes, sizeof fix);
    return FIX32ToFloat(fix);
}

// One stored item (native size, FIX32 as float) written as the protocol's item.
void PutItem(TW_UINT16 type, const void* stored, TW_UINT8* out)
{
    // The two FIX32-based types need converting; the other types are stored just as the protocol
    // carries them and are copied whole. A type AltTWItemSize does not know has size 0, so nothing
    // is written for it.
    if (type == TWTY_FIX32) {
        const TW_UINT32 bits = Fix32Bits(*static_cast<const float*>(stored));
        std::memcpy(out, &bits, 4);
        return;
    }
    if (type == TWTY_FRAME) {
        for (int edge = 0; edge < 4; ++edge) {
            const TW_UINT32 bits = Fix32Bits(static_cast<const float*>(stored)[edge]);
            std::memcpy(out + 4 * edge, &bits, 4);
        }
        return;
    }
    std::memcpy(out, stored, AltTWItemSize(type));
}

// Address of the item at index in a packed list. The index is not checked: callers keep it below
// list.count.
const TW_UINT8* ItemAt(const CAP_ITEMVALUE& list, TW_UINT16 type, int index)
{
    return static_cast<const TW_UINT8*>(list.items) + AltTWItemSize(type) * index;
}

// The listed item equal to the value, or null. Values of FIX32 and frame items are compared
// as the protocol carries them: a stored float and the float of its FIX32 differ in their last
// bits, and the listed value itself must be taken.
const TW_UINT8* ItemInList(const CAP_ITEMVALUE& list, TW_UINT16 type, const TW_UINT8* value)
{
    const size_t size = AltTWItemSize(type);
    for (int i = 0; i < list.count; ++i) {
        const TW_UINT8* item = ItemAt(list, type, i);
        if (type == TWTY_FIX32 || type == TWTY_FRAME) {
            // 16 bytes hold the larger of the two types, a frame of four FIX32 edges; size limits
            // the comparison to 4 bytes for a single FIX32.
            TW_UINT8 listed[16], given[16];
            PutItem(type, item, listed);
            PutItem(type, value, given);
            if (std::memcmp(listed, given, size) == 0)
                return item;
        } else if (type == TWTY_STR32) {
            if (std::strncmp(reinterpret_cast<const char*>(item), reinterpret_cast<const char*>(value), size)
                == 0)
                return item;
        } else if (std::memcmp(item, value, size) == 0) {
            return item;
        }
    }
    return nullptr;
}

// Position of a value in the list, compared byte by byte on the stored form. This finds a current
// value because HandleSetCap copies the listed item itself, down to its last bits and the tail of
// its text slot. A value not in the list gives list.count, one past the last index.
TW_UINT32 IndexFromItem(const CAP_ITEMVALUE& list, const void* value, size_t size)
{
    for (int i = 0; i < list.count; ++i)
        if (std::memcmp(static_cast<const TW_UINT8*>(list.items) + size * i, value, size) == 0)
            return TW_UINT32(i);
    return TW_UINT32(list.count);
}

// The container goes into a new handle, or for MSG_SET into the application's own,
// re-allocated to the answer's size.
TW_HANDLE ContainerHandle(TW_CAPABILITY* cap, size_t size, TW_UINT16 message)
{
    // Of the messages handled here, just the refused enumeration in HandleSetCap passes MSG_SET.
    // The get, reset and query answers get a new handle, and whatever the application left in
    // hContainer is not looked at.
    if (message == MSG_SET && cap->hContainer)
        if (TW_HANDLE reused = twain::ReAllocHandle(cap->hContainer, size))
            return reused;
    return twain::AllocHandle(size);
}

// Also serves values that are no row's own, such as the operation mask, which is why the type
// comes as a parameter and not from a row.
bool BuildUpOneValue(TW_CAPABILITY* cap, const CAP_ITEMVALUE& value, TW_UINT16 message, TW_UINT16 type)
{
    const size_t itemSize = AltTWItemSize(type);
    // The item field of a ONEVALUE is 32 bits wide, so a 2-byte BOOL still takes 4 bytes, while a
    // frame takes 16 and a STR32 takes 34. ExtractOneValue demands the same size from the
    // application.
    const size_t size = kOneValueHead + std::max<size_t>(itemSize, 4);
    TW_HANDLE handle = ContainerHandle(cap, size, message);
    if (!handle)
        return false;
    {
        twain::HandleLock lock(handle);
        auto* bytes = lock.as<TW_UINT8>();
        std::memset(bytes, 0, size);
        // The item type is the first field of a ONEVALUE, so it goes to the start of the block.
        std::memcpy(bytes, &type, sizeof type);
        // Items narrower than 32 bits are widened with zeros.
        PutItem(type, value.items, bytes + kOneValueHead);
    }
    cap->ConType = TWON_ONEVALUE;
    cap->hContainer = handle;
    return true;
}

// Lists the supported values of the row; current and fallback are indexes into that list, not
// values, and are stored as given.
bool BuildUpEnumerationType(TW_CAPABILITY* cap, const CAP_STATESTORAGEITEM& row, TW_UINT32 current,
    TW_UINT32 fallback, TW_UINT16 message)
{
    const size_t itemSize = AltTWItemSize(row.ItemType);
    // The structure already declares room for a first item, so its own size is the lower bound.
    // Beyond that the items are packed at their real size: five UINT16 values need the head plus
    // 10 bytes.
    const size_t size = std::max(sizeof(TW_ENUMERATION), kEnumerationHead + itemSize * row.Supported.count);
    TW_HANDLE handle = ContainerHandle(cap, size, message);
    if (!handle)
        return false;
    {
        twain::HandleLock lock(handle);
        auto* e = lock.as<TW_ENUMERATION>();
        std::memset(e, 0, size);
        e->ItemType = row.ItemType;
        e->NumItems = TW_UINT32(row.Supported.count);
        e->CurrentIndex = current;
        e->DefaultIndex = fallback;
        for (int i = 0; i < row.Supported.count; ++i)
            PutItem(row.ItemType, ItemAt(row.Supported, row.ItemType, i),
                lock.as<TW_UINT8>() + kEnumerationHead + itemSize * i);
    }
    cap->ConType = TWON_ENUMERATION;
    cap->hContainer = handle;
    return true;
}

// The list is a separate parameter because MSG_GET sends the supported values, while the current
// and default requests send their own list under the same row's type.
bool BuildUpArrayType(
    TW_CAPABILITY* cap, const CAP_STATESTORAGEITEM& row, const CAP_ITEMVALUE& list, TW_UINT16 message)
{
    const size_t itemSize = AltTWItemSize(row.ItemType);
    const size_t size = std::max(sizeof(TW_ARRAY), kArrayHead + itemSize * list.count);
    TW_HANDLE handle = ContainerHandle(cap, size, message);
    if (!handle)
        return false;
    {
        twain::HandleLock lock(handle);
        auto* a = lock.as<TW_ARRAY>();
        // Clearing the whole block first leaves zeros in whatever the items do not cover, as when
        // the list is empty.
        std::memset(a, 0, size);
        a->ItemType = row.ItemType;
        a->NumItems = TW_UINT32(list.count);
        for (int i = 0; i < list.count; ++i)
            PutItem(
                row.ItemType, ItemAt(list, row.ItemType, i), lock.as<TW_UINT8>() + kArrayHead + itemSize * i);
    }
    cap->ConType = TWON_ARRAY;
    cap->hContainer = handle;
    return true;
}

// Reads the row's values as floats, so it fits FIX32 rows alone. Supported must hold three items
// in the order minimum, maximum, step; they are bounds here and not a list of choices.
bool BuildUpRangeType(TW_CAPABILITY* cap, const CAP_STATESTORAGEITEM& row, TW_UINT16 message)
{
    TW_HANDLE handle = ContainerHandle(cap, sizeof(TW_RANGE), message);
    if (!handle)
        return false;
    {
        twain::HandleLock lock(handle);
        auto* r = lock.as<TW_RANGE>();
        const auto* supported = static_cast<const float*>(row.Supported.items);
        r->ItemType = row.ItemType;
        r->MinValue = Fix32Bits(supported[0]);
        r->MaxValue = Fix32Bits(supported[1]);
        r->StepSize = Fix32Bits(supported[2]);
        r->DefaultValue = Fix32Bits(*static_cast<const float*>(row.Default.items));
        r->CurrentValue = Fix32Bits(*static_cast<const float*>(row.Current.items));
    }
    cap->ConType = TWON_RANGE;
    cap->hContainer = handle;
    return true;
}

// Gives both codes for a builder's result. A builder returns false only when it got no handle,
// hence the low-memory code.
TW_UINT16 Built(bool built, TW_UINT16* conditionCode)
{
    *conditionCode = built ? TWCC_SUCCESS : TWCC_LOWMEMORY;
    return built ? TWRC_SUCCESS : TWRC_FAILURE;
}

TW_UINT16 HandleGetCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    // The stored value is brought up to date before the container is built from it, since the
    // feeder may have changed after the last request.
    if (row.Cap == CAP_FEEDERLOADED)
        RefreshFeederLoaded(IsDocumentInFeeder());
    const size_t itemSize = AltTWItemSize(row.ItemType);
    switch (row.GetContainer) {
    case TWON_ENUMERATION:
        return Built(
            BuildUpEnumerationType(cap, row, IndexFromItem(row.Supported, row.Current.items, itemSize),
                IndexFromItem(row.Supported, row.Default.items, itemSize), MSG_GET),
            conditionCode);
    // An array answer carries the supported list alone: the container has no place for a current
    // or default index.
    case TWON_ARRAY:
        return Built(BuildUpArrayType(cap, row, row.Supported, MSG_GET), conditionCode);
    case TWON_RANGE:
        return Built(BuildUpRangeType(cap, row, MSG_GET), conditionCode);
    // Rows with any other container answer MSG_GET with their current value, as MSG_GETCURRENT
    // does when ValueContainer is not an array.
    default:
        return Built(BuildUpOneValue(cap, row.Current, MSG_GET, row.ItemType), conditionCode);
    }
}

// Shared by the current and default requests. ValueContainer is separate from GetContainer, so a
// row can list its choices as an enumeration and still report the chosen one as a single value.
TW_UINT16 HandleValueCap(
    CAP_STATESTORAGEITEM& row, const CAP_ITEMVALUE& value, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    if (row.ValueContainer == TWON_ARRAY)
        return Built(BuildUpArrayType(cap, row, value, MSG_GET), conditionCode);
    return Built(BuildUpOneValue(cap, value, MSG_GET, row.ItemType), conditionCode);
}

TW_UINT16 HandleGetCurrentCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    return HandleValueCap(row, row.Current, cap, conditionCode);
}

TW_UINT16 HandleGetDefaultCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    return HandleValueCap(row, row.Default, cap, conditionCode);
}

// The application's ONEVALUE read as a stored item; false when the container is too short for
// its item or of another type than the row's.
bool ExtractOneValue(const CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT8* value)
{
    const size_t itemSize = AltTWItemSize(row.ItemType);
    const size_t need = kOneValueHead + std::max<size_t>(itemSize, 4);
    // The size is checked before the lock and the copy, so a short handle is refused without
    // reading past its end.
    if (twain::HandleSize(cap->hContainer) < need)
        return false;
    twain::HandleLock lock(cap->hContainer);
    const auto* bytes = lock.as<TW_UINT8>();
    if (!bytes)
        return false;
    // The type is compared strictly, with no conversion: a UINT16 sent for a BOOL row is refused
    // although both are 2 bytes wide.
    TW_UINT16 type;
    std::memcpy(&type, bytes, sizeof type);
    if (type != row.ItemType)
        return false;
    const TW_UINT8* item = bytes + kOneValueHead;
    if (type == TWTY_FIX32) {
        const float f = FloatOfFix32Bits(item);
        std::memcpy(value, &f, 4);
    } else if (type == TWTY_FRAME) {
        for (int edge = 0; edge < 4; ++edge) {
            const float f = FloatOfFix32Bits(item + 4 * edge);
            std::memcpy(value + 4 * edge, &f, 4);
        }
    } else if (type == TWTY_STR32) {
        // Compared as text: the bytes after the end of the text do not count.
        std::memset(value, 0, itemSize);
        // At most 33 characters are taken, so the cleared slot keeps a terminating zero even when
        // the application sent none.
        std::memcpy(value, item, strnlen(reinterpret_cast<const char*>(item), itemSize - 1));
    } else {
        std::memcpy(value, item, itemSize);
    }
    return true;
}

// The condition code starts as a bad value and turns to success only at the end, so each early
// return reports a refusal.
TW_UINT16 HandleSetCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    *conditionCode = TWCC_BADVALUE;
    if (cap->ConType == TWON_ENUMERATION) {
        // An enumeration is not read: the answer is the source's own two-item enumeration in
        // the application's handle, and nothing is set.
        TW_HANDLE handle = ContainerHandle(cap, sizeof(TW_ENUMERATION) + 2 * sizeof(TW_UINT16), MSG_SET);
        if (!handle)
            return TWRC_FAILURE;
        {
            twain::HandleLock lock(handle);
            auto* e = lock.as<TW_ENUMERATION>();
            e->ItemType = TWTY_UINT16;
            e->NumItems = 2;
            e->CurrentIndex = 0;
            e->DefaultIndex = 0;
            e->ItemList[0] = 1;
            e->ItemList[1] = 2;
        }
        cap->hContainer = handle;
        return TWRC_FAILURE;
    }
    if (cap->ConType != TWON_ONEVALUE)
        return TWRC_FAILURE;
    // As large as the largest item, a STR32. A wider type added to AltTWItemSize needs a larger
    // buffer here.
    TW_UINT8 value[34];
    if (!ExtractOneValue(row, cap, value))
        return TWRC_FAILURE;
    // A value the source does not take is refused, and the current value stays.
    const TW_UINT8* listed = ItemInList(row.Supported, row.ItemType, value);
    if (!listed)
        return TWRC_FAILURE;
    // The listed item is stored, not the one received: a resolution that came back from FIX32 may
    // differ in its last bits, and IndexFromItem would then miss it.
    std::memcpy(row.Current.items, listed, AltTWItemSize(row.ItemType));
    *conditionCode = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

// Restores the values, then answers as MSG_GETDEFAULT would. Current.count sets how much is
// copied, so Default must hold at least as many items.
TW_UINT16 HandleReSetCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    std::memcpy(row.Current.items, row.Default.items, AltTWItemSize(row.ItemType) * row.Current.count);
    return HandleGetDefaultCap(row, cap, conditionCode);
}

TW_UINT16 HandleQuerySupportCap(CAP_STATESTORAGEITEM& row, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    // The row's mask is wrapped as a list of one item, so the ONEVALUE builder can send it as a
    // UINT32.
    const CAP_ITEMVALUE operations{1, &row.Operations};
    return Built(BuildUpOneValue(cap, operations, MSG_QUERYSUPPORT, TWTY_UINT32), conditionCode);
}

// On refusal it sets the condition code itself, replacing the "unsupported" that RunCapMessage
// starts with, so the caller only has to return failure.
bool Allowed(const CAP_STATESTORAGEITEM& row, TW_UINT32 operation, TW_UINT16* conditionCode)
{
    if (row.Operations & operation)
        return true;
    *conditionCode = TWCC_CAPBADOPERATION;
    return false;
}

TW_UINT16 RunCapMessage(TW_UINT16 message, TW_CAPABILITY* cap, TW_UINT16* conditionCode)
{
    *conditionCode = TWCC_CAPUNSUPPORTED;
    TW_UINT16 id = cap->Cap;
    // Each pixel type keeps its own bit depth row. With TWPT_RGB (2) current, the id looked up is
    // 0x9002; cap->Cap is left alone, so the application still sees the id it asked for.
    if (id == ICAP_BITDEPTH)
        id = TW_UINT16(kBitDepthCapBase + GetCurrentPixelType());
    CAP_STATESTORAGEITEM* row = FindCapStorageItem(id);
    if (!row)
        return TWRC_FAILURE;
    switch (message) {
    case MSG_GET:
        return Allowed(*row, TWQC_GET, conditionCode) ? HandleGetCap(*row, cap, conditionCode) : TWRC_FAILURE;
    case MSG_GETCURRENT:
        return Allowed(*row, TWQC_GETCURRENT, conditionCode) ? HandleGetCurrentCap(*row, cap, conditionCode)
                                                             : TWRC_FAILURE;
    case MSG_GETDEFAULT:
        return Allowed(*row, TWQC_GETDEFAULT, conditionCode) ? HandleGetDefaultCap(*row, cap, conditionCode)
                                                             : TWRC_FAILURE;
    case MSG_SET:
        return Allowed(*row, TWQC_SET, conditionCode) ? HandleSetCap(*row, cap, conditionCode) : TWRC_FAILURE;
    case MSG_RESET:
        return Allowed(*row, TWQC_RESET, conditionCode) ? HandleReSetCap(*row, cap, conditionCode)
                                                        : TWRC_FAILURE;
    // Answered without consulting the mask: this is how an application learns the mask in the
    // first place.
    case MSG_QUERYSUPPORT:
        return HandleQuerySupportCap(*row, cap, conditionCode);
    default:
        return TWRC_FAILURE;
    }
}

} // namespace

// Bytes one stored item takes, and also its size in a container, as a float and a FIX32 are both 4
// bytes. A type missing here counts as 0 bytes and would be neither copied nor compared.
size_t AltTWItemSize(TW_UINT16 itemType)
{
    switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
        return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
        return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
        return 4;
    case TWTY_FRAME:
        return 16;
    case TWTY_STR32:
        return 34;
    default:
        return 0;
    }
}

TW_FIX32 FloatToFIX32(float value)
{
    // Values past what a FIX32 holds (a float of 32767.99998 rounds up to 32768) take its ends.
    const double scaled = std::clamp(value * 65536.0 + 0.5, double(INT32_MIN), double(INT32_MAX));
    // The scaled value is split into its upper and lower 16 bits: 1.5 becomes 98304, or 0x18000,
    // giving Whole 1 and Frac 0x8000.
    const auto v = static_cast<TW_INT32>(scaled);
    return {static_cast<TW_INT16>(v >> 16), static_cast<TW_UINT16>(v & 0xFFFF)};
}

// Whole carries the sign and Frac always adds to it, so -1.5 is held as Whole -2 with Frac 32768.
float FIX32ToFloat(TW_FIX32 value)
{
    return float(value.Whole) + float(value.Frac) / 65536.0f;
}

TW_UINT16 HandleCapMessage(TWMSG* msg, TW_UINT16* conditionCode)
{
    // The message runs first and its code is translated afterwards: an application of protocol 1.5
    // that asks for an unknown capability gets TWCC_BADCAP in place of TWCC_CAPUNSUPPORTED.
    const TW_UINT16 result = RunCapMessage(msg->MSG, static_cast<TW_CAPABILITY*>(msg->pData), conditionCode);
    // Applications of protocol 1.5 and older know no condition code above TWCC_BADDEST.
    if (appIdentity.ProtocolMajor <= 1 && appIdentity.ProtocolMinor <= 5 && *conditionCode > TWCC_BADDEST)
        *conditionCode = TWCC_BADCAP;
    return result;
}

// Hands over the status field itself, so a successful message also overwrites the code an earlier
// failure left there.
TW_UINT16 CapabilityMsg(TWMSG* msg)
{
    return HandleCapMessage(msg, &DSStatus.ConditionCode);
}
