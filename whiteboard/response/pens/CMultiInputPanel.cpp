/*
 * Runs a student pen's tool panel, which takes presses from the mouse and from the pen itself. One
 * static table describes the buttons, and its order is shared by the button array, the lookup by
 * id and the pen's hit test. Mouse commands and pen releases both end in RunCommand, which calls
 * the handler that changes m_state and then adjusts checks, visibility and cursor to match.
 * Strokes, pointer speed, pen records and binding to a view belong to the host, which the panel
 * calls back. Painting adds the pen's status colour and number on top of the background.
 */
#include "whiteboard/response/pens/CMultiInputPanel.h"

#include "whiteboard/response/pens/CStudentCursor.h"
#include "whiteboard/response/vote/PenRecord.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace {

// Begins with a slash because ImagePath joins it directly to the install folder.
const QString kPanelFolder = QStringLiteral("/ToolBarDialogImage/PenPanel/");
constexpr uint32_t kLostColour = 0xFF000000;
constexpr uint32_t kSilentColour = 0xFFF3F3F3;
constexpr BYTE kLost = 2;

// One button's starting look and place. An entry's index in kButtons is also its index in
// m_buttons, so adding one means enlarging that array as well.
struct PanelButton {
    UINT id;
    const char* stem; // null: the colour page decides
    POINT place;
    bool shown;
    bool checked;
};
// In the order the pen's presses try them; Close last, as the pen never closes its panel.
constexpr PanelButton kButtons[] = {
    {CMultiInputPanel::IDC_MORE, "MoreMinimize", {341, 7}, true, false},
    {CMultiInputPanel::IDC_SELECT, "Select", {45, 0}, true, false},
    {CMultiInputPanel::IDC_COLOUR_0, nullptr, {103, 0}, true, true},
    {CMultiInputPanel::IDC_COLOUR_1, nullptr, {132, 0}, true, false},
    {CMultiInputPanel::IDC_COLOUR_2, nullptr, {161, 0}, true, false},
    {CMultiInputPanel::IDC_COLOUR_3, nullptr, {190, 0}, true, false},
    {CMultiInputPanel::IDC_ERASER, "Erase", {219, 0}, true, false},
    {CMultiInputPanel::IDC_LINE_A, "LineTemplatesSize_A", {253, 3}, true, true},
    {CMultiInputPanel::IDC_LINE_B, "LineTemplatesSize_B", {274, 3}, true, false},
    {CMultiInputPanel::IDC_ERASER_A, "EraserTemplatesSize_A", {253, 3}, false, true},
    {CMultiInputPanel::IDC_ERASER_B, "EraserTemplatesSize_B", {274, 3}, false, false},
    {CMultiInputPanel::IDC_PAGE_UP, "TopScrollBar", {82, 6}, true, false},
    {CMultiInputPanel::IDC_PAGE_DOWN, "BottomScrollBar", {82, 20}, true, false},
    {CMultiInputPanel::IDC_SPEED_A, "Cursor-A", {306, 3}, false, false},
    {CMultiInputPanel::IDC_SPEED_B, "Cursor-B", {306, 3}, true, false},
    {CMultiInputPanel::IDC_SPEED_C, "Cursor-C", {306, 3}, false, false},
    {CMultiInputPanel::IDC_CLOSE, "Close", {0, 7}, true, false},
};
// Leaves out the last entry, so Close must stay at the end of the table or the pen could close its
// own panel and some other button would stop answering it.
constexpr size_t kPenButtons = std::size(kButtons) - 1;
// In order of position on the page, 0 to 3. The ids are not consecutive, so a position has to be
// looked up here and cannot be computed from the id.
constexpr UINT kColourIds[] = {CMultiInputPanel::IDC_COLOUR_0, CMultiInputPanel::IDC_COLOUR_1,
    CMultiInputPanel::IDC_COLOUR_2, CMultiInputPanel::IDC_COLOUR_3};
// Three pages of four, indexed by page * 4 + position: page 1, position 2 gives index 6,
// "LineLime".
constexpr const char* kColourPictures[] = {"LineBlack", "LineRed", "LineGreen", "LineBlue", "LineYellow",
    "LinePink", "LineLime", "LineCyan", "LineGray", "LinePurple", "LineDrakgreen", "LinePeriwinkle"};
// The buttons the strip hides and the full panel shows again.
constexpr UINT kToolButtons[] = {CMultiInputPanel::IDC_SELECT, CMultiInputPanel::IDC_COLOUR_0,
    CMultiInputPanel::IDC_COLOUR_1, CMultiInputPanel::IDC_COLOUR_2, CMultiInputPanel::IDC_COLOUR_3,
    CMultiInputPanel::IDC_ERASER, CMultiInputPanel::IDC_LINE_A, CMultiInputPanel::IDC_LINE_B,
    CMultiInputPanel::IDC_ERASER_A, CMultiInputPanel::IDC_ERASER_B};

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("MultiInputPanel");
    t.rect = RECT{0, 0, 365, 34};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The one by one rectangles are placeholders; OnInitDialog moves each button to its place in
    // the table.
    for (const PanelButton& button : kButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// An id that is not in the table gives the last index, Close, so the result is a valid index into
// m_buttons whatever the id.
size_t IndexOf(UINT id)
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return i;
    return std::size(kButtons) - 1;
}

} // namespace

CMultiInputPanel::CMultiInputPanel(int number, MultiInputPanelHost& host, std::filesystem::path installFolder)
    : CLxBaseDialog(panelTemplate())
    , m_host(host)
    , m_installFolder(std::move(installFolder))
{
    m_state.number = number;
    // Mouse clicks go to RunCommand just as the pen's releases do in HitTest, so both ways of
    // pressing have the same effect.
    for (const PanelButton& button : kButtons)
        AddCommandHandler(button.id, [this, id = button.id] { RunCommand(id); });
}

CMultiInputPanel::~CMultiInputPanel() = default;

QString CMultiInputPanel::ImagePath(const QString& name) const
{
    // Goes through UTF-16, so letters outside ASCII in the install path do not depend on the
    // narrow encoding.
    return QString::fromStdU16String(m_installFolder.u16string()) + kPanelFolder + name;
}

bool CMultiInputPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(ImagePath(QStringLiteral("PenPanel-Background.png")));
    SetRoundRegion();
    ShowWindow(SW_HIDE);
    return true;
}

CHoverPNGButton& CMultiInputPanel::Button(UINT id)
{
    return m_buttons[IndexOf(id)];
}

void CMultiInputPanel::DoDataExchange()
{
    // Ties each m_buttons element to the control of the same table index, the pairing that Button
    // and HitTest rely on.
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(kButtons[i].id, m_buttons[i]);
}

void CMultiInputPanel::LoadButton(UINT id, const QString& normal, const QString& selected)
{
    CHoverPNGButton& button = Button(id);
    button.LoadPNG(ImagePath(normal), 'o');
    button.LoadPNG(ImagePath(selected), 'q');
}

BOOL CMultiInputPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const PanelButton& entry = kButtons[i];
        CHoverPNGButton& button = m_buttons[i];
        // The eraser's two pictures have different stems, "Erase" and "Eraser", so its names
        // cannot be built from the table.
        if (entry.id == IDC_ERASER) {
            LoadButton(entry.id, QStringLiteral("Erase-Normal.png"), QStringLiteral("Eraser-Select.png"));
        } else if (entry.stem) {
            const QString stem = QLatin1String(entry.stem);
            LoadButton(entry.id, stem + "-Normal.png", stem + "-Select.png");
        }
        // Only the page arrows get a disabled picture, as they are the buttons LoadColourPage
        // disables at the first and last page.
        if (entry.id == IDC_PAGE_UP || entry.id == IDC_PAGE_DOWN)
            button.LoadPNG(ImagePath(QLatin1String(entry.stem) + "-Disable.png"), 'r');
        button.m_bCheckMode = TRUE;
        button.m_bChecked = entry.checked;
        button.MoveTo(entry.place.x, entry.place.y);
        button.ShowWindow(entry.shown ? SW_SHOW : SW_HIDE);
    }
    // The colour buttons have no stem and get their pictures here. It must follow the loop, since
    // it replaces the checks set from the table with those that m_state calls for.
    LoadColourPage();
    return TRUE;
}

void CMultiInputPanel::SetChecked(UINT id, bool checked)
{
    CHoverPNGButton& button = Button(id);
    // Leaves early when nothing changes, which saves a repaint; the conversion to bool lets any
    // non-zero value count as checked.
    if (bool(button.m_bChecked) == checked)
        return;
    button.m_bChecked = checked;
    button.Invalidate(true);
}

void CMultiInputPanel::SetShown(UINT id, bool shown)
{
    CHoverPNGButton& button = Button(id);
    if (button.IsWindowVisible() != shown)
        button.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CMultiInputPanel::RunCommand(UINT id)
{
    switch (id) {
    case IDC_CLOSE:
        OnClosePanel();
        break;
    case IDC_MORE:
        OnToggleSize();
        break;
    case IDC_SELECT:
        OnSelect();
        break;
    case IDC_COLOUR_0:
    case IDC_COLOUR_1:
    case IDC_COLOUR_2:
    case IDC_COLOUR_3:
        OnColourButton(
            int(std::find(std::begin(kColourIds), std::end(kColourIds), id) - std::begin(kColourIds)));
        break;
    case IDC_ERASER:
        OnEraser();
        break;
    case IDC_LINE_A:
    case IDC_LINE_B:
        OnLineSize(id == IDC_LINE_A ? 0 : 1);
        break;
    case IDC_ERASER_A:
    case IDC_ERASER_B:
        OnEraserSize(id == IDC_ERASER_A ? 0 : 1);
        break;
    case IDC_SPEED_A:
    case IDC_SPEED_B:
    case IDC_SPEED_C:
        OnSpeedButton(id);
        break;
    case IDC_PAGE_UP:
        OnColourPageUp();
        break;
    case IDC_PAGE_DOWN:
        OnColourPageDown();
        break;
    default:
        break;
    }
}

// Kind 0 stands for Select, 1 for the pen, 2 for the eraser at size 1 and 3 for the eraser at size
// 0. The handlers below pass the same numbers when the tool or eraser size changes.
int CMultiInputPanel::CursorKind() const
{
    switch (m_state.toolKind) {
    case StudentPanelState::kPen:
        return 1;
    case StudentPanelState::kEraser:
        return m_state.eraserSize == 1 ? 2 : 3;
    default:
        return 0;
    }
}

void CMultiInputPanel::SetCursorKindTo(int kind)
{
    // The cursor is set from outside through SetCursor and may be absent, in which case the tool
    // still changes.
    if (m_pCursor)
        m_pCursor->SetCursorKind(kind);
}

void CMultiInputPanel::EndStroke()
{
    m_host.EndStudentStroke(m_state.number);
}

void CMultiInputPanel::OnSelect()
{
    // A stroke in progress belongs to the tool being left, so it ends before any state changes.
    EndStroke();
    // Compares with the old tool, so it has to come before toolKind is overwritten. The colour and
    // both sizes are left alone and apply again when their tool returns.
    if (m_state.toolKind != StudentPanelState::kSelect)
        SetCursorKindTo(0);
    m_state.toolKind = StudentPanelState::kSelect;
    m_state.selectPressed = true;
    m_state.eraserPressed = false;
    SetChecked(IDC_SELECT, true);
    for (const UINT id : kColourIds)
        SetChecked(id, false);
    SetChecked(IDC_ERASER, false);
    for (const UINT id : {IDC_LINE_A, IDC_LINE_B, IDC_ERASER_A, IDC_ERASER_B})
        SetShown(id, false);
}

void CMultiInputPanel::OnColourButton(int position)
{
    // RunCommand passes 0 to 3 here; for other callers, a position outside that range would give a
    // colour index belonging to another page.
    if (position < 0 || position > 3)
        return;
    EndStroke();
    m_state.selectPressed = false;
    m_state.eraserPressed = false;
    SetChecked(IDC_SELECT, false);
    SetChecked(IDC_ERASER, false);
    for (int p = 0; p < 4; ++p)
        SetChecked(kColourIds[p], p == position);
    SetShown(IDC_LINE_A, true);
    SetShown(IDC_LINE_B, true);
    SetShown(IDC_ERASER_A, false);
    SetShown(IDC_ERASER_B, false);
    if (m_state.toolKind != StudentPanelState::kPen)
        SetCursorKindTo(1);
    m_state.toolKind = StudentPanelState::kPen;
    // The index runs over all pages: position 3 on page 2 gives 2 * 4 + 3 = 11, the last of the
    // twelve colours.
    m_state.colourIndex = m_state.colourPage * 4 + position;
}

void CMultiInputPanel::OnEraser()
{
    EndStroke();
    m_state.selectPressed = false;
    m_state.eraserPressed = true;
    SetChecked(IDC_SELECT, false);
    for (const UINT id : kColourIds)
        SetChecked(id, false);
    SetChecked(IDC_ERASER, true);
    SetShown(IDC_LINE_A, false);
    SetShown(IDC_LINE_B, false);
    SetShown(IDC_ERASER_A, true);
    SetShown(IDC_ERASER_B, true);
    // The eraser comes back at the size it last had, so the cursor kind is taken from eraserSize.
    if (m_state.toolKind != StudentPanelState::kEraser)
        SetCursorKindTo(m_state.eraserSize == 1 ? 2 : 3);
    m_state.toolKind = StudentPanelState::kEraser;
}

void CMultiInputPanel::OnLineSize(int size)
{
    SetChecked(IDC_LINE_A, size == 0);
    SetChecked(IDC_LINE_B, size != 0);
    m_state.lineSize = size == 0 ? 0 : 1;
}

// The cursor changes only when the size does, and without asking which tool is in use. That holds
// because the panel shows these two buttons only while the eraser is the tool.
void CMultiInputPanel::OnEraserSize(int size)
{
    SetChecked(IDC_ERASER_A, size == 0);
    SetChecked(IDC_ERASER_B, size != 0);
    if (size == 0) {
        if (m_state.eraserSize == 1)
            SetCursorKindTo(3);
        m_state.eraserSize = 0;
    } else {
        if (m_state.eraserSize != 1)
            SetCursorKindTo(2);
        m_state.eraserSize = 1;
    }
}

void CMultiInputPanel::OnSpeedButton(UINT id)
{
    // The button shows the level now; pressing it asks for the next one.
    const int next = id == IDC_SPEED_A ? 2 : id == IDC_SPEED_B ? 3 : 1;
    // Only asks the host for the level; the panel's own speed state and the visible button stay as
    // they are until ShowSpeed runs.
    m_host.SetStudentMouseSpeed(m_state.penId, next);
}

void CMultiInputPanel::ShowSpeed()
{
    int level = m_state.rawSpeed;
    if (level == 3)
        level = 1;
    else if (level == 10)
        level = 2;
    else if (level == 14)
        level = 3;
    m_state.rawSpeed = int8_t(level);
    if (level == m_state.speedLevelShown)
        return;
    m_state.speedLevelShown = int8_t(level);
    SetShown(IDC_SPEED_A, level == 1);
    SetShown(IDC_SPEED_B, level == 2);
    SetShown(IDC_SPEED_C, level == 3);
}

void CMultiInputPanel::LoadColourPage()
{
    for (int p = 0; p < 4; ++p) {
        const QString stem = QLatin1String(kColourPictures[m_state.colourPage * 4 + p]);
        LoadButton(kColourIds[p], stem + "-Normal.png", stem + "-Select.png");
        CHoverPNGButton& button = Button(kColourIds[p]);
        // The chosen colour is checked only on its own page: index 6 belongs to page 6 / 4 = 1,
        // position 6 % 4 = 2, so pages 0 and 2 show no check for it.
        button.m_bChecked = m_state.colourIndex / 4 == m_state.colourPage && m_state.colourIndex % 4 == p;
        button.Invalidate(true);
    }
    Button(IDC_PAGE_UP).EnableWindow(m_state.colourPage != 0);
    Button(IDC_PAGE_DOWN).EnableWindow(m_state.colourPage != 2);
}

void CMultiInputPanel::OnColourPageUp()
{
    // Stops at page 0, as a negative page would read before the picture table. Turning the page
    // leaves colourIndex alone, so the pen keeps its colour until a colour button is pressed.
    m_state.colourPage = int8_t(std::max(0, m_state.colourPage - 1));
    LoadColourPage();
}

void CMultiInputPanel::OnColourPageDown()
{
    m_state.colourPage = int8_t(std::min(2, m_state.colourPage + 1));
    LoadColourPage();
}

void CMultiInputPanel::OnToggleSize()
{
    const bool toStrip = m_state.full == 1;
    m_state.full = toStrip ? 0 : 1;
    SetBackgroundImage(ImagePath(toStrip ? QStringLiteral("PenPanelMinimize-Background.png")
                                         : QStringLiteral("PenPanel-Background.png")));
    const QString more = toStrip ? QStringLiteral("MoreRestore") : QStringLiteral("MoreMinimize");
    LoadButton(IDC_MORE, more + "-Normal.png", more + "-Select.png");
    // The toggle is needed in both sizes, so it moves instead of being hidden: x is 47 on the
    // strip and 341 on the full panel.
    Button(IDC_MORE).MoveTo(toStrip ? 47 : 341, 7);
    // Hides all the tool buttons first, so that restoring has to show only the ones that suit the
    // current tool.
    for (const UINT id : kToolButtons)
        SetShown(id, false);
    if (!toStrip) {
        for (const UINT id : {IDC_SELECT, IDC_COLOUR_0, IDC_COLOUR_1, IDC_COLOUR_2, IDC_COLOUR_3, IDC_ERASER})
            SetShown(id, true);
        // The size pair of the tool: the two pairs share their places.
        const bool eraser = m_state.toolKind == StudentPanelState::kEraser;
        const bool pen = !eraser && !m_state.selectPressed;
        SetShown(IDC_LINE_A, pen);
        SetShown(IDC_LINE_B, pen);
        SetShown(IDC_ERASER_A, eraser);
        SetShown(IDC_ERASER_B, eraser);
    }
    SetRoundRegion();
    Invalidate(true);
}

void CMultiInputPanel::OnClosePanel()
{
    // Kept in a local because the host's calls below may change m_state; -1 means that no pen
    // holds the panel and there is nothing to give back.
    const int pen = m_state.penId;
    if (pen == -1)
        return;
    m_host.GiveBack(pen);
    EndStroke();
    if (m_state.frame) {
        // The frame and pane are copied before ReleaseTarget clears them, as the host needs both
        // to find the place that was freed. The panel is already unbound when the host hears of
        // it.
        CMainFrame* frame = m_state.frame;
        const int pane = m_state.paneIndex;
        ReleaseTarget();
        m_host.PanelReleased(*this, frame, pane, pen);
        return;
    }
    // Reached only by a panel without a view, which hides itself and its cursor; for a bound one
    // the host is told instead.
    ShowWindow(SW_HIDE);
    if (m_pCursor)
        m_pCursor->ShowWindow(SW_HIDE);
}

void CMultiInputPanel::SetTarget(int paneIndex, CMainFrame* frame)
{
    m_state.paneIndex = paneIndex;
    m_state.frame = frame;
    // Called last, so the host finds the new pane and frame already in m_state.
    m_host.PanelBound(*this);
}

void CMultiInputPanel::ReleaseTarget()
{
    m_state.frame = nullptr;
    m_state.paneIndex = -1;
}

// A press remembers the rectangle of the button hit, and the release looks for the button with
// that same rectangle. The release point has to lie on the panel but not on the button. True means
// the point was on the panel, even if no button was there.
bool CMultiInputPanel::HitTest(bool release, POINT screen)
{
    if (!IsWindowVisible())
        return false;
    const RECT panel = GetWindowRect();
    if (!panel.PtInRect(screen))
        return false;
    for (size_t i = 0; i < kPenButtons; ++i) {
        CHoverPNGButton& button = m_buttons[i];
        // Some buttons share a place, such as the line and eraser sizes at (253, 3) and the three
        // speeds at (306, 3), so visibility decides which of them is meant.
        if (!button.IsWindowVisible())
            continue;
        const RECT rect = button.GetWindowRect();
        if (!release) {
            if (rect.PtInRect(screen)) {
                m_state.pressedRect = rect;
                break;
            }
            continue;
        }
        if (rect.left == m_state.pressedRect.left && rect.top == m_state.pressedRect.top
            && rect.right == m_state.pressedRect.right && rect.bottom == m_state.pressedRect.bottom) {
            // Cleared before the command runs, so the same press cannot trigger a second one, and
            // also when the button is disabled and nothing runs.
            m_state.pressedRect = RECT{};
            if (button.IsWindowEnabled())
                RunCommand(kButtons[i].id);
            break;
        }
    }
    return true;
}

uint32_t CMultiInputPanel::StatusColour(const PenRecord* record, int number)
{
    // Lost is tested first and wins even if the record still says alive. Numbers count from 1, so
    // number 1 takes colour 0; a number out of range or a missing record falls through to grey.
    if (record && record->link == kLost)
        return kLostColour;
    if (record && record->alive == 1 && number >= 1 && number <= kStudentSlots)
        return kStudentNumberColours[size_t(number - 1)];
    return kSilentColour;
}

void CMultiInputPanel::OnPaint(QPainter& dc)
{
    // The base paints first, so the box and number drawn afterwards lie on top of it.
    CLxBaseDialog::OnPaint(dc);
    if (m_state.penId == -1)
        return;
    const RECT box = kStatusBox;
    dc.fillRect(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
        QColor::fromRgba(QRgb(StatusColour(m_host.RecordOf(m_state.penId), m_state.number))));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(18);
    dc.setFont(font);
    dc.setPen(QColor(0, 0, 0));
    // Pads to two places, so pen 4 becomes " 4" and pen 12 stays "12". A longer number is drawn in
    // full, as clipping is turned off below.
    const QString text = QString::asprintf("%2d", m_state.penId);
    dc.drawText(QRect(14, 4, 40, 30), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}
