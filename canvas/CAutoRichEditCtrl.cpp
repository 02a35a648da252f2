/*
 * Gives the rich edit control an inert body: formatting queries answer false, zero or an empty
 * value, and setters change nothing. No state is kept between calls, so a setter never affects a
 * later query.
 */
#include "CAutoRichEditCtrl.h"

CAutoRichEditCtrl::CAutoRichEditCtrl() = default;
CAutoRichEditCtrl::~CAutoRichEditCtrl() = default;
CHARFORMAT CAutoRichEditCtrl::GetCharFormat(DWORD)
{
    return {};
}
bool CAutoRichEditCtrl::SelectionIsBold()
{
    return false;
}
bool CAutoRichEditCtrl::SelectionIsItalic()
{
    return false;
}
bool CAutoRichEditCtrl::SelectionIsUnderlined()
{
    return false;
}
void CAutoRichEditCtrl::SetSelectionBold() { }
void CAutoRichEditCtrl::SetSelectionItalic() { }
void CAutoRichEditCtrl::SetSelectionUnderlined() { }
int CAutoRichEditCtrl::GetSelectionFontSize()
{
    return 0;
}
void CAutoRichEditCtrl::SetFontSize(int) { }
QString CAutoRichEditCtrl::GetSelectionFontName()
{
    return {};
}
void CAutoRichEditCtrl::SetFontName(const QString&) { }
void CAutoRichEditCtrl::SelectColor(COLORREF) { }
void CAutoRichEditCtrl::GetSystemFonts(QStringList&) { }
PARAFORMAT CAutoRichEditCtrl::GetParagraphFormat()
{
    return {};
}
bool CAutoRichEditCtrl::ParagraphIsLeft()
{
    return false;
}
bool CAutoRichEditCtrl::ParagraphIsCentered()
{
    return false;
}
bool CAutoRichEditCtrl::ParagraphIsRight()
{
    return false;
}
void CAutoRichEditCtrl::SetParagraphLeft() { }
void CAutoRichEditCtrl::SetParagraphCenter() { }
void CAutoRichEditCtrl::SetParagraphRight() { }
bool CAutoRichEditCtrl::ParagraphIsBulleted()
{
    return false;
}
void CAutoRichEditCtrl::SetParagraphBulleted() { }
// The text is dropped, so GetRTF returns an empty string whatever was passed here.
void CAutoRichEditCtrl::SetRTF(QString) { }
QString CAutoRichEditCtrl::GetRTF()
{
    return {};
}
// Reporting zero bytes with a result of 0 tells a rich edit stream that the input has ended
// without error. The transferred pointer is written unchecked and must be valid.
DWORD CAutoRichEditCtrl::MyStreamInCallback(DWORD_PTR, BYTE*, LONG, LONG* transferred)
{
    *transferred = 0;
    return 0;
}
void CAutoRichEditCtrl::SetCharStyle(DWORD, DWORD, int, int) { }
DWORD CAutoRichEditCtrl::CBStreamIn(DWORD_PTR, BYTE*, LONG, LONG* transferred)
{
    *transferred = 0;
    return 0;
}
// Claims all cb bytes as taken, so the writer sees success and carries on, though nothing is
// stored.
DWORD CAutoRichEditCtrl::CBStreamOut(DWORD_PTR, BYTE*, LONG cb, LONG* transferred)
{
    *transferred = cb;
    return 0;
}
// A nonzero result lets a font enumeration continue. The list is left untouched.
int CAutoRichEditCtrl::CBEnumFonts(const QString&, int, QStringList*)
{
    return 1;
}
