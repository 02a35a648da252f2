#pragma once
// A static control: its text, or a picture drawn at its own size from the top-left corner.

#include "platform/ui/CWnd.h"

#include <QImage>

class CStatic : public CWnd {
public:
    void SetBitmap(const QImage& picture);

protected:
    void OnPaint(QPainter& dc) override;

private:
    QImage picture_;
};
