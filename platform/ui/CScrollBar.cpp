#include "platform/ui/CScrollBar.h"

bool CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("ScrollBar"), QString(), style | WS_CHILD, rect, parent, id);
}

bool CScrollBar::SetScrollInfo(SCROLLINFO* info, bool redraw)
{
    return SendMessage(SBM_SETSCROLLINFO, redraw, LPARAM(info)) != 0;
}

bool CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask)
{
    info->fMask = mask;
    return SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(info)) != 0;
}
