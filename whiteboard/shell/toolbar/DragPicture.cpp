#include "whiteboard/shell/toolbar/DragPicture.h"

#include <QLabel>
#include <QPixmap>

DragPicture::DragPicture(const QImage& picture, QSize size)
    : label_(std::make_unique<QLabel>())
{
    label_->setWindowFlags(
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
    label_->setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setPixmap(
        QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    label_->resize(size);
}

DragPicture::~DragPicture() = default;

void DragPicture::MoveTo(QPoint screen)
{
    // Beside the cursor, so that the window under it stays the one the drop looks at.
    label_->move(screen + QPoint(8, 8));
    if (!label_->isVisible())
        label_->show();
}
