/*
 * Puts six tool buttons on a strip and shows, next to them, the sub-panel of the tool in use. One
 * table drives the buttons: the template, the command handlers, the control binding, the images
 * and the tooltips are each made by walking it. A button's command reaches Pressed, which asks the
 * host for leave, drops the old tool and goes on to ShowSubPanel or ChooseText. Both write the new
 * tool id into the shared LiveAnnotations. They also show or hide the sub-panels, so OnInitDialog
 * must have created those first.
 */
#include "viewer/annotation/CAnnotationToolStrip.h"

#include "support/strings/Langtable.h"

#include <iterator>
#include <utility>

namespace viewer {

namespace {

struct ToolLook {
    UINT id;
    const char* stem;
    int x, y;
    const char16_t* tipKey;
    const char16_t* tipDefault;
    int kind; // the sub-panel; 0 the text tool
};

// A row's position is also the index of its button in m_buttons, which holds six. A row added here
// needs the array in the header to grow with it, or the loops run past its end.
constexpr ToolLook kTools[] = {
    {CAnnotationToolStrip::IDC_FREEHAND, "FreeHandPen", 4, 4, u"Freehand", u"Freehand",
        CAnnotationToolStrip::Freehand},
    {CAnnotationToolStrip::IDC_LINE, "Line", 66, 4, u"Line", u"Line", CAnnotationToolStrip::Line},
    {CAnnotationToolStrip::IDC_RECTANGLE, "Rectangle", 128, 4, u"Rectangle", u"Rectangle",
        CAnnotationToolStrip::Rectangle},
    {CAnnotationToolStrip::IDC_ELLIPSE, "Ellipse", 4, 42, u"Ellipse", u"Ellipse",
        CAnnotationToolStrip::Ellipse},
    {CAnnotationToolStrip::IDC_TEXT, "Text", 66, 42, u"Text", u"Text", 0},
    {CAnnotationToolStrip::IDC_ERASER, "Eraser", 128, 42, u"Eraser", u"Eraser", CAnnotationToolStrip::Eraser},
};

DialogTemplate stripTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CAnnotationToolStrip");
    t.rect = RECT{0, 0, 640, 112};
    t.style = WS_POPUP;
    // The 1 x 1 rectangles are placeholders: OnInitDialog moves each button to its table position
    // at the size of its image.
    for (const ToolLook& b : kTools)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

// Members are initialised in the order the class declares them, so the three panels receive the
// path before it is moved into m_skinFolder. Declaring m_skinFolder above the panels would hand
// them a moved-from path.
CAnnotationToolStrip::CAnnotationToolStrip(
    std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette)
    : CLxBaseDialog(stripTemplate())
    , m_line(skinFolder, annotations, palette)
    , m_shape(skinFolder, annotations, palette)
    , m_eraser(skinFolder, annotations, palette)
    , m_skinFolder(std::move(skinFolder))
    , m_annotations(annotations)
{
    for (const ToolLook& b : kTools) {
        const UINT id = b.id;
        const int kind = b.kind;
        AddCommandHandler(id, [this, id, kind] { Pressed(id, kind); });
    }
}

bool CAnnotationToolStrip::CreateStrip(CWnd* owner)
{
    return Create(owner);
}

void CAnnotationToolStrip::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kTools); ++i)
        DDX_Control(kTools[i].id, m_buttons[i]);
}

BOOL CAnnotationToolStrip::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const std::filesystem::path folder = m_skinFolder / "ControlPanel";
    SetBackgroundImage(QString::fromStdU16String((folder / "AnnotationTools.png").u16string()));
    for (size_t i = 0; i < std::size(kTools); ++i) {
        const ToolLook& look = kTools[i];
        CHoverPNGButton& button = m_buttons[i];
        const QString stem = QString::fromStdU16String((folder / look.stem).u16string());
        button.LoadPNG(stem + QStringLiteral("-Nomal.png"), 0);
        button.LoadPNG(stem + QStringLiteral("-Select.png"), 1);
        button.LoadPNG(stem + QStringLiteral("-Focus.png"), 2);
        button.m_nHoverStyle = 3;
        button.m_bCheckMode = TRUE;
        // The size is read after the images are loaded, so this move has to stay below the LoadPNG
        // calls.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    }
    // The three panels share one place, which is why ShowSubPanel hides them before it shows one.
    // They are created before ApplyLanguage, which skips a panel that has no window yet.
    m_line.CreateIn(this, "ChildAnnotation2.png", kSubPanelPlace);
    m_shape.CreateIn(this, "ChildAnnotation3.png", kSubPanelPlace);
    m_eraser.CreateIn(this, "ChildAnnotation1.png", kSubPanelPlace);
    ApplyLanguage();
    return TRUE;
}

void CAnnotationToolStrip::ApplyLanguage()
{
    for (size_t i = 0; i < std::size(kTools); ++i)
        m_buttons[i].SetTooltip(
            QString::fromUtf16(zynGetString(u"Camviewer3", kTools[i].tipKey, kTools[i].tipDefault)));
    // The casts give the list one element type; three different pointer types would not deduce.
    for (CAnnotationPanel* panel : {static_cast<CAnnotationPanel*>(&m_line),
             static_cast<CAnnotationPanel*>(&m_shape), static_cast<CAnnotationPanel*>(&m_eraser)})
        if (panel->GetSafeHwnd())
            panel->ApplyLanguage();
}

void CAnnotationToolStrip::ClearButtonStates()
{
    for (CHoverPNGButton& button : m_buttons) {
        button.m_bChecked = FALSE;
        button.Invalidate(false);
    }
}

void CAnnotationToolStrip::Pressed(UINT id, int kind)
{
    // A refused press returns before anything is reset, so the former tool, cursor and sub-panel
    // stay.
    if (!m_annotations.host.CanAnnotate())
        return;
    // Releasing the tools: none is current until the chosen one.
    ClearButtonStates();
    m_annotations.currentToolId = kNoTool;
    m_annotations.host.SetCurrentCursor(kArrowCursor, false);
    // Checking comes after the clearing, so pressing the current tool again leaves it chosen.
    for (size_t i = 0; i < std::size(kTools); ++i)
        if (kTools[i].id == id)
            m_buttons[i].m_bChecked = TRUE;
    if (kind == 0)
        ChooseText();
    else
        ShowSubPanel(kind);
}

// An unknown kind hides the panels but keeps the current tool. A direct call does not touch the
// buttons' check marks.
void CAnnotationToolStrip::ShowSubPanel(int kind)
{
    for (CAnnotationPanel* panel : {static_cast<CAnnotationPanel*>(&m_line),
             static_cast<CAnnotationPanel*>(&m_shape), static_cast<CAnnotationPanel*>(&m_eraser)})
        panel->ShowWindow(SW_HIDE);
    LiveAnnotations& a = m_annotations;
    switch (kind) {
    case Freehand:
    case Line:
        a.currentToolId = kind == Freehand ? kPenTool : kLineTool;
        m_line.ShowWindow(SW_SHOW);
        if (kind == Freehand)
            m_line.SetDeleteTooltip(u"DeleteAllFreehandLine", u"Delete All Freehand");
        else
            m_line.SetDeleteTooltip(u"DeleteAllLine", u"Delete All Line");
        a.host.SetCurrentCursor(kArrowCursor, false);
        break;
    case Rectangle:
    case Ellipse:
        a.currentToolId = kShapeTool;
        if (GraphicTemplate* t = a.CurrentTemplate())
            t->shapeKind = kind == Rectangle ? 6 : 7;
        m_shape.ShowWindow(SW_SHOW);
        // The tooltip follows the template's shape kind, so this comes after the kind is stored.
        m_shape.UpdateDeleteButton();
        a.host.SetCurrentCursor(kArrowCursor, false);
        break;
    case Eraser:
        a.currentToolId = kEraserTool;
        m_eraser.ShowWindow(SW_SHOW);
        a.host.SetCurrentCursor(EraserCursor(a.eraser.size, false), false);
        break;
    default:
        break;
    }
    Invalidate(false);
}

// The cursor is left alone here; on a button press, Pressed has already set the arrow.
void CAnnotationToolStrip::ChooseText()
{
    for (CAnnotationPanel* panel : {static_cast<CAnnotationPanel*>(&m_line),
             static_cast<CAnnotationPanel*>(&m_shape), static_cast<CAnnotationPanel*>(&m_eraser)})
        panel->ShowWindow(SW_HIDE);
    m_annotations.currentToolId = kTextTool;
    Invalidate(false);
}

} // namespace viewer
