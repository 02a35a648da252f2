#pragma once
// The message pump's filter step: every input event for a window, and every posted message,
// is first offered to PreTranslateMessage of the window and its parents up to the top-level
// window, then to the dialog keys, and only then handled. Mouse input over a top-level
// window's body asks its hit test first; a non-client answer turns the press into a drag.

#include "platform/ui/WindowMessages.h"

#include <QObject>

class InputFilter : public QObject {
public:
    // Installs the filter on the application once.
    static void Install();

    // Hands a posted message to its window as the pump does: filter, then WindowProc.
    static void DeliverPosted(CWnd& target, MSG msg);

    // True when a window on the way from target to its top-level window swallowed msg.
    static bool WalkPreTranslate(CWnd& target, MSG& msg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FilterMouse(QWidget& widget, CWnd& target, QEvent& event);
    bool FilterKey(CWnd& target, QEvent& event);
};
