/*
 * Builds the panel from the tables in SpecialToolLayout and turns its commands into a change of
 * category or a tool's action. The button arrays run parallel to those tables: index i is the same
 * button in both, from binding and picture loading to showing and hiding. Choosing a category
 * shows its tools, marks its button and, for six tools, fills ScrollItems, which the scroll bar
 * and the wheel then lay out. Actions that need a page go through PageReady, which asks the host
 * for the current one and may put a question to the user first.
 */
#include "whiteboard/view/special/CSpecialToolDialog.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/view/special/SpecialToolPicture.h"

#include <QFont>
#include <QPainter>
#include <cstdio>

namespace {

constexpr DWORD kCaptionColour = 0xFFFFFFFF;
constexpr DWORD kSelectedCaptionColour = 0xFF7E7E7E;
constexpr BYTE kCategoryStyle = 1;
constexpr BYTE kToolStyle = 2;
// These paths are written with backslashes and go through nativePath before a file is opened.
constexpr const char* kSkinFolder = "\\ToolBarDialogImage\\SpecialToolsDialog\\";
constexpr const char* kPictureFolder = "\\ToolBarDialogImage\\Measurement\\";
constexpr const char* kBackground
    = "\\ToolBarDialogImage\\SpecialToolsDialog\\SpecialTool-Measurement-Background.png";
constexpr const char* kScrollSkin = "\\ToolBarDialogImage\\DisplayDialog1\\ScrollBar.png";
// The categories in the order their captions are set on a repaint.
constexpr SpecialCategory kCaptionOrder[] = {SpecialCategory::Measurement, SpecialCategory::Others,
    SpecialCategory::Assemble, SpecialCategory::Geometric, SpecialCategory::Probability,
    SpecialCategory::Grid, SpecialCategory::Timer};

QString text(const char16_t* section, const char16_t* key)
{
    return QString::fromUtf16(zynGetString(section, key, key));
}

QString nativePath(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

DialogTemplate specialToolTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 400, 340};
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    // The 1 by 1 rectangles are only a start; LoadButton moves each button to its place from the
    // table. The scroll bar is not in the template, as DoDataExchange creates it.
    for (const SpecialCategoryButton& button : SpecialToolLayout::CategoryButtons())
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    for (const SpecialToolButton& button : SpecialToolLayout::ToolButtons())
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back(
        {SpecialToolLayout::kCloseId, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

CSpecialToolDialog::CSpecialToolDialog(SpecialToolHost& host)
    : CLxBaseDialog(specialToolTemplate())
    , m_host(host)
{
    // The ids repeat those of the category table in SpecialToolLayout, so a new category needs a
    // row in both, or its button does nothing.
    const std::pair<UINT, void (CSpecialToolDialog::*)()> categories[] = {
        {8110, &CSpecialToolDialog::OnAssemble},
        {8117, &CSpecialToolDialog::OnGeometric},
        {8124, &CSpecialToolDialog::OnProbability},
        {8131, &CSpecialToolDialog::OnGrid},
        {7491, &CSpecialToolDialog::OnMeasurement},
        {8135, &CSpecialToolDialog::OnTimer},
        {7492, &CSpecialToolDialog::OnOthers},
    };
    // The member pointer is copied into the lambda, because the array it comes from is gone once
    // the constructor returns.
    for (const auto& [id, handler] : categories)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
    // Capturing the row by reference holds because ToolButtons gives a view of a constant static
    // table, which outlives the dialog.
    for (const SpecialToolButton& tool : SpecialToolLayout::ToolButtons())
        AddCommandHandler(tool.id, [this, &tool] { OnToolCommand(tool); });
    // Closing only hides the window, so the chosen category and the loaded pictures are kept for
    // the next showing.
    AddCommandHandler(SpecialToolLayout::kCloseId, [this] { ShowWindow(SW_HIDE); });
}

CSpecialToolDialog::~CSpecialToolDialog() = default;

bool CSpecialToolDialog::CreatePanel(CWnd* parent)
{
    // A failed Create ends here, before the background and the region are set on the window.
    if (!Create(parent))
        return false;
    SetBackgroundImage(InstallPath(kBackground));
    SetRoundRegion();
    return true;
}

QString CSpecialToolDialog::InstallPath(const char* relative) const
{
    // No separator is added between the two parts, so relative has to bring its own leading one.
    return nativePath(
        QString::fromStdU16String(m_host.InstallFolder().u16string()) + QString::fromLatin1(relative));
}

QString CSpecialToolDialog::PicturePath(PictureFolder folder, const char* name, const char* state) const
{
    // "Close" with "Normal" gives SpecialTool-Close-Normal.png.
    const QString file
        = QStringLiteral("SpecialTool-%1-%2.png").arg(QLatin1String(name), QLatin1String(state));
    if (folder == PictureFolder::Install)
        return InstallPath(kSkinFolder) + file;
    // The other folder choice is relative to the process's working directory:
    // ./ToolBarDialogImage/SpecialToolsDialog/ and the file name.
    return nativePath(QStringLiteral(".") + QLatin1String(kSkinFolder) + file);
}

CHoverPNGButton* CSpecialToolDialog::Button(UINT id)
{
    // Finds the id's row in a table and returns the button at the same index. The pointer refers
    // to a member of the dialog and must not be deleted.
    const auto categories = SpecialToolLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].id == id)
            return &m_btnCategories[i];
    const auto tools = SpecialToolLayout::ToolButtons();
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].id == id)
            return &m_btnTools[i];
    // An id from none of the tables gives null. ChooseCategory stores the result unchecked, so
    // each id listed by ToolsOf needs a row in ToolButtons.
    return id == SpecialToolLayout::kCloseId ? &m_btnClose : nullptr;
}

void CSpecialToolDialog::DoDataExchange()
{
    // The arrays have fixed sizes, 7 and 32, equal to the row counts of the tables; a new row
    // needs a larger array in the header.
    const auto categories = SpecialToolLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i)
        DDX_Control(categories[i].id, m_btnCategories[i]);
    const auto tools = SpecialToolLayout::ToolButtons();
    for (size_t i = 0; i < tools.size(); ++i)
        DDX_Control(tools[i].id, m_btnTools[i]);
    DDX_Control(SpecialToolLayout::kCloseId, m_btnClose);

    const RECT bar = SpecialToolLayout::kScrollBarRect;
    m_scrollBar.Create(SBS_VERT, bar, this, SpecialToolLayout::kScrollBarId);
    // MoveWindow takes a width and a height, so they are worked out from the rectangle's edges.
    m_scrollBar.MoveWindow(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
    m_scrollBar.LoadSkinPicture(InstallPath(kScrollSkin));
    ResetScrollBar();
    // Stays hidden until ChooseCategory meets a category of six tools.
    m_scrollBar.ShowWindow(SW_HIDE);
}

void CSpecialToolDialog::LoadButton(
    CHoverPNGButton& button, PictureFolder folder, const char* picture, POINT place)
{
    button.LoadPNG(PicturePath(folder, picture, "Normal"), 'o');
    button.LoadPNG(PicturePath(folder, picture, "Select"), 'q');
    button.MoveTo(place.x, place.y);
}

BOOL CSpecialToolDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    // The first argument holds the styles to remove, so this takes the layered style off the
    // window.
    ModifyStyleEx(WS_EX_LAYERED, 0);
    const auto categories = SpecialToolLayout::CategoryButtons();
    for (size_t i = 0; i < categories.size(); ++i) {
        m_btnCategories[i].m_nHoverStyle = kCategoryStyle;
        // Lets a category button stay marked after the click; SelectCategory sets the mark through
        // m_bChecked. The tool buttons are not put in this mode.
        m_btnCategories[i].m_bCheckMode = TRUE;
        LoadButton(m_btnCategories[i], categories[i].folder, categories[i].picture, categories[i].place);
    }
    const auto tools = SpecialToolLayout::ToolButtons();
    for (size_t i = 0; i < tools.size(); ++i) {
        m_btnTools[i].m_nHoverStyle = kToolStyle;
        LoadButton(m_btnTools[i], tools[i].folder, tools[i].picture, tools[i].place);
    }
    m_btnClose.m_nHoverStyle = kToolStyle;
    LoadButton(m_btnClose, PictureFolder::Install, "Close", SpecialToolLayout::kClosePlace);
    // Comes after all loading, so that the hiding and the scroll layout of the first category are
    // the last to act on the buttons.
    OnAssemble();
    return TRUE;
}

void CSpecialToolDialog::OnPaint(QPainter& dc)
{
    // The picture is read from disk on each repaint; when it cannot be read, the captions are
    // still set.
    const QImage background(InstallPath(kBackground));
    if (!background.isNull())
        dc.drawImage(0, 0, background);
    const auto categories = SpecialToolLayout::CategoryButtons();
    for (SpecialCategory category : kCaptionOrder) {
        for (size_t i = 0; i < categories.size(); ++i) {
            if (categories[i].category != category)
                continue;
            CHoverPNGButton& button = m_btnCategories[i];
            button.SetTextColor(kCaptionColour);
            button.SetSelectedTextColor(kSelectedCaptionColour);
            // The button owns its font, and assigning a new one frees the font from the previous
            // repaint.
            button.m_pFont = std::make_unique<QFont>(QStringLiteral("Times New Roman"), 10);
            button.SetCaption(text(u"SpecialTools", categories[i].key));
        }
    }
}

void CSpecialToolDialog::SelectCategory(SpecialCategory category)
{
    const auto categories = SpecialToolLayout::CategoryButtons();
    // All marks are cleared before one is set, so two categories are never marked together.
    for (CHoverPNGButton& button : m_btnCategories) {
        button.m_bChecked = FALSE;
        button.Invalidate();
    }
    for (size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].category != category)
            continue;
        m_btnCategories[i].m_bChecked = TRUE;
        m_btnCategories[i].Invalidate();
    }
    // Only the marks and the remembered category change here; which tools are visible is up to
    // ChooseCategory, so calling this method alone leaves them as they were.
    m_category = category;
}

void CSpecialToolDialog::ShowOnly(SpecialCategory category)
{
    const auto tools = SpecialToolLayout::ToolButtons();
    for (size_t i = 0; i < tools.size(); ++i) {
        CHoverPNGButton& button = m_btnTools[i];
        if (tools[i].category != category) {
            button.ShowWindow(SW_HIDE);
            continue;
        }
        // Scrolling may have moved the button, so it goes back to its place from the table before
        // it is shown.
        button.MoveTo(tools[i].place.x, tools[i].place.y);
        button.ShowWindow(SW_SHOW);
    }
}

void CSpecialToolDialog::ChooseCategory(SpecialCategory category)
{
    // Every category passes through here. ShowOnly has to run before the scroll layout, which
    // hides or resizes some of the buttons it has just shown.
    ShowOnly(category);
    SelectCategory(category);
    // With fewer tools there is nothing to scroll. ScrollItems keeps its old content, but the
    // hidden bar makes OnMouseWheel return before using it.
    if (!SpecialToolLayout::IsSixToolCategory(category)) {
        m_scrollBar.ShowWindow(SW_HIDE);
        Invalidate();
        return;
    }
    // Holds borrowed pointers in the order of ToolsOf; ScrollLayout's places are matched to them
    // by index.
    ScrollItems.clear();
    for (UINT id : SpecialToolLayout::ToolsOf(category))
        ScrollItems.push_back(Button(id));
    m_scrollBar.ShowWindow(SW_SHOW);
    // Puts the bar back to 0 to match the layout below; otherwise it could keep position 1 from
    // the category before.
    ResetScrollBar();
    LayOutScrollPosition(0);
    Invalidate();
}

void CSpecialToolDialog::ResetScrollBar()
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // By the Windows rule the last position is nMax - nPage + 1 = 1 - 1 + 1 = 1, so the bar has
    // two positions, 0 and 1.
    info.nMin = 0;
    info.nMax = 1;
    info.nPage = 1;
    info.nPos = 0;
    m_scrollBar.SetScrollInfo(&info);
}

void CSpecialToolDialog::LayOutScrollPosition(int position)
{
    const auto placements = SpecialToolLayout::ScrollLayout(position, ScrollItems.size());
    for (size_t i = 0; i < placements.size() && i < ScrollItems.size(); ++i) {
        CHoverPNGButton& button = *ScrollItems[i];
        const SpecialToolLayout::ScrollPlacement& place = placements[i];
        // An empty rectangle means that the button keeps its place and is merely hidden, as the
        // first two are at position 1.
        if (place.rect.right > place.rect.left)
            button.MoveWindow(place.rect, true);
        button.ShowWindow(place.shown ? SW_SHOW : SW_HIDE);
    }
}

LRESULT CSpecialToolDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)), HWND(lParam));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        // The upper word is a signed distance: without the cast, -120 would arrive as 65416 and
        // scroll the wrong way. The message still goes on to the base class.
        OnMouseWheel(int16_t(HIWORD(wParam)));
        return CLxBaseDialog::WindowProc(message, wParam, lParam);
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CSpecialToolDialog::OnVScroll(UINT code, int trackPosition, HWND bar)
{
    // Messages from other scroll bars are dropped, since the layout follows this bar's position.
    if (bar != m_scrollBar.GetSafeHwnd())
        return;
    LayOutScrollPosition(m_scrollBar.Scroll(code, trackPosition));
}

void CSpecialToolDialog::OnMouseWheel(int delta)
{
    // The bar is visible only for categories of six tools, so the wheel does nothing in the
    // others.
    if (!m_scrollBar.IsWindowVisible())
        return;
    // Carries the bar's handle to pass the check in OnVScroll. One message moves one line, however
    // large delta is.
    SendMessage(WM_VSCROLL, delta < 0 ? SB_LINEDOWN : SB_LINEUP, LPARAM(m_scrollBar.GetSafeHwnd()));
}

void CSpecialToolDialog::OnToolCommand(const SpecialToolButton& tool)
{
    // Only the Picture rows have a file name; the file of the others is null and must not be read.
    switch (tool.action) {
    case SpecialAction::Picture:
        InsertToolPicture(QLatin1String(kPictureFolder) + QLatin1String(tool.file), 1);
        break;
    case SpecialAction::Tangram:
        OnTangram();
        break;
    case SpecialAction::Keyboard:
        OnKeyboard();
        break;
    case SpecialAction::Calculator:
        OnCalculator();
        break;
    case SpecialAction::Counter:
        OnCounter();
        break;
    }
}

std::optional<SpecialToolHost::CurrentPage> CSpecialToolDialog::PageReady(bool ask)
{
    std::optional<SpecialToolHost::CurrentPage> target = m_host.CurrentViewPage();
    if (!target || !target->page)
        return std::nullopt;
    // The question comes up only if the caller asks and the page is a shared one; answering No
    // ends the command like a missing page.
    if (ask && target->sharedClient && !m_host.ConfirmLocalOnlyObject(*this))
        return std::nullopt;
    return target;
}

bool CSpecialToolDialog::InsertToolPicture(const QString& relativePath, int askOnSharedPage)
{
    const std::optional<SpecialToolHost::CurrentPage> target = PageReady(askOnSharedPage == 1);
    // An insertion also needs the undo recording, which PageReady does not check because the
    // counter can do without it.
    if (!target || !target->undo)
        return false;
    const QString path = InstallPath("") + nativePath(relativePath);
    const QString caption = QString::fromUtf16(zynGetString(u"CMenuDialog", u"Insert", u"Insert"))
        + QLatin1Char(' ')
        + QString::fromUtf16(zynGetString(u"MenuString", u"Special Tools...", u"Special Tools..."));
    if (!InsertToolPictureOnPage(*target->page, *target->undo, m_host.GraphicListLock(), path, caption)) {
        std::fprintf(stderr, "boardapp: the picture %s cannot be read\n", qPrintable(path));
        return false;
    }
    return true;
}

void CSpecialToolDialog::OnTangram()
{
    // Failure at the first tile for whatever reason, be it no page, a refusal or an unreadable
    // picture, ends the command. A later tile that fails is skipped and the rest still go in.
    for (int tile = 1; tile <= 7; ++tile) {
        // The number is padded to two digits, giving Tangram01.svg to Tangram07.svg.
        const QString file = QStringLiteral("%1Tangram%2.svg")
                                 .arg(QLatin1String(kPictureFolder))
                                 .arg(tile, 2, 10, QLatin1Char('0'));
        // Only the first tile asks; a refusal there inserts none of them.
        if (!InsertToolPicture(file, tile == 1 ? 1 : 0) && tile == 1)
            return;
    }
}

void CSpecialToolDialog::OnKeyboard()
{
    CompanionLauncher().StartDesktopProgram(DesktopProgram::OnScreenKeyboard);
}

void CSpecialToolDialog::OnCalculator()
{
    CompanionLauncher().StartDesktopProgram(DesktopProgram::Calculator);
}

void CSpecialToolDialog::OnCounter()
{
    // The page itself is not used; the call only checks that there is one and asks on a shared
    // page.
    if (!PageReady(true))
        return;
    m_host.ShowCounterPanel();
}
