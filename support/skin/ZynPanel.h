#pragma once
// A floating skinned panel whose face is one skin bitmap (optionally shaped by a region cut
// out of it), with a fixed content area drawn by a hook, and styles for dragging, closing
// and passing keys on to its parent.
//
// Two forms: framed, a plain popup that draws the frame's corner decorations around its
// content; and owned, a tool window owned by its parent's window. The second build of the
// kit knows only the owned form, has no maximised state and no content area of its own.

#include "platform/ui/CWnd.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <memory>

SKINKIT_BEGIN

class ZynPanel : public CWnd {
public:
    // Panel style bits.
    static constexpr DWORD Draggable = 1; // dragged with the left button
    static constexpr DWORD Closable = 2; // the system close command is let through
    static constexpr DWORD KeysToParent = 4; // key presses and releases are posted on to the parent

    ZynPanel();
    ~ZynPanel() override;

#ifdef SKINKIT_W
    BOOL CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
        const QImage& face, COLORREF key, BOOL makeRegion);
#else
    // The panel has its face's size (the kit's bitmap 1000 when face is null). ownerWindow
    // non-zero makes the framed form, else the owned one.
    BOOL CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
        const QImage& face, COLORREF key, BOOL makeRegion, HWND ownerWindow);
    // Sets the window region for the current state; it replaces a region cut out of the face.
    void AdjustPanel();
    // Paints the content area now.
    void OnPaint2();
    int IsFullscreen() const
    {
        return m_bFullscreen;
    }
#endif
    void SetPanelStyle(DWORD style)
    {
        m_panelStyle = style;
    }
    DWORD GetPanelStyle() const
    {
        return m_panelStyle;
    }

    // The content area of the framed form.
    static constexpr RECT kContent{14, 28, 582, 454};

protected:
    virtual int OnCreateWindow();
#ifndef SKINKIT_W
    virtual void OnDraw(QPainter& dc, const RECT& rect);
#endif
    // Draws the title at (44, 6) in text style 0.
    virtual void OnDraw(QPainter& dc);
    virtual void OnMoveWindow(int x, int y);
    virtual void OnDestroyWindow();
    virtual int OnButtonEvent(UINT commandId);
    virtual int OnKeyboard(UINT key, UINT repeat, UINT flags, BOOL down);
#ifdef SKINKIT_W
    virtual void OnMouse(UINT flags, POINT point);
    // Asked before each drag move; non-zero cancels that move.
    virtual int MyMouseMove(UINT flags, POINT point);
#else
    virtual void OnChangeSize(UINT type);
    virtual void OnMouse(UINT flags, POINT point);
    virtual void OnTimerEvent(UINT_PTR id);
#endif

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
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
#ifndef SKINKIT_W
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type);
#endif

    // Windows the panel owns, deleted with it; the kit fills none.
    std::unique_ptr<CWnd> m_children[4];

private:
    bool HandleKey(UINT message, UINT key, UINT repeat, UINT flags);
    void SysCommand(WPARAM command, LPARAM lParam);
    void MakeOwned(CWnd* parent);
    // What both builds' CreatePanel share: the face and its region (the panel's rectangle is
    // returned), the owned form, and the end of a successful creation.
    RECT LoadFace(QRegion& region, int x, int y, const QString& regionFile, const QImage& face, COLORREF key,
        BOOL makeRegion);
    BOOL CreateOwned(const QString& title, const RECT& rect, CWnd* parent);
    BOOL Created(const QRegion& region, BOOL makeRegion);
    // What each build does its own way (BuildSkinkit.cpp, BuildSkinkitw.cpp): a size change
    // (false leaves WM_SIZE to the window), the parts freed with the window, and whether a
    // drag with the left button may move the panel now.
    bool OnPanelSize(UINT type);
    void FreePanelParts();
    bool DragAllowed(UINT flags, POINT point);
#ifndef SKINKIT_W
    void PaintContent(QPainter& dc);
#endif

    QImage m_face;
    QImage m_offscreen;
#ifndef SKINKIT_W
    SkinImage m_pieces[12];
    bool m_framed = false;
    int m_bFullscreen = 0;
#endif
    POINT m_dragStart{-1, 0};
    DWORD m_panelStyle = 0;
};

SKINKIT_END
