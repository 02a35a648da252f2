/*
 * Fills a PropertyDisplay for the current tab, starting from the defaults and switching off or
 * replacing what the case calls for. With nothing selected the values come from the tool's
 * template, a single leaf is read directly, and several leaves go through showShared, which
 * compares those that matter to the tab. RefreshCurrentTab builds on ShowTab and then corrects
 * flip, mirror and a group's angle. The lock rules are laid over the finished values and only add
 * restrictions. Nothing is kept between calls, but reading a text format moves the editor's
 * selection for a moment.
 */
#include "whiteboard/view/property/PropertyPanelRules.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "platform/richtext/RichTextFormats.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/property/PropertyEntries.h"
#include "whiteboard/view/property/PropertyTargets.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Or-ed into the colours given to the colour target button, so that it shows them at full
// strength; their transparency has its own entry and slider.
constexpr DWORD kOpaque = 0xFF000000u;

bool isDrawingTool(int tool)
{
    return tool >= kLineTool && tool <= kShapeTool;
}

bool isLineOrPen(const Graphic* g)
{
    return g->type == GRAPHIC_LINE || g->type == GRAPHIC_PEN;
}

// The one value every graphic of the list has; nothing when they differ or the list is empty.
template <class Value>
std::optional<Value> shared(const std::vector<Graphic*>& graphics, Value (*read)(const Graphic*))
{
    // front() needs at least one graphic. The callers turn the empty result into a blank entry or
    // a default with value_or.
    if (graphics.empty())
        return std::nullopt;
    const Value first = read(graphics.front());
    for (const Graphic* g : graphics) {
        // Values are compared exactly, before any rounding for display: widths 3.0 and 3.2 count
        // as different although either alone would show as 3.
        if (!(read(g) == first))
            return std::nullopt;
    }
    return first;
}

bool allOf(const std::vector<Graphic*>& graphics, bool (*test)(const Graphic*))
{
    // std::all_of is true for an empty range. Without the first test, a selection of several empty
    // groups would show flip and mirror as on.
    return !graphics.empty() && std::all_of(graphics.begin(), graphics.end(), test);
}

std::vector<Graphic*> filtered(const std::vector<Graphic*>& graphics, bool (*keep)(const Graphic*))
{
    std::vector<Graphic*> kept;
    std::copy_if(graphics.begin(), graphics.end(), std::back_inserter(kept), keep);
    return kept;
}

void disableColourValues(PropertyDisplay::Colour& c)
{
    // coloursEnabled is left out on purpose of this set: the palette and the colour target keep
    // their own state.
    c.flipEnabled = c.mirrorEnabled = c.rotationEnabled = c.transparencyEnabled = false;
}

void showTransparency(PropertyDisplay::Colour& c, int percent)
{
    c.transparencyText = QString::number(percent);
    c.transparencySlider = percent;
}

// The thickness controls off and the style list hidden: nothing drawn with a line is shown.
void noLine(PropertyDisplay::Line& l)
{
    l.thicknessEnabled = false;
    l.styleListShown = false;
    l.arrowsEnabled = false;
    l.valuesShown = false;
}

void noText(PropertyDisplay::Text& t)
{
    t.enabled = false;
    t.valuesShown = false;
    t.faceItemOne = true;
}

void showTextFormat(PropertyDisplay::Text& t, const PropertyTextFormat& format)
{
    t.face = format.face;
    t.sizeText = QString::number(format.points);
    t.bold = format.bold;
    t.italic = format.italic;
    t.underline = format.underline;
}

// The lock rules of the first selected graphic; withMoveExtras in the selection displays.
void applyLockRules(PropertyDisplay& d, const std::vector<Graphic*>& selected, bool withMoveExtras)
{
    if (selected.empty())
        return;
    // The selected graphic itself is asked, so for a group the group's own lock counts and not the
    // locks of its leaves.
    const LockItem& lock = selected.front()->lockItem;
    if (lock.locked)
        d.allLocked = true;
    // The flags are set and never cleared here, so a second run can add restrictions but not lift
    // them. ShowTab passes false after FromSelection may already have passed true, and the flip
    // and transparency lock then stays.
    if (lock.moveLocked) {
        d.rotationLocked = true;
        if (withMoveExtras)
            d.flipAndTransparencyLocked = true;
    }
}

// Step 3 of a tab handler: the values that the leaves share.
void showShared(PropertyDisplay& d, const std::vector<Graphic*>& leaves)
{
    switch (d.tab) {
    case PropertyTab::Colour: {
        auto& c = d.colour;
        // Opacities of 0.25 and 0.5 leave the entry blank with the slider at 0, which then means
        // no common value and not 0 percent.
        if (const auto opacity
            = shared<float>(leaves, [](const Graphic* g) { return g->graphicData.opacity; })) {
            showTransparency(c, PropertyPanelRules::TransparencyOf(*opacity));
        } else {
            c.transparencyText.clear();
            c.transparencySlider = 0;
        }
        if (const auto angle = shared<float>(leaves, [](const Graphic* g) { return g->graphicData.angle; }))
            c.rotationText = PropertyEntries::DegreeText(int(*angle));
        else
            c.rotationText.clear();
        break;
    }
    case PropertyTab::Line: {
        auto& l = d.line;
        // Other kinds are dropped before comparing, so a text selected together with a stroke does
        // not blank the thickness.
        const auto drawn = filtered(
            leaves, [](const Graphic* g) { return isLineOrPen(g) || g->type == GRAPHIC_CHANGING_SHAPE; });
        if (drawn.empty()) {
            noLine(l);
            // Has to come after noLine, which turns valuesShown off.
            l.valuesShown = true; // slider 0, entry empty
            l.thicknessSlider = 0;
            l.thicknessText.clear();
            break;
        }
        // Shapes take part in the thickness and style but not in the arrows. With a line whose
        // tail style is 2 and a shape selected, the start arrow still shows 2.
        const auto lines = filtered(drawn, isLineOrPen);
        l.arrowsEnabled = !lines.empty();
        if (const auto width
            = shared<float>(drawn, [](const Graphic* g) { return g->graphicData.strokeWidth; })) {
            l.thicknessSlider = int(*width);
            l.thicknessText = QString::number(int(*width));
        } else {
            l.thicknessSlider = 0;
            l.thicknessText.clear();
        }
        l.lineStyle
            = shared<int>(drawn, [](const Graphic* g) { return int(g->graphicData.lineStyle); }).value_or(0);
        l.startArrow
            = shared<int>(lines, [](const Graphic* g) { return g->graphicData.TailStyle(); }).value_or(0);
        l.endArrow
            = shared<int>(lines, [](const Graphic* g) { return g->graphicData.HeadStyle(); }).value_or(0);
        break;
    }
    case PropertyTab::Text: {
        auto& t = d.text;
        const auto texts = filtered(leaves, [](const Graphic* g) { return PropertyTargets::IsTextLike(g); });
        if (texts.empty()) {
            noText(t);
            break;
        }
        // Each text is read once and the copies are compared, because every read goes through the
        // graphic's editor and may move its selection.
        std::vector<PropertyTextFormat> formats;
        for (Graphic* g : texts)
            formats.push_back(PropertyPanelRules::ReadTextFormat(*g));
        const auto all = [&](auto same) {
            return std::all_of(
                formats.begin(), formats.end(), [&](const PropertyTextFormat& f) { return same(f); });
        };
        const PropertyTextFormat& first = formats.front();
        t.face
            = all([&](const PropertyTextFormat& f) { return f.face == first.face; }) ? first.face : QString();
        // The sizes are already whole points here, so heights of 20.4 and 20.9 points both count
        // as 20 and show as shared.
        t.sizeText = all([&](const PropertyTextFormat& f) { return f.points == first.points; })
            ? QString::number(first.points)
            : QString();
        // One bold text out of two leaves the button off. The list cannot be empty at this point,
        // so all_of is not true by default.
        t.bold = all([](const PropertyTextFormat& f) { return f.bold; });
        t.italic = all([](const PropertyTextFormat& f) { return f.italic; });
        t.underline = all([](const PropertyTextFormat& f) { return f.underline; });
        break;
    }
    case PropertyTab::Shape: {
        auto& s = d.shape;
        const auto shapes
            = filtered(leaves, [](const Graphic* g) { return g->type == GRAPHIC_CHANGING_SHAPE; });
        s.enabled = !shapes.empty();
        s.kindShown = true;
        // The downcast rests on the filter above, which kept graphics of this one type. No shape
        // at all, or shapes of different kinds, end as 10.
        s.kind = shared<int>(shapes, [](const Graphic* g) {
            return const_cast<ChangingShapeGraphic*>(static_cast<const ChangingShapeGraphic*>(g))
                ->GetShapeType();
        }).value_or(10);
        break;
    }
    }
}

} // namespace

// A float seldom holds a percent exactly: 0.29f times 100.0 is slightly below 29, and cutting the
// fraction would show 28.
int PropertyPanelRules::TransparencyOf(float opacity)
{
    // Rounded: an opacity stored as percent / 100.0 comes back as the percent typed.
    return int(std::lround(opacity * 100.0));
}

// ShowTab uses this to choose between FromSelection and showShared for a single leaf. A type
// missing from the list is not hidden: a lone image on the Colour tab still gets its opacity and
// angle through showShared.
bool PropertyPanelRules::TabShowsType(PropertyTab tab, int type)
{
    switch (tab) {
    case PropertyTab::Colour:
        return type == GRAPHIC_LINE || type == GRAPHIC_PEN || type == GRAPHIC_TEXT
            || type == GRAPHIC_CHANGING_SHAPE || type == GRAPHIC_DOCCAM || type == GRAPHIC_WEB_LINK
            || type == GRAPHIC_AUDIO || type == GRAPHIC_VIDEO || type == GRAPHIC_VOTING_QUESTION
            || type == GRAPHIC_VOTING_CHOICE;
    case PropertyTab::Line:
        return type == GRAPHIC_LINE || type == GRAPHIC_PEN || type == GRAPHIC_CHANGING_SHAPE;
    case PropertyTab::Text:
        return PropertyTargets::IsTextLike(type);
    case PropertyTab::Shape:
        return type == GRAPHIC_CHANGING_SHAPE;
    }
    return false;
}

PropertyTextFormat PropertyPanelRules::ReadTextFormat(Graphic& graphic)
{
    PropertyTextFormat format;
    // A graphic without an editor gives the defaults: an empty face, 0 points and no styles.
    if (!graphic.editor)
        return format;
    CAutoRichEditCtrl& rich = graphic.editor->richEdit;
    CHARFORMAT cf;
    cf.dwMask = CAutoRichEditCtrl::kQueryMask;
    if (rich.GetTextLength() > 0) {
        long start = 0, end = 0;
        rich.GetSel(start, end);
        // The format of a selection is read without its last character.
        if (end > start)
            rich.SetSel(start, end - 1);
        rich.GetSelectionCharFormat(cf);
        // Puts the selection back after the read. For a selection from 2 to 6 the format is read
        // from 2 to 5; without this line every refresh would shorten the user's selection by one
        // character.
        if (end > start)
            rich.SetSel(start, end);
    } else {
        rich.GetDefaultCharFormat(cf);
    }
    format.face = richtext::FaceNameOf(cf);
    // yHeight counts twentieths of a point, so 400 is 20 points.
    float points = float(cf.yHeight) / 20.0f;
    // An editor open on the page holds its text enlarged by the zoom: 40 points at editorZoom 2 go
    // back to 20. The test above 0 also keeps the division from a zoom of 0. The fraction is cut
    // only after this.
    if (PropertyTargets::EditedInPlace(&graphic) && graphic.editorZoom > 0)
        points /= graphic.editorZoom;
    format.points = int(points);
    format.bold = (cf.dwEffects & CFE_BOLD) != 0;
    format.italic = (cf.dwEffects & CFE_ITALIC) != 0;
    format.underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
    return format;
}

PropertyDisplay PropertyPanelRules::Refresh(const PropertyContext& context)
{
    if (context.selected.empty())
        return ToolControls(context);
    // A group counts as one graphic here, however many it holds; FromSelection looks inside it.
    if (context.selected.size() == 1)
        return FromSelection(context);
    return RefreshCurrentTab(context);
}

PropertyDisplay PropertyPanelRules::ShowTab(const PropertyContext& context)
{
    PropertyDisplay d;
    if (context.selected.empty()) {
        d = ToolControls(context);
    } else {
        const std::vector<Graphic*> leaves = PropertyTargets::SelectionLeaves(context.selected);
        // The leaves are counted and not the selected graphics, so a group holding a single line
        // is shown like that line.
        if (leaves.size() == 1 && TabShowsType(context.tab, leaves.front()->type)) {
            d = FromSelection(context);
        } else {
            d.tab = context.tab;
            // The Colour tab starts with flip and mirror off.
            d.colour.togglesShown = true;
            showShared(d, leaves);
        }
    }
    // An image is not among the colour types of TabShowsType, so the clone rule in FromSelection
    // is not reached for it from here and has to be applied separately.
    if (context.tab == PropertyTab::Colour && !context.selected.empty()) {
        const Graphic* first = context.selected.front();
        if (first->infiniteClone && first->type == GRAPHIC_IMAGE)
            disableColourValues(d.colour);
    }
    applyLockRules(d, context.selected, false);
    return d;
}

PropertyDisplay PropertyPanelRules::ToolControls(const PropertyContext& context)
{
    PropertyDisplay d;
    d.tab = context.tab;
    const int tool = context.toolId;
    const GraphicTemplate* t = context.toolTemplate;
    // Both are needed: a template may be given for a tool outside the four drawing tools, and a
    // drawing tool may come without a template.
    const bool withTemplate = t && isDrawingTool(tool);
    switch (context.tab) {
    case PropertyTab::Colour: {
        auto& c = d.colour;
        c.flipEnabled = c.mirrorEnabled = false;
        if (!withTemplate) {
            c.rotationEnabled = c.transparencyEnabled = c.coloursEnabled = false;
            c.valuesShown = false;
            break;
        }
        // The text tool's transparency sits in the alpha byte of the text colour, that of the
        // other drawing tools in the pen colour. The same colour also fills the outline square.
        const DWORD alphaSource = tool == kTextTool ? t->textColor : t->penColor;
        // Integer division cuts the fraction: alpha 255 shows 100 and alpha 128 shows 50.
        showTransparency(c, int((alphaSource >> 24) * 100 / 255));
        c.rotationText = PropertyEntries::DegreeText(0);
        c.targetShown = true;
        c.target = {t->fillColor | kOpaque, alphaSource | kOpaque, t->fill != 0, t->outline != 0};
        break;
    }
    case PropertyTab::Line: {
        auto& l = d.line;
        if (!t || (tool != kLineTool && tool != kPenTool && tool != kShapeTool)) {
            noLine(l);
            break;
        }
        l.arrowsEnabled = tool != kShapeTool;
        l.thicknessSlider = int(t->penWidth);
        l.thicknessText = QString::number(int(t->penWidth));
        l.lineStyle = t->dashStyle;
        // caps is packed as in PropertyEntries::WithTailStyle, with the head style in the low four
        // bits and the tail style above them: 0x23 gives start 2 and end 3.
        l.startArrow = t->caps >> 4;
        l.endArrow = t->caps & 15;
        break;
    }
    case PropertyTab::Text: {
        auto& x = d.text;
        if (!t || tool != kTextTool) {
            noText(x);
            break;
        }
        x.face = t->fontName;
        x.sizeText = QString::number(t->fontSize);
        x.bold = t->bold != 0;
        x.italic = t->italic != 0;
        x.underline = t->underline != 0;
        break;
    }
    case PropertyTab::Shape: {
        auto& s = d.shape;
        s.enabled = t && tool == kShapeTool;
        if (s.enabled) {
            s.kindShown = true;
            // The template's shape numbers lie 6 above the panel's, so 6 shows as kind 0 and 12 as
            // kind 6.
            s.kind = t->shapeKind - 6;
        }
        break;
    }
    }
    return d;
}

PropertyDisplay PropertyPanelRules::FromSelection(const PropertyContext& context)
{
    const std::vector<Graphic*> leaves = PropertyTargets::SelectionLeaves(context.selected);
    // The two methods cannot call each other endlessly: RefreshCurrentTab comes back here through
    // ShowTab only when there is exactly one leaf.
    if (leaves.size() > 1)
        return RefreshCurrentTab(context);
    PropertyDisplay d;
    d.tab = context.tab;
    // Reached when the selection holds nothing but an empty group. The return also skips the lock
    // rules, as no control is to change.
    if (leaves.empty()) {
        d.shown = false;
        return d;
    }
    Graphic& g = *leaves.front();
    const GraphicData& data = g.graphicData;
    switch (context.tab) {
    case PropertyTab::Colour: {
        auto& c = d.colour;
        // For text-like graphics the outline square stands for the font colour.
        const DWORD outline = PropertyTargets::IsTextLike(&g) ? data.fontColor : data.strokeColor;
        // Applies to plain text alone; a web link open in its editor keeps its transparency
        // controls.
        if (g.type == GRAPHIC_TEXT && PropertyTargets::EditedInPlace(&g))
            c.transparencyEnabled = false;
        c.targetShown = true;
        c.target = {data.fillColor | kOpaque, outline | kOpaque, data.drawsFill != 0, data.drawsStroke != 0};
        // The target is filled in before this test, so a cloning graphic still shows its colours
        // while its transparency, angle and toggles are passed over. The flag is read from the
        // selected graphic, which may be the group around the leaf.
        if (context.selected.front()->infiniteClone) {
            disableColourValues(c);
            c.valuesShown = false;
            break;
        }
        showTransparency(c, TransparencyOf(data.opacity));
        c.rotationText = PropertyEntries::DegreeText(int(data.angle));
        c.togglesShown = true;
        c.flipOn = data.flippedVertically != 0;
        c.mirrorOn = data.flippedHorizontally != 0;
        break;
    }
    case PropertyTab::Line: {
        auto& l = d.line;
        if (!isLineOrPen(&g) && g.type != GRAPHIC_CHANGING_SHAPE) {
            noLine(l);
            break;
        }
        l.arrowsEnabled = isLineOrPen(&g);
        l.thicknessSlider = int(data.strokeWidth);
        l.thicknessText = QString::number(int(data.strokeWidth));
        l.lineStyle = data.lineStyle;
        l.startArrow = data.TailStyle();
        l.endArrow = data.HeadStyle();
        break;
    }
    case PropertyTab::Text:
        if (!PropertyTargets::IsTextLike(&g)) {
            noText(d.text);
            break;
        }
        showTextFormat(d.text, ReadTextFormat(g));
        break;
    case PropertyTab::Shape:
        d.shape.enabled = g.type == GRAPHIC_CHANGING_SHAPE;
        if (d.shape.enabled) {
            d.shape.kindShown = true;
            d.shape.kind = static_cast<ChangingShapeGraphic&>(g).GetShapeType();
        }
        break;
    }
    applyLockRules(d, context.selected, true);
    return d;
}

PropertyDisplay PropertyPanelRules::RefreshCurrentTab(const PropertyContext& context)
{
    // ShowTab has already applied the lock rules without the move extras; the call at the end adds
    // them.
    PropertyDisplay d = ShowTab(context);
    if (context.selected.empty() || !d.shown)
        return d;
    const Graphic* first = context.selected.front();
    const std::vector<Graphic*> leaves = PropertyTargets::SelectionLeaves(context.selected);
    auto& c = d.colour;
    // Written whatever the current tab is, since the panel applies just the current tab's part.
    if (first->infiniteClone) {
        disableColourValues(c);
    } else {
        c.togglesShown = true;
        // Replaces the off state from ShowTab: flip shows as on when every leaf is flipped, so one
        // unflipped leaf turns it off.
        c.flipOn = allOf(leaves, [](const Graphic* g) { return g->graphicData.flippedVertically != 0; });
        c.mirrorOn = allOf(leaves, [](const Graphic* g) { return g->graphicData.flippedHorizontally != 0; });
    }
    // A group has an angle of its own. Leaves at 0 and 30 degrees would blank the entry, but a
    // first selected group turned by 90 shows 90.
    if (first->type == GRAPHIC_GROUP)
        c.rotationText = PropertyEntries::DegreeText(int(first->graphicData.angle));
    applyLockRules(d, context.selected, true);
    return d;
}

PropertyDisplay PropertyPanelRules::CaretFormat(PropertyTab tab, Graphic* editing)
{
    PropertyDisplay d;
    d.tab = tab;
    // Caret moves matter to the Text tab alone; with shown off the panel leaves its controls as
    // they are. No lock rules are applied in this method.
    if (tab != PropertyTab::Text || !editing || !editing->editor) {
        d.shown = false;
        return d;
    }
    showTextFormat(d.text, ReadTextFormat(*editing));
    return d;
}
