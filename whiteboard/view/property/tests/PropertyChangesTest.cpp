/*
 * Runs the property panel's commands on graphics placed on a real page and checks the graphics,
 * the undo list, the panel state and the tool's template afterwards. Most of the work is a table
 * whose rows say how to arrange a selection, what to call and what must hold after the change and
 * after undo; one parameterised body takes a row through act, undo and redo. The separate tests
 * below the table cover what does not fit that round trip: no current view, nothing left to flip,
 * a text in editing, no selection and a refused size. The selection and the tool number are
 * globals, which the fixture resets around each test.
 */
#include "whiteboard/view/property/PropertyChanges.h"

#include "whiteboard/view/property/tests/PropertyFixture.h"

#include <functional>

namespace {

using namespace propertytest;

class PropertyChangesTest : public PropertyFixture {
public:
    // The table's lambdas capture nothing, so arrange hands its graphics to the later checks
    // through these pointers. They start as null in every test, and a check may read only those
    // its arrange has set.
    Graphic* a = nullptr;
    Graphic* b = nullptr;
    Graphic* c = nullptr;
};

// One row of the table. The functions run in the order arrange, act, changed, restored, changed,
// so changed must hold straight after the command and again after the redo.
struct ChangeCase {
    const char* name;
    std::function<void(PropertyChangesTest&)> arrange; // adds, selects and sets a, b, c
    std::function<void(PropertyChanges&)> act;
    std::function<void(PropertyChangesTest&)> changed;
    // The number of undo records act must add, and also how often the test then undoes and redoes.
    size_t steps;
    // Compared with the newest record only; in a row with two steps the caption of the older one
    // is not looked at.
    const char* caption;
    std::function<void(PropertyChangesTest&)> restored;
};

class EachChange : public PropertyChangesTest, public ::testing::WithParamInterface<ChangeCase> { };

TEST_P(EachChange, ChangesEverySelectedGraphicItAppliesToAndUndoesAsOneCommand)
{
    const ChangeCase& test = GetParam();
    test.arrange(*this);
    // Counted after arrange, so that the difference belongs to act alone.
    const size_t before = History().UndoCount();
    test.act(changes);
    test.changed(*this);
    // An assertion that ends the test, because the loops below undo exactly this many steps; with
    // another count they would stop short or undo something else.
    ASSERT_EQ(History().UndoCount(), before + test.steps);
    EXPECT_EQ(History().GetUndoTip(), QString::fromUtf8(test.caption));
    // Asks only for at least one page sync, counted since the fixture was built; how many a
    // command makes is left open.
    EXPECT_GT(host.pageSyncs, 0);
    for (size_t i = 0; i < test.steps; ++i)
        History().Undo();
    test.restored(*this);
    for (size_t i = 0; i < test.steps; ++i)
        History().Redo();
    // Redo has to bring back the same result as the command itself, including any panel state that
    // changed looks at.
    test.changed(*this);
}

// Gives the checks a short, read-only way to a graphic's attributes.
const GraphicData& D(const Graphic* g)
{
    return g->graphicData;
}

// Adds and selects a stroke as a and a shape as b. c stays null, so rows that use this must not
// touch it.
void strokeShapeText(PropertyChangesTest& t)
{
    t.a = t.Add(Stroke());
    t.b = t.Add(Shape());
    t.Select({t.a, t.b});
}

// Values that a row does not set come from the builders in PropertyGraphics.h: width 7, line style
// 1 for a stroke and 2 for a shape, arrows 0x12, and for the shape an opaque green fill,
// 0xFF00FF00, and an opaque blue outline, 0xFF0000FF.
const ChangeCase kChanges[] = {
    {"Transparency50",
        [](auto& t) {
            t.a = t.Add(Stroke());
            t.b = t.Add(Shape());
            t.c = t.Add(Picture());
            t.Select({t.a, t.b, t.c});
        },
        [](auto& p) { p.ApplyTransparency(50); },
        [](auto& t) {
            // 50 percent of 255 is 127.5, cut to 127 or 0x7F, and goes into the top byte of the
            // colour. The lower three bytes stay as they were.
            EXPECT_EQ(D(t.b).fillColor, 0x7F00FF00u);
            EXPECT_EQ(D(t.b).strokeColor, 0x7F0000FFu);
            // Opacity is kept as a fraction next to the colours' alpha bytes, so it is checked
            // separately, here also for the picture.
            for (Graphic* g : {t.a, t.b, t.c})
                EXPECT_FLOAT_EQ(D(g).opacity, 0.5f);
        },
        1, "Change Transparency",
        [](auto& t) {
            EXPECT_EQ(D(t.b).fillColor, 0xFF00FF00u);
            for (Graphic* g : {t.a, t.b, t.c})
                EXPECT_FLOAT_EQ(D(g).opacity, 1.0f);
        }},
    {"TransparencyEntryPast100AppliesOpaque",
        [](auto& t) {
            strokeShapeText(t);
            // Written straight into the data, so it leaves no undo record. It has to differ from
            // 1.0, or neither the change nor its undo would show.
            t.a->graphicData.opacity = 0.2f;
        },
        [](auto& p) { EXPECT_EQ(p.OnTransparencyEntry("150").value, 100); },
        [](auto& t) { EXPECT_FLOAT_EQ(D(t.a).opacity, 1.0f); }, 1, "Change Transparency",
        [](auto& t) { EXPECT_FLOAT_EQ(D(t.a).opacity, 0.2f); }},
    {"TransparencyEntryBelow0AppliesTransparent", strokeShapeText,
        [](auto& p) { EXPECT_EQ(p.OnTransparencyEntry("-5").value, 0); },
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.b).opacity, 0.0f);
            // Only the alpha byte drops to 0. The green stays in the lower bytes, so the colour
            // itself is not lost at full transparency.
            EXPECT_EQ(D(t.b).fillColor, 0x0000FF00u);
        },
        1, "Change Transparency", [](auto& t) { EXPECT_EQ(D(t.b).fillColor, 0xFF00FF00u); }},
    {"Rotation725", strokeShapeText,
        [](auto& p) { EXPECT_EQ(p.OnRotationEntry("725"), QStringLiteral("5") + QChar(176)); },
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.a).angle, 5);
            EXPECT_FLOAT_EQ(D(t.b).angle, 5);
        },
        1, "Rotate",
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.a).angle, 0);
            EXPECT_FLOAT_EQ(D(t.b).angle, 0);
        }},
    // 360 stays in the entry as typed; the graphics turn back to 0.
    {"Rotation360",
        [](auto& t) {
            strokeShapeText(t);
            // Starts away from 0, since a graphic already at 0 could not show that 360 turns it
            // back.
            t.a->SetAngle(40);
        },
        [](auto& p) { EXPECT_EQ(p.OnRotationEntry("360"), QStringLiteral("360") + QChar(176)); },
        [](auto& t) { EXPECT_FLOAT_EQ(D(t.a).angle, 0); }, 1, "Rotate",
        [](auto& t) { EXPECT_FLOAT_EQ(D(t.a).angle, 40); }},
    // The flipped one is left alone and gets no record: undo unflips only the other.
    {"FlipMixed",
        [](auto& t) {
            t.a = t.Add(Shape());
            t.b = t.Add(Shape());
            t.a->Flip();
            t.Select({t.a, t.b});
        },
        [](auto& p) { p.OnFlip(); },
        [](auto& t) {
            EXPECT_TRUE(D(t.a).flippedVertically);
            EXPECT_TRUE(D(t.b).flippedVertically);
        },
        1, "Flip",
        [](auto& t) {
            EXPECT_TRUE(D(t.a).flippedVertically);
            EXPECT_FALSE(D(t.b).flippedVertically);
        }},
    {"Mirror", strokeShapeText, [](auto& p) { p.OnMirror(); },
        [](auto& t) {
            EXPECT_TRUE(D(t.a).flippedHorizontally);
            EXPECT_TRUE(D(t.b).flippedHorizontally);
        },
        1, "Mirror", [](auto& t) { EXPECT_FALSE(D(t.a).flippedHorizontally || D(t.b).flippedHorizontally); }},
    // Only the shapes change, also the one inside a group.
    {"ShapeKindRhombus",
        [](auto& t) {
            t.a = t.Add(Stroke());
            t.b = t.Add(Shape(0));
            // Not given to Add, because the group takes it as a member and reaches the page with
            // it.
            t.c = Shape(1);
            // The selection holds the group, not c, so the new kind must find its way down to the
            // group's members.
            t.Select({t.a, t.b, t.Add(Group({t.c}))});
        },
        [](auto& p) { p.OnShapeKind(4); },
        [](auto& t) {
            // The casts are unchecked; they hold because b and c were made by Shape().
            EXPECT_EQ(static_cast<ChangingShapeGraphic*>(t.b)->GetShapeType(), 4);
            EXPECT_EQ(static_cast<ChangingShapeGraphic*>(t.c)->GetShapeType(), 4);
        },
        1, "Change Shape",
        [](auto& t) {
            EXPECT_EQ(static_cast<ChangingShapeGraphic*>(t.b)->GetShapeType(), 0);
            EXPECT_EQ(static_cast<ChangingShapeGraphic*>(t.c)->GetShapeType(), 1);
        }},
    // The slider's step is named after the thickness, not the line style.
    {"ThicknessSlider7",
        [](auto& t) {
            // Three different widths, so that the single undo step must have kept each graphic's
            // own old width and not one for all.
            t.a = t.Add(Stroke(3));
            t.b = t.Add(Stroke(4));
            t.c = t.Add(Shape(0, 5));
            t.Select({t.a, t.b, t.c});
        },
        [](auto& p) { p.OnThicknessSliderReleased(7); },
        [](auto& t) {
            for (Graphic* g : {t.a, t.b, t.c})
                EXPECT_FLOAT_EQ(D(g).strokeWidth, 7);
        },
        1, "Change Line Thickness",
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.a).strokeWidth, 3);
            EXPECT_FLOAT_EQ(D(t.c).strokeWidth, 5);
        }},
    // The typed thickness records one step per graphic.
    {"ThicknessEntry250",
        [](auto& t) {
            t.a = t.Add(Stroke(3));
            t.b = t.Add(Line());
            t.Select({t.a, t.b});
        },
        [](auto& p) { EXPECT_TRUE(p.OnThicknessEntry("250").clamped); },
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.a).strokeWidth, 100);
            EXPECT_FLOAT_EQ(D(t.b).strokeWidth, 100);
        },
        2, "Change Line Thickness",
        [](auto& t) {
            EXPECT_FLOAT_EQ(D(t.a).strokeWidth, 3);
            EXPECT_FLOAT_EQ(D(t.b).strokeWidth, 7);
        }},
    {"LineStyleInsideAGroup",
        [](auto& t) {
            // Both strokes live only inside the group. Their styles differ, 0 and 1, so undo has
            // to restore them one by one.
            t.a = Stroke(7, 0);
            t.b = Stroke(7, 1);
            t.Select({t.Add(Group({t.a, t.b}))});
        },
        [](auto& p) { p.OnLineStyleChange(3); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).lineStyle, 3);
            EXPECT_EQ(D(t.b).lineStyle, 3);
        },
        1, "Change Line Style",
        [](auto& t) {
            EXPECT_EQ(D(t.a).lineStyle, 0);
            EXPECT_EQ(D(t.b).lineStyle, 1);
        }},
    // A changing shape has no arrows; the line keeps its start style.
    {"EndArrowHead",
        [](auto& t) {
            // Both arrow styles share one number: the start in the high four bits, the end in the
            // low four. 0x12 is start 1 and end 2, and setting the end to 4 gives 0x14.
            t.a = t.Add(Line(0x12));
            t.b = t.Add(Shape());
            t.Select({t.a, t.b});
        },
        [](auto& p) { p.OnEndArrowCloseUp(4); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).lineEndStyles, 0x14);
            EXPECT_EQ(D(t.b).lineEndStyles, 0);
        },
        1, "Change Line Node", [](auto& t) { EXPECT_EQ(D(t.a).lineEndStyles, 0x12); }},
    {"StartArrowSquare",
        [](auto& t) {
            t.a = t.Add(Line(0x12));
            // Start 0 and end 3. Setting the start to 1 gives 0x13, with the end kept.
            t.b = t.Add(Stroke(7, 0, 0x03));
            t.Select({t.a, t.b});
        },
        [](auto& p) { p.OnStartArrowCloseUp(1); },
        [](auto& t) {
            // The line already has start style 1, so its number does not change, yet the row still
            // expects two steps. A flip, by contrast, gives no record to a graphic that is already
            // as wanted.
            EXPECT_EQ(D(t.a).lineEndStyles, 0x12);
            EXPECT_EQ(D(t.b).lineEndStyles, 0x13);
        },
        2, "Change Line Node", [](auto& t) { EXPECT_EQ(D(t.b).lineEndStyles, 0x03); }},
    // Fill target: only the shape takes the colour, keeping its alpha.
    {"PaletteFill",
        [](auto& t) {
            strokeShapeText(t);
            // A half-transparent fill shows that the palette replaces the colour bytes alone:
            // 0x8000FF00 with red becomes 0x80FF0000.
            t.b->graphicData.fillColor = 0x8000FF00u;
            t.state.colorTarget = PropertyPanelState::TargetFill;
        },
        [](auto& p) { p.OnPaletteColor(1); },
        [](auto& t) {
            EXPECT_EQ(D(t.b).fillColor, 0x80FF0000u);
            EXPECT_EQ(D(t.a).strokeColor, 0xFF0000FFu);
            // The panel's own target colour takes the palette colour with full alpha, unlike the
            // graphic, which keeps its 0x80.
            EXPECT_EQ(t.state.target.fill, 0xFFFF0000u);
        },
        1, "Change Color", [](auto& t) { EXPECT_EQ(D(t.b).fillColor, 0x8000FF00u); }},
    {"PaletteOutline", strokeShapeText, [](auto& p) { p.OnPaletteColor(5); },
        [](auto& t) {
            // The mask drops the alpha byte, so only the colour itself is compared.
            EXPECT_EQ(D(t.a).strokeColor & 0xFFFFFF, 0x0000FFu);
            EXPECT_EQ(D(t.b).strokeColor & 0xFFFFFF, 0x0000FFu);
        },
        2, "Change Color", [](auto& t) { EXPECT_EQ(D(t.a).strokeColor, 0xFF0000FFu); }},
    // A text that is not being edited takes the colour in its whole rich text.
    {"OutlineColourOfAText",
        [](auto& t) {
            t.a = t.Add(Text());
            t.Select({t.a});
        },
        [](auto& p) { p.ApplyColor(0xFF00A000u); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).fontColor, 0xFF00A000u);
            // The format calls answer for the current selection, and 0 to -1 selects the whole
            // text. Without this the check would read whatever range was selected last.
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetCharFormat().crTextColor, RGB(0, 0xA0, 0));
        },
        1, "Modify Text",
        [](auto& t) {
            EXPECT_EQ(D(t.a).fontColor, 0xFF112233u);
            t.a->editor->richEdit.SetSel(0, -1);
            // Text() sets no character colour in the rich text, only the fontColor attribute, so
            // there is no known old value to compare with; it is enough that the green is gone.
            EXPECT_NE(t.a->editor->richEdit.GetCharFormat().crTextColor, RGB(0, 0xA0, 0));
        }},
    {"NoOutline", strokeShapeText, [](auto& p) { p.OnNoColor(); },
        [](auto& t) {
            EXPECT_FALSE(D(t.a).drawsStroke);
            EXPECT_FALSE(D(t.b).drawsStroke);
            EXPECT_FALSE(t.state.target.hasOutline);
        },
        2, "Set No Color", [](auto& t) { EXPECT_TRUE(D(t.a).drawsStroke && D(t.b).drawsStroke); }},
    {"NoFill",
        [](auto& t) {
            strokeShapeText(t);
            // With the fill as target only the shape is concerned, so one step is expected where
            // the outline makes two.
            t.state.colorTarget = PropertyPanelState::TargetFill;
        },
        [](auto& p) { p.OnNoColor(); }, [](auto& t) { EXPECT_FALSE(D(t.b).drawsFill); }, 1, "Set No Color",
        [](auto& t) { EXPECT_TRUE(D(t.b).drawsFill); }},
    // The whole text becomes bold, its attribute too; one text record each.
    {"BoldOnStoredTexts",
        [](auto& t) {
            // Effects 0 must be passed here, because Text() makes bold text by default and the
            // command would have nothing to turn on.
            t.a = t.Add(Text("DejaVu Sans", 20, 0));
            t.b = t.Add(Text("DejaVu Sans", 20, CFE_ITALIC));
            t.Select({t.a, t.b});
        },
        [](auto& p) { p.OnBold(); },
        [](auto& t) {
            for (Graphic* g : {t.a, t.b}) {
                EXPECT_TRUE(D(g).fontBold);
                g->editor->richEdit.SetSel(0, -1);
                EXPECT_TRUE(g->editor->richEdit.SelectionIsBold());
            }
            EXPECT_TRUE(t.state.boldOn);
        },
        2, "Modify Text",
        [](auto& t) {
            EXPECT_FALSE(D(t.a).fontBold);
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_FALSE(t.a->editor->richEdit.SelectionIsBold());
        }},
    // The graphic keeps the whole name; the character format has room for 31 characters.
    {"LongFaceName",
        [](auto& t) {
            // Text() puts the face into the rich text and not into the attribute, so fontFace
            // starts empty and undo has to make it empty again.
            t.a = t.Add(Text());
            t.Select({t.a});
        },
        [](auto& p) { p.OnFontFaceCloseUp(QString(40, u'F')); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).fontFace, QString(40, u'F'));
            t.a->editor->richEdit.SetSel(0, -1);
            // A character format's face name has 32 places, one of them for the terminator, so 31
            // of the 40 letters come back.
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontName(), QString(31, u'F'));
        },
        1, "Modify Text",
        [](auto& t) {
            // The attribute comes back with the text.
            EXPECT_TRUE(D(t.a).fontFace.isEmpty());
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontName(), QStringLiteral("DejaVu Sans"));
        }},
    // A text shown at 200 % is stored at the size chosen.
    {"FontSizeOfAZoomedText",
        [](auto& t) {
            t.a = t.Add(Text("DejaVu Sans", 20, 0));
            // The editor shows the text at twice its size. Reading back 36, and not 18 or 72,
            // proves that the zoom does not get into the stored size.
            t.a->editorZoom = 2.0f;
            t.Select({t.a});
        },
        [](auto& p) { p.OnFontSizeCloseUp(36); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).fontSize, 36);
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontSize(), 36);
        },
        1, "Modify Text",
        [](auto& t) {
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontSize(), 20);
        }},
    // Typed or chosen, a zoomed text is stored at the size given.
    {"FontSizeTypedOnAZoomedText",
        [](auto& t) {
            t.a = t.Add(Text("DejaVu Sans", 20, 0));
            t.a->editorZoom = 2.0f;
            // Set here because this row's undo check reads the attribute; the row above reads the
            // rich text instead and does not need it.
            t.a->graphicData.fontSize = 20;
            t.Select({t.a});
        },
        [](auto& p) { EXPECT_FALSE(p.OnFontSizeEnter("30").refused); },
        [](auto& t) {
            EXPECT_EQ(D(t.a).fontSize, 30);
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontSize(), 30);
        },
        1, "Modify Text", [](auto& t) { EXPECT_EQ(D(t.a).fontSize, 20); }},
    {"FontSizeTyped1638",
        [](auto& t) {
            t.a = t.Add(Text("DejaVu Sans", 20, 0));
            t.Select({t.a});
        },
        [](auto& p) { EXPECT_FALSE(p.OnFontSizeEnter("1638").refused); },
        [](auto& t) { EXPECT_EQ(D(t.a).fontSize, 1638); }, 1, "Modify Text",
        [](auto& t) {
            t.a->editor->richEdit.SetSel(0, -1);
            EXPECT_EQ(t.a->editor->richEdit.GetSelectionFontSize(), 20);
        }},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PropertyChanges, EachChange, ::testing::ValuesIn(kChanges),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyChangesTest, WithoutACurrentViewNothingChanges)
{
    strokeShapeText(*this);
    // The graphics stay selected and only the view is gone, so what is tested is the missing view
    // and not an empty selection.
    host.view = nullptr;
    changes.ApplyTransparency(30);
    changes.OnRotationEntry("45");
    changes.OnFlip();
    changes.OnThicknessSliderReleased(9);
    changes.OnLineStyleChange(2);
    changes.OnNoColor();
    changes.OnPaletteColor(3);
    EXPECT_FLOAT_EQ(D(a).opacity, 1);
    EXPECT_FLOAT_EQ(D(a).angle, 0);
    EXPECT_FALSE(D(a).flippedVertically);
    // Still the builder's 7 and not the 9 given to the slider.
    EXPECT_FLOAT_EQ(D(b).strokeWidth, 7);
    EXPECT_EQ(D(b).lineStyle, 2);
    EXPECT_TRUE(D(b).drawsStroke);
    EXPECT_TRUE(History().IsUndoEmpty());
    // The shape buttons still follow the press.
    changes.OnShapeKind(5);
    EXPECT_EQ(state.currentShapeKind, 5);
    // The panel shows kind 5 while the selected shape keeps kind 0.
    EXPECT_EQ(static_cast<ChangingShapeGraphic*>(b)->GetShapeType(), 0);
}

TEST_F(PropertyChangesTest, FlipWithEverythingAlreadyFlippedRecordsNothing)
{
    a = Add(Shape());
    a->Flip();
    Select({a});
    // Panel and graphic now disagree. The first press therefore means turning the flip on, finds
    // nothing to do and only brings the button back in step; the second press turns it off.
    state.flipOn = false; // the Colour tab cleared it
    changes.OnFlip();
    EXPECT_TRUE(D(a).flippedVertically);
    EXPECT_TRUE(History().IsUndoEmpty());
    EXPECT_TRUE(state.flipOn);
    // Pressed again, it unflips.
    changes.OnFlip();
    EXPECT_FALSE(D(a).flippedVertically);
    // This one record belongs to the second press.
    EXPECT_EQ(History().UndoCount(), 1u);
}

TEST_F(PropertyChangesTest, ATextBeingEditedStopsTransparencyAndTakesFormatsWithoutUndo)
{
    a = Add(Text("DejaVu Sans", 20, 0));
    b = Add(Shape());
    a->inPlaceEditing = 1;
    Select({a, b});
    changes.ApplyTransparency(40);
    // The shape is not being edited, but one text in editing among the selected graphics is enough
    // to stop the change for all of them.
    EXPECT_FLOAT_EQ(D(b).opacity, 1);
    EXPECT_EQ(host.refreshes, 0);

    // Bold goes to the editor's selection only, with no step of its own.
    a->editor->richEdit.SetSel(0, 2);
    changes.OnBold();
    EXPECT_TRUE(History().IsUndoEmpty());
    a->editor->richEdit.SetSel(0, 2);
    EXPECT_TRUE(a->editor->richEdit.SelectionIsBold());
    a->editor->richEdit.SetSel(3, 5);
    EXPECT_FALSE(a->editor->richEdit.SelectionIsBold());
    // The attribute speaks for the whole text, so formatting a part of it must leave it alone.
    EXPECT_FALSE(D(a).fontBold);
}

TEST_F(PropertyChangesTest, ChangesWithNothingSelectedGoIntoTheToolsTemplate)
{
    ::ToolId = 4; // the shape tool
    changes.OnShapeKind(4);
    // The template numbers the shape kinds differently from the panel: kind 4 is kept as 10.
    EXPECT_EQ(toolTemplate.shapeKind, 10);
    state.colorTarget = PropertyPanelState::TargetFill;
    toolTemplate.fillColor = 0x40FFFFFFu;
    changes.OnPaletteColor(1);
    // The template's fill keeps its own alpha, 0x40, just as a graphic does, and choosing a colour
    // switches the fill on.
    EXPECT_EQ(toolTemplate.fillColor, 0x40FF0000u);
    EXPECT_TRUE(toolTemplate.fill);
    changes.OnTransparencySliderReleased(50);
    // With nothing selected, transparency goes into the alpha of both fill and pen: 50 percent
    // becomes 127 in the top byte.
    EXPECT_EQ(toolTemplate.fillColor >> 24, 127u);
    EXPECT_EQ(toolTemplate.penColor >> 24, 127u);
    changes.OnThicknessSliderReleased(12);
    EXPECT_FLOAT_EQ(toolTemplate.penWidth, 12);
    changes.OnEndArrowCloseUp(3);
    // The end style sits in the low four bits, so the mask leaves the start style out of the
    // check.
    EXPECT_EQ(toolTemplate.caps & 0xF, 3);
    // Changes to a template are not steps in the document's history.
    EXPECT_TRUE(History().IsUndoEmpty());

    // The pen has no fill and no text format to keep.
    ::ToolId = 2;
    // A copy, not a reference, so later changes to the template cannot alter what is compared.
    const GraphicTemplate before = toolTemplate;
    changes.OnNoColor();
    // The colour target is still the fill from above, so this asks for no fill, which tool 2 does
    // not take.
    EXPECT_EQ(toolTemplate.fill, before.fill);
    changes.OnBold();
    // The panel's button follows the press even though the template does not take the format.
    EXPECT_TRUE(state.boldOn);
    EXPECT_EQ(toolTemplate.bold, before.bold);

    ::ToolId = 3;
    changes.OnItalic();
    EXPECT_TRUE(toolTemplate.italic);
    changes.OnFontSizeCloseUp(28);
    EXPECT_EQ(toolTemplate.fontSize, 28);
    // Closing the list without a size passes nullopt, and the size chosen before stays.
    changes.OnFontSizeCloseUp(std::nullopt);
    EXPECT_EQ(toolTemplate.fontSize, 28);
}

TEST_F(PropertyChangesTest, ATypedFontSizeOutsideTheRangeIsRefusedAndTheSizeInForceShown)
{
    a = Add(Text("DejaVu Sans", 20, 0));
    b = Add(Text("DejaVu Sans", 20, 0));
    a->graphicData.fontSize = 20;
    // The two sizes differ so that the test can tell which one is shown after a refusal: 30, that
    // of b.
    b->graphicData.fontSize = 30;
    Select({a, b});
    const auto refused = changes.OnFontSizeEnter("1639");
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.shown, QStringLiteral("30"));
    EXPECT_TRUE(History().IsUndoEmpty());

    // Without a selection the size in force comes from the template, so a refused entry shows 16.
    SelectedGraphics.clear();
    toolTemplate.fontSize = 16;
    EXPECT_EQ(changes.OnFontSizeEnter("0").shown, QStringLiteral("16"));
    // The typed size needs a view even for the template.
    host.view = nullptr;
    ::ToolId = 3;
    // 40 is within the range, so it is not refused, yet without a view it is not stored either and
    // 16 remains.
    EXPECT_FALSE(changes.OnFontSizeEnter("40").refused);
    EXPECT_EQ(toolTemplate.fontSize, 16);
}

} // namespace
