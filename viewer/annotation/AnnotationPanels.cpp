/*
 * Builds and runs the three annotation settings panels, for lines, shapes and the eraser. Each
 * panel starts as a table of buttons that supplies the dialog template, the picture file names and
 * the positions. The derived constructors bind button ids to handlers, and the handlers write the
 * chosen width, colour or opacity into the current template of the shared LiveAnnotations, or set
 * the eraser size and cursor there. Each colour row keeps its own page, alpha and last colour, so
 * a new opacity can be applied without picking the colour again. Checked buttons are updated by
 * the same handlers, which keeps one choice marked per group.
 */
#include "viewer/annotation/AnnotationPanels.h"

#include "support/strings/Langtable.h"

#include <algorithm>
#include <utility>

namespace viewer {

namespace {

using P = CAnnotationPanel;
using L = CAnnotationPanel::Look;

// Picture stems for the two colour pages, in button order. Position k on page one goes with
// palette entry k and on page two with entry 4 + k, so these lists and the palette must be
// reordered together.
constexpr const char* kPage1[] = {"ColorBlack", "ColorRed", "ColorYellow", "ColorBlue"};
constexpr const char* kPage2[] = {"ColorWhite", "ColorOrange", "ColorGreen", "ColorPurple"};
// One eraser size per width button, indexed by the button's id minus IDC_WIDTH1.
constexpr int kEraserSizes[] = {30, 60, 125, 125};

// The looked-up text is copied into the QString, so callers do not depend on the buffer the lookup
// returned.
QString Text(const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(u"Camviewer3", key, fallback));
}

// The title and the four widths, which every panel starts with.
std::vector<P::Button> WidthRow()
{
    // The title's stem carries its full file name because a Fixed look loads a single picture with
    // no state suffix added. The width ids must be consecutive, since the handlers loop from
    // IDC_WIDTH1 to IDC_WIDTH4 and use the offset as an index.
    return {
        {P::IDC_TITLE, "LineWidth_Down.png", L::Fixed, 8, 5, false},
        {P::IDC_WIDTH1, "LineWidth_Pt_2", L::Choice, 137, 5, false},
        {P::IDC_WIDTH1 + 1, "LineWidth_Pt_4", L::Choice, 200, 5, false},
        {P::IDC_WIDTH1 + 2, "LineWidth_Pt_6", L::Choice, 265, 5, false},
        {P::IDC_WIDTH4, "LineWidth_Pt_8", L::Choice, 328, 5, false},
    };
}

// Takes four consecutive ids from first, placed in the same columns as the widths. The row begins
// with the page one pictures; FlipPage swaps them later without changing this table.
void AddColourRow(std::vector<P::Button>& buttons, UINT first, UINT page, int y)
{
    const int xs[] = {137, 200, 265, 328};
    for (int k = 0; k < 4; ++k)
        buttons.push_back({first + UINT(k), kPage1[k], L::Choice, xs[k], y, false});
    buttons.push_back({page, "NextColor", L::Page, 392, y, false});
}

// The final true makes LoadPictures take these pictures from the Common folder instead of
// AnnotationPanel.
void AddOpacityRow(std::vector<P::Button>& buttons, UINT transparent, UINT semi, UINT solid, int y)
{
    buttons.push_back({transparent, "Color_A", L::Choice, 65, y, true});
    buttons.push_back({semi, "Color_B", L::Choice, 82, y, true});
    buttons.push_back({solid, "Color_C", L::Choice, 99, y, true});
}

std::vector<P::Button> LineLooks()
{
    std::vector<P::Button> b = WidthRow();
    b.push_back({P::IDC_DELETE_ALL, "DelAllFreehand", L::Press, 392, 5, false});
    AddColourRow(b, P::IDC_COLOUR1, P::IDC_OTHERS, 43);
    AddOpacityRow(b, P::IDC_TRANSPARENT, P::IDC_SEMI_TRANSPARENT, P::IDC_SOLID, 61);
    return b;
}

// Two colour rows, line at y 43 and fill at y 81, each with its opacity buttons 18 lower, at 61
// and 99. The rows have separate ids, so a choice in one leaves the marks of the other alone.
std::vector<P::Button> ShapeLooks()
{
    std::vector<P::Button> b = WidthRow();
    b.push_back({P::IDC_DELETE_ALL, "DelShape", L::Press, 392, 5, false});
    AddColourRow(b, P::IDC_COLOUR1, P::IDC_LINE_OTHERS, 43);
    AddColourRow(b, P::IDC_FILL1, P::IDC_FILL_OTHERS, 81);
    AddOpacityRow(b, P::IDC_TRANSPARENT, P::IDC_SEMI_TRANSPARENT, P::IDC_SOLID, 61);
    AddOpacityRow(b, P::IDC_FILL_TRANSPARENT, P::IDC_FILL_SEMI_TRANSPARENT, P::IDC_FILL_SOLID, 99);
    return b;
}

std::vector<P::Button> EraserLooks()
{
    std::vector<P::Button> b = WidthRow();
    b.push_back({P::IDC_DELETE_ALL, "EraserDel", L::Press, 392, 5, false});
    return b;
}

DialogTemplate PanelTemplate(const char* title, const std::vector<P::Button>& buttons)
{
    DialogTemplate t;
    t.title = QString::fromLatin1(title);
    t.rect = RECT{0, 0, 450, 42};
    t.style = WS_CHILD;
    // The 1 by 1 rectangles are placeholders. LoadPictures gives each button its real place and
    // size once its picture is loaded.
    for (const P::Button& b : buttons)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

// Combines a palette entry with an opacity. For page 2, k 1 and alpha 128 it reads entry 5; an
// entry of 0x00123456 gives 0x80123456. A palette too short for the index gives black at the
// requested alpha.
uint32_t PaletteColour(const std::vector<uint32_t>& colours, int page, int k, int alpha)
{
    const size_t index = size_t(page == 2 ? 4 + k : k);
    const uint32_t entry = index < colours.size() ? colours[index] : 0;
    // The cast comes before the shift because 255 << 24 does not fit a signed int. The mask drops
    // whatever the entry holds in its top byte.
    return (uint32_t(alpha) << 24) | (entry & 0xFFFFFF);
}

// The base class is initialised first, so the template is built from buttons before looks_ takes
// the vector over.
CAnnotationPanel::CAnnotationPanel(UINT, const char* title, std::vector<Button> buttons,
    std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette)
    : CLxBaseDialog(PanelTemplate(title, buttons))
    , annotations_(annotations)
    , palette_(palette)
    , skinFolder_(std::move(skinFolder))
    , looks_(std::move(buttons))
{
    // Creates an entry for each id up front, because the later lookups use at(), which does not
    // add missing ones.
    for (const Button& b : looks_)
        buttons_[b.id];
}

// Returns false, with nothing further set up, if the window cannot be created. On success the
// panel is placed in its host but left hidden, so the caller has to show it.
bool CAnnotationPanel::CreateIn(CWnd* host, const char* background, POINT place)
{
    if (!Create(host))
        return false;
    SetBackgroundImage(QString::fromStdU16String((skinFolder_ / "ControlPanel" / background).u16string()));
    SetWindowPos(nullptr, int(place.x), int(place.y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_HIDE);
    return true;
}

void CAnnotationPanel::DoDataExchange()
{
    for (const Button& b : looks_)
        DDX_Control(b.id, buttons_.at(b.id));
}

// Loads the state pictures for one button and then fits the button to them. The stem is a
// parameter, not read from the table, so that FlipPage and UpdateDeleteButton can change a
// button's pictures while its look and position stay as listed. The id must be in looks_, as the
// search result is used without a check.
void CAnnotationPanel::LoadPictures(UINT id, const char* stem)
{
    const auto found
        = std::find_if(looks_.begin(), looks_.end(), [id](const Button& b) { return b.id == id; });
    const Button& look = *found;
    const std::filesystem::path folder
        = skinFolder_ / "ControlPanel" / (look.common ? "Common" : "AnnotationPanel");
    const QString path = QString::fromStdU16String((folder / stem).u16string());
    CHoverPNGButton& button = buttons_.at(id);
    switch (look.look) {
    case Look::Fixed:
        button.LoadPNG(path, 0);
        button.m_nHoverStyle = 0;
        break;
    case Look::Page:
        button.LoadPNG(path + QStringLiteral("_Up.png"), 0);
        button.LoadPNG(path + QStringLiteral("_Focus.png"), 1);
        // The page button has no separate pressed picture, so the focus picture fills both slots.
        button.LoadPNG(path + QStringLiteral("_Focus.png"), 2);
        button.m_nHoverStyle = 3;
        break;
    case Look::Choice:
    case Look::Press:
        button.LoadPNG(path + QStringLiteral("_Up.png"), 0);
        button.LoadPNG(path + QStringLiteral("_Focus.png"), 1);
        button.LoadPNG(path + QStringLiteral("_Down.png"), 2);
        button.m_nHoverStyle = 3;
        // Only a Choice button stays marked after a click; a Press button, such as delete, just
        // triggers its action.
        button.m_bCheckMode = look.look == Look::Choice;
        break;
    }
    // Must follow the loading, because the width and height are read from the button itself.
    button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    button.Invalidate(false);
}

BOOL CAnnotationPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (const Button& b : looks_)
        LoadPictures(b.id, b.stem);
    return TRUE;
}

// Marks one button in the inclusive id range and clears the rest, repainting each. The ids must be
// consecutive and all belong to this panel. The overload below takes a list for groups that are
// not addressed as a range.
void CAnnotationPanel::Choose(UINT first, UINT last, UINT chosen)
{
    for (UINT id = first; id <= last; ++id) {
        CHoverPNGButton& button = buttons_.at(id);
        button.m_bChecked = id == chosen;
        button.Invalidate(false);
    }
}

void CAnnotationPanel::Choose(std::initializer_list<UINT> group, UINT chosen)
{
    for (UINT id : group) {
        CHoverPNGButton& button = buttons_.at(id);
        button.m_bChecked = id == chosen;
        button.Invalidate(false);
    }
}

// Does nothing when there is no current template. Choosing a line colour also switches the outline
// on.
void CAnnotationPanel::SetTemplateLineColor(uint32_t colour)
{
    if (GraphicTemplate* t = annotations_.CurrentTemplate()) {
        t->penColor = colour;
        t->outline = 1;
    }
}

// Switches on both fill and outline, so a shape given a fill colour keeps its border too.
void CAnnotationPanel::SetTemplateFillColor(uint32_t colour)
{
    if (GraphicTemplate* t = annotations_.CurrentTemplate()) {
        t->outline = 1;
        t->fill = 1;
        t->fillColor = colour;
    }
}

// The offset from IDC_WIDTH1 selects the palette width, so the third button uses widths[2]. With
// no template or a shorter width list the pen is left as it was, but the button is still marked.
void CAnnotationPanel::SetLineWidth(UINT id)
{
    const size_t k = id - IDC_WIDTH1;
    if (GraphicTemplate* t = annotations_.CurrentTemplate(); t && k < palette_.widths.size())
        t->penWidth = palette_.widths[k];
    Choose(IDC_WIDTH1, IDC_WIDTH4, id);
}

// Stores the full colour in row.last even when there is no template to receive it, since
// PickOpacity builds on that value.
void CAnnotationPanel::PickColour(ColourRow& row, UINT first, int k, Into into)
{
    row.last = PaletteColour(palette_.colours, row.page, k, row.alpha);
    if (into == Into::Line)
        SetTemplateLineColor(row.last);
    else
        SetTemplateFillColor(row.last);
    Choose(first, first + 3, first + UINT(k));
}

// Replaces only the top byte of the last colour: 0xFF112233 with alpha 128 becomes 0x80112233. The
// palette is not read again, so the result does not depend on which page is showing. The stored
// alpha also applies to the next colour picked.
void CAnnotationPanel::PickOpacity(
    ColourRow& row, std::initializer_list<UINT> group, UINT id, int alpha, Into into)
{
    row.alpha = alpha;
    row.last = (uint32_t(alpha) << 24) | (row.last & 0xFFFFFF);
    if (into == Into::Line)
        SetTemplateLineColor(row.last);
    else
        SetTemplateFillColor(row.last);
    Choose(group, id);
}

// Changes only the page and the pictures. The template and row.last keep the current colour until
// a button is picked, when the new page decides which palette entry it means.
void CAnnotationPanel::FlipPage(ColourRow& row, UINT first, UINT pageButton)
{
    row.page = row.page == 1 ? 2 : 1;
    for (int k = 0; k < 4; ++k)
        LoadPictures(first + UINT(k), row.page == 1 ? kPage1[k] : kPage2[k]);
    LoadPictures(pageButton, row.page == 1 ? "NextColor" : "ForwardColor");
}

// The line panel.

CAnnotationLine::CAnnotationLine(
    std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette)
    : CAnnotationPanel(IDD, "CAnnotationLine", LineLooks(), std::move(skinFolder), annotations, palette)
{
    // Each handler captures id by value, as the loop variable is gone by the time a button is
    // clicked.
    for (UINT id = IDC_WIDTH1; id <= IDC_WIDTH4; ++id)
        AddCommandHandler(id, [this, id] { SetLineWidth(id); });
    for (int k = 0; k < 4; ++k)
        AddCommandHandler(
            IDC_COLOUR1 + UINT(k), [this, k] { PickColour(m_colour, IDC_COLOUR1, k, Into::Line); });
    AddCommandHandler(IDC_OTHERS, [this] { FlipPage(m_colour, IDC_COLOUR1, IDC_OTHERS); });
    // The most transparent choice here is alpha 1, on the shape panel 0.
    for (const auto& [id, alpha] : {std::pair{UINT(IDC_TRANSPARENT), 1},
             std::pair{UINT(IDC_SEMI_TRANSPARENT), 128}, std::pair{UINT(IDC_SOLID), 255}})
        AddCommandHandler(id, [this, id = id, alpha = alpha] {
            // The init-captures above copy the two values out of the structured binding, whose
            // names cannot be captured directly before C++20.
            PickOpacity(m_colour, {IDC_TRANSPARENT, IDC_SEMI_TRANSPARENT, IDC_SOLID}, id, alpha, Into::Line);
        });
    AddCommandHandler(IDC_DELETE_ALL, [this] { annotations_.DeleteAllOfLineKind(); });
}

BOOL CAnnotationLine::OnInitDialog()
{
    CAnnotationPanel::OnInitDialog();
    SetDeleteTooltip(u"DeleteAllFreehand", u"Delete All Freehand");
    return TRUE;
}

// The tooltip follows the tool that is current at the moment of the call; tools other than pen and
// line get the general freehand text.
void CAnnotationLine::ApplyLanguage()
{
    if (annotations_.currentToolId == kPenTool)
        SetDeleteTooltip(u"DeleteAllFreehandLine", u"Delete All Freehand");
    else if (annotations_.currentToolId == kLineTool)
        SetDeleteTooltip(u"DeleteAllLine", u"Delete All Line");
    else
        SetDeleteTooltip(u"DeleteAllFreehand", u"Delete All Freehand");
}

void CAnnotationLine::SetDeleteTooltip(const char16_t* key, const char16_t* fallback)
{
    ButtonOf(IDC_DELETE_ALL).SetTooltip(Text(key, fallback));
}

// The shape panel.

CAnnotationRectangle::CAnnotationRectangle(
    std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette)
    : CAnnotationPanel(IDD, "CAnnotationRectangle", ShapeLooks(), std::move(skinFolder), annotations, palette)
{
    for (UINT id = IDC_WIDTH1; id <= IDC_WIDTH4; ++id)
        AddCommandHandler(id, [this, id] { SetLineWidth(id); });
    for (int k = 0; k < 4; ++k) {
        AddCommandHandler(
            IDC_COLOUR1 + UINT(k), [this, k] { PickColour(m_line, IDC_COLOUR1, k, Into::Line); });
        AddCommandHandler(IDC_FILL1 + UINT(k), [this, k] { PickColour(m_fill, IDC_FILL1, k, Into::Fill); });
    }
    AddCommandHandler(IDC_LINE_OTHERS, [this] { FlipPage(m_line, IDC_COLOUR1, IDC_LINE_OTHERS); });
    AddCommandHandler(IDC_FILL_OTHERS, [this] { FlipPage(m_fill, IDC_FILL1, IDC_FILL_OTHERS); });
    // The three arrays are matched by position, so index 1 ties alpha 128 to both semi-transparent
    // buttons.
    const int alphas[] = {0, 128, 255};
    const UINT lineIds[] = {IDC_TRANSPARENT, IDC_SEMI_TRANSPARENT, IDC_SOLID};
    const UINT fillIds[] = {IDC_FILL_TRANSPARENT, IDC_FILL_SEMI_TRANSPARENT, IDC_FILL_SOLID};
    for (int i = 0; i < 3; ++i) {
        const UINT line = lineIds[i], fill = fillIds[i];
        const int alpha = alphas[i];
        AddCommandHandler(line, [this, line, alpha] {
            PickOpacity(m_line, {IDC_TRANSPARENT, IDC_SEMI_TRANSPARENT, IDC_SOLID}, line, alpha, Into::Line);
        });
        AddCommandHandler(fill, [this, fill, alpha] {
            PickOpacity(m_fill, {IDC_FILL_TRANSPARENT, IDC_FILL_SEMI_TRANSPARENT, IDC_FILL_SOLID}, fill,
                alpha, Into::Fill);
        });
    }
    AddCommandHandler(IDC_DELETE_ALL, [this] { annotations_.DeleteAllOfShapeKind(); });
}

BOOL CAnnotationRectangle::OnInitDialog()
{
    CAnnotationPanel::OnInitDialog();
    ButtonOf(IDC_DELETE_ALL).SetTooltip(Text(u"DeleteAllRectangle", u"Delete All Rectangle"));
    return TRUE;
}

// Reads the shape tool's own template rather than the current one, so the text can be chosen while
// another tool is active. A missing template counts as a rectangle.
void CAnnotationRectangle::ApplyLanguage()
{
    const GraphicTemplate* t = annotations_.templates.Find(kShapeTool, 0);
    ButtonOf(IDC_DELETE_ALL)
        .SetTooltip(t && t->shapeKind == 7 ? Text(u"DeleteAllEllipse", u"Delete All Ellipse")
                                           : Text(u"DeleteAllRectangle", u"Delete All Rectangle"));
}

// Matches the delete button's picture and tooltip to the current shape, kind 6 being the rectangle
// and 7 the ellipse. With no template or another kind, the button keeps what it last showed.
void CAnnotationRectangle::UpdateDeleteButton()
{
    const GraphicTemplate* t = annotations_.CurrentTemplate();
    if (!t || (t->shapeKind != 6 && t->shapeKind != 7))
        return;
    const bool ellipse = t->shapeKind == 7;
    LoadPictures(IDC_DELETE_ALL, ellipse ? "DelEllipse" : "DelRectangle");
    ButtonOf(IDC_DELETE_ALL)
        .SetTooltip(ellipse ? Text(u"DeleteAllEllipse", u"Delete All Ellipse")
                            : Text(u"DeleteAllRectangle", u"Delete All Rectangle"));
}

// The eraser panel.

CAnnotationEraser::CAnnotationEraser(
    std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette)
    : CAnnotationPanel(IDD, "CAnnotationEraser", EraserLooks(), std::move(skinFolder), annotations, palette)
{
    // The width buttons set the eraser size here instead of a pen width; the second one, for
    // example, gives 60.
    for (UINT id = IDC_WIDTH1; id <= IDC_WIDTH4; ++id)
        AddCommandHandler(id, [this, id] { OnSize(id, kEraserSizes[id - IDC_WIDTH1]); });
    AddCommandHandler(IDC_DELETE_ALL, [this] { annotations_.DeleteAllAnnotations(); });
}

BOOL CAnnotationEraser::OnInitDialog()
{
    CAnnotationPanel::OnInitDialog();
    ApplyLanguage();
    return TRUE;
}

void CAnnotationEraser::ApplyLanguage()
{
    ButtonOf(IDC_DELETE_ALL).SetTooltip(Text(u"DeleteAllAnnotation ", u"Delete All Annotation"));
}

// Stores the size and replaces the cursor together, so the pointer shown matches the area size
// that was just chosen.
void CAnnotationEraser::OnSize(UINT id, int size)
{
    annotations_.eraser.size = size;
    annotations_.host.SetCurrentCursor(EraserCursor(size, false), false);
    Choose(IDC_WIDTH1, IDC_WIDTH4, id);
}

} // namespace viewer
