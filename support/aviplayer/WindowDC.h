#pragma once
// A device context of a window's client area, for drawing outside the window's paint handler.
// What is drawn lies on a surface over the whole client area that keeps the last picture and
// shows it, above the window's own painting and transparent to its input, until the context
// is released. Used on the window's (the UI) thread.

#include "platform/base/Dib.h"
#include "platform/ui/CWnd.h"

#include <QImage>
#include <QPointer>
#include <memory>

class WindowDC {
public:
    // Null when no window of this process has the handle.
    static std::unique_ptr<WindowDC> Get(HWND window);
    ~WindowDC();
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    // The client area; empty once the window is gone.
    RECT GetClientRect() const;
    // The packed 24-bit bottom-up DIB's pixels, smoothly stretched over dest (client
    // coordinates), in place of what was drawn before.
    void StretchDIBits(const RECT& dest, const BITMAPINFOHEADER& header, const BYTE* bits);

private:
    explicit WindowDC(QWidget* surface);
    QPointer<QWidget> surface_;
};
