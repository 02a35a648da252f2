#pragma once
// A four-state button cut from one bitmap resource: images normal, pressed, focused and
// disabled side by side, mapped to the system colours and rebuilt when they change.

#include "platform/ui/CButton.h"

#include <QImage>
#include <vector>

class CMappedBitmapButton : public CButton {
public:
    struct ImageList {
        int colorDepth = 0; // 4, 8, 16 or 24 bits
        std::vector<QImage> images;
    };

    ImageList m_imageList;
    int m_nResourceId = -1;

    bool CreateImageList(UINT resourceId);
    bool LoadBitmaps(UINT resourceId);

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
