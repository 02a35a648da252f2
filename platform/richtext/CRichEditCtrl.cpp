#include "CRichEditCtrl.h"

#include "ui/WindowWidget.h"

struct CRichEditCtrl::Data { };

CRichEditCtrl::CRichEditCtrl()
    : d_(std::make_unique<Data>())
{
}
CRichEditCtrl::~CRichEditCtrl() = default;
bool CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("RichEdit20W"), QString(), style | WS_CHILD, rect, parent, id);
}
QString CRichEditCtrl::GetWindowText() const
{
    return {};
}
void CRichEditCtrl::SetWindowText(const QString&) { }
long CRichEditCtrl::GetTextLength() const
{
    return 0;
}
void CRichEditCtrl::SetSel(long, long) { }
void CRichEditCtrl::SetSel(CHARRANGE) { }
void CRichEditCtrl::GetSel(long& start, long& end) const
{
    start = end = 0;
}
void CRichEditCtrl::GetSel(CHARRANGE& range) const
{
    range = {};
}
QString CRichEditCtrl::GetSelText() const
{
    return {};
}
void CRichEditCtrl::ReplaceSel(const QString&, BOOL) { }
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT&) const
{
    return 0;
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT&)
{
    return FALSE;
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT&) const
{
    return 0;
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT&)
{
    return FALSE;
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT&) const
{
    return 0;
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT&)
{
    return FALSE;
}
long CRichEditCtrl::StreamIn(int, EDITSTREAM&)
{
    return 0;
}
long CRichEditCtrl::StreamOut(int, EDITSTREAM&)
{
    return 0;
}
UINT CRichEditCtrl::SetOptions(WORD, DWORD)
{
    return 0;
}
UINT CRichEditCtrl::GetOptions() const
{
    return 0;
}
DWORD CRichEditCtrl::GetEventMask() const
{
    return 0;
}
DWORD CRichEditCtrl::SetEventMask(DWORD)
{
    return 0;
}
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL)
{
    return FALSE;
}
int CRichEditCtrl::GetLineCount() const
{
    return 1;
}
int CRichEditCtrl::LineIndex(int) const
{
    return 0;
}
int CRichEditCtrl::LineLength(int) const
{
    return 0;
}
long CRichEditCtrl::LineFromChar(long) const
{
    return 0;
}
POINT CRichEditCtrl::PosFromChar(UINT) const
{
    return {};
}
int CRichEditCtrl::CharFromPos(POINT) const
{
    return 0;
}
void CRichEditCtrl::GetRect(RECT* rect) const
{
    *rect = GetClientRect();
}
void CRichEditCtrl::HideCaret() { }
void CRichEditCtrl::ShowCaret() { }
void CRichEditCtrl::RequestResize() { }
long CRichEditCtrl::FormatRange(FORMATRANGE*, BOOL)
{
    return 0;
}
LRESULT CRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::WindowProc(message, wParam, lParam);
}
std::unique_ptr<WindowWidget> CRichEditCtrl::MakeWidget(QWidget* parent)
{
    return CWnd::MakeWidget(parent);
}
