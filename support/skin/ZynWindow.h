#pragma once
// A borderless skinned top-level window with rounded corners: its frame is painted from
// twelve skin pieces, up to four caption buttons (about, minimise, maximise, close) sit on
// it, dragging the frame moves the window, a double click on the frame maximises it and a
// double click inside or Escape restores it. A derived class draws the content area and
// takes input through the virtual hooks.

#include "platform/ui/CWnd.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"
#include "support/skin/ZynButton.h"

#include <QImage>
#include <functional>
#include <memory>

SKINKIT_BEGIN

class ZynWindow : public CWnd {
public:
    // Caption-button flags of CreateView, and the commands of the buttons.
    static constexpr UINT AboutButton = 1;
    static constexpr UINT MinimizeButton = 2;
    static constexpr UINT MaximizeButton = 4;
    static constexpr UINT CloseButton = 8;
    static constexpr UINT ID_APP_ABOUT = 0xE140;
    static constexpr UINT ID_MINIMIZE = 0xE14C;
    static constexpr UINT ID_MAXIMIZE = 0xE14E;
    static constexpr UINT ID_CLOSE = 0xE14F;

    ZynWindow();
    ~ZynWindow() override;

    // The parent is not used: the window has no owner. buttons: the flags above.
    BOOL CreateView(const QString& title, int x, int y, int width, int height, CWnd* parent, UINT buttons);
    int IsFullscreen() const { return m_bFullscreen; }
    int GetMouseDown() const { return m_bMouseDown; }
    POINT GetMousePos() const { return m_mousePos; }

    // The program's own command handling, which the about command goes to as if the
    // application had received it; none by default.
    static void SetApplicationCommandHandler(std::function<void(UINT)> handler);

protected:
    virtual void GetRect(RECT* whole, RECT* inner);
    // 0 fails the creation.
    virtual int OnCreateWindow();
    virtual void OnActivateWindow(UINT state, CWnd* other, BOOL minimized);
    virtual void OnDraw(QPainter& dc, const RECT& rect);
    virtual void OnPostDraw(QPainter& dc);
    virtual void OnChangeSize(UINT type);
    virtual void OnMoveWindow(int x, int y);
    virtual void OnDestroyWindow();
    virtual void OnMouse(UINT flags, POINT point, BOOL down);
    virtual void OnRightButton(UINT flags, POINT point, BOOL down);
    virtual void OnDoubleClick(UINT flags, POINT point);
    virtual void OnMoveMouse(UINT flags, POINT point);
    // Non-zero when the key was handled.
    virtual int OnKeyboard(UINT key, UINT repeat, UINT flags, BOOL down);
    // Non-zero takes the command away from the window's own handling.
    virtual int OnButtonEvent(UINT commandId);
    virtual void OnTimerEvent(UINT_PTR id);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;
    int OnCreate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int width, int height);
#ifdef SKINKIT_W
    // Paints the frame straight into the window, around the content area.
    void OnNcPaint(QPainter& dc);
    // Keeps the inner area at 4:3 while the window is sized, fixed at the top-left corner.
    void OnSizing(RECT* rect);
#endif

private:
    bool OnFrame(POINT point);
    void PaintFrame(QPainter& dc, int width, int height);
    void DrawDecorations(QPainter& dc, int width, int height);
    void PlaceCaptionButtons(int clientWidth);
    void FreeWindowParts();

    // What each build does its own way (BuildSkinkit.cpp, BuildSkinkitw.cpp): the frame's
    // thickness around the client area, the end of CreateView, a size change of the client
    // area, and the picture that OnPaint draws the content into before and after the content.
    int FrameThickness() const;
    void OnViewCreated();
    void OnClientSized(const RECT& client);
    void PreparePicture(QPainter& dc, const RECT& whole);
    void ShowPicture(QPainter& dc, QPainter& picture, const RECT& whole, const RECT& inner);

    QImage m_offscreen;
    SkinImage m_pieces[12];
    std::unique_ptr<ZynButton> m_captionButtons[4];
    int m_bFullscreen = 0;
    POINT m_mousePos;
    int m_bMouseDown = 0;
    int m_bDragging = 0;
    int m_bFrameDirty = 1;
#ifdef SKINKIT_W
    int m_frameThickness = 0;
    bool m_bCreated = false;
#endif
};

SKINKIT_END
