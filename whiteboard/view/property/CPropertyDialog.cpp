/*
 * Builds the tabbed property panel from tables of ids, pictures and positions, then moves values
 * both ways between its controls and the drawing tools. For display, a context of tab, tool,
 * template and selection goes to PropertyPanelRules, and Apply spreads the answer over one tab's
 * controls before locks disable some of them. In the other direction, handlers bound in the
 * constructor pass clicks, list choices and entries to m_changes, which shares m_state with the
 * panel. OnInitDialog must create and fill the controls before the first tab is shown, because
 * switching tabs touches the controls of all four.
 */
#include "whiteboard/view/property/CPropertyDialog.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/BitmapResource.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/view/property/PropertyPanelHost.h"
#include "whiteboard/view/property/PropertyPanelRules.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

// Counts the palette buttons, which take consecutive ids from IDC_PALETTE_FIRST and stand in two
// rows of six.
constexpr UINT kPaletteCount = 12;
constexpr int kShapeKinds = 7;
// The order matters: items are added as listed, so the SetCurSel(1) calls on the size list pick
// 10, the second entry.
constexpr int kFontSizes[] = {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 48, 72};
// The arrow lists' bitmaps for styles 0-4.
constexpr UINT kStartArrowBitmaps[] = {6132, 6128, 6131, 6130, 6129};
constexpr UINT kEndArrowBitmaps[] = {6137, 6133, 6136, 6135, 6134};

// Looks the key up in this panel's section of the language table, with the default text as
// fallback. Callers ask again each time they need a text, so nothing here holds on to an old
// language.
QString text(const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(u"CPropertyDialog", key, defaultText));
}

// One row describes a button fully: the template takes its id and place, LayoutControls its
// pictures and tooltip, and LoadTexts its tooltip again.
struct ButtonLook {
    UINT id;
    const char* normal; // in the Property folder unless it names its own
    const char* selected; // null: the one picture
    int x, y;
    const char16_t* tooltipKey; // null: none
    const char16_t* tooltip;
};

// The shape kinds' buttons by kind: 0 rectangle, 1 ellipse, 2 parallelogram, 3 pentagon,
// 4 rhombus, 5 isosceles triangle, 6 right triangle.
constexpr UINT kShapeButtonOfKind[kShapeKinds] = {7373, 7374, 7379, 7378, 7377, 7375, 7376};

// A new row here also needs a DDX_Control line and a command handler, since the table only creates
// and dresses the button. Every id must belong to a CHoverPNGButton or a class derived from it,
// because the loops over this table cast without checking.
const ButtonLook kButtons[] = {
    {7287, "Property-ColorTitle-Normal.png", "Property-ColorTitle-Select.png", 10, 18, u"View", u"View"},
    {7288, "Property-LineTitle-Normal.png", "Property-LineTitle-Select.png", 51, 18, u"Line", u"Line"},
    {7289, "Property-TextTitle-Normal.png", "Property-TextTitle-Select.png", 92, 18, u"Text", u"Text"},
    {7290, "Property-ShapeTitle-Normal.png", "Property-ShapeTitle-Select.png", 133, 18, u"Shape", u"Shape"},
    {7425, "\\ToolBarDialogImage\\Common\\Close-Normal.png", "\\ToolBarDialogImage\\Common\\Close-Select.png",
        146, 0, u"Close", u"Close"},
    {7321, "Property-ColorFlag-Shape.png", nullptr, 14, 43, u"OutlineColor", u"Outline Color"},
    {7319, "Property-NoColorButton.png", nullptr, 43, 40, u"NoFill", u"No Fill"},
    {7320, "Property-MoreColorButton.png", nullptr, 43, 55, u"ColorPanel", u"Color Panel"},
    {7305, "Property-FlipButton-Normal.png", "Property-FlipButton-Select.png", 101, 145, u"Flip", u"Flip"},
    {7306, "Property-MirrorButton-Normal.png", "Property-MirrorButton-Select.png", 141, 145, u"Mirror",
        u"Mirror"},
    {7293, "Property-BoldButton-Normal.png", "Property-BoldButton-Select.png", 65, 61, u"Bold", u"Bold"},
    {7295, "Property-UnderlineButton-Normal.png", "Property-UnderlineButton-Select.png", 101, 61,
        u"Underline", u"Underline"},
    {7294, "Property-ItalicButton-Normal.png", "Property-ItalicButton-Select.png", 137, 61, u"Italic",
        u"Italic"},
    {7373, "Property-RectangleButton-Normal.png", "Property-RectangleButton-Select.png", 28, 39, u"Square",
        u"Square"},
    {7374, "Property-EllipseButtonNormal.png", "Property-EllipseButton-Select.png", 60, 39, u"Sphere",
        u"Sphere"},
    {7375, "Property-IsoscelesButton-Normal.png", "Property-IsoscelesButton-Select.png", 92, 39,
        u"IsoscelesTriangle", u"Isosceles Triangle"},
    {7376, "Property-RightTriangleButton-Normal.png", "Property-RightTriangleButton-Select.png", 124, 39,
        u"RightTriangle", u"Right Triangle"},
    {7377, "Property-RhombusButton-Normal.png", "Property-RhombusButton-Select.png", 28, 68, u"Diamond",
        u"Diamond"},
    {7378, "Property-PentagonButton-Normal.png", "Property-PentagonButton-Select.png", 60, 68, u"Pentagon",
        u"Pentagon"},
    {7379, "Property-ParallelogramButton-Normal.png", "Property-ParallelogramButton-Select.png", 92, 68,
        u"Parallelogram", u"Parallelogram"},
};

// Left edges of the six palette columns, indexed by i % 6. Button 7 is in column 1 of the second
// row, so it goes to x 80, y 55.
constexpr int kPaletteX[6] = {62, 80, 99, 118, 136, 155};

const char* const kTabBackgrounds[4] = {"Property-Color-Background.png", "Property-Line-Background.png",
    "Property-Text-Background.png", "Property-Shape-Background.png"};

// Collects the controls a dialog template can describe: buttons and entries. Sliders, combo boxes
// and the line-style list are created by hand in LayoutControls.
DialogTemplate propertyTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 180, 175};
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    // The buttons start as 1 x 1 placeholders at their final corner; their pictures are loaded
    // later, in LayoutControls.
    for (const ButtonLook& b : kButtons)
        t.controls.push_back(
            {b.id, ControlKind::OwnerDrawButton, RECT{b.x, b.y, b.x + 1, b.y + 1}, {}, {}, {}});
    for (UINT i = 0; i < kPaletteCount; ++i) {
        const int x = kPaletteX[i % 6], y = i < 6 ? 40 : 55;
        t.controls.push_back({CPropertyDialog::IDC_PALETTE_FIRST + i, ControlKind::OwnerDrawButton,
            RECT{x, y, x + 1, y + 1}, {}, {}, {}});
    }
    // These rectangles are left, top, right, bottom, whereas PlaceControls gives width and height:
    // {118, 81, 163, 100} there becomes 118, 81, 45, 19. Change both together.
    const struct {
        UINT id;
        RECT rect;
    } entries[] = {{CPropertyDialog::IDC_TRANSPARENCY_EDIT, {118, 81, 163, 100}},
        {CPropertyDialog::IDC_ROTATION_EDIT, {18, 147, 89, 166}},
        {CPropertyDialog::IDC_THICKNESS_EDIT, {118, 37, 163, 56}}};
    for (const auto& e : entries)
        t.controls.push_back({e.id, ControlKind::Edit, e.rect, {}, {}, {}, ES_AUTOHSCROLL});
    return t;
}

// Style i of the line-style list: a 5-pixel pen with dash style i and rounded joins across a
// white 110 x 20 picture, once white and once black.
QImage drawLineStyleSample(int style)
{
    QImage picture(110, 20, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Indexed directly by style, so the caller must stay within 0 to 4; BuildLineStyleList does.
    static constexpr Qt::PenStyle kDashes[]
        = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    for (QColor colour : {QColor(Qt::white), QColor(Qt::black)}) {
        QPen pen(colour, 5, kDashes[style], Qt::FlatCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(2, 9, 105, 9);
    }
    return picture;
}

// Sets the check state even when the button has no window yet; only the repaint needs one. State
// can therefore be pushed to buttons at any time in the panel's life.
void setChecked(CHoverPNGButton& button, bool on)
{
    button.m_bCheckMode = TRUE;
    button.m_bChecked = on ? TRUE : FALSE;
    if (button.GetWidget())
        button.Invalidate(false);
}

} // namespace

CQuorNoteView* CPropertyDialog::Commands::CurrentView()
{
    return host_.CurrentView();
}

GraphicTemplate* CPropertyDialog::Commands::CurrentTemplate()
{
    return host_.CurrentTemplate();
}

void CPropertyDialog::Commands::SyncCurrentPage()
{
    host_.SyncCurrentPage();
}

void CPropertyDialog::Commands::RepaintCurrentTemplateButton()
{
    host_.RepaintCurrentTemplateButton();
}

// The member order in the class matters here: m_commands needs m_host, and m_changes is built over
// m_commands and m_state. Binding the commands only stores handlers, so it can happen before any
// window exists.
CPropertyDialog::CPropertyDialog(std::filesystem::path installFolder, PropertyPanelHost& host)
    : CLxBaseDialog(propertyTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    BindCommands();
}

// The window has to go here, while the members still live and virtual calls still reach this
// class. Left to the base destructor, OnDestroy below would no longer be the one called.
CPropertyDialog::~CPropertyDialog()
{
    DestroyWindow();
}

void CPropertyDialog::OnDestroy()
{
    // The lists free their items' records only when they are destroyed themselves, before the
    // panel's window takes theirs with it.
    for (CWnd* list : std::initializer_list<CWnd*>{
             &m_comboFontFace, &m_comboFontSize, &m_comboStartArrow, &m_comboEndArrow, &m_listLineStyle})
        list->DestroyWindow();
    CLxBaseDialog::OnDestroy();
}

// A name with a leading backslash is taken from the install folder, any other from the Property
// folder. So "\ToolBarDialogImage\Common\Close-Normal.png" is only prefixed with the root, while
// "Slider-Thumb.png" gets "\ToolBarDialogImage\Property\" in between.
QString CPropertyDialog::Picture(const QString& name) const
{
    const QString root = QString::fromStdU16String(m_installFolder.u16string());
    if (name.startsWith(u'\\'))
        return root + name;
    return root + QStringLiteral("\\ToolBarDialogImage\\Property\\") + name;
}

// Returns false without touching the background if the window can't be created. The caller must
// keep the panel alive as long as the window, since its controls are members.
bool CPropertyDialog::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(Picture(QString::fromLatin1(kTabBackgrounds[0])));
    return true;
}

// Ties the template's controls to the members. A control created by hand in LayoutControls must
// not be listed here, as the template has no such id.
void CPropertyDialog::DoDataExchange()
{
    DDX_Control(IDC_COLOR_TAB, m_btnColorTab);
    DDX_Control(IDC_LINE_TAB, m_btnLineTab);
    DDX_Control(IDC_TEXT_TAB, m_btnTextTab);
    DDX_Control(IDC_SHAPE_TAB, m_btnShapeTab);
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_COLOR_TARGET, m_btnColorTarget);
    DDX_Control(IDC_NO_COLOR, m_btnNoColor);
    DDX_Control(IDC_MORE_COLORS, m_btnMoreColors);
    for (UINT i = 0; i < kPaletteCount; ++i)
        DDX_Control(IDC_PALETTE_FIRST + i, m_btnPalette[i]);
    DDX_Control(IDC_FLIP, m_btnFlip);
    DDX_Control(IDC_MIRROR, m_btnMirror);
    DDX_Control(IDC_BOLD, m_btnBold);
    DDX_Control(IDC_ITALIC, m_btnItalic);
    DDX_Control(IDC_UNDERLINE, m_btnUnderline);
    // Shape ids don't run in the order of the kinds, so the table translates: m_btnShapes[2] is
    // bound to 7379, the parallelogram. Indexing by kind is what lets ShowCurrentShapeKind compare
    // the index with the state.
    for (int kind = 0; kind < kShapeKinds; ++kind)
        DDX_Control(kShapeButtonOfKind[kind], m_btnShapes[size_t(kind)]);
    DDX_Control(IDC_TRANSPARENCY_EDIT, m_editTransparency);
    DDX_Control(IDC_ROTATION_EDIT, m_editRotation);
    DDX_Control(IDC_THICKNESS_EDIT, m_editThickness);
}

// Connects control notifications to the panel's own handlers or straight to m_changes. The
// handlers capture this, so they are valid only while the panel exists.
void CPropertyDialog::BindCommands()
{
    AddCommandHandler(IDC_COLOR_TAB, [this] { OnColorTab(); });
    AddCommandHandler(IDC_LINE_TAB, [this] { OnLineTab(); });
    AddCommandHandler(IDC_TEXT_TAB, [this] { OnTextTab(); });
    AddCommandHandler(IDC_SHAPE_TAB, [this] { OnShapeTab(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_COLOR_TARGET, [this] { OnToggleColorTarget(); });
    for (UINT i = 0; i < kPaletteCount; ++i) {
        // The index is captured by value; a reference to the loop variable would dangle once the
        // loop ends.
        AddCommandHandler(IDC_PALETTE_FIRST + i, [this, i] {
            m_changes.OnPaletteColor(int(i));
            AfterCommand();
        });
    }
    AddCommandHandler(IDC_MORE_COLORS, [this] { OnMoreColors(); });
    // Commands without arguments share one handler shape: run the change, then bring the buttons
    // back in line with the state.
    const std::pair<UINT, void (PropertyChanges::*)()> plain[]
        = {{IDC_NO_COLOR, &PropertyChanges::OnNoColor}, {IDC_FLIP, &PropertyChanges::OnFlip},
            {IDC_MIRROR, &PropertyChanges::OnMirror}, {IDC_BOLD, &PropertyChanges::OnBold},
            {IDC_ITALIC, &PropertyChanges::OnItalic}, {IDC_UNDERLINE, &PropertyChanges::OnUnderline}};
    for (const auto& [id, command] : plain) {
        // The init-capture copies the member pointer out of the structured binding, which C++17
        // does not allow to be captured by its plain name.
        AddCommandHandler(id, [this, command = command] {
            (m_changes.*command)();
            AfterCommand();
        });
    }
    for (int kind = 0; kind < kShapeKinds; ++kind) {
        AddCommandHandler(kShapeButtonOfKind[kind], [this, kind] {
            m_changes.OnShapeKind(kind);
            AfterCommand();
        });
    }
    AddCommandHandler(IDC_LINE_STYLE, LBN_SELCHANGE, [this] {
        // GetCurSel is negative when nothing is selected, and such a value must not reach the
        // change as a style. The arrow lists below keep the same rule.
        if (const int style = m_listLineStyle.GetCurSel(); style >= 0)
            m_changes.OnLineStyleChange(style);
    });
    // A choice made in a list applies when the list closes with it.
    AddCommandHandler(IDC_START_ARROW, CBN_SELCHANGE, [this] {
        if (const int style = m_comboStartArrow.GetCurSel(); style >= 0)
            m_changes.OnStartArrowCloseUp(style);
    });
    AddCommandHandler(IDC_END_ARROW, CBN_SELCHANGE, [this] {
        if (const int style = m_comboEndArrow.GetCurSel(); style >= 0)
            m_changes.OnEndArrowCloseUp(style);
    });
    AddCommandHandler(IDC_FONT_FACE, CBN_SELCHANGE, [this] {
        // The face box can be typed into, so without a selected item its window text is taken as
        // the face instead of being ignored.
        const int item = m_comboFontFace.GetCurSel();
        m_changes.OnFontFaceCloseUp(
            item >= 0 ? m_comboFontFace.GetLBText(item) : m_comboFontFace.GetWindowText());
    });
    AddCommandHandler(IDC_FONT_SIZE, CBN_SELCHANGE, [this] {
        const int item = m_comboFontSize.GetCurSel();
        // The item's text is converted to a number, not its index: item 1 gives 10. With no item
        // selected the change is still called, but with no size.
        m_changes.OnFontSizeCloseUp(item >= 0
                ? std::optional<int>(PropertyEntries::DecimalOf(m_comboFontSize.GetLBText(item)))
                : std::nullopt);
    });
}

// The order is binding: LayoutControls creates the combo boxes and sliders that the following
// steps fill and set up, and the first tab is shown only when all of them exist.
BOOL CPropertyDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LayoutControls();
    SetTabTooltips();
    for (int size : kFontSizes)
        m_comboFontSize.AddString(QString::number(size));
    m_comboFontFace.FillFontList();
    m_comboFontFace.SetCurSel(1);
    m_comboFontSize.SetCurSel(1);
    BuildLineStyleList();
    m_listLineStyle.SetCurSel(1);
    for (int style = 0; style < 5; ++style) {
        // Each arrow picture is registered under its bitmap id before a list item refers to that
        // id. Style 0 registers 6132 and 6137, from Property-Arrow-6132.png and
        // Property-Arrow-6137.png, with the path's backslashes turned into slashes.
        for (UINT id : {kStartArrowBitmaps[style], kEndArrowBitmaps[style]})
            RegisterBitmapResource(
                id, Picture(QStringLiteral("Property-Arrow-%1.png").arg(id)).replace(u'\\', u'/'));
        m_startDrawer.AddItem(&m_comboStartArrow, kStartArrowBitmaps[style]);
        m_endDrawer.AddItem(&m_comboEndArrow, kEndArrowBitmaps[style]);
    }
    m_comboStartArrow.SetCurSel(1);
    m_comboEndArrow.SetCurSel(1);
    for (CMySliderControl* slider : {&m_sliderTransparency, &m_sliderThickness})
        slider->SetThumbImage(Picture(QStringLiteral("Slider-Thumb.png")));
    // The ranges differ at the low end: a line is at least 1 thick, while a transparency of 0 is a
    // valid value.
    m_sliderThickness.SetRange(1, 100);
    m_sliderTransparency.SetRange(0, 100);
    m_editThickness.m_pfnOnEnter = [this] { OnThicknessEntry(); };
    m_editTransparency.m_pfnOnEnter = [this] { OnTransparencyEntry(); };
    m_editRotation.m_pfnOnEnter = [this] { OnRotationEntry(); };
    PlaceControls();
    // Shows the first tab by the same path as a click, which hides the other tabs' controls; they
    // were all created visible.
    OnColorTab();
    m_comboFontFace.SetCurSel(1);
    return TRUE;
}

// Loads the pictures, places the buttons and creates the remaining controls. It relies on the
// template's buttons being bound to their members already.
void CPropertyDialog::LayoutControls()
{
    // Stored in the order Colour, Line, Text, Shape, because OnPaint uses the current tab's number
    // as the index.
    for (size_t i = 0; i < 4; ++i)
        m_tabBackgrounds[i] = LoadSkinPicture(Picture(QString::fromLatin1(kTabBackgrounds[i])));
    for (const ButtonLook& look : kButtons) {
        // An id without a control is skipped, so a missing button doesn't stop the rest from being
        // set up.
        auto* button = static_cast<CHoverPNGButton*>(GetDlgItem(look.id));
        if (!button)
            continue;
        // The code 'o' loads the normal picture and 'q' the selected one; a button whose second
        // name is null gets the first alone.
        button->LoadPNG(Picture(QString::fromLatin1(look.normal)), 'o');
        if (look.selected)
            button->LoadPNG(Picture(QString::fromLatin1(look.selected)), 'q');
        button->MoveTo(look.x, look.y);
        if (look.tooltipKey)
            button->SetTooltip(text(look.tooltipKey, look.tooltip));
    }
    for (UINT i = 0; i < kPaletteCount; ++i) {
        // The picture files count from 1 and the buttons from 0, so button 0 loads
        // Property-ColorTemplate-1.png and button 11 loads number 12.
        m_btnPalette[i].LoadPNG(Picture(QStringLiteral("Property-ColorTemplate-%1.png").arg(i + 1)), 'o');
        m_btnPalette[i].MoveTo(kPaletteX[i % 6], i < 6 ? 40 : 55);
    }
    // Starts with the outline in front; ShowColorTarget later sets 1 when the fill is the target.
    m_btnColorTarget.m_nFront = 0;
    m_btnColorTarget.m_crFill = m_state.target.fill;
    m_btnColorTarget.m_crLine = m_state.target.outline;
    m_btnColorTarget.m_bHasFill = m_state.target.hasFill;
    m_btnColorTarget.m_bHasLine = m_state.target.hasOutline;
    // The controls the table cannot hold.
    m_sliderTransparency.Create(WS_VISIBLE, RECT{11, 106, 171, 125}, this, IDC_TRANSPARENCY_SLIDER);
    m_sliderThickness.Create(WS_VISIBLE, RECT{10, 55, 170, 74}, this, IDC_THICKNESS_SLIDER);
    // The drawers are attached before the windows are created, so an owner-drawn list has its
    // drawer from its first paint on.
    m_comboStartArrow.m_pDrawer = &m_startDrawer;
    m_comboEndArrow.m_pDrawer = &m_endDrawer;
    m_comboStartArrow.Create(
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VISIBLE, RECT{17, 146, 88, 166}, this, IDC_START_ARROW);
    m_comboEndArrow.Create(
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VISIBLE, RECT{92, 146, 163, 166}, this, IDC_END_ARROW);
    m_comboStartArrow.SetItemSize(71, 18);
    m_comboEndArrow.SetItemSize(71, 18);
    // The face and size boxes are CBS_DROPDOWN, which allows typing, unlike the arrow boxes. That
    // is why their handlers also have to deal with text that matches no item.
    m_comboFontFace.Create(CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT | WS_VISIBLE,
        RECT{17, 38, 163, 57}, this, IDC_FONT_FACE);
    m_comboFontSize.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{102, 103, 163, 122}, this, IDC_FONT_SIZE);
}

void CPropertyDialog::SetTabTooltips()
{
    m_btnColorTab.SetTooltip(text(u"View", u"View"));
    m_btnLineTab.SetTooltip(text(u"Line", u"Line"));
    m_btnTextTab.SetTooltip(text(u"Text", u"Text"));
    m_btnShapeTab.SetTooltip(text(u"Shape", u"Shape"));
}

// Draws the five samples and gives the list a pointer to the vector, not a copy. m_lineStyleImages
// must therefore keep its pictures for as long as the list may paint.
void CPropertyDialog::BuildLineStyleList()
{
    m_lineStyleImages.clear();
    for (int style = 0; style < 5; ++style)
        m_lineStyleImages.push_back(drawLineStyleSample(style));
    m_listLineStyle.m_pImageList = &m_lineStyleImages;
    m_listLineStyle.m_nImageWidth = 110;
    m_listLineStyle.m_nImageHeight = 20;
    // LBS_NOINTEGRALHEIGHT keeps the box at its 59 pixels instead of shrinking it to whole rows.
    // With rows of 30, the second row shows all but its last pixel and the others are reached by
    // scrolling.
    m_listLineStyle.Create(LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VISIBLE,
        RECT{17, 72, 162, 131}, this, IDC_LINE_STYLE);
    // Picture index and item data are both the style number, so the selected position can be
    // passed on as the style.
    for (int style = 0; style < 5; ++style)
        m_listLineStyle.AddItem(style, ULONG_PTR(style));
    m_listLineStyle.SetItemHeight(0, 30);
}

// Repeats in x, y, width, height the rectangles used at creation: the thickness slider's {10, 55,
// 170, 74} is 160 wide and 19 high here. Both places must agree, as this one is applied last.
void CPropertyDialog::PlaceControls()
{
    m_comboFontFace.MoveWindow(17, 38, 146, 19, true);
    m_comboFontSize.MoveWindow(102, 103, 61, 19, true);
    m_editThickness.MoveWindow(118, 37, 45, 19, true);
    m_sliderThickness.MoveWindow(10, 55, 160, 19, true);
    m_listLineStyle.MoveWindow(17, 72, 145, 59, true);
    m_comboStartArrow.MoveWindow(17, 146, 71, 20, true);
    m_comboEndArrow.MoveWindow(92, 146, 71, 20, true);
    m_editTransparency.MoveWindow(118, 81, 45, 19, true);
    m_sliderTransparency.MoveWindow(11, 106, 160, 19, true);
    m_editRotation.MoveWindow(18, 147, 71, 19, true);
}

// Says which controls belong to a tab, for showing, hiding, enabling and locking. The tab buttons
// and the close button are in no list, so they stay usable on every tab and under every lock. A
// control left out here would remain visible on all tabs.
std::vector<CWnd*> CPropertyDialog::TabControls(PropertyTab tab)
{
    std::vector<CWnd*> controls;
    switch (tab) {
    case PropertyTab::Colour:
        controls = {&m_editTransparency, &m_sliderTransparency, &m_editRotation, &m_btnFlip, &m_btnMirror,
            &m_btnNoColor, &m_btnMoreColors, &m_btnColorTarget};
        for (CHoverPNGButton& b : m_btnPalette)
            controls.push_back(&b);
        break;
    case PropertyTab::Line:
        controls
            = {&m_editThickness, &m_sliderThickness, &m_listLineStyle, &m_comboStartArrow, &m_comboEndArrow};
        break;
    case PropertyTab::Text:
        controls = {&m_comboFontFace, &m_comboFontSize, &m_btnBold, &m_btnItalic, &m_btnUnderline};
        break;
    case PropertyTab::Shape:
        for (CHoverPNGButton& b : m_btnShapes)
            controls.push_back(&b);
        break;
    }
    return controls;
}

// Gathers the rules' input afresh for each call, reading the global tool and selection at that
// moment.
PropertyContext CPropertyDialog::Context() const
{
    return {m_nCurrentTab, ::ToolId, m_host.CurrentTemplate(), SelectedGraphics};
}

// Switches the controls first, then records the tab, and only then asks the rules, because Context
// reads m_nCurrentTab. Asked earlier, they would answer for the tab being left.
void CPropertyDialog::ShowTab(PropertyTab tab)
{
    for (PropertyTab other :
        {PropertyTab::Colour, PropertyTab::Line, PropertyTab::Text, PropertyTab::Shape}) {
        for (CWnd* control : TabControls(other))
            control->ShowWindow(other == tab ? SW_SHOW : SW_HIDE);
    }
    m_nCurrentTab = tab;
    HighlightCurrentTab();
    // Gives the Colour tab a clean start: toggles off and everything enabled, even what an earlier
    // lock disabled. The rules' answer comes afterwards and can disable controls or set the
    // toggles again.
    if (tab == PropertyTab::Colour) {
        m_state.flipOn = m_state.mirrorOn = false;
        ShowToggles();
        for (CWnd* control : TabControls(PropertyTab::Colour))
            control->EnableWindow(true);
    }
    Apply(PropertyPanelRules::ShowTab(Context()));
    Invalidate(false);
}

void CPropertyDialog::OnColorTab()
{
    ShowTab(PropertyTab::Colour);
}

void CPropertyDialog::OnLineTab()
{
    ShowTab(PropertyTab::Line);
}

void CPropertyDialog::OnTextTab()
{
    ShowTab(PropertyTab::Text);
}

void CPropertyDialog::OnShapeTab()
{
    ShowTab(PropertyTab::Shape);
}

void CPropertyDialog::HighlightCurrentTab()
{
    CHoverPNGButton* tabs[] = {&m_btnColorTab, &m_btnLineTab, &m_btnTextTab, &m_btnShapeTab};
    for (int i = 0; i < 4; ++i)
        setChecked(*tabs[i], i == int(m_nCurrentTab));
}

// Also the refresh that m_changes can request through Commands::RefreshPanel, so a change and an
// outside call update the panel in the same way.
void CPropertyDialog::Refresh()
{
    Apply(PropertyPanelRules::Refresh(Context()));
}

void CPropertyDialog::UpdateToolControls()
{
    Apply(PropertyPanelRules::ToolControls(Context()));
}

void CPropertyDialog::UpdateFromSelection()
{
    Apply(PropertyPanelRules::FromSelection(Context()));
}

void CPropertyDialog::RefreshCurrentTab()
{
    Apply(PropertyPanelRules::RefreshCurrentTab(Context()));
}

// Calls ApplyText directly instead of Apply, so the lock rules are not run for the text being
// edited. Without a view or an edited graphic the panel keeps what it shows.
void CPropertyDialog::ShowCaretFormat()
{
    CQuorNoteView* view = m_host.CurrentView();
    if (!view || !view->inPlaceEditGraphic)
        return;
    const PropertyDisplay d = PropertyPanelRules::CaretFormat(m_nCurrentTab, view->inPlaceEditGraphic);
    if (d.shown)
        ApplyText(d.text);
}

// Writes only the entry's text; no change is sent to m_changes, so displaying an angle doesn't
// turn the graphic again.
void CPropertyDialog::ShowAngle(const QString& angle)
{
    m_editRotation.SetWindowText(angle);
}

// The one way from a rules answer to the controls. It does nothing before the window exists or
// when the answer is marked as not shown. The locks come after the tab's own values, because those
// enable controls that a lock must then disable.
void CPropertyDialog::Apply(const PropertyDisplay& d)
{
    if (!d.shown || !GetWidget())
        return;
    switch (d.tab) {
    case PropertyTab::Colour:
        ApplyColour(d.colour);
        break;
    case PropertyTab::Line:
        ApplyLine(d.line);
        break;
    case PropertyTab::Text:
        ApplyText(d.text);
        break;
    case PropertyTab::Shape:
        ApplyShape(d.shape);
        break;
    }
    ApplyLockRules(d);
    Invalidate(false);
}

// Enabled states are set on every call, but values, toggles and colour target only when their flag
// is set; otherwise the previous ones remain.
void CPropertyDialog::ApplyColour(const PropertyDisplay::Colour& c)
{
    m_btnFlip.EnableWindow(c.flipEnabled);
    m_btnMirror.EnableWindow(c.mirrorEnabled);
    m_editRotation.EnableWindow(c.rotationEnabled);
    m_editTransparency.EnableWindow(c.transparencyEnabled);
    m_sliderTransparency.EnableWindow(c.transparencyEnabled);
    m_btnNoColor.EnableWindow(c.coloursEnabled);
    m_btnMoreColors.EnableWindow(c.coloursEnabled);
    m_btnColorTarget.EnableWindow(c.coloursEnabled);
    for (CHoverPNGButton& b : m_btnPalette)
        b.EnableWindow(c.coloursEnabled);
    if (c.valuesShown) {
        m_editTransparency.SetWindowText(c.transparencyText);
        m_sliderTransparency.SetPos(c.transparencySlider);
        m_editRotation.SetWindowText(c.rotationText);
    }
    if (c.togglesShown) {
        // The state is updated along with the buttons, since the commands in m_changes work on
        // that same state.
        m_state.flipOn = c.flipOn;
        m_state.mirrorOn = c.mirrorOn;
        ShowToggles();
    }
    if (c.targetShown) {
        m_state.target = c.target;
        ShowColorTarget();
    }
}

// With the thickness disabled, its value is still displayed but the style and arrow selections are
// left as they were. With no values to show, only the enabled states change.
void CPropertyDialog::ApplyLine(const PropertyDisplay::Line& l)
{
    m_editThickness.EnableWindow(l.thicknessEnabled);
    m_sliderThickness.EnableWindow(l.thicknessEnabled);
    m_listLineStyle.ShowWindow(l.styleListShown ? SW_SHOW : SW_HIDE);
    m_listLineStyle.EnableWindow(l.styleListEnabled);
    m_comboStartArrow.EnableWindow(l.arrowsEnabled);
    m_comboEndArrow.EnableWindow(l.arrowsEnabled);
    if (!l.valuesShown)
        return;
    m_sliderThickness.SetPos(l.thicknessSlider);
    m_editThickness.SetWindowText(l.thicknessText);
    if (!l.thicknessEnabled)
        return;
    m_listLineStyle.SetCurSel(l.lineStyle);
    m_comboStartArrow.SetCurSel(l.startArrow);
    m_comboEndArrow.SetCurSel(l.endArrow);
}

// Selects the face if the list has it. Otherwise, as for an empty face, the selection is dropped
// first and the name is then written into the box, so the text is what remains.
void CPropertyDialog::SelectFace(const QString& face)
{
    const int found = face.isEmpty() ? CB_ERR : m_comboFontFace.FindString(-1, face);
    m_comboFontFace.SetCurSel(found);
    if (found == CB_ERR)
        m_comboFontFace.SetWindowText(face);
}

void CPropertyDialog::ApplyText(const PropertyDisplay::Text& t)
{
    for (CWnd* control : TabControls(PropertyTab::Text))
        control->EnableWindow(t.enabled);
    // The defaults are chosen before the check for values, so they apply even when there are none;
    // when there are, the real face and size replace them.
    if (t.faceItemOne) {
        m_comboFontFace.SetCurSel(1);
        m_comboFontSize.SetCurSel(1);
    }
    if (!t.valuesShown)
        return;
    SelectFace(t.face);
    // Set as text because a size need not be in the list: 11, for example, has no item.
    m_comboFontSize.SetWindowText(t.sizeText);
    m_state.boldOn = t.bold;
    m_state.italicOn = t.italic;
    m_state.underlineOn = t.underline;
    ShowToggles();
}

void CPropertyDialog::ApplyShape(const PropertyDisplay::Shape& s)
{
    for (CHoverPNGButton& b : m_btnShapes)
        b.EnableWindow(s.enabled);
    // Without a kind to show, the button checked before stays checked.
    if (s.kindShown) {
        m_state.currentShapeKind = s.kind;
        ShowCurrentShapeKind();
    }
}

// Only ever disables; enabling is the work of the ApplyX methods that run before it. A lock on
// everything reaches the hidden tabs' controls as well, not just those on view.
void CPropertyDialog::ApplyLockRules(const PropertyDisplay& d)
{
    if (d.allLocked) {
        for (PropertyTab tab :
            {PropertyTab::Colour, PropertyTab::Line, PropertyTab::Text, PropertyTab::Shape}) {
            for (CWnd* control : TabControls(tab)) {
                // The rotation entry is no value of the lock's.
                if (control != &m_editRotation)
                    control->EnableWindow(false);
            }
        }
    }
    if (d.rotationLocked)
        m_editRotation.EnableWindow(false);
    if (d.flipAndTransparencyLocked) {
        // The casts give the list a single element type, which the compiler can't deduce from
        // pointers to different control classes.
        for (CWnd* control : {static_cast<CWnd*>(&m_btnFlip), static_cast<CWnd*>(&m_btnMirror),
                 static_cast<CWnd*>(&m_editTransparency), static_cast<CWnd*>(&m_sliderTransparency)})
            control->EnableWindow(false);
    }
}

// Checks the button of the current kind and unchecks the others; a kind outside 0 to 6 leaves all
// unchecked.
void CPropertyDialog::ShowCurrentShapeKind()
{
    for (int kind = 0; kind < kShapeKinds; ++kind)
        setChecked(m_btnShapes[size_t(kind)], kind == m_state.currentShapeKind);
}

void CPropertyDialog::ShowToggles()
{
    setChecked(m_btnFlip, m_state.flipOn);
    setChecked(m_btnMirror, m_state.mirrorOn);
    setChecked(m_btnBold, m_state.boldOn);
    setChecked(m_btnItalic, m_state.italicOn);
    setChecked(m_btnUnderline, m_state.underlineOn);
}

void CPropertyDialog::ShowColorTarget()
{
    m_btnColorTarget.m_nFront = m_state.colorTarget == PropertyPanelState::TargetFill ? 1 : 0;
    m_btnColorTarget.m_crFill = m_state.target.fill;
    m_btnColorTarget.m_crLine = m_state.target.outline;
    m_btnColorTarget.m_bHasFill = m_state.target.hasFill;
    m_btnColorTarget.m_bHasLine = m_state.target.hasOutline;
    if (m_btnColorTarget.GetWidget())
        m_btnColorTarget.Invalidate(false);
}

// Redraws everything a command may have altered in m_state, so the handlers need not know which
// part changed.
void CPropertyDialog::AfterCommand()
{
    ShowToggles();
    ShowCurrentShapeKind();
    ShowColorTarget();
}

// The state is switched first, because the tooltip and the swatch are both chosen from its new
// value.
void CPropertyDialog::OnToggleColorTarget()
{
    m_changes.OnToggleColorTarget();
    m_btnColorTarget.SetTooltip(m_state.colorTarget == PropertyPanelState::TargetFill
            ? text(u"FillColor", u"Fill Color")
            : text(u"OutlineColor", u"Outline Color"));
    ShowColorTarget();
}

void CPropertyDialog::OnMoreColors()
{
    if (m_host.MainFrameDisabled())
        return;
    // If no colour is chosen, the result is empty and neither the state nor the graphics change.
    if (const std::optional<DWORD> chosen = m_host.ChooseColor(0xFF0000)) {
        m_changes.OnColorChosen(*chosen);
        AfterCommand();
    }
}

void CPropertyDialog::OnTransparencyEntry()
{
    const PropertyEntries::Clamped t = PropertyEntries::Transparency(m_editTransparency.GetWindowText());
    // The entry is rewritten only when the value had to be clamped; a valid one stays as typed.
    // From here the value takes the same route as a released slider.
    if (t.clamped)
        m_editTransparency.SetWindowText(QString::number(t.value));
    m_sliderTransparency.SetPos(t.value);
    m_changes.OnTransparencySliderReleased(t.value);
}

void CPropertyDialog::OnRotationEntry()
{
    // The change decides whether the entry needs new text; an empty result leaves what the user
    // typed.
    if (const std::optional<QString> shown = m_changes.OnRotationEntry(m_editRotation.GetWindowText()))
        m_editRotation.SetWindowText(*shown);
}

// Unlike the transparency entry, reading the text and applying it are a single call on m_changes,
// so only the display is left to do here.
void CPropertyDialog::OnThicknessEntry()
{
    const PropertyEntries::Clamped w = m_changes.OnThicknessEntry(m_editThickness.GetWindowText());
    if (w.clamped)
        m_editThickness.SetWindowText(QString::number(w.value));
    m_sliderThickness.SetPos(w.value);
}

// A refused size is reported first, then replaced by the text m_changes returns, so the bad entry
// does not stay in the box.
void CPropertyDialog::OnFontSizeEnter()
{
    const PropertyChanges::SizeEntry entry = m_changes.OnFontSizeEnter(m_comboFontSize.GetWindowText());
    if (!entry.refused)
        return;
    m_host.ShowMessage(QStringLiteral("Number must be between 1 and 1638. "));
    m_comboFontSize.SetWindowText(entry.shown);
}

// Tells the sliders apart by window handle, copies the position into the matching entry and
// applies it. Any other handle is ignored.
void CPropertyDialog::OnSliderReleased(HWND slider)
{
    if (slider == m_sliderTransparency.GetSafeHwnd()) {
        const int t = m_sliderTransparency.GetPos();
        m_editTransparency.SetWindowText(QString::number(t));
        m_changes.OnTransparencySliderReleased(t);
    } else if (slider == m_sliderThickness.GetSafeHwnd()) {
        const int w = m_sliderThickness.GetPos();
        m_editThickness.SetWindowText(QString::number(w));
        m_changes.OnThicknessSliderReleased(w);
    }
}

LRESULT CPropertyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The thumb let go: the track bar's end of tracking.
    if (message == WM_HSCROLL && LOWORD(DWORD(wParam)) == TB_ENDTRACK) {
        OnSliderReleased(HWND(lParam));
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

// Keeps Enter and Escape from the default dialog handling, which would treat them as OK and
// Cancel. On the Text tab, Enter first applies the typed font size.
BOOL CPropertyDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (m_nCurrentTab == PropertyTab::Text)
            OnFontSizeEnter();
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CLxBaseDialog::PreTranslateMessage(msg);
}

// Paints the tab's picture first and the labels over it; a picture that failed to load is skipped
// and the labels still appear. The Text and Shape tabs have no labels.
void CPropertyDialog::OnPaint(QPainter& dc)
{
    const QImage& background = m_tabBackgrounds[size_t(m_nCurrentTab)];
    if (!background.isNull())
        dc.drawImage(0, 0, background);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    dc.setFont(font);
    dc.setPen(QColor::fromRgba(0xFF7E7E7Eu));
    // Texts are looked up at each paint, so after a language change a repaint is enough to renew
    // the labels.
    const auto label = [&](int x, int y, const char16_t* key, const char16_t* defaultText) {
        dc.drawText(QRect(x, y, 160, 20), Qt::AlignLeft | Qt::AlignTop, text(key, defaultText));
    };
    if (m_nCurrentTab == PropertyTab::Colour) {
        label(17, 80, u"Transparency", u"Transparency");
        label(17, 130, u"Rotate", u"Rotate");
    } else if (m_nCurrentTab == PropertyTab::Line) {
        label(18, 38, u"LineThickness", u"Line Thickness");
        label(18, 131, u"Start:", u"Start :");
        label(91, 131, u"End:", u"End :");
    }
}

void CPropertyDialog::LoadTexts()
{
    for (const ButtonLook& look : kButtons) {
        if (auto* button = static_cast<CHoverPNGButton*>(GetDlgItem(look.id)); button && look.tooltipKey)
            button->SetTooltip(text(look.tooltipKey, look.tooltip));
    }
    // The table knows only the outline text for the colour target, so the loop above has just set
    // that one; it is corrected here when the fill is the target.
    if (m_state.colorTarget == PropertyPanelState::TargetFill)
        m_btnColorTarget.SetTooltip(text(u"FillColor", u"Fill Color"));
    SetTabTooltips();
    Invalidate(false);
}

// Only hides the window, so the controls, the state and the current tab are kept for the next
// showing. The host is told once the panel is out of sight.
void CPropertyDialog::OnClose()
{
    ShowWindow(SW_HIDE);
    m_host.PanelClosed();
}
