#pragma once
// One of the four style-template buttons: a preview of one template of a tool over the
// button's state picture.

#include "whiteboard/shell/controls/CHoverPNGButton.h"

class CTemplateButton : public CHoverPNGButton {
public:
    int m_nToolId = 0;
    int m_nTemplateIndex = 0; // 0-3
    RECT m_rcPreview;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
};
