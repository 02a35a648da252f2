/*
 * Draws a button from one picture per state with an optional caption, and reports presses, drags
 * and leaving through hooks. PreTranslateMessage comes first: it runs the hooks, keeps m_bPressed
 * and feeds the tooltip, then the mouse handlers update the hover state that DrawItem hands to
 * HoverButtonLook. LoadPNG sets the size that caption placing, moving and drawing use, so the
 * picture and m_pFont have to be there before SetCaption.
 */
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include "platform/base/TickCount.h"
#include "whiteboard/shell/controls/ControlsForm.h"
#include "whiteboard/shell/controls/HoverButtonLook.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/shell/controls/ToolBarCustomizer.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

constexpr UINT kTooltipId = 1;
// Alpha 0x80 is 128 of 255, so about half of what lies below shows through the light grey.
constexpr QRgb kDisabledVeil = 0x80F0F0F0;

} // namespace

CHoverPNGButton::CHoverPNGButton() = default;

// Defined here, where QImage, QFont and QBrush are complete; the header only declares them, and
// unique_ptr needs the full types to delete them.
CHoverPNGButton::~CHoverPNGButton() = default;

// Returns the slot itself so that LoadPNG can replace its picture, or null for an unknown letter.
// In the viewer 2 becomes 'o' + 2 = 'q', the selected picture; in another program 2 matches
// nothing.
std::unique_ptr<QImage>* CHoverPNGButton::PictureOf(char letter)
{
    // The viewer's build numbers the states 0 to 3 in the letters' order.
    if (ControlsForm::Current() == ControlsForm::Program::Viewer && letter >= 0 && letter <= 3)
        letter = char('o' + letter);
    switch (letter) {
    case 'o':
        return &m_pImageNormal;
    case 'p':
        return &m_pImageHover;
    case 'q':
        return &m_pImageSelected;
    case 'r':
        return &m_pImageDisabled;
    default:
        return nullptr;
    }
}

bool CHoverPNGButton::LoadPNG(const QString& path, char letter)
{
    if (auto* picture = PictureOf(letter)) {
        // A file that cannot be read gives a 0 by 0 picture: the button collapses.
        *picture = std::make_unique<QImage>(LoadSkinPicture(path));
        // The picture loaded last decides the size, and DrawItem stretches whichever one it shows
        // to it.
        m_nWidth = (*picture)->width();
        m_nHeight = (*picture)->height();
    }
    // SWP_NOMOVE makes the two zeros count for nothing: the button stays in place, takes the size
    // and goes to the top of its siblings.
    SetWindowPos(&wndTop, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE);
    return true;
}

void CHoverPNGButton::SetCaption(const QString& text)
{
    m_strCaption = text;
    QSizeF measured;
    if (m_pFont)
        measured = QFontMetricsF(*m_pFont)
                       .boundingRect(QRectF(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop, text)
                       .size();
    // Half the spare room goes to the left, rounded down: a text 41 wide in a button 100 wide
    // starts at int(59 / 2) = 29. A text with no room to spare starts at 0.
    m_nCaptionX = m_nWidth > measured.width() ? int((m_nWidth - measured.width()) / 2) : 0;
    m_nCaptionY = m_nHeight > measured.height() ? int((m_nHeight - measured.height()) / 2) : 0;
}

// Both DrawItem and ShownTexts take the caption from here, so what is reported has the box and
// font that are drawn.
ShownText CHoverPNGButton::CaptionShown() const
{
    const QFont font = m_pFont ? *m_pFont : QFont();
    // Centred where it fits; a caption wider or taller than the button wraps or shrinks in it.
    const QRect placed(m_nCaptionX, m_nCaptionY, m_nWidth - m_nCaptionX, m_nHeight - m_nCaptionY);
    if (TextFit::Fits(m_strCaption, font, placed, Qt::AlignLeft | Qt::AlignTop))
        return {m_strCaption, placed, font, Qt::AlignLeft | Qt::AlignTop};
    return TextFit::Fit(m_strCaption, font, QRect(0, 0, m_nWidth, m_nHeight), Qt::AlignCenter);
}

std::vector<ShownText> CHoverPNGButton::ShownTexts() const
{
    // DrawItem draws no caption without a font or a text, so none is reported.
    if (!m_pFont || m_strCaption.isEmpty())
        return {};
    return {CaptionShown()};
}

void CHoverPNGButton::SetTextColor(DWORD argb)
{
    m_pTextBrush = std::make_unique<QBrush>(QColor::fromRgba(argb));
}

void CHoverPNGButton::SetSelectedTextColor(DWORD argb)
{
    m_pSelectedTextBrush = std::make_unique<QBrush>(QColor::fromRgba(argb));
}

void CHoverPNGButton::SetTooltip(const QString& text)
{
    CreateTooltipOnce();
    // The tool is added once; later calls only change its text. The text is also kept in
    // m_strTooltip, because PreTranslateMessage sets the tip from there again while it is hidden.
    if (m_tooltip.GetToolCount() == 0)
        m_tooltip.AddTool(this, text, GetClientRect(), kTooltipId);
    m_tooltip.UpdateTipText(text, this, kTooltipId);
    m_strTooltip = text;
    m_tooltip.Activate(true);
}

void CHoverPNGButton::MoveTo(int x, int y)
{
    MoveWindow(x, y, m_nWidth, m_nHeight, true);
}

void CHoverPNGButton::DrawItem(DRAWITEMSTRUCT* item)
{
    HoverButtonLook::State state;
    state.hoverStyle = m_nHoverStyle;
    state.disabled = item->itemState & ODS_DISABLED;
    state.pressed = item->itemState & ODS_SELECTED;
    state.checkMode = m_bCheckMode;
    state.checked = m_bChecked;
    state.hover = m_bHover;
    state.olderForm = ControlsForm::OlderButton();
    const HoverButtonLook look = HoverButtonLook::Of(state);

    // A chosen picture that was not loaded is not replaced by the normal one; the button then
    // shows only its caption.
    QImage* picture = look.picture == HoverButtonLook::Picture::Selected ? m_pImageSelected.get()
        : look.picture == HoverButtonLook::Picture::Hover                ? m_pImageHover.get()
                                                                         : m_pImageNormal.get();
    QBrush* brush = look.brush == HoverButtonLook::Brush::Selected ? m_pSelectedTextBrush.get()
        : look.brush == HoverButtonLook::Brush::Hover              ? m_pHoverTextBrush.get()
                                                                   : m_pTextBrush.get();
    QPainter& dc = *item->hDC;
    if (picture && !picture->isNull())
        dc.drawImage(QRect(0, 0, m_nWidth, m_nHeight), *picture);
    if (m_pFont && brush && !m_strCaption.isEmpty()) {
        const ShownText caption = CaptionShown();
        dc.setFont(caption.font);
        // QPainter draws text with the pen, so the brush is wrapped in one.
        dc.setPen(QPen(*brush, 1));
        dc.drawText(caption.box, caption.flags, caption.text);
    }
    // Comes last so that the veil greys the caption as well as the picture.
    if (look.greyVeil)
        dc.fillRect(QRect(0, 0, m_nWidth, m_nHeight), QColor::fromRgba(kDisabledVeil));
}

void CHoverPNGButton::OnMouseMove(UINT flags, POINT point)
{
    // One tracking request per visit; OnMouseLeave clears the flag for the next.
    if (!m_bTracking) {
        TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
        m_bTracking = TRUE;
        // m_bNoFilterYet holds until the first PreTranslateMessage. Up to then the tooltip gets no
        // messages from there, so this move is passed to it by hand.
        if (m_bNoFilterYet && m_tooltip.IsCreated()) {
            m_tooltip.Activate(true);
            // Each coordinate is packed into 16 bits; the signed casts keep the bit pattern of a
            // negative one.
            const MSG relay{this, WM_MOUSEMOVE, flags, MAKELPARAM(int16_t(point.x), int16_t(point.y)), 0, {}};
            m_tooltip.RelayEvent(&relay);
        }
    }
    CButton::OnMouseMove(flags, point);
}

void CHoverPNGButton::OnMouseHover(UINT, POINT)
{
    m_bHover = TRUE;
    if (GetParent())
        GetParent()->BringWindowToTop();
    Invalidate(true);
    if (GetParent())
        GetParent()->BringWindowToTop();
}

void CHoverPNGButton::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_bHover = FALSE;
    Invalidate(true);
}

void CHoverPNGButton::OnLButtonDown(UINT flags, POINT point)
{
    // Outside the older form m_dwPressTick holds the time of the press until the release sets it
    // back to 0.
    if (!ControlsForm::OlderButton())
        m_dwPressTick = GetTickCount();
    CButton::OnLButtonDown(flags, point);
}

void CHoverPNGButton::OnLButtonUp(UINT flags, POINT point)
{
    if (!ControlsForm::OlderButton())
        m_dwPressTick = 0;
    CButton::OnLButtonUp(flags, point);
}

BOOL CHoverPNGButton::OnEraseBkgnd(QPainter&)
{
    // TRUE reports the background as already erased, so none is painted under the picture.
    return TRUE;
}

BOOL CHoverPNGButton::PreTranslateMessage(MSG* msg)
{
    m_bNoFilterYet = FALSE;
    if (msg->message == WM_MOUSEMOVE && m_tooltip.IsCreated() && !m_tooltip.IsWindowVisible())
        m_tooltip.UpdateTipText(m_strTooltip, this, kTooltipId);
    // m_bPressed is set by a press the filter let through on this button, so moving in with the
    // button already held does not start a drag. While it is set, moves skip the filter.
    if (msg->message == WM_MOUSEMOVE && m_bDragEnabled && m_bPressed) {
        if ((msg->wParam & MK_LBUTTON) && msg->hwnd == this && m_pfnOnDrag)
            m_pfnOnDrag(m_nUserData);
    } else if (FilterByMessage(*msg)) {
        return TRUE;
    }
    CreateTooltipOnce();
    m_tooltip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

bool CHoverPNGButton::FilterByMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        // The refusal comes before m_bPressed is set, so a locked press cannot begin a drag
        // either.
        if (IsToolBarCustomizerShown() && m_bClickLock)
            return true;
        m_bPressed = TRUE;
        if (m_pfnOnPress)
            m_pfnOnPress();
        return false;
    case WM_MOUSELEAVE:
        if (m_tooltip.IsWindowVisible())
            m_tooltip.Hide();
        if (m_pfnOnLeave)
            m_pfnOnLeave();
        return false;
    case WM_LBUTTONUP:
        m_bPressed = FALSE;
        if (m_pfnOnRelease)
            m_pfnOnRelease();
        return false;
    case WM_RBUTTONDOWN:
        if (m_pfnOnRightPress)
            m_pfnOnRightPress();
        return false;
    default:
        return false;
    }
}

// SetTooltip and PreTranslateMessage both call this, and whichever comes first creates the tip. It
// stays inactive until SetTooltip or the relay in OnMouseMove switches it on.
void CHoverPNGButton::CreateTooltipOnce()
{
    if (m_tooltip.IsCreated())
        return;
    m_tooltip.Create(this);
    m_tooltip.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    m_tooltip.Activate(false);
}
