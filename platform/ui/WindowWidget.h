#pragma once
// The QWidget under a CWnd: hands its events to the window's handlers. A window of another
// kind derives from it.

#include <QWidget>

class CWnd;

class WindowWidget : public QWidget {
public:
    WindowWidget(CWnd& window, QWidget* parent);
    ~WindowWidget() override;

    CWnd* Window() const { return window_; }
    // The window is going away before the widget.
    void Detach() { window_ = nullptr; }
    // The control's own Qt widget, a child of this one, fills it and takes its focus.
    void FillWith(QWidget* child);

    // Win32 keys and mouse flags of Qt's input.
    static unsigned VirtualKeyOf(int qtKey);
    static unsigned MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    CWnd* window_;
    unsigned lastDropEffect_ = 0; // what the last move answered, handed to the drop
};
