#pragma once
// The frame's splitter: white bars that show no sizing cursor, so the board reads as one page
// with thin white rules between its parts.

#include "platform/ui/CSplitterWnd.h"

class CViewExSplitWnd : public CSplitterWnd {
public:
    CViewExSplitWnd() { m_bSizingCursor = false; }

protected:
    void OnDrawSplitter(QPainter* dc, ESplitType type, const RECT& rect) override;
};

// The class of the frame's own splitter, laid out as any splitter.
class CViewVExSplitWnd : public CViewExSplitWnd { };
