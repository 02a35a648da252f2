/*
 * Turns what the user picks in the property panel into changes to graphics or to a tool's style
 * template. Commands share a pattern: with a selection they filter it through PropertyTargets,
 * take the undo context from the current view's document, write an undo record before touching a
 * graphic, then have the page browser follow; with no selection, most write to the current tool's
 * template and repaint its button. Toggles and the colour target live in the PropertyPanelState
 * shared with the panel. Text takes a longer path, because the rich edit control, the stored RTF,
 * the graphic's own attributes and its picture have to agree.
 */
#include "whiteboard/view/property/PropertyChanges.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/richtext/RichTextFormats.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/property/PropertyChangeHost.h"
#include "whiteboard/view/property/PropertyDisplay.h"
#include "whiteboard/view/property/PropertyPanelState.h"
#include "whiteboard/view/property/PropertyTargets.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

COLORREF colorRefOf(DWORD argb)
{
    // A COLORREF keeps red in its lowest byte, the reverse of the ARGB order used by the graphics,
    // so the bytes are taken apart and packed again: 0xFFFF8000 becomes 0x000080FF. The alpha byte
    // is dropped.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The undo step of a command that changes several graphics: opened on the page of the first,
// closed when the command returns.
class GroupedStep {
public:
    GroupedStep(UndoContext& undo, const std::vector<Graphic*>& graphics, const QString& caption)
        : undo_(undo)
    {
        // The list must not be empty, since its first element supplies the page. Callers test for
        // that before they construct a step.
        BeginUndoDataSet(undo_, graphics.front()->canvas, caption);
    }
    // Runs on any way out of the scope, so later records do not join this step. The undo context
    // is held by reference and has to outlive the object.
    ~GroupedStep() { undo_.addToOpenStep = 0; }
    GroupedStep(const GroupedStep&) = delete;
    GroupedStep& operator=(const GroupedStep&) = delete;

private:
    UndoContext& undo_;
};

// The editor gets the format as its selection's, its default and its words' format.
void setWholeFormat(CAutoRichEditCtrl& rich, CHARFORMAT& format)
{
    // Reaches just what is selected at that moment. ApplyTextFormat therefore selects the whole
    // text before calling, while ApplyColorTo colours the whole text itself afterwards.
    rich.SetSelectionCharFormat(format);
    rich.SetDefaultCharFormat(format);
}

} // namespace

// Both references are kept for the life of the object, so the host and the state must outlive it.
PropertyChanges::PropertyChanges(PropertyChangeHost& host, PropertyPanelState& state)
    : m_host(host)
    , m_state(state)
{
}

const std::vector<Graphic*>& PropertyChanges::Selected() const
{
    // The result refers to the program's global selection and is not a copy; a caller that needs a
    // stable list while it changes graphics copies it.
    return SelectedGraphics;
}

UndoContext* PropertyChanges::Undo(CQuorNoteView* view) const
{
    // Null when there is no view or the view has no document. Callers take null to mean that
    // nothing can be recorded, and then leave the graphics alone.
    return view && view->GetDocument() ? &view->GetDocument()->undoContext : nullptr;
}

GraphicTemplate* PropertyChanges::ToolTemplate(std::initializer_list<int> tools) const
{
    // The list names the tools the property makes sense for; with another tool active the template
    // stays untouched. Even for a listed tool the host may return null, so callers test the
    // result.
    if (std::find(tools.begin(), tools.end(), ::ToolId) == tools.end())
        return nullptr;
    return m_host.CurrentTemplate();
}

void PropertyChanges::TemplateChanged()
{
    m_host.RepaintCurrentTemplateButton();
}

void PropertyChanges::OnToggleColorTarget()
{
    m_state.colorTarget = m_state.colorTarget == PropertyPanelState::TargetFill
        ? PropertyPanelState::TargetOutline
        : PropertyPanelState::TargetFill;
}

void PropertyChanges::OnPaletteColor(int index)
{
    // An index outside the palette is dropped without a change: with twelve colours, 11 is the
    // last one accepted. Index 2 passes on 0xFF8000.
    if (index < 0 || index >= int(kPalette.size()))
        return;
    OnColorChosen(kPalette[size_t(index)]);
}

void PropertyChanges::OnColorChosen(DWORD rgb)
{
    // The top byte is forced to opaque whatever the caller passed, so 0xFF8000 is kept in the
    // panel state as 0xFFFF8000.
    const DWORD colour = 0xFF000000u | (rgb & 0x00FFFFFFu);
    // The panel's colour for the target is stored first, whether or not a graphic or template ends
    // up taking it.
    if (m_state.colorTarget == PropertyPanelState::TargetFill)
        m_state.target.fill = colour;
    else
        m_state.target.outline = colour;
    ApplyColor(colour);
    m_host.SyncCurrentPage();
}

void PropertyChanges::ApplyColorTo(CQuorNoteView& view, Graphic& g, DWORD colour)
{
    // Dereferenced without a test: the caller must already have found that the view has an undo
    // context, as ApplyColor does.
    UndoContext& undo = *Undo(&view);
    GraphicData& data = g.graphicData;
    // A fill applies to changing shapes alone. Other graphics return here unchanged and without an
    // undo record.
    if (m_state.colorTarget == PropertyPanelState::TargetFill) {
        if (g.type != GRAPHIC_CHANGING_SHAPE)
            return;
        // The record has to come before the assignments, or it would hold the new colour. The last
        // argument tells the two targets apart: 0 for the fill, 1 for the outline.
        RecordUndoChangeColor(undo, &g, 0);
        data.drawsFill = 1;
        data.fillColor = PropertyEntries::WithRgb(data.fillColor, colour);
        m_state.target.hasFill = true;
        return;
    }
    // For graphics without text the font colour is kept in step with the stroke colour, although
    // no editor has to be updated.
    if (!PropertyTargets::IsTextLike(&g)) {
        RecordUndoChangeColor(undo, &g, 1);
        data.drawsStroke = 1;
        data.strokeColor = PropertyEntries::WithRgb(data.strokeColor, colour);
        data.fontColor = PropertyEntries::WithRgb(data.fontColor, colour);
        m_state.target.hasOutline = true;
        return;
    }
    // The kind of record depends on what is about to change. Text that is not being edited gets
    // its stored RTF rewritten below, so it needs the text record; text being typed keeps its
    // stored RTF here and takes the colour record.
    const bool edited = PropertyTargets::EditedInPlace(&g);
    if (edited)
        RecordUndoChangeColor(undo, &g, 1);
    else
        RecordUndoModifyText(undo, &g);
    data.drawsStroke = 1;
    data.strokeColor = PropertyEntries::WithRgb(data.strokeColor, colour);
    data.fontColor = PropertyEntries::WithRgb(data.fontColor, colour);
    // A new text box whose colour was changed stays even with its placeholder text.
    view.newTextBox = 0;
    // Without an editor there is no text to recolour, so the change ends with the graphic's own
    // attributes.
    if (!g.editor)
        return;
    CAutoRichEditCtrl& rich = g.editor->richEdit;
    const COLORREF text = colorRefOf(data.fontColor);
    // While the user is typing, just the selected characters change colour. The stored RTF and the
    // picture are left as they are, and focus ends in the editor so that typing can go on.
    if (edited) {
        rich.SetFocus();
        rich.SetSelectionColor(text);
        rich.SetFocus();
        return;
    }
    m_state.target.hasOutline = true;
    CHARFORMAT format;
    // The mask limits the change to colour, so words with their own face, size or weight keep
    // them.
    format.dwMask = CFM_COLOR;
    format.crTextColor = text;
    setWholeFormat(rich, format);
    rich.SetSel(0, -1);
    rich.SetSelectionColor(text);
    rich.SetSel(0, 0);
    // The stored RTF is read back from the editor after the recolouring; otherwise it would still
    // hold the old colour.
    g.rtfText = rich.GetRTF();
    g.GenerateImage();
}

void PropertyChanges::ApplyColor(DWORD colour)
{
    // A selection takes the colour even when the active tool has a template; the template branches
    // below are reached only with nothing selected.
    if (!Selected().empty()) {
        const std::vector<Graphic*> candidates = PropertyTargets::ColourCandidates(Selected());
        // Without a view or document the graphics are skipped, but the page browser and the panel
        // are still brought up to date.
        if (CQuorNoteView* view = m_host.CurrentView(); view && Undo(view)) {
            for (Graphic* g : candidates) {
                ApplyColorTo(*view, *g, colour);
                g->subjectDidChanged();
            }
        }
        m_host.SyncCurrentPage();
        m_host.BringPanelToFront();
        return;
    }
    if (m_state.colorTarget == PropertyPanelState::TargetOutline) {
        // One outline choice sets both the pen and the text colour, so the same code serves
        // drawing tools and the text tool.
        if (GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kTextTool, kShapeTool})) {
            t->outline = 1;
            t->penColor = PropertyEntries::WithRgb(t->penColor, colour);
            t->textColor = PropertyEntries::WithRgb(t->textColor, colour);
        }
        m_state.target.hasOutline = true;
        TemplateChanged();
        return;
    }
    // Of the tools, the shape tool alone has a fill to set; with another tool active nothing
    // changes and no repaint is asked for.
    if (GraphicTemplate* t = ToolTemplate({kShapeTool})) {
        t->fill = 1;
        t->fillColor = PropertyEntries::WithRgb(t->fillColor, colour);
        m_state.target.hasFill = true;
        TemplateChanged();
    }
}

void PropertyChanges::OnNoColor()
{
    const bool outline = m_state.colorTarget == PropertyPanelState::TargetOutline;
    if (!Selected().empty()) {
        const std::vector<Graphic*> candidates = PropertyTargets::ColourCandidates(Selected());
        CQuorNoteView* view = m_host.CurrentView();
        UndoContext* undo = Undo(view);
        // Leaves before the panel state changes, so the panel does not claim a missing colour that
        // the graphics still have.
        if (!undo)
            return;
        for (Graphic* g : candidates) {
            // Just the drawing flag is cleared. The colour value stays in the graphic, and a
            // colour chosen later is merged into it by ApplyColorTo, which also sets the flag
            // again.
            if (outline) {
                RecordUndoSetNoColor(*undo, g, 1);
                g->graphicData.drawsStroke = 0;
                m_state.target.hasOutline = false;
            } else if (g->type == GRAPHIC_CHANGING_SHAPE) {
                RecordUndoSetNoColor(*undo, g, 0);
                g->graphicData.drawsFill = 0;
                m_state.target.hasFill = false;
            }
            g->subjectDidChanged();
        }
        m_host.SyncCurrentPage();
        return;
    }
    if (outline) {
        if (GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kTextTool, kShapeTool}))
            t->outline = 0;
        m_state.target.hasOutline = false;
    } else {
        GraphicTemplate* t = ToolTemplate({kShapeTool});
        if (!t)
            return;
        t->fill = 0;
        m_state.target.hasFill = false;
    }
    TemplateChanged();
}

void PropertyChanges::ApplyTransparency(int percent)
{
    // Texts come first and the other drawable types are appended below, so that one list can feed
    // a single undo step.
    std::vector<Graphic*> candidates = PropertyTargets::TextCandidates(Selected());
    // A text being typed keeps its look until its editor closes.
    if (std::any_of(candidates.begin(), candidates.end(), PropertyTargets::EditedInPlace))
        return;
    const std::vector<Graphic*> drawn = PropertyTargets::SelectedOfTypes(
        Selected(), {GRAPHIC_LINE, GRAPHIC_PEN, GRAPHIC_CHANGING_SHAPE, GRAPHIC_IMAGE, GRAPHIC_LARGE_IMAGE});
    candidates.insert(candidates.end(), drawn.begin(), drawn.end());
    CQuorNoteView* view = m_host.CurrentView();
    UndoContext* undo = Undo(view);
    if (!undo)
        return;
    if (!candidates.empty()) {
        // The step lives until the end of this block, so it is closed before the page browser and
        // the panel refresh. The emptiness test above is what allows it to be built.
        const GroupedStep step(*undo, candidates,
            QString::fromUtf16(zynGetString(u"CUndoTip", u"ChangeTransparency", u"Change Transparency")));
        const int alpha = PropertyEntries::AlphaOf(percent);
        for (Graphic* g : candidates) {
            RecordUndoChangeTransparency(*undo, g);
            GraphicData& data = g->graphicData;
            // Alpha goes into all three colours, whether or not the graphic currently draws them,
            // so that a fill or outline switched on later matches the rest.
            data.fillColor = PropertyEntries::WithAlpha(data.fillColor, alpha);
            data.strokeColor = PropertyEntries::WithAlpha(data.strokeColor, alpha);
            data.fontColor = PropertyEntries::WithAlpha(data.fontColor, alpha);
            // The same setting is also kept as a fraction: 40 percent is stored as 0.4.
            data.opacity = float(percent / 100.0);
            g->subjectDidChanged();
        }
    }
    m_host.SyncCurrentPage();
    m_host.RefreshPanel();
}

void PropertyChanges::OnTransparencySliderReleased(int percent)
{
    if (!Selected().empty()) {
        ApplyTransparency(percent);
        return;
    }
    GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kTextTool, kShapeTool});
    if (!t)
        return;
    // Templates take the transparency in the alpha of their colours; no separate opacity is
    // written here.
    const int alpha = PropertyEntries::AlphaOf(percent);
    t->fillColor = PropertyEntries::WithAlpha(t->fillColor, alpha);
    t->penColor = PropertyEntries::WithAlpha(t->penColor, alpha);
    t->textColor = PropertyEntries::WithAlpha(t->textColor, alpha);
    TemplateChanged();
}

PropertyEntries::Clamped PropertyChanges::OnTransparencyEntry(const QString& typed)
{
    // The entry follows the slider's path with the clamped number, so an out-of-range entry never
    // reaches a graphic. The result is returned for the panel to show.
    const PropertyEntries::Clamped t = PropertyEntries::Transparency(typed);
    OnTransparencySliderReleased(t.value);
    return t;
}

std::optional<QString> PropertyChanges::OnRotationEntry(const QString& typed)
{
    const int rotation = PropertyEntries::Rotation(typed);
    CQuorNoteView* view = m_host.CurrentView();
    UndoContext* undo = Undo(view);
    // Returning nothing tells the panel that no rotation was applied, so it has no new text to
    // show.
    if (!undo)
        return std::nullopt;
    // Groups turn as a whole.
    const std::vector<Graphic*> targets = Selected();
    // With an empty selection no step is opened, yet the normalised text is still returned for the
    // entry.
    if (!targets.empty()) {
        const GroupedStep step(*undo, targets, QStringLiteral("Rotate"));
        for (Graphic* g : targets) {
            // The angle in force is handed over before SetAngle replaces it, which is what undo
            // goes back to.
            RecordUndoRotate(*undo, g, g->graphicData.angle);
            g->SetAngle(PropertyEntries::AppliedAngle(rotation));
            g->subjectDidChanged();
        }
    }
    m_host.SyncCurrentPage();
    return PropertyEntries::DegreeText(rotation);
}

void PropertyChanges::OnTurn(Turn which)
{
    // A copy, so the loops below do not depend on the global selection staying the same while
    // graphics change and announce it.
    const std::vector<Graphic*> targets = Selected();
    CQuorNoteView* view = m_host.CurrentView();
    UndoContext* undo = Undo(view);
    if (targets.empty() || !undo)
        return;
    const bool flip = which == Turn::Flip;
    bool& toggle = flip ? m_state.flipOn : m_state.mirrorOn;
    // The goal comes from the panel's toggle, not from the graphics: a toggle that is off means
    // that the selected graphics should end up turned.
    const bool turned = !toggle;
    const auto isTurned = [flip](const Graphic* g) {
        return (flip ? g->graphicData.flippedVertically : g->graphicData.flippedHorizontally) != 0;
    };
    // Flip() and Mirror() take no target state, so graphics already in the wanted state are
    // filtered out. With the toggle off, one graphic flipped and one not, only the second is
    // flipped and both end up flipped.
    std::vector<Graphic*> changing;
    std::copy_if(targets.begin(), targets.end(), std::back_inserter(changing),
        [&](const Graphic* g) { return isTurned(g) != turned; });
    // A step only when something turns, so that an undo always shows a change.
    if (!changing.empty()) {
        const GroupedStep step(*undo, changing, flip ? QStringLiteral("Flip") : QStringLiteral("Mirror"));
        for (Graphic* g : changing) {
            if (flip) {
                RecordUndoFlip(*undo, g);
                g->Flip();
            } else {
                RecordUndoMirror(*undo, g);
                g->Mirror();
            }
        }
    }
    for (Graphic* g : targets)
        g->subjectDidChanged();
    // Set last, so that the early return above leaves the toggle matching the graphics.
    toggle = turned;
    m_host.SyncCurrentPage();
}

void PropertyChanges::OnFlip()
{
    OnTurn(Turn::Flip);
}

void PropertyChanges::OnMirror()
{
    OnTurn(Turn::Mirror);
}

void PropertyChanges::OnShapeKind(int kind)
{
    // Remembered before any test, so the panel's current kind follows the choice even if nothing
    // can take it.
    m_state.currentShapeKind = kind;
    if (Selected().empty()) {
        // The template numbers shape kinds 6 higher than the graphics do: kind 2 is stored as 8 in
        // the template, while SetShapeType below receives 2.
        if (GraphicTemplate* t = ToolTemplate({kShapeTool}))
            t->shapeKind = kind + 6;
        TemplateChanged();
        return;
    }
    const std::vector<Graphic*> shapes = PropertyTargets::SelectedOfType(Selected(), GRAPHIC_CHANGING_SHAPE);
    CQuorNoteView* view = m_host.CurrentView();
    UndoContext* undo = Undo(view);
    if (!shapes.empty()) {
        // An undo context is required only when there are shapes to change; a selection without
        // shapes just has the page browser follow.
        if (!undo)
            return;
        const GroupedStep step(*undo, shapes, QStringLiteral("Change Shape"));
        for (Graphic* g : shapes) {
            RecordUndoChangeShape(*undo, g);
            static_cast<ChangingShapeGraphic*>(g)->SetShapeType(kind);
            g->subjectDidChanged();
        }
    }
    m_host.SyncCurrentPage();
}

void PropertyChanges::SetThickness(int width, bool grouped)
{
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kShapeTool})) {
            t->penWidth = float(width);
            TemplateChanged();
        }
        return;
    }
    CQuorNoteView* view = m_host.CurrentView();
    UndoContext* undo = Undo(view);
    if (!undo)
        return;
    const std::vector<Graphic*> candidates = PropertyTargets::LineCandidates(Selected());
    if (!candidates.empty()) {
        // The thickness has a caption of its own; the style list's would name the wrong change.
        std::optional<GroupedStep> step;
        // The optional lets the step be opened conditionally and still last until the end of the
        // enclosing block, around the whole loop. The slider asks for a grouped step; the typed
        // entry does not.
        if (grouped)
            step.emplace(*undo, candidates, QStringLiteral("Change Line Thickness"));
        for (Graphic* g : candidates) {
            RecordUndoChangeLineThickness(*undo, g);
            g->SetStrokeWdith(float(width));
        }
    }
    m_host.SyncCurrentPage();
}

void PropertyChanges::OnThicknessSliderReleased(int width)
{
    SetThickness(width, true);
}

PropertyEntries::Clamped PropertyChanges::OnThicknessEntry(const QString& typed)
{
    const PropertyEntries::Clamped w = PropertyEntries::Thickness(typed);
    SetThickness(w.value, false);
    return w;
}

void PropertyChanges::OnLineStyleChange(int style)
{
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kShapeTool})) {
            t->dashStyle = style;
            TemplateChanged();
        }
        return;
    }
    const std::vector<Graphic*> candidates = PropertyTargets::LineCandidates(Selected());
    UndoContext* undo = Undo(m_host.CurrentView());
    // The empty list has to be caught here, because GroupedStep reads the first element.
    if (!undo || candidates.empty())
        return;
    {
        // The inner braces close the step before the page browser follows.
        const GroupedStep step(*undo, candidates, QStringLiteral("Change Line Style"));
        for (Graphic* g : candidates) {
            RecordUndoChangeLineStyle(*undo, g);
            g->graphicData.lineStyle = style;
            g->subjectDidChanged();
        }
    }
    m_host.SyncCurrentPage();
}

void PropertyChanges::SetArrows(int style, bool tail)
{
    // One integer holds the styles of both line ends. The chosen end is replaced and the other
    // carried over, so the current value must be read from each graphic or template separately.
    const auto merged = [&](int arrows) {
        return tail ? PropertyEntries::WithTailStyle(arrows, style)
                    : PropertyEntries::WithHeadStyle(arrows, style);
    };
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kLineTool, kPenTool, kShapeTool})) {
            t->caps = merged(t->caps);
            TemplateChanged();
        }
        return;
    }
    UndoContext* undo = Undo(m_host.CurrentView());
    if (!undo)
        return;
    for (Graphic* g : PropertyTargets::ArrowCandidates(Selected())) {
        RecordUndoChangeLineNode(*undo, g);
        g->graphicData.lineEndStyles = merged(g->graphicData.lineEndStyles);
        g->subjectDidChanged();
    }
    m_host.SyncCurrentPage();
}

void PropertyChanges::OnStartArrowCloseUp(int style)
{
    // The start of a line is the tail in the packed value, and its end is the head.
    SetArrows(style, true);
}

void PropertyChanges::OnEndArrowCloseUp(int style)
{
    SetArrows(style, false);
}

template <class Prepare>
void PropertyChanges::ApplyTextFormat(
    CQuorNoteView& view, CHARFORMAT& format, Prepare prepare, bool resizeEditor)
{
    // Requires a view with a document; each caller checks Undo(view) first.
    UndoContext& undo = *Undo(&view);
    // A new text box whose format was changed stays even with its placeholder text.
    view.newTextBox = 0;
    for (Graphic* g : PropertyTargets::TextCandidates(Selected())) {
        // A text without an editor is passed over entirely: no record, no attribute change and no
        // announcement.
        if (!g->editor)
            continue;
        CAutoRichEditCtrl& rich = g->editor->richEdit;
        if (PropertyTargets::EditedInPlace(g)) {
            // The format object is shared by the whole loop, and prepare may write to it, so a
            // value that differs between graphics must be set anew on each call.
            prepare(*g, format, true);
            rich.SetFocus();
            // Text being typed has the format applied to its current selection only; its stored
            // RTF and picture are not renewed in this branch.
            rich.SetSelectionCharFormat(format);
            rich.SetFocus();
        } else {
            auto* text = static_cast<TextGraphic*>(g);
            if (resizeEditor) {
                // The control is sized to the frame at the editor's zoom, so that text wraps at
                // the width of the box: a frame 200 wide at zoom 1.5 gives 300. The zero position
                // is ignored because of SWP_NOMOVE.
                g->editor->SetWindowPos(nullptr, 0, 0, int(g->frame.Width * g->editorZoom),
                    int(g->frame.Height * g->editorZoom), SWP_NOMOVE | SWP_NOZORDER);
            }
            // Recorded before the graphic's own attributes change, so that undo takes them back too.
            RecordUndoModifyText(undo, g);
            prepare(*g, format, false);
            // The format call below works on the selection, so the whole text must be selected
            // first.
            rich.SetSel(0, -1);
            setWholeFormat(rich, format);
            // A font size is written to the editor multiplied by its zoom, so reading the RTF
            // directly would store the enlarged size. The other formats do not depend on zoom and
            // can be read back as they are.
            if (resizeEditor) {
                text->SaveBaseRicheditRtf();
            } else {
                rich.SetSel(0, 0);
                g->rtfText = rich.GetRTF();
            }
            g->GenerateImage();
        }
        g->subjectDidChanged();
    }
    // A second pass, because a group's frame depends on its members: the texts must have their
    // final form before the group is measured.
    for (Graphic* g : Selected()) {
        if (g->type == GRAPHIC_GROUP)
            static_cast<GroupGraphic*>(g)->UpdateFrameSize();
    }
    m_host.SyncCurrentPage();
    m_host.BringPanelToFront();
}

void PropertyChanges::OnToggle(Toggle which)
{
    bool& toggle = which == Toggle::Bold ? m_state.boldOn
        : which == Toggle::Italic        ? m_state.italicOn
                                         : m_state.underlineOn;
    // The new state is the opposite of the panel's toggle, whatever the selected texts look like,
    // so mixed texts end up alike.
    const bool on = !toggle;
    if (Selected().empty()) {
        toggle = on;
        if (GraphicTemplate* t = ToolTemplate({kTextTool})) {
            (which == Toggle::Bold            ? t->bold
                    : which == Toggle::Italic ? t->italic
                                              : t->underline)
                = on ? 1 : 0;
            TemplateChanged();
        }
        return;
    }
    CQuorNoteView* view = m_host.CurrentView();
    if (!Undo(view))
        return;
    CHARFORMAT format;
    const DWORD bit = which == Toggle::Bold ? CFM_BOLD : which == Toggle::Italic ? CFM_ITALIC : CFM_UNDERLINE;
    format.dwMask = bit;
    // The mask names the attribute to change and the effects give its value, and rich edit uses
    // the same bit for both. Switching italic off sends CFM_ITALIC in the mask with effects 0,
    // leaving bold and underline alone.
    format.dwEffects = on ? bit : 0;
    ApplyTextFormat(
        *view, format,
        [&](Graphic& g, CHARFORMAT&, bool edited) {
            // During editing only the selected characters change, so the flag describing the whole
            // text keeps its value.
            if (edited)
                return;
            GraphicData& data = g.graphicData;
            (which == Toggle::Bold            ? data.fontBold
                    : which == Toggle::Italic ? data.fontItalic
                                              : data.fontUnderline)
                = on ? 1 : 0;
        },
        false);
    // Reached only after the format was applied; without a document the method returns earlier and
    // the toggle stays.
    toggle = on;
}

void PropertyChanges::OnBold()
{
    OnToggle(Toggle::Bold);
}

void PropertyChanges::OnItalic()
{
    OnToggle(Toggle::Italic);
}

void PropertyChanges::OnUnderline()
{
    OnToggle(Toggle::Underline);
}

void PropertyChanges::OnFontFaceCloseUp(const QString& name)
{
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kTextTool})) {
            t->fontName = name;
            TemplateChanged();
        }
        return;
    }
    CQuorNoteView* view = m_host.CurrentView();
    if (!Undo(view))
        return;
    CHARFORMAT format;
    format.dwMask = CFM_FACE;
    // The graphics keep the whole name; the character format holds what fits.
    richtext::SetFaceName(format, name);
    // The graphic's font name is set during editing too, unlike the flags in OnToggle.
    ApplyTextFormat(
        *view, format, [&name](Graphic& g, CHARFORMAT&, bool) { g.graphicData.fontFace = name; }, false);
}

void PropertyChanges::SetFontSize(int size)
{
    // Used without a test, so callers must first make sure that the view has an undo context, as
    // both do.
    CQuorNoteView* view = m_host.CurrentView();
    CHARFORMAT format;
    format.dwMask = CFM_SIZE;
    // Each text takes the size at the zoom its editor shows it.
    ApplyTextFormat(
        *view, format,
        [size](Graphic& g, CHARFORMAT& f, bool) {
            g.graphicData.fontSize = size;
            // Rich edit heights are in twentieths of a point. Size 12 at zoom 1.5 gives 12 * 20 *
            // 1.5 = 360, and fractions are cut off. It is worked out per graphic because zoom can
            // differ between editors.
            f.yHeight = LONG(float(size) * 20.0f * g.editorZoom);
        },
        true);
}

void PropertyChanges::OnFontSizeCloseUp(std::optional<int> size)
{
    if (!size)
        return;
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kTextTool})) {
            t->fontSize = *size;
            TemplateChanged();
        }
        return;
    }
    if (Undo(m_host.CurrentView()))
        SetFontSize(*size);
}

PropertyChanges::SizeEntry PropertyChanges::OnFontSizeEnter(const QString& typed)
{
    // Checked before the text is parsed, so without a document neither a refusal is reported nor
    // the template changed.
    if (!Undo(m_host.CurrentView()))
        return {};
    const std::optional<int> size = PropertyEntries::FontSize(typed);
    if (!size) {
        SizeEntry refused{true, {}};
        // A refused entry falls back to a size in use: the current template's, whichever tool is
        // active, or that of the last selected graphic. With neither a selection nor a template
        // the text stays empty.
        if (Selected().empty()) {
            if (const GraphicTemplate* t = m_host.CurrentTemplate())
                refused.shown = QString::number(t->fontSize);
        } else {
            refused.shown = QString::number(Selected().back()->graphicData.fontSize);
        }
        return refused;
    }
    if (Selected().empty()) {
        if (GraphicTemplate* t = ToolTemplate({kTextTool})) {
            t->fontSize = *size;
            TemplateChanged();
        }
        return {};
    }
    SetFontSize(*size);
    return {};
}
