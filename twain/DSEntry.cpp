/*
 * Receives every call from the data source manager and routes it by data group and then by DAT to
 * a handler in one of two tables. The session data that the handlers share lives here as well. A
 * refused call normally ends in Fail, which records the condition code that StatusMsg later hands
 * out.
 */
#include "twain/TwainSource.h"

// The protocol's state number times 100, so 300 is state 3: loaded but not open.
std::atomic<int> DSState{300};
TW_STATUS DSStatus{};
TW_IDENTITY appIdentity{};
TW_IDENTITY dsIdentity{};

// The row with the null handler ends the table, as Dispatch knows no length; new rows go above it.
const MAPPER ControlMap[] = {
    {DAT_IDENTITY, IdentityMsg},
    {DAT_USERINTERFACE, InterfaceMsg},
    {DAT_CAPABILITY, CapabilityMsg},
    {DAT_STATUS, StatusMsg},
    {DAT_PENDINGXFERS, PendingXferMsg},
    {DAT_SETUPMEMXFER, SetupMemXferMsg},
    {DAT_SETUPFILEXFER, SetupFileXferMsg},
    {DAT_XFERGROUP, XferGroupMsg},
    {0, nullptr},
};

const MAPPER ImageMap[] = {
    {DAT_IMAGEINFO, ImageInfoMsg},
    {DAT_IMAGELAYOUT, ImageLayoutMsg},
    {DAT_IMAGEMEMXFER, ImageMemXferMsg},
    {DAT_IMAGENATIVEXFER, ImageNativeXferMsg},
    {DAT_IMAGEFILEXFER, ImageFileXferMsg},
    {DAT_PALETTE8, Palette8Msg},
    {DAT_GRAYRESPONSE, GrayResponseMsg},
    {DAT_RGBRESPONSE, RGBResponseMsg},
    {DAT_CIECOLOR, CIEColorMsg},
    {DAT_JPEGCOMPRESSION, JPEGCompressionMsg},
    {DAT_EXTIMAGEINFO, ExtImageInfoMsg},
    {0, nullptr},
};

TW_UINT16 DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG, TW_MEMREF pData)
{
    // Only the application that opened the source is served; another one changes nothing,
    // and neither does a call that names no application.
    if (!pOrigin || (appIdentity.Id != 0 && appIdentity.Id != pOrigin->Id))
        return TWRC_FAILURE;
    // No window of the source is registered for event filtering: no event is ever ours.
    if (MSG == MSG_PROCESSEVENT) {
        LogMessage("MSG_PROCESSEVENT");
        return TWRC_NOTDSEVENT;
    }
    // Lives on the stack for this one call, so a handler must not keep the pointer.
    TWMSG msg{pOrigin, DG, DAT, MSG, pData};
    if (DG == DG_CONTROL)
        return Dispatch(&msg, ControlMap, DAT);
    if (DG == DG_IMAGE)
        return Dispatch(&msg, ImageMap, DAT);
    return TWRC_FAILURE;
}

// Scans from the top, so the first row with a matching DAT wins.
TW_UINT16 Dispatch(TWMSG* msg, const MAPPER* table, TW_UINT16 dat)
{
    for (const MAPPER* row = table; row->handler; ++row)
        if (row->DAT == dat)
            return row->handler(msg);
    return Fail("no handler for this DAT", TWCC_BADPROTOCOL);
}

// Returns the failure code so that a handler can record the reason and leave in one statement.
TW_UINT16 Fail(const char* text, TW_UINT16 conditionCode)
{
    DSStatus.ConditionCode = conditionCode;
    DS_Error(text, conditionCode);
    return TWRC_FAILURE;
}

// Both bounds are included: 400 to 600 accepts states 4, 5 and 6, and equal bounds ask for exactly
// one state.
bool StateIn(int lowest, int highest)
{
    const int state = DSState.load(std::memory_order_relaxed);
    return state >= lowest && state <= highest;
}

void LogMessage(const char*) { }

void DS_Error(const char*, TW_UINT16) { }
