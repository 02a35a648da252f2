/*
 * Runs a bitmap button from creation through mouse input to painting. CreateButton loads the face
 * and region, makes the window and then fills m_images: 0 is disabled, 1 is hover, and check state
 * k is at k + 1, so image 2 also serves as the pressed picture. The mouse handlers update the
 * held, hover and captured flags and redraw at once, and OnPaint picks a picture from them.
 * Commands are sent synchronously to the owner.
 */
#include "support/skin/ZynButton.h"

#include "platform/base/TickCount.h"
#include "support/skin/SkinFace.h"
#include "support/skin/SkinResources.h"
#include "support/skin/SkinWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

SKINKIT_BEGIN

namespace {

constexpr UINT kDefaultDisabled = 1029;
constexpr UINT kDefaultPressed = 1030;
constexpr UINT kDefaultHover = 1031;
constexpr UINT kDefaultNormal = 1032;

// Shared by all buttons, as is the clock it replaces.
DWORD (*tickSource)() = nullptr;

DWORD tickNow()
{
    return tickSource ? tickSource() : GetTickCount();
}

} // namespace

ZynButton::ZynButton() = default;

ZynButton::~ZynButton()
{
    // Done here while this class's overrides are still in effect; in the base destructor, virtual
    // calls would no longer reach them.
    DestroyWindow();
}

void ZynButton::SetTickSource(DWORD (*tickCount)())
{
    tickSource = tickCount;
}

BOOL ZynButton::CreateButton(int kind, int x, int y, CWnd* parent, CWnd* owner, UINT commandId,
    const QString& regionFile, const QImage& normal, const QImage& hover, const QImage& disabled,
    const QImage* checkBitmaps, int stateCount, COLORREF key, BOOL makeRegion)
{
    m_commandId = commandId;
    m_kind = kind;
    m_owner = owner;
    // At least one state is kept, so checkBitmaps, when given, must hold at least one picture.
    m_stateCount = std::clamp(stateCount, 1, kMaxStates);

    RECT size;
    LoadSkinFace(&m_region, &size, &m_face, regionFile, normal, kDefaultNormal, key, makeRegion);
    if (!CreateFacedControl(*this, x, y, size, parent, commandId, m_region, makeRegion, &m_bRegion))
        return FALSE;

    // FirstOf returns a reference, here possibly to the temporary from LoadSkinResource, which
    // lives until this full expression ends.
    m_images[0] = CopyIntoSkinImage(FirstOf(FirstOf(disabled, normal), LoadSkinResource(kDefaultDisabled)));
    m_images[1] = CopyIntoSkinImage(FirstOf(FirstOf(hover, normal), LoadSkinResource(kDefaultHover)));
    const QImage pressedDefault = normal.isNull() ? LoadSkinResource(kDefaultPressed) : normal;
    for (int k = 1; k <= m_stateCount; ++k) {
        const QImage& picture = checkBitmaps ? FirstOf(checkBitmaps[k - 1], checkBitmaps[0]) : pressedDefault;
        m_images[k + 1] = CopyIntoSkinImage(picture);
    }
    return QGuiApplication::primaryScreen() ? TRUE : FALSE;
}

void ZynButton::SetCheck(int state)
{
    if (m_kind != OwnerCheck)
        m_kind = CyclingCheck;
    m_checkState = std::clamp(state, 0, m_stateCount);
    RedrawNow();
}

DWORD ZynButton::GetHoldTime() const
{
    // Unsigned subtraction stays right when the tick count wraps: a press at 0xFFFFFFF0 read at
    // 0x10 gives 32 ms.
    return m_bHeld ? tickNow() - m_pressTick : 0;
}

void ZynButton::OnDraw(QPainter&, const RECT&) { }

void ZynButton::OnLButtonDown(UINT flags, POINT point)
{
    if (PressTakenByBuild(flags, point))
        return;
    if (!m_bCaptured) {
        SetCapture(*this);
        m_bCaptured = 1;
    }
    m_bHeld = 1;
    if (m_kind == PressButton)
        SendCommand();
    m_pressTick = tickNow();
    RedrawNow();
}

void ZynButton::OnLButtonUp(UINT, POINT)
{
    m_bHeld = 0;
    if (m_bCaptured) {
        ReleaseCapture(*this);
        m_bCaptured = 0;
        // Clearing hover with the capture lets the next move inside the button take both again.
        m_bHover = 0;
    }
    if (m_kind != PressButton && tickNow() - m_pressTick < kHoldLimitMs) {
        // With two states the cycle is 0, 1, 2, 0. It advances before the command, so the owner
        // reads the new state.
        if (m_kind == CyclingCheck)
            m_checkState = m_checkState >= m_stateCount ? 0 : m_checkState + 1;
        SendCommand();
    }
    RedrawNow();
}

void ZynButton::OnMouseMove(UINT, POINT point)
{
    if (m_bHeld)
        return;
    const RECT client = GetClientRect();
    const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top
        && point.y < client.bottom;
    if (inside && !m_bHover) {
        // The capture brings in moves outside the button too, which is how leaving it is noticed.
        SetCapture(*this);
        m_bHover = 1;
        m_bCaptured = 1;
        RedrawNow();
    } else if (!inside && m_bHover) {
        ReleaseCapture(*this);
        m_bHover = 0;
        m_bCaptured = 0;
        RedrawNow();
    }
}

void ZynButton::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const QRect area(0, 0, client.Width(), client.Height());
    if (!IsWindowEnabled())
        DrawSkinImage(dc, area, m_images[0]);
    else if (m_checkState >= 1)
        DrawSkinImage(dc, area, m_images[m_checkState + 1]);
    else if (m_bHeld)
        DrawSkinImage(dc, area, m_images[2]);
    else if (m_bHover)
        DrawSkinImage(dc, area, m_images[1]);
    else
        dc.drawImage(area, m_face, area);
    OnDraw(dc, client);
}

BOOL ZynButton::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynButton::SendCommand()
{
    if (m_owner)
        m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(m_commandId), 0), 0);
}

void ZynButton::RedrawNow()
{
    Invalidate();
    UpdateWindow();
}

SKINKIT_END
