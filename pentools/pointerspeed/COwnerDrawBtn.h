#pragma once
// A push button that shows whether it is the chosen one: a sunken edge when pressed, a raised
// one otherwise, its text in black in the middle on one line.

#include "platform/ui/CButton.h"

class COwnerDrawBtn : public CButton {
public:
    bool m_bPressed = false;

    std::vector<ShownText> ShownTexts() const override;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
};
