#pragma once
// The live view: the 640 x 480 child of the main dialog that shows the composed camera picture,
// stretched to the view, or, while no camera is attached and no shared picture arrived, the
// placeholder with the logo and "Doc-cam is not connected.". It observes the live picture:
// every composed frame repaints it, and each paint asks the frame path for the next picture.

#include "canvas/document/Observer.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QImage>
#include <atomic>
#include <filesystem>
#include <functional>

class LiveImageSubject;

namespace viewer {

class LiveAnnotations;

class CViewDialog : public CDialog, public Observer {
public:
    enum : UINT { IDD = 140, IDC_RETURN = 140 };
    // The corner of the screen where the Return button shows in full screen.
    static constexpr int kReturnZone = 100;
    static constexpr RECT kPlace{13, 21, 13 + 640, 21 + 480};

    struct Source {
        LiveImageSubject& picture;
        // Held while the picture is read; the frame path writes it under this lock.
        CriticalSection& pictureLock;
        // A camera picture is there to show: the local camera is attached or a shared one's
        // picture arrived.
        std::function<bool()> showsCamera;
        // The main dialog fills the screen, and its way back.
        std::function<bool()> fullScreen;
        std::function<void()> endFullScreen;
    };

    CViewDialog(std::filesystem::path skinFolder, Source source);
    ~CViewDialog() override;

    bool CreateView(CWnd* mainDialog);
    void getSubjectDidChanged(const Subject* subject) override;
    void getSubjectDidChanged(const Subject* subject, void* data) override;

    // The placeholder drawn into a picture of that size.
    QImage Placeholder(QSize size) const;
    // The text of the placeholder's bar.
    static QString NotConnectedText();
    // Full screen has begun on a screen of that width: the Return button's place.
    void PlaceReturnButton(int screenWidth);
    // Full screen has ended.
    void HideReturnButton();
    // Told of every move of the pointer over the view, in screen coordinates (the pan overlay
    // shows over its corner).
    void SetPointerWatch(std::function<void(POINT)> watch) { m_pointerWatch = std::move(watch); }
    // The annotation tools that take the left button and the pointer's moves.
    void SetAnnotations(LiveAnnotations* annotations) { m_pAnnotations = annotations; }
    // The left button and the pointer's moves (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP) go
    // first to the route, which answers whether it took them; the annotation tools get those it
    // leaves.
    using MouseRoute = std::function<bool(UINT message, UINT flags, POINT point)>;
    void SetMouseRoute(MouseRoute route) { m_mouseRoute = std::move(route); }

    CHoverPNGButton m_btnReturn;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnDestroy() override;

private:
    std::filesystem::path m_skinFolder;
    Source m_source;
    std::atomic<int> m_bRepaintPosted{0};
    std::function<void(POINT)> m_pointerWatch;
    LiveAnnotations* m_pAnnotations = nullptr;
    MouseRoute m_mouseRoute;
};

} // namespace viewer
