#pragma once
// The update list: a report list whose progress column draws each row's bar from the
// percentage kept in the hidden last column, and "Complete" once the download is done.

#include "platform/ui/CListCtrl.h"

class CListCtrlEx : public CListCtrl {
public:
    static constexpr int kProgressColumn = 5;
    static constexpr int kActionColumn = 6;
    static constexpr int kPercentColumn = 7;

protected:
    void DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect) override;
};
