#pragma once
// A static control: its text (wrapped or made smaller where its box is too small, TextFit.h),
// or a picture drawn at its own size from the top-left corner.

#include "platform/ui/CWnd.h"

#include <QImage>

class CStatic : public CWnd, public ShowsTexts {
public:
    void SetBitmap(const QImage& picture);
    std::vector<ShownText> ShownTexts() const override;

protected:
    void OnPaint(QPainter& dc) override;

private:
    QImage picture_;
};
