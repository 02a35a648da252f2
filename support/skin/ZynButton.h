#pragma once
// A skinned bitmap button: normal, hover, pressed and disabled pictures and up to eight
// check-state pictures, a window region cut out of its normal picture, and press-and-hold
// timing. It tells its owner of a click with a sent WM_COMMAND (its id, code 0).

#include "platform/ui/CWnd.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <QRegion>

SKINKIT_BEGIN

class ZynButton : public CWnd {
public:
    // Kinds.
    static constexpr int PushButton = 0; // a release within kHoldLimitMs sends the command
    static constexpr int CyclingCheck = 1; // such a release also advances the check state
    static constexpr int PressButton = 2; // the press sends the command, the release nothing
    static constexpr int OwnerCheck = 3; // like a push button; SetCheck keeps the kind
#ifdef SKINKIT_W
    static constexpr int MouseHook = 9; // a press goes to OnMouse and nothing else
#endif
    static constexpr DWORD kHoldLimitMs = 3000;
    static constexpr int kMaxStates = 8;

    ZynButton();
    ~ZynButton() override;

    // Null bitmaps fall back to the normal one and then to the kit's own; checkBitmaps, when
    // given, holds stateCount pictures (a null one stands for the first). The pictures are
    // copied: the caller's stay the caller's.
    BOOL CreateButton(int kind, int x, int y, CWnd* parent, CWnd* owner, UINT commandId,
        const QString& regionFile, const QImage& normal, const QImage& hover, const QImage& disabled,
        const QImage* checkBitmaps, int stateCount, COLORREF key, BOOL makeRegion);

    void SetCheck(int state);
    int GetCheckState() const
    {
        return m_checkState;
    }
    BOOL GetHoldState() const
    {
        return m_bHeld;
    }
    // Milliseconds since the press while held, else 0.
    DWORD GetHoldTime() const;

    // Tests drive the clock; null restores the system tick count.
    static void SetTickSource(DWORD (*tickCount)());

protected:
    // Called at the end of every paint.
    virtual void OnDraw(QPainter& dc, const RECT& client);
#ifdef SKINKIT_W
    // The first refusal of every WM_COMMAND that reaches the button; non-zero handles it.
    virtual int OnButtonEvent(UINT commandId);
    virtual void OnMouse(UINT flags, POINT point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
#endif

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    void SendCommand();
    void RedrawNow();
    // The build's own handling of a press before the button's (BuildSkinkit.cpp,
    // BuildSkinkitw.cpp); true when it took the press.
    bool PressTakenByBuild(UINT flags, POINT point);

    QRegion m_region;
    int m_bRegion = 0;
    QImage m_face;
    SkinImage m_images[2 + kMaxStates];
    int m_stateCount = 1;
    UINT m_commandId = 0;
    int m_kind = PushButton;
    CWnd* m_owner = nullptr;
    int m_checkState = 0;
    int m_bHeld = 0;
    int m_bHover = 0;
    int m_bCaptured = 0;
    DWORD m_pressTick = 0;
};

SKINKIT_END
