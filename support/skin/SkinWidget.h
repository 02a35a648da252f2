#pragma once
// The widget under the kit's windows: it also reports size, move, activation and close
// requests as the messages the skinned windows handle (WM_SIZE, WM_MOVE, WM_ACTIVATE and
// WM_SYSCOMMAND with SC_CLOSE), which the plain window widget does not send.

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowWidget.h"
#include "support/skin/SkinKitBuild.h"

class CWnd;

SKINKIT_BEGIN

class SkinWidget : public WindowWidget {
public:
    SkinWidget(CWnd& window, QWidget* parent);

    // The WM_SIZE type of the widget's state.
    static UINT SizeTypeOf(const QWidget& widget);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SendSize();
};

// Maximising, restoring and minimising a top-level window, and what the system does by
// default with its system commands and with WM_CLOSE (the window is destroyed once the
// message that asked for it has been handled); 0 for other messages.
void ShowMaximized(CWnd& window);
void ShowRestored(CWnd& window);
void ShowMinimized(CWnd& window);
bool IsMinimized(const CWnd& window);
LRESULT SkinDefWindowProc(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam);

// The mouse capture of a window, as SetCapture and ReleaseCapture give it.
void SetCapture(CWnd& window);
void ReleaseCapture(CWnd& window);

SKINKIT_END
