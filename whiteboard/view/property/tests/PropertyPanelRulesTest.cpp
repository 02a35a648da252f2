/*
 * Each test sets up a selection of graphics or a tool template in the fixture, asks
 * PropertyPanelRules for the display of one tab, and compares the result with an expected value.
 * The fixture owns the graphics and passes its current fields as input on each Refresh. Small
 * formatters flatten a display into a short string, so that two parameterised suites can keep
 * their expectations in tables: one for selections, one for the current tool with nothing
 * selected. The single tests after them cover rules that need their own steps, such as in-place
 * editing and ShowTab.
 */
#include "whiteboard/view/property/PropertyPanelRules.h"

#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/property/tests/PropertyGraphics.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to live in the
// namespace of QString, which these macros open when Qt is built inside one. It makes a failed
// comparison print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

using namespace propertytest;

// One line per tab, so that a table row reads as the panel looks.
QString ColourLine(const PropertyDisplay::Colour& c)
{
    // The five flag characters are written on every call, a dash standing for a disabled control,
    // so each flag keeps its column and left(5) cuts out exactly the flags.
    QString s;
    s += c.flipEnabled ? 'F' : '-';
    s += c.mirrorEnabled ? 'M' : '-';
    s += c.rotationEnabled ? 'R' : '-';
    s += c.transparencyEnabled ? 'T' : '-';
    s += c.coloursEnabled ? 'C' : '-';
    // Values are left out when the display does not show them, so a bare "----C" also asserts that
    // valuesShown and togglesShown are false.
    if (c.valuesShown)
        s += QStringLiteral(" t=%1/%2 r=%3")
                 .arg(c.transparencyText)
                 .arg(c.transparencySlider)
                 .arg(c.rotationText);
    if (c.togglesShown)
        s += QStringLiteral(" flip=%1 mirror=%2").arg(int(c.flipOn)).arg(int(c.mirrorOn));
    // 176 is the degree sign; replacing it keeps the expected strings plain ASCII, so 30° is
    // compared as 30d.
    return s.replace(QChar(176), u'd');
}

QString LineLine(const PropertyDisplay::Line& l)
{
    QString s = QStringLiteral("%1%2%3").arg(
        l.thicknessEnabled ? "W" : "-", l.styleListShown ? "S" : "-", l.arrowsEnabled ? "A" : "-");
    // A disabled thickness also drops the style and arrow values from the string, so a row of
    // "---" says nothing about them.
    if (l.valuesShown && l.thicknessEnabled)
        s += QStringLiteral(" w=%1/%2 s=%3 a=%4/%5")
                 .arg(l.thicknessText)
                 .arg(l.thicknessSlider)
                 .arg(l.lineStyle)
                 .arg(l.startArrow)
                 .arg(l.endArrow);
    return s;
}

QString TextLine(const PropertyDisplay::Text& t)
{
    // faceItemOne is only reported for a disabled tab, where it tells "off item1" from "off".
    if (!t.enabled)
        return t.faceItemOne ? QStringLiteral("off item1") : QStringLiteral("off");
    // The multi-argument arg fills all places in one pass, so a percent sign inside a face name
    // cannot be taken for a later place.
    return QStringLiteral("on face=%1 size=%2 %3%4%5")
        .arg(t.face, t.sizeText, t.bold ? "B" : "-", t.italic ? "I" : "-", t.underline ? "U" : "-");
}

QString ShapeLine(const PropertyDisplay::Shape& s)
{
    return s.enabled ? QStringLiteral("on kind=%1").arg(s.kind) : QStringLiteral("off");
}

QString LockLine(const PropertyDisplay& d)
{
    // The second and third parts carry their own leading space, which is why the MoveLocked row
    // expects a string that begins with a blank.
    return QStringLiteral("%1%2%3").arg(d.allLocked ? "all" : "", d.rotationLocked ? " rotation" : "",
        d.flipAndTransparencyLocked ? " flip" : "");
}

class PropertyPanelRulesTest : public ::testing::Test {
public:
    // GoogleTest builds a new fixture for each test, so GraphicInit has run before a test body or
    // a table row's select makes its first graphic.
    PropertyPanelRulesTest() { Graphic::GraphicInit(); }

    // Takes over a graphic made with new and hands the same pointer back with its own type. The
    // graphic lives until the fixture is destroyed, so it must have no other owner; a group's
    // children go in through the group alone.
    template <class G> G* Own(G* g)
    {
        owned.emplace_back(g);
        return g;
    }
    template <class G> G* Take(G* g) { return Own(g); }
    PropertyDisplay Refresh(PropertyTab tab) const
    {
        // The input is put together anew from the fields on each call, so a test can change a
        // field and refresh again.
        return PropertyPanelRules::Refresh({tab, toolId, toolTemplate, selected});
    }

    std::vector<std::unique_ptr<Graphic>> owned;
    // Borrowed pointers into owned. Their order matters, because the locks are read from the first
    // one.
    std::vector<Graphic*> selected;
    int toolId = 0;
    // Borrowed as well: the tests point it at a local template, which has to outlive their last
    // Refresh.
    const GraphicTemplate* toolTemplate = nullptr;
};

struct SelectionCase {
    const char* name;
    // A function rather than ready graphics: the table is built during static initialisation,
    // before a fixture has called GraphicInit or exists to own anything.
    std::function<std::vector<Graphic*>(PropertyPanelRulesTest&)> select;
    const char* colour;
    const char* line;
    const char* text;
    const char* shape;
    const char* lock;
};

class SelectionKinds : public PropertyPanelRulesTest, public ::testing::WithParamInterface<SelectionCase> { };

TEST_P(SelectionKinds, ShowsEachTabAsTheSelectionAsks)
{
    const SelectionCase& c = GetParam();
    // Filling selected comes first, since the refreshes below read it.
    selected = c.select(*this);
    EXPECT_EQ(ColourLine(Refresh(PropertyTab::Colour).colour), QString::fromUtf8(c.colour));
    EXPECT_EQ(LineLine(Refresh(PropertyTab::Line).line), QString::fromUtf8(c.line));
    EXPECT_EQ(TextLine(Refresh(PropertyTab::Text).text), QString::fromUtf8(c.text));
    EXPECT_EQ(ShapeLine(Refresh(PropertyTab::Shape).shape), QString::fromUtf8(c.shape));
    // The lock flags belong to the display as a whole, so the same string is expected whichever
    // tab is asked for; the streamed number tells which tab failed.
    for (PropertyTab tab : {PropertyTab::Colour, PropertyTab::Line, PropertyTab::Text, PropertyTab::Shape})
        EXPECT_EQ(LockLine(Refresh(tab)), QString::fromUtf8(c.lock)) << int(tab);
}

PenGraphic* TurnedStroke()
{
    PenGraphic* g = Stroke();
    g->graphicData.opacity = 0.5f;
    // The SingleStroke row expects 30d, which pins that the fraction is cut off; rounding would
    // give 31.
    g->graphicData.angle = 30.7f;
    g->graphicData.flippedVertically = 1;
    return g;
}

// The strings in a row follow the order of the struct: Colour, Line, Text, Shape, then the locks.
const SelectionCase kSelectionCases[] = {
    {"SingleStroke", [](auto& t) { return std::vector<Graphic*>{t.Take(TurnedStroke())}; },
        "FMRTC t=50/50 r=30d flip=1 mirror=0", "WSA w=7/7 s=1 a=1/2", "off item1", "off", ""},
    {"SingleShape", [](auto& t) { return std::vector<Graphic*>{t.Take(Shape(4))}; },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WS- w=7/7 s=2 a=0/0", "off item1", "on kind=4", ""},
    {"SingleText", [](auto& t) { return std::vector<Graphic*>{t.Take(Text())}; },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "---", "on face=DejaVu Sans size=24 B--", "off", ""},
    // A picture is not one of the Colour tab's kinds: the tab shows what the leaves share.
    {"SinglePicture", [](auto& t) { return std::vector<Graphic*>{t.Take(Picture())}; },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "---", "off item1", "off", ""},
    // Same width, different styles: the width shows, the style list falls back to 0; the
    // arrows are the stroke's alone.
    {"StrokeAndShape",
        [](auto& t) {
            // The stroke has 50 % and 30 degrees, the shape 100 % and 0. Neither value is shared,
            // so both texts are blank and the slider falls to 0. Flip is off because only one of
            // the two is flipped.
            return std::vector<Graphic*>{t.Take(TurnedStroke()), t.Take(Shape(1))};
        },
        "FMRTC t=/0 r= flip=0 mirror=0", "WSA w=7/7 s=0 a=1/2", "off item1", "on kind=1", ""},
    {"TextsInTwoFaces",
        [](auto& t) {
            // Size and bold agree and are shown; the face differs and goes blank, and italic, set
            // in one text only, reads as off.
            return std::vector<Graphic*>{t.Take(Text("DejaVu Sans", 24, CFE_BOLD)),
                t.Take(Text("DejaVu Serif", 24, CFE_BOLD | CFE_ITALIC))};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "---", "on face= size=24 B--", "off", ""},
    // A group counts as its leaves: three rhombi show their kind, the rotation entry the group's.
    {"GroupOfThreeShapes",
        [](auto& t) {
            return std::vector<Graphic*>{t.Take(Group({Shape(4), Shape(4), Shape(4)}))};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WS- w=7/7 s=2 a=0/0", "off item1", "on kind=4", ""},
    {"GroupOfMixedShapes",
        [](auto& t) {
            // Kinds 4 and 2 differ, and 10 is what the tab reports for the mix. It is a value of
            // the display, not the template's shapeKind 10, which the tool table expects as kind
            // 4.
            return std::vector<Graphic*>{t.Take(Group({Shape(4), Shape(2)}))};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WS- w=7/7 s=2 a=0/0", "off item1", "on kind=10", ""},
    {"LockedFirst",
        [](auto& t) {
            ChangingShapeGraphic* locked = t.Take(Shape(0));
            locked->lockItem.locked = 1;
            return std::vector<Graphic*>{locked, t.Take(Stroke())};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WSA w=7/7 s=0 a=1/2", "off item1", "on kind=0", "all"},
    // Only the first selected graphic's locks count.
    {"LockedSecond",
        [](auto& t) {
            ChangingShapeGraphic* locked = t.Take(Shape(0));
            locked->lockItem.locked = 1;
            return std::vector<Graphic*>{t.Take(Stroke()), locked};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WSA w=7/7 s=0 a=1/2", "off item1", "on kind=0", ""},
    {"MoveLocked",
        [](auto& t) {
            PenGraphic* g = t.Take(Stroke());
            // A move lock reaches rotation, flip and transparency but leaves allLocked false,
            // while the tabs still show their values.
            g->lockItem.moveLocked = 1;
            return std::vector<Graphic*>{g};
        },
        "FMRTC t=100/100 r=0d flip=0 mirror=0", "WSA w=7/7 s=1 a=1/2", "off item1", "off", " rotation flip"},
    {"InfiniteCloner",
        [](auto& t) {
            ChangingShapeGraphic* g = t.Take(Shape(3));
            // Cloning turns off every Colour control but the colours and hides the values; the
            // other tabs read as for an ordinary shape.
            g->infiniteClone = 1;
            return std::vector<Graphic*>{g};
        },
        "----C", "WS- w=7/7 s=2 a=0/0", "off item1", "on kind=3", ""},
};

// The last argument makes the row's name the test's suffix, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(PropertyPanelRules, SelectionKinds, ::testing::ValuesIn(kSelectionCases),
    [](const auto& info) { return std::string(info.param.name); });

struct ToolCase {
    const char* name;
    int tool;
    const char* colour;
    const char* line;
    const char* text;
    const char* shape;
};

class ToolTemplates : public PropertyPanelRulesTest, public ::testing::WithParamInterface<ToolCase> { };

TEST_P(ToolTemplates, ShowTheCurrentToolsTemplateWithNothingSelected)
{
    GraphicTemplate t;
    t.shapeKind = 10; // rhombus
    // The rows expect w=5/5: the width's fraction is cut off, not rounded to 6.
    t.penWidth = 5.8f;
    t.dashStyle = 3;
    // Read back as a=4/1: the upper four bits give the start arrow, the lower four the end arrow.
    t.caps = 0x41;
    t.penColor = 0x80FF0000u; // alpha 128
    // Alpha 64 of 255 is 25.1 %, shown as 25 in the Text row; the other tools take 128 of 255, or
    // 50, from the pen colour.
    t.textColor = 0x40000000u;
    t.fontName = QStringLiteral("DejaVu Serif");
    t.fontSize = 18;
    t.italic = 1;
    toolTemplate = &t;
    toolId = GetParam().tool;
    EXPECT_EQ(ColourLine(Refresh(PropertyTab::Colour).colour), QString::fromUtf8(GetParam().colour));
    EXPECT_EQ(LineLine(Refresh(PropertyTab::Line).line), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(TextLine(Refresh(PropertyTab::Text).text), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ShapeLine(Refresh(PropertyTab::Shape).shape), QString::fromUtf8(GetParam().shape));
}

// The template is the same for all rows, so differences come from the tool number alone. Tool 0
// shows nothing although a template is set. The Shape row still prints a=4/1 with its arrows
// disabled, because the formatter depends on the thickness only.
const ToolCase kToolCases[] = {
    {"Pen", 2, "--RTC t=50/50 r=0d", "WSA w=5/5 s=3 a=4/1", "off item1", "off"},
    {"Line", 1, "--RTC t=50/50 r=0d", "WSA w=5/5 s=3 a=4/1", "off item1", "off"},
    // The text tool's transparency comes from its text colour.
    {"Text", 3, "--RTC t=25/25 r=0d", "---", "on face=DejaVu Serif size=18 -I-", "off"},
    {"Shape", 4, "--RTC t=50/50 r=0d", "WS- w=5/5 s=3 a=4/1", "off item1", "on kind=4"},
    {"Select", 0, "-----", "---", "off item1", "off"},
};

INSTANTIATE_TEST_SUITE_P(PropertyPanelRules, ToolTemplates, ::testing::ValuesIn(kToolCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyPanelRulesTest, ColourTargetShowsTheTemplateOrTheGraphicOpaque)
{
    GraphicTemplate t;
    t.fillColor = 0x20ABCDEFu;
    t.penColor = 0x80123456u;
    t.fill = 1;
    t.outline = 0;
    toolTemplate = &t;
    toolId = 4;
    const PropertyDisplay tool = Refresh(PropertyTab::Colour);
    // Stops the test here if no target is shown, as its values would then mean nothing.
    ASSERT_TRUE(tool.colour.targetShown);
    // The alphas 0x20 and 0x80 are both replaced by 0xFF; the two flags repeat the template's fill
    // and outline.
    EXPECT_EQ(tool.colour.target, (ColourTargetValues{0xFFABCDEFu, 0xFF123456u, true, false}));

    // A text shows its font colour as the outline.
    selected = {Own(Text())};
    const PropertyDisplay text = Refresh(PropertyTab::Colour);
    // The template is still set, so this also pins that a selected graphic goes before it: the
    // template's outline would be 0xFF123456.
    EXPECT_EQ(text.colour.target.outline, 0xFF112233u);
    // Several graphics leave the button as it was.
    selected.push_back(Own(Shape()));
    EXPECT_FALSE(Refresh(PropertyTab::Colour).colour.targetShown);
}

TEST_F(PropertyPanelRulesTest, TransparencyShowsThePercentThatWasApplied)
{
    // Opacities stored as percent / 100 do not all come back exactly when multiplied.
    for (int percent : {0, 1, 29, 57, 99, 100}) {
        // The float nearest to 0.29 lies just below it, so multiplying by 100 in double and
        // cutting the fraction would give 28.
        EXPECT_EQ(PropertyPanelRules::TransparencyOf(float(percent / 100.0)), percent) << percent;
    }
}

TEST_F(PropertyPanelRulesTest, ATextEditedInPlaceShowsItsSizeAtZoomOneAndNoTransparency)
{
    TextGraphic* text = Own(Text("DejaVu Sans", 24, 0));
    // The editor shows the text at 200 %: 48 points on screen.
    SetTextFormat(*text, "DejaVu Sans", 48, CFE_UNDERLINE);
    // The expected size is 48 / 2.0 = 24.
    text->editorZoom = 2.0f;
    text->inPlaceEditing = 1;
    selected = {text};
    EXPECT_EQ(TextLine(Refresh(PropertyTab::Text).text), QStringLiteral("on face=DejaVu Sans size=24 --U"));
    EXPECT_FALSE(Refresh(PropertyTab::Colour).colour.transparencyEnabled);
    // The caret's format is read the same way.
    EXPECT_EQ(TextLine(PropertyPanelRules::CaretFormat(PropertyTab::Text, text).text),
        QStringLiteral("on face=DejaVu Sans size=24 --U"));
    // The caret has a format for the Text tab only; for Colour the display is not shown.
    EXPECT_FALSE(PropertyPanelRules::CaretFormat(PropertyTab::Colour, text).shown);
}

TEST_F(PropertyPanelRulesTest, AnEmptyGroupShowsNothing)
{
    // The selection is not empty, but the group has no leaves to take values from.
    selected = {Own(Group({}))};
    EXPECT_FALSE(Refresh(PropertyTab::Colour).shown);
}

TEST_F(PropertyPanelRulesTest, ATabButtonShowsTheSharedValuesWithFlipCleared)
{
    PenGraphic* a = Own(TurnedStroke());
    PenGraphic* b = Own(TurnedStroke());
    selected = {a, b};
    // The refresh of several graphics sets flip when all are flipped; choosing the tab clears it.
    EXPECT_TRUE(Refresh(PropertyTab::Colour).colour.flipOn);
    // Same selection as the refresh above, but through ShowTab: the shared 50 % and 30 degrees
    // stay and only flip goes from 1 to 0.
    const PropertyDisplay tab = PropertyPanelRules::ShowTab({PropertyTab::Colour, 0, nullptr, selected});
    EXPECT_EQ(ColourLine(tab.colour), QStringLiteral("FMRTC t=50/50 r=30d flip=0 mirror=0"));
}

TEST_F(PropertyPanelRulesTest, AClonedPictureKeepsItsColourValuesOffWhenItsTabIsChosen)
{
    ImageGraphic* picture = Own(Picture());
    picture->infiniteClone = 1;
    selected = {picture};
    const PropertyDisplay d = PropertyPanelRules::ShowTab({PropertyTab::Colour, 0, nullptr, selected});
    // Only the five flags are compared, so the test leaves open whether values follow them.
    EXPECT_EQ(ColourLine(d.colour).left(5), QStringLiteral("----C"));
}

} // namespace
