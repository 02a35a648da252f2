/*
 * Builds a floating panel of picture buttons grouped by pane count and hands a clicked layout to
 * the host. The tables in DisplayDialogLayout drive it: the template, the control binding and the
 * picture loading walk them in the same order, so index i means the same button throughout.
 * OnInitDialog sorts the picture buttons into m_lists; SelectCategory then shows one list and
 * hides the others. Scrolling by bar or wheel ends in ShowRows, which works out the places anew
 * from the scroll position.
 */
#include "whiteboard/pages/CDisplayDialog.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"

#include <QFont>
#include <algorithm>
#include <utility>

namespace {

constexpr DWORD kCaptionColour = 0xFFFFFFFF;
constexpr DWORD kSelectedCaptionColour = 0xFF7E7E7E;
constexpr BYTE kCategoryStyle = 1;
constexpr BYTE kPictureStyle = 2;
constexpr const char* kPictureFolder = "\\ToolBarDialogImage\\DisplayDialog1\\";
constexpr const char* kBackground = "\\ToolBarDialogImage\\DisplayDialog1\\Background_Display_PC.png";
constexpr const char* kScrollSkin = "\\ToolBarDialogImage\\DisplayDialog1\\ScrollBar.png";

DialogTemplate displayTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDisplayDialog");
    t.rect = RECT{0, 0, 400, 340};
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    // The one-pixel rectangles are placeholders: OnInitDialog moves the close and category buttons
    // to their places, and ShowRows moves each picture that it shows.
    t.controls.push_back(
        {DisplayDialogLayout::kCloseId, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    for (const DisplayCategoryButton& button : DisplayDialogLayout::CategoryButtons())
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    for (const DisplayLayoutButton& button : DisplayDialogLayout::LayoutButtons())
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// Maps a pane count to its place in m_lists: 2 gives 0 and 6 gives 4. Clamping keeps the index
// inside the five lists, so 1 also gives 0 and 9 gives 4.
size_t categoryIndex(int panes)
{
    return size_t(std::clamp(panes, 2, 6) - 2);
}

} // namespace

CDisplayDialog::CDisplayDialog(DisplayDialogHost& host)
    : CLxBaseDialog(displayTemplate())
    , m_host(host)
{
    for (const DisplayCategoryButton& category : DisplayDialogLayout::CategoryButtons())
        AddCommandHandler(category.id, [this, panes = category.panes] { SelectCategory(panes); });
    // The handler holds a reference to the table entry, not a copy, so the layout table has to
    // outlive the dialog.
    for (const DisplayLayoutButton& button : DisplayDialogLayout::LayoutButtons())
        AddCommandHandler(button.id, [this, &button] { OnApplyLayout(button); });
    AddCommandHandler(DisplayDialogLayout::kCloseId, [this] { ShowWindow(SW_HIDE); });
}

CDisplayDialog::~CDisplayDialog() = default;

bool CDisplayDialog::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(m_host.PicturePath(QLatin1String(kBackground)));
    SetRoundRegion();
    return true;
}

// The letter tells LoadPNG which state the picture is for: 'o' for the normal one, 'q' for the
// selected one.
void CDisplayDialog::LoadPictures(CHoverPNGButton& button, const char* stem, BYTE hoverStyle)
{
    // Read from the install image, never from the folder the program was started in.
    for (const auto& [state, letter] : {std::pair{"NORMAL", 'o'}, std::pair{"SELECT", 'q'}})
        button.LoadPNG(
            m_host.PicturePath(QLatin1String(kPictureFolder)
                + QStringLiteral("Display-%1-%2.png").arg(QLatin1String(stem), QLatin1String(state))),
            letter);
    button.m_nHoverStyle = hoverStyle;
}

// Searches the tables by id and returns a pointer to the matching member, which the dialog goes on
// owning. An id that belongs to no button gives null, so callers have to check.
CHoverPNGButton* CDisplayDialog::Button(UINT id)
{
    if (id == DisplayDialogLayout::kCloseId)
        return &m_btnClose;
    const auto categories = DisplayDialogLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].id == id)
            return &m_btnCategories[i];
    const auto layouts = DisplayDialogLayout::LayoutButtons();
    for (size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].id == id)
            return &m_btnLayouts[i];
    return nullptr;
}

void CDisplayDialog::DoDataExchange()
{
    DDX_Control(DisplayDialogLayout::kCloseId, m_btnClose);
    const auto categories = DisplayDialogLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i)
        DDX_Control(categories[i].id, m_btnCategories[i]);
    const auto layouts = DisplayDialogLayout::LayoutButtons();
    for (size_t i = 0; i < layouts.size(); ++i)
        DDX_Control(layouts[i].id, m_btnLayouts[i]);

    // The scroll bar is not in the template, so it is created here by hand. It starts hidden,
    // since the first category shown is 2 and only categories from 4 up use the bar.
    const RECT bar = DisplayDialogLayout::kScrollBarRect;
    m_scrollBar.Create(SBS_VERT, bar, this, DisplayDialogLayout::kScrollBarId);
    m_scrollBar.SetWindowPos(
        nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, SWP_NOZORDER);
    m_scrollBar.LoadSkinPicture(m_host.PicturePath(QLatin1String(kScrollSkin)));
    ResetScrollBar(1);
    m_scrollBar.ShowWindow(SW_HIDE);
}

BOOL CDisplayDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LoadPictures(m_btnClose, "Close", kPictureStyle);
    m_btnClose.MoveTo(DisplayDialogLayout::kClosePlace.x, DisplayDialogLayout::kClosePlace.y);

    const auto categories = DisplayDialogLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i) {
        CHoverPNGButton& button = m_btnCategories[i];
        LoadPictures(button, categories[i].picture, kCategoryStyle);
        button.m_bCheckMode = TRUE;
        button.MoveTo(categories[i].place.x, categories[i].place.y);
        button.SetTextColor(kCaptionColour);
        button.SetSelectedTextColor(kSelectedCaptionColour);
        button.m_pFont = std::make_unique<QFont>(QStringLiteral("Times New Roman"), 10);
    }
    ApplyLanguage();

    const auto layouts = DisplayDialogLayout::LayoutButtons();
    for (size_t i = 0; i < layouts.size(); ++i) {
        CHoverPNGButton& button = m_btnLayouts[i];
        LoadPictures(button, layouts[i].picture, kPictureStyle);
        // The list's size before the push is this button's position within its category: the third
        // picture with 4 panes finds two entries in m_lists[2] and asks for place 2. Pushing first
        // would shift each picture by one.
        std::vector<CHoverPNGButton*>& list = m_lists[categoryIndex(layouts[i].panes)];
        const DisplayDialogLayout::Placement home = DisplayDialogLayout::PlaceOf(list.size(), 0);
        if (home.shown)
            button.MoveWindow(home.rect, true);
        list.push_back(&button);
    }
    // This has to come last, because it shows and hides buttons through the lists filled just
    // above.
    SelectCategory(2);
    return TRUE;
}

void CDisplayDialog::ApplyLanguage()
{
    const auto categories = DisplayDialogLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i) {
        // Buttons without a window yet are passed over, so a language change before the panel
        // exists does no work here.
        if (m_btnCategories[i].GetSafeHwnd())
            m_btnCategories[i].SetCaption(
                QString::fromUtf16(zynGetString(u"CDisplayDialog", categories[i].key, categories[i].text)));
    }
}

void CDisplayDialog::Open()
{
    // A panel already on screen keeps its category, scroll position and place.
    if (IsWindowVisible()) {
        BringWindowToTop();
        return;
    }
    const SIZE screen = GetScreenSize();
    const RECT r = GetWindowRect();
    // On a 1920 by 1080 screen a 400 by 340 panel lands at 760, 370.
    MoveWindow((screen.cx - r.Width()) / 2, (screen.cy - r.Height()) / 2, r.Width(), r.Height());
    ShowWindow(SW_SHOW);
    UpdateWindow();
    SelectCategory(2);
}

// Sets the range to 0 through maximum and goes back to the top. With a page of 1 the last
// reachable position is nMax - nPage + 1, which is maximum itself. SIF_DISABLENOSCROLL greys the
// bar instead of removing it when there is nothing to scroll.
void CDisplayDialog::ResetScrollBar(int maximum)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = 1;
    info.nPos = 0;
    m_scrollBar.SetScrollInfo(&info);
}

void CDisplayDialog::SelectCategory(int panes)
{
    m_nCategory = std::clamp(panes, 2, 6);
    const auto categories = DisplayDialogLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i) {
        m_btnCategories[i].m_bChecked = categories[i].panes == m_nCategory ? TRUE : FALSE;
        m_btnCategories[i].Invalidate();
    }
    const int maximum = DisplayDialogLayout::ScrollMaximum(m_nCategory);
    // Categories 2 and 3 leave the bar's old range alone, as it is hidden for them and OnVScroll
    // ignores positions below category 4.
    if (m_nCategory >= 4)
        ResetScrollBar(maximum);
    // List c holds the pictures for c + 2 panes. The other lists are hidden before the chosen one
    // is placed, since the categories share the same area.
    for (size_t c = 0; c < m_lists.size(); ++c)
        if (int(c) + 2 != m_nCategory)
            for (CHoverPNGButton* button : m_lists[c])
                button->ShowWindow(SW_HIDE);
    ShowRows(0);
    m_scrollBar.ShowWindow(m_nCategory >= 4 ? SW_SHOW : SW_HIDE);
}

// Places the current category's pictures for a scroll position. A picture outside the visible rows
// is only hidden and keeps its last rectangle until it scrolls back in.
void CDisplayDialog::ShowRows(int position)
{
    const std::vector<CHoverPNGButton*>& list = m_lists[categoryIndex(m_nCategory)];
    for (size_t i = 0; i < list.size(); ++i) {
        const DisplayDialogLayout::Placement place = DisplayDialogLayout::PlaceOf(i, position);
        if (place.shown)
            list[i]->MoveWindow(place.rect, true);
        list[i]->ShowWindow(place.shown ? SW_SHOW : SW_HIDE);
    }
}

LRESULT CDisplayDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        // The high word is signed: a wheel value of 0xFF88 has to become -120, or scrolling down
        // would look like scrolling up.
        OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)), HWND(lParam));
        return 0;
    }
    if (message == WM_MOUSEWHEEL)
        OnMouseWheel(int16_t(HIWORD(wParam)));
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CDisplayDialog::OnVScroll(UINT code, int trackPosition, HWND bar)
{
    if (bar != m_scrollBar.GetSafeHwnd())
        return;
    const int position = m_scrollBar.Scroll(code, trackPosition);
    if (m_nCategory >= 4)
        ShowRows(position);
}

void CDisplayDialog::OnMouseWheel(int delta)
{
    if (!m_scrollBar.IsWindowVisible())
        return;
    // The wheel goes through WM_VSCROLL so that bar and pictures move by the same path as a click
    // on an arrow. One message moves one line, however large the delta is.
    SendMessage(WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, LPARAM(m_scrollBar.GetSafeHwnd()));
}

void CDisplayDialog::OnApplyLayout(const DisplayLayoutButton& button)
{
    // When the host refuses, neither the layout nor the thumbnails are touched.
    if (!m_host.MainWindowTakesLayout())
        return;
    m_host.ApplyLayout(button.layout);
    m_host.RefreshThumbnails();
}
