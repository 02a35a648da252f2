#pragma once
// Capability negotiation: a fixed table of rows, one per capability, saying its item type, the
// container MSG_GET answers in, the operations it allows and where its supported, default and
// current values live; one engine answers every capability message from it by building the
// TWAIN containers in handles of platform/twain.
//
// Values are stored in their item's size: 1, 2 or 4 bytes, FIX32 as a 32-bit float, a frame as
// four floats, a STR32 in a 34-byte slot. The stored values live as long as the module; the
// table itself exists from MSG_OPENDS to MSG_CLOSEDS.

#include "twain/TwainSource.h"

#include <cstddef>

struct CAP_ITEMVALUE {
    TW_INT32 count;
    void* items;
};

struct CAP_STATESTORAGEITEM {
    TW_UINT16 Cap;
    TW_UINT16 ItemType;
    TW_UINT16 GetContainer;
    TW_UINT16 ValueContainer;
    TW_UINT32 Operations;
    CAP_ITEMVALUE Supported;
    CAP_ITEMVALUE Default;
    CAP_ITEMVALUE Current;
};

inline constexpr int kCapRows = 43;
inline constexpr int kFilledCapRows = 42;
// The private capability ids of the bit depth per pixel type: this plus the pixel type.
inline constexpr TW_UINT16 kBitDepthCapBase = 0x9000;

extern CAP_STATESTORAGEITEM gAllCaps[kCapRows];

void InitializeCaps();
void FreeCaps();
CAP_STATESTORAGEITEM* FindCapStorageItem(TW_UINT16 cap);

// The whole of a capability message; the condition code goes to *conditionCode.
TW_UINT16 HandleCapMessage(TWMSG* msg, TW_UINT16* conditionCode);

size_t AltTWItemSize(TW_UINT16 itemType);
TW_FIX32 FloatToFIX32(float value);
float FIX32ToFloat(TW_FIX32 value);

// What the rest of the source reads and forces.
float GetCurrentXResolution();
TW_UINT16 GetCurrentPixelType();
void SetCurrentPixelType(TW_UINT16 pixelType);
TW_UINT16 GetCurrentBitDepth(TW_UINT16 pixelType);
void SetCurrentBitDepth(TW_UINT16 depth, TW_UINT16 pixelType);
TW_BOOL GetCurrentFeederEnabled();
TW_UINT16 GetCurrentSupportedSizes();
// CAP_FEEDERLOADED follows the transfer's feeder counter at each MSG_GET.
void RefreshFeederLoaded(bool loaded);
