#pragma once
// A window of the suite over a QWidget. It carries the window class name and title the
// panels give, and turns Qt's events into the message handlers of the message maps:
// input passes first through PreTranslateMessage of the window and its parents (the
// message pump's filter), then WindowProc dispatches it to the On... handlers, whose
// default is DefWindowProc. Windows live on the UI thread: the public calls made from
// another thread run there while the caller waits, as a Win32 send does (see UiThread.h).
//
// A top-level window with a class name or title is also findable from the user's other
// processes (ipc/WindowLookup.h); their WM_COPYDATA arrives cut at SetCopyDataBound's size.

#include "platform/ui/TextFit.h"
#include "platform/ui/WindowMessages.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QMimeData;
class QPainter;
class QRegion;
class QTimer;
class QWidget;
class WindowEndpoint;
class WindowWidget;

using HWND = uint64_t;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creation. A WS_CHILD window lies in its parent's client area at rect (parent client
    // coordinates); any other window is top-level and borderless unless WS_CAPTION is given,
    // at rect in screen coordinates. Calls OnCreate; false when it answers -1.
    bool CreateEx(DWORD exStyle, const QString& className, const QString& title, DWORD style,
        const RECT& rect, CWnd* parent, UINT id);
    // Not from inside the window's own handlers.
    void DestroyWindow();
    HWND GetSafeHwnd() const { return handle_; }
    QWidget* GetWidget() const;
    static CWnd* FromHandle(HWND handle);
    static CWnd* FromWidget(const QWidget* widget);
    // A top-level window of this process by class name and title (null = any), like FindWindow.
    static CWnd* FindWindow(const QString* className, const QString* title);

    QString GetClassName() const { return className_; }
    // The title, or a control's text.
    virtual QString GetWindowText() const { return title_; }
    virtual void SetWindowText(const QString& title);
    UINT GetDlgCtrlID() const { return id_; }
    CWnd* GetParent() const { return parent_; }
    CWnd* GetTopLevelParent();
    CWnd* GetDlgItem(UINT id) const;
    DWORD GetStyle() const { return style_; }
    DWORD GetExStyle() const { return exStyle_; }
    // WS_CAPTION is the only style that changes after creation: the title bar comes and goes.
    void ModifyStyle(DWORD remove, DWORD add);
    void ModifyStyleEx(DWORD remove, DWORD add);
    // WM_COPYDATA from other processes is cut at this many bytes; set before CreateEx.
    void SetCopyDataBound(size_t bytes) { copyDataBound_ = bytes; }

    // Placement, in screen coordinates for GetWindowRect and top-level windows, in the
    // parent's client coordinates for child windows.
    RECT GetWindowRect() const;
    RECT GetClientRect() const;
    POINT ClientToScreen(POINT point) const;
    POINT ScreenToClient(POINT point) const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT& rect, bool repaint = true);
    // insertAfter: &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost (or SWP_NOZORDER).
    bool SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    bool IsTopMost() const;
    void BringWindowToTop();
    void ShowWindow(int command);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void SetFocus();
    void Invalidate(bool erase = true);
    // Asks for a paint of the rectangle (client coordinates) only; requests made before the
    // paint runs are joined into one.
    void InvalidateRect(const RECT& rect, bool erase = true);
    void UpdateWindow();

    // Shape and translucency. An empty region gives the window back its rectangle.
    void SetWindowRgn(const QRegion& region, bool redraw);
    bool HasWindowRgn() const;
    QRegion GetWindowRgn() const;
    // With WS_EX_LAYERED and LWA_ALPHA the whole window shows alpha/255 opaque.
    bool SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);
    double GetWindowOpacity() const;
    // A top-level window whose unpainted pixels show the windows below it; needs a compositor
    // (IsTranslucencyAvailable), else they show black. Set before the window is first shown.
    void SetTranslucentBackground(bool on);
    bool HasTranslucentBackground() const;

    // Timers by id: setting an id again replaces its timer. WM_TIMER passes the filter.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    bool KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const;

    // Asks for one WM_MOUSEHOVER after the cursor rests hoverTimeMs on the window and one
    // WM_MOUSELEAVE when it leaves, as TrackMouseEvent does.
    bool TrackMouseEvent(DWORD flags, DWORD hoverTimeMs);

    // Sent messages run at once on the UI thread (a caller on another thread waits);
    // posted ones are queued and pass PreTranslateMessage first.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Drops from this and other programs reach OnDragEnter to OnDrop only after this, as
    // after registering an OLE drop target.
    void RegisterDropTarget();

    // Other processes may send WM_COPYDATA; any other message only once allowed here, since
    // its parameters come from a peer and must be plain values to the handler.
    void AcceptFromOtherProcesses(UINT message);

    // The ON_MESSAGE entries of a message map: handlers for private messages.
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void AddMessageHandler(UINT message, MessageHandler handler);

    // Sees input and posted messages for this window and its children before they are
    // handled; true swallows the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // The dialog keys (Esc, Enter) of a dialog; true when handled.
    virtual BOOL IsDialogMessage(MSG* msg);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc of the message being handled.
    LRESULT Default();
    // The painter of the paint or erase being handled (for DefWindowProc of WM_ERASEBKGND).
    QPainter* CurrentPainter() const { return painter_; }
    // The bounds of what the paint being handled must cover, as GetClipBox of its DC.
    RECT GetPaintClipBox() const { return paintBox_; }

    virtual int OnCreate();
    virtual void OnDestroy() { }
    // The user or the window system asks the window to close; the default hides it.
    virtual void OnClose();
    virtual BOOL OnEraseBkgnd(QPainter& dc);
    virtual void OnPaint(QPainter& dc);
    virtual LRESULT OnNcHitTest(POINT screenPoint);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnMouseHover(UINT flags, POINT point);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnTimer(UINT_PTR id);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A control's WM_NOTIFY (lParam: its NMHDR); true when handled, with *result the answer.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data);
    // A drag over the window: keyState holds the MK_ flags, point is in client pixels. Enter
    // and Over answer the DROPEFFECT_ the drop would have (DragDrop.h), NONE by default; Drop
    // answers whether it took the data, with effect the one Over last answered; a drag whose
    // last Over answered NONE gets Leave instead of Drop.
    virtual DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point);
    virtual DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point);
    virtual void OnDragLeave() { }
    virtual BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point);

    // A widget of another kind than the plain window (a text field, say); before CreateEx.
    virtual std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent);
    // A child window (a dialog inside another) that other programs find by its title under
    // its top-level window, as FindWindowEx finds it; nothing when that window has no endpoint.
    void OpenChildEndpoint();

private:
    friend class WindowWidget;
    friend class InputFilter;

    // Under parent's endpoint when there is one.
    void OpenEndpoint(const WindowEndpoint* parent = nullptr);
    // The widget is gone: timers, endpoint and the handle's entry go with it.
    void ReleaseWindowResources();
    void HandleMouseMoved(UINT flags, POINT point);
    void HandlePaint(QPainter& painter, const RECT& box);
    void HandleDragStart(POINT screenPoint);
    void HandleDragMove(POINT screenPoint);
    void HandleDragEnd();
    bool IsDragging() const { return dragging_; }
    void HandleLeave();
    void HandleHoverTimer();
    LRESULT DeliverRemote(UINT message, WPARAM wParam, LPARAM lParam, const std::vector<BYTE>& payload);

    HWND handle_ = 0;
    WindowWidget* widget_ = nullptr; // deleted with the window, or by the parent's widget
    CWnd* parent_ = nullptr;
    QString className_;
    QString title_;
    UINT id_ = 0;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    BYTE alpha_ = 255;
    size_t copyDataBound_ = 256;
    std::unique_ptr<WindowEndpoint> endpoint_;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers_;
    std::map<UINT, MessageHandler> messageHandlers_;
    std::set<UINT> remoteMessages_{WM_COPYDATA};
    std::unique_ptr<QTimer> hoverTimer_;
    bool trackHover_ = false;
    bool trackLeave_ = false;
    bool mouseInside_ = false;
    POINT lastMousePoint_;
    UINT lastMouseFlags_ = 0;
    bool dragging_ = false;
    POINT dragOffset_;
    MSG current_;
    QPainter* painter_ = nullptr;
    RECT paintBox_{};
};
