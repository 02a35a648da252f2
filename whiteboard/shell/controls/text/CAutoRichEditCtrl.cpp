/*
 * Streams the rich text out as a string and changes the selection's colour or size through
 * character formats whose mask limits what is written.
 */
#include "whiteboard/shell/controls/text/CAutoRichEditCtrl.h"

namespace {

DWORD appendChunk(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    // The cookie is the address of GetRTF's local string, valid because StreamOut calls back
    // before it returns.
    auto* rtf = reinterpret_cast<QString*>(cookie);
    rtf->append(QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer), cb));
    *transferred = cb;
    return 0;
}

} // namespace

QString CAutoRichEditCtrl::GetRTF()
{
    QString rtf;
    EDITSTREAM es;
    es.dwCookie = DWORD_PTR(&rtf);
    es.pfnCallback = appendChunk;
    StreamOut(SF_RTF, es);
    return rtf;
}

void CAutoRichEditCtrl::SetSelectionColor(COLORREF color)
{
    CHARFORMAT cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    GetSelectionCharFormat(cf);
    // The automatic-colour effect would override crTextColor, so it is cleared first.
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = color;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::ResetSelectionSize()
{
    CHARFORMAT cf;
    cf.dwMask = CFM_SIZE;
    // Heights are in twips, 20 to the point: 240 / 20 = 12.
    cf.yHeight = 240;
    SetSelectionCharFormat(cf);
}
