#pragma once
// The data source's side of TWAIN: the entry the manager calls, the source's state, the
// dispatch of each triplet to its handler and the two notices the source sends back. The source
// serves one application at a time; these are the module's own globals.

#include "platform/twain/Twain.h"

#include <atomic>

// The operation record every handler gets.
struct TWMSG {
    TW_IDENTITY* pOrigin;
    TW_UINT32 DG;
    TW_UINT16 DAT;
    TW_UINT16 MSG;
    TW_MEMREF pData;
};

using HANDLERPROC = TW_UINT16 (*)(TWMSG* msg);
// A dispatch table ends with a row whose handler is null.
struct MAPPER {
    TW_UINT16 DAT;
    HANDLERPROC handler;
};

// TWAIN state times 100 (300 loaded, 400 open, 500 enabled, 600 transfer ready, 700
// transferring). The camera thread writes it too, when it announces a transfer.
extern std::atomic<int> DSState;
extern TW_STATUS DSStatus;
extern TW_IDENTITY appIdentity;
extern TW_IDENTITY dsIdentity;
extern const MAPPER ControlMap[];
extern const MAPPER ImageMap[];

extern "C" __attribute__((visibility("default"))) TW_UINT16 DS_Entry(
    TW_IDENTITY* pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF pData);

TW_UINT16 Dispatch(TWMSG* msg, const MAPPER* table, TW_UINT16 dat);

// Control operations.
TW_UINT16 IdentityMsg(TWMSG* msg);
TW_UINT16 InterfaceMsg(TWMSG* msg);
TW_UINT16 StatusMsg(TWMSG* msg);
TW_UINT16 XferGroupMsg(TWMSG* msg);
TW_UINT16 OpenDS(TWMSG* msg);
TW_UINT16 CloseDS(TWMSG* msg);
TW_UINT16 EnableDS(TW_USERINTERFACE* ui);
TW_UINT16 DisableDS(TWMSG* msg);

// Transfers and image descriptions (ImageTransfer.cpp).
TW_UINT16 PendingXferMsg(TWMSG* msg);
TW_UINT16 SetupMemXferMsg(TWMSG* msg);
TW_UINT16 SetupFileXferMsg(TWMSG* msg);
TW_UINT16 ImageInfoMsg(TWMSG* msg);
TW_UINT16 ImageLayoutMsg(TWMSG* msg);
TW_UINT16 ImageMemXferMsg(TWMSG* msg);
TW_UINT16 ImageNativeXferMsg(TWMSG* msg);
TW_UINT16 ImageFileXferMsg(TWMSG* msg);
TW_UINT16 Palette8Msg(TWMSG* msg);
TW_UINT16 GrayResponseMsg(TWMSG* msg);
TW_UINT16 RGBResponseMsg(TWMSG* msg);
TW_UINT16 CIEColorMsg(TWMSG* msg);
TW_UINT16 JPEGCompressionMsg(TWMSG* msg);
TW_UINT16 ExtImageInfoMsg(TWMSG* msg);

// Capability operations (Capabilities.cpp).
TW_UINT16 CapabilityMsg(TWMSG* msg);

// The failure every handler reports: the condition code kept for DAT_STATUS, TWRC_FAILURE.
TW_UINT16 Fail(const char* text, TW_UINT16 conditionCode);
bool StateIn(int lowest, int highest);

// Trace hooks on the way; they write nothing.
void LogMessage(const char* text);
void DS_Error(const char* text, TW_UINT16 code);

// A picture is ready (state 600 first), or the user closed the source; the manager's entry is
// called from the calling thread, and a manager that cannot be reached gets nothing.
void NotifyXferReady();
void NotifyCloseDSReq();
