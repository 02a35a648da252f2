// The special tools panel over the pictures the build puts into the install image.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Image.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/special/CSpecialToolDialog.h"
#include "whiteboard/view/special/SpecialToolPicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kImage = QStringLiteral(SPECIAL_IMAGE_DIR);
const QString kPictures = kImage + QStringLiteral("/ToolBarDialogImage/Measurement/");
// An inch is 2.54 cm, so 96 pixels an inch make about 37.8 pixels a centimetre.
constexpr double kPixelsPerCentimetre = 96 / 2.54;

// Stands in for the program around the panel. A test steers it through page, sharedClient and
// answerYes, and reads from warnings and counterShown how often the panel asked or opened the
// counter.
class FakeHost : public SpecialToolHost {
public:
    std::filesystem::path InstallFolder() const override { return kImage.toStdString(); }
    std::optional<CurrentPage> CurrentViewPage() override
    {
        // Setting page to null is how a test gets a host without a current page.
        if (!page)
            return std::nullopt;
        return CurrentPage{page, &undo, sharedClient};
    }
    bool ConfirmLocalOnlyObject(CWnd&) override
    {
        ++warnings;
        return answerYes;
    }
    CriticalSection& GraphicListLock() override { return lock; }
    void ShowCounterPanel() override { ++counterShown; }

    Canvas* page = nullptr;
    UndoContext undo;
    bool sharedClient = false;
    bool answerYes = true;
    int warnings = 0;
    int counterShown = 0;
    CriticalSection lock;
};

class SpecialToolDialogTest : public testing::Test {
protected:
    // The folder is switched and the page handed to the host before the panel is created. If
    // creation fails, the fatal assertion keeps the test body from running against a panel without
    // a window.
    void SetUp() override
    {
        Graphic::GraphicInit();
        // The panel reads half its pictures relative to the current folder, the install folder.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(kImage);
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        ++document.count;
        host.page = page;
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        panel.ShowWindow(SW_SHOW);
    }
    // Runs even when SetUp failed. The current folder belongs to the whole process, so it is put
    // back for the tests that follow.
    void TearDown() override
    {
        panel.DestroyWindow();
        QDir::setCurrent(previousFolder);
    }
    // Sends what a real button sends: id in the low word, BN_CLICKED in the high one, and a
    // non-zero last argument where a control's handle goes. It reaches the panel directly, so a
    // tool can be clicked while its category is hidden, as the tests do with the ruler while
    // Assemble shows.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    bool Shown(UINT id) { return panel.Button(id)->IsWindowVisible(); }
    RECT Place(UINT id) { return panel.Button(id)->GetWindowRect(); }
    int ScrollPosition()
    {
        SCROLLINFO info;
        panel.m_scrollBar.GetScrollInfo(&info);
        return info.nPos;
    }
    // The handle of the bar has to go along, since the panel ignores a scroll message that carries
    // another one.
    void Scroll(UINT code) { panel.SendMessage(WM_VSCROLL, code, LPARAM(panel.m_scrollBar.GetSafeHwnd())); }
    // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88, and the
    // panel must read it back as signed to see the direction.
    void Wheel(int delta) { panel.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), 0); }
    // A reference to the page's live list, so each call shows the state after the last click or
    // undo.
    std::vector<Graphic*>& Graphics() { return page->GetRootGraphic()->subgraphics; }
    CUndoList& History() { return document.undoList; }
    // The panel's place on the screen plus a rectangle of the panel.
    RECT OnScreen(int x, int y, int height)
    {
        const RECT panelRect = panel.GetWindowRect();
        return RECT{
            panelRect.left + x, panelRect.top + y, panelRect.left + x + 119, panelRect.top + y + height};
    }

    QString previousFolder;
    LxDocument document;
    Canvas* page = nullptr;
    FakeHost host;
    // Declared after host because it keeps using it: members are destroyed in reverse order, so
    // the panel goes first.
    CSpecialToolDialog panel{host};
};

constexpr UINT kAssemble = 8110, kGeometric = 8117, kMeasurement = 7491, kGrid = 8131, kTimer = 8135,
               kOthers = 7492;
// In the order of their places, row by row, so the first two are the ones that vanish when the
// list scrolls down by a row.
constexpr UINT kAssembleTools[] = {8098, 8112, 8111, 8113, 8114, 8116};
constexpr UINT kRuler = 7495, kTangram = 8116, kCounter = 5106, kKeyboard = 7496, kCalculator = 7497;

TEST_F(SpecialToolDialogTest, StartsOnAssembleWithTheThirdRowCutAndScrollsOneRowDown)
{
    EXPECT_EQ(panel.CurrentCategory(), SpecialCategory::Assemble);
    EXPECT_TRUE(panel.Button(kAssemble)->m_bChecked);
    EXPECT_FALSE(panel.Button(kGeometric)->m_bChecked);
    EXPECT_TRUE(panel.m_scrollBar.IsWindowVisible());
    ASSERT_EQ(panel.ScrollItems.size(), 6u);
    for (UINT id : kAssembleTools)
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Shown(kRuler));
    // Rows are 125 apart and start at 25, so the third starts at 275; it gets 50 of the full 109
    // pixels of height.
    EXPECT_EQ(Place(8114), OnScreen(125, 275, 50));
    EXPECT_EQ(Place(kTangram), OnScreen(250, 275, 50));

    Scroll(SB_LINEDOWN);
    EXPECT_EQ(ScrollPosition(), 1);
    EXPECT_FALSE(Shown(8098));
    EXPECT_FALSE(Shown(8112));
    // The second row has moved up from 150 to 25, and the former third row now has its full
    // height.
    EXPECT_EQ(Place(8111), OnScreen(125, 25, 109));
    EXPECT_EQ(Place(8113), OnScreen(250, 25, 109));
    EXPECT_EQ(Place(8114), OnScreen(125, 150, 109));
    EXPECT_EQ(Place(kTangram), OnScreen(250, 150, 109));
    EXPECT_TRUE(Shown(kTangram));

    // A scroll message from another window is not the panel's.
    panel.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(ScrollPosition(), 1);
}

TEST_F(SpecialToolDialogTest, ThreeToolCategoriesHideTheBarAndSixToolOnesStartAtTheTopAgain)
{
    // Leaves the bar at 1, so that the 0 expected after the click on Grid proves a reset and not
    // just an untouched bar.
    Scroll(SB_LINEDOWN);
    Click(kMeasurement);
    EXPECT_TRUE(panel.Button(kMeasurement)->m_bChecked);
    EXPECT_FALSE(panel.Button(kAssemble)->m_bChecked);
    EXPECT_FALSE(panel.m_scrollBar.IsWindowVisible());
    for (UINT id : kAssembleTools)
        EXPECT_FALSE(Shown(id)) << id;
    for (UINT id : {7493u, 7494u, kRuler})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_EQ(panel.ScrollItems.size(), 6u) << "the list is kept";

    Click(kGrid);
    EXPECT_TRUE(panel.m_scrollBar.IsWindowVisible());
    EXPECT_EQ(ScrollPosition(), 0);
    EXPECT_TRUE(Shown(8132));
    EXPECT_FALSE(Shown(kRuler));
    // The list kept through the Measurement category has been refilled with the tools of Grid.
    EXPECT_EQ(panel.ScrollItems.front(), panel.Button(8132));
}

TEST_F(SpecialToolDialogTest, TheWheelScrollsOnlyWhileSixToolsShow)
{
    // A negative delta, the wheel turned towards the user, moves down the list.
    Wheel(-120);
    EXPECT_EQ(ScrollPosition(), 1);
    Wheel(120);
    EXPECT_EQ(ScrollPosition(), 0);

    Click(kTimer);
    // The bar stands at 0 here, so a wheel message that got through would move it to 1.
    Wheel(-120);
    EXPECT_EQ(ScrollPosition(), 0);
    EXPECT_TRUE(Shown(8136));
}

TEST_F(SpecialToolDialogTest, EveryPictureToolPutsItsPictureAtTheCornerAspectLockedInOneStep)
{
    for (const SpecialToolButton& tool : SpecialToolLayout::ToolButtons()) {
        if (tool.action != SpecialAction::Picture)
            continue;
        SCOPED_TRACE(tool.picture);
        // All the pictures land on the same page, so each round compares with the counts taken
        // just before its click.
        const size_t before = Graphics().size();
        const size_t steps = History().UndoCount();
        Click(tool.id);
        ASSERT_EQ(Graphics().size(), before + 1);
        auto* graphic = dynamic_cast<ImageGraphic*>(Graphics().back());
        ASSERT_NE(graphic, nullptr);
        // Rendered afresh from the file, so the expected size comes from the picture itself and a
        // redrawn SVG needs no change here.
        const QImage picture = RenderToolPicture(kPictures + QString::fromLatin1(tool.file));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(graphic->frame.X, 0);
        EXPECT_EQ(graphic->frame.Y, 0);
        EXPECT_EQ(graphic->frame.Width, float(picture.width()));
        EXPECT_EQ(graphic->frame.Height, float(picture.height()));
        ASSERT_NE(graphic->picture, nullptr);
        EXPECT_EQ(int(graphic->picture->GetWidth()), picture.width());
        EXPECT_TRUE(graphic->preScaled);
        LockItem lockAspect;
        lockAspect.locked = lockAspect.eraseLocked = lockAspect.keepAspect = 1;
        EXPECT_EQ(graphic->lockItem, lockAspect);
        EXPECT_EQ(History().UndoCount(), steps + 1);
        EXPECT_EQ(History().GetUndoTip(), "Insert Special Tools...");
    }
}

TEST_F(SpecialToolDialogTest, TwoRulersAreTwoPicturesEachUndoneByItsOwnStep)
{
    Click(kRuler);
    Click(kRuler);
    ASSERT_EQ(Graphics().size(), 2u);
    EXPECT_NE(Graphics()[0], Graphics()[1]);
    EXPECT_EQ(Graphics()[1]->frame.X, Graphics()[0]->frame.X);
    History().Undo();
    EXPECT_EQ(Graphics().size(), 1u);
    History().Undo();
    EXPECT_TRUE(Graphics().empty());
}

TEST_F(SpecialToolDialogTest, TheRulersCentimetresAreCentimetresOfThePage)
{
    // Straight alpha keeps colour and coverage apart. Premultiplied colours are already darkened
    // by transparency, which would distort the ink measured below.
    const QImage ruler
        = RenderToolPicture(kPictures + QStringLiteral("Ruler.svg")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(ruler.isNull());
    // Only the centimetre marks reach this far down from the top edge.
    const int row = 25;
    std::vector<double> centres;
    // Running totals for the mark being crossed. Its centre is the mean of x weighted by ink,
    // which is finer than a pixel: ink 0.25 at 40 and 0.75 at 41 gives 40.75.
    double weight = 0, sum = 0;
    // Inside the outline, which runs along the edges.
    for (int x = 3; x < ruler.width() - 3; ++x) {
        const QColor c = QColor::fromRgba(ruler.pixel(x, row));
        // Opaque black counts 1, white or fully transparent 0, and the soft edges of a mark
        // something between.
        const double ink = c.alphaF() * (1.0 - c.valueF());
        // The threshold drops faint traces. A mark is stored when the first blank pixel after it
        // is met, and the totals then start again for the next one.
        if (ink > 0.02) {
            weight += ink;
            sum += ink * x;
        } else if (weight > 0) {
            centres.push_back(sum / weight);
            weight = sum = 0;
        }
    }
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_EQ(centres.size(), 21u) << "the marks 0 to 20";
    for (size_t i = 1; i < centres.size(); ++i)
        EXPECT_NEAR(centres[i] - centres[i - 1], kPixelsPerCentimetre, 0.25) << "from " << i - 1 << " cm";
    // Twenty gaps that are each off by nearly 0.25 could add up to 5 pixels, so the whole length
    // of about 756 is held to a tighter limit.
    EXPECT_NEAR(centres.back() - centres.front(), 20 * kPixelsPerCentimetre, 0.5);
}

TEST_F(SpecialToolDialogTest, OnASharedPageTheTangramAsksOnceForAllSevenPieces)
{
    // Both cases use the same page. Cancel comes first and leaves it empty, so the seven graphics
    // counted after Yes are all from the second click.
    host.sharedClient = true;
    struct Case {
        const char* name;
        bool yes;
        size_t pieces;
    } cases[] = {{"Cancel inserts none", false, 0}, {"Yes inserts all seven", true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.answerYes = c.yes;
        host.warnings = 0;
        Click(kTangram);
        EXPECT_EQ(host.warnings, 1);
        EXPECT_EQ(Graphics().size(), c.pieces);
    }
}

TEST_F(SpecialToolDialogTest, TheTangramsPiecesAreSevenStepsOnALocalPage)
{
    Click(kTangram);
    EXPECT_EQ(host.warnings, 0);
    ASSERT_EQ(Graphics().size(), 7u);
    EXPECT_EQ(History().UndoCount(), 7u);
    for (Graphic* piece : Graphics())
        EXPECT_EQ(piece->frame.X, 0);
}

TEST_F(SpecialToolDialogTest, WithoutAPageNothingIsInsertedAndNoCounterOpens)
{
    // The counter is among the clicks because it needs a page too, and zero warnings shows that
    // the page is checked before any question is asked.
    host.page = nullptr;
    for (UINT id : {kRuler, kTangram, kCounter})
        Click(id);
    EXPECT_TRUE(Graphics().empty());
    EXPECT_EQ(host.counterShown, 0);
    EXPECT_EQ(host.warnings, 0);
}

TEST_F(SpecialToolDialogTest, TheCounterOpensOnAPageAndAsksAlwaysOnASharedOne)
{
    struct Case {
        const char* name;
        bool shared;
        bool yes;
        int warnings;
        int shown;
    } cases[] = {
        {"local page", false, false, 0, 1},
        {"shared page, Yes", true, true, 1, 1},
        {"shared page, Cancel", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.sharedClient = c.shared;
        host.answerYes = c.yes;
        // The host lives through all the cases, so its counters start from zero for each.
        host.warnings = host.counterShown = 0;
        Click(kCounter);
        EXPECT_EQ(host.warnings, c.warnings);
        EXPECT_EQ(host.counterShown, c.shown);
    }
}

// A small script named onboard plays the keyboard and leaves a file behind when it runs. The
// search path is cut down to its folder, so the keyboard is found there and no calculator is.
TEST_F(SpecialToolDialogTest, KeyboardAndCalculatorStartFromTheSearchPathWithoutAPage)
{
    host.page = nullptr;
    QTemporaryDir bin;
    const QString started = bin.filePath(QStringLiteral("started"));
    QFile keyboard(bin.filePath(QStringLiteral("onboard")));
    ASSERT_TRUE(keyboard.open(QIODevice::WriteOnly));
    // The script names its shell by full path and uses just the built-in echo, so it works with
    // the reduced search path.
    keyboard.write(QStringLiteral("#!/bin/sh\necho > '%1'\n").arg(started).toUtf8());
    keyboard.close();
    keyboard.setPermissions(keyboard.permissions() | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());

    Click(kOthers);
    testing::internal::CaptureStderr();
    Click(kKeyboard);
    Click(kCalculator);
    const std::string said = testing::internal::GetCapturedStderr();
    // The search path is process-wide and is restored before the checks, so later tests get the
    // real one whatever the outcome.
    qputenv("PATH", path);

    // The keyboard runs as a process of its own and may write its file after the click has
    // returned; the wait is at most 250 times 20 ms, 5 seconds.
    for (int i = 0; i < 250 && !QFile::exists(started); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(started)) << "the keyboard found on the path";
    EXPECT_NE(said.find("no calculator is installed"), std::string::npos) << said;
    // Only the calculator may complain; a message about the keyboard would mean that its start was
    // reported as failed.
    EXPECT_EQ(said.find("keyboard"), std::string::npos) << said;
}

} // namespace
