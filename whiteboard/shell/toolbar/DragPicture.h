#pragma once
// The small picture that follows the cursor while a tool is dragged (the image list's drag
// picture): a borderless window above everything else, which takes no input.

#include <QImage>
#include <QPoint>
#include <memory>

class QLabel;

class DragPicture {
public:
    // The picture scaled to size.
    DragPicture(const QImage& picture, QSize size);
    ~DragPicture();
    void MoveTo(QPoint screen);

private:
    std::unique_ptr<QLabel> label_;
};
