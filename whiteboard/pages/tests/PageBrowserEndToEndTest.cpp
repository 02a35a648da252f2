// The page browser of the real whiteboard from the install image on a virtual screen, driven
// with the mouse and keys as a teacher drives it; what it did is read from the saved document.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/MenuLogReader.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 60000;
const char* const kTitles[] = {"Page A", "Page B", "Page C", "Page D", "Page E", "Page F", "Page G"};

// A document of the first count pages of kTitles, each the first page of the shell's two-page
// fixture under its own title.
std::string titledPages(size_t count)
{
    std::string two;
    EXPECT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", two), FileRead::Read);
    const size_t first = two.find("<kov_canvas ");
    const size_t end = two.find("</kov_canvas>") + std::string("</kov_canvas>").size();
    const std::string page = two.substr(first, end - first);
    std::string document = two.substr(0, first);
    for (size_t i = 0; i < count && i < std::size(kTitles); ++i) {
        const char* title = kTitles[i];
        std::string copy = page;
        const std::string untitled = ">Untitled<";
        copy.replace(copy.find(untitled), untitled.size(), std::string(">") + title + "<");
        document += copy;
    }
    return document + two.substr(two.find("</kov_canvas-list>"));
}

struct SavedPage {
    std::string title;
    size_t strokes = 0;
};

std::vector<SavedPage> savedPages(const std::string& document)
{
    std::vector<SavedPage> pages;
    for (size_t at = document.find("<kov_canvas "); at != std::string::npos;) {
        const size_t next = document.find("<kov_canvas ", at + 1);
        const std::string part
            = document.substr(at, next == std::string::npos ? std::string::npos : next - at);
        SavedPage page;
        const std::string open = "<kov_title class_id=\"string\">";
        const size_t t = part.find(open);
        if (t != std::string::npos)
            page.title = part.substr(t + open.size(), part.find('<', t + open.size()) - t - open.size());
        for (size_t s = part.find("pen_graphic"); s != std::string::npos; s = part.find("pen_graphic", s + 1))
            ++page.strokes;
        pages.push_back(page);
        at = next;
    }
    return pages;
}

std::string titlesOf(const std::vector<SavedPage>& pages)
{
    std::string titles;
    for (const SavedPage& page : pages)
        titles += page.title.substr(page.title.size() - 1);
    return titles;
}

bool waitFor(const std::function<bool()>& condition)
{
    return waitUntil(condition, kTimeoutMs);
}

ScreenWindow findWindow(const std::string& name)
{
    return visibleWindowNamed(name).value_or(ScreenWindow{});
}

void moveTo(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

void clickAt(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(500ms);
}

// A stroke from (x, y) to the right, by default across the board away from every panel.
void drawStroke(int x0 = 400, int y0 = 350, int length = 300)
{
    xdotool("mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
    for (int x = x0 + 15; x <= x0 + length; x += 15)
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y0 + (x - x0) / 3));
    xdotool("mouseup 1");
    std::this_thread::sleep_for(500ms);
}

class PageBrowserEndToEndTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        screen_ = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" BOARDAPP_FIXTURES "/lsan-xcb.supp"));
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_MENU_LOG", root_ / "menus");
        Set("SUITE_LANGID", "0x0C09");
        Set("SUITE_SIMULATED_CAMERA", "0");
        ASSERT_TRUE(waitFor([] { return !xdotool("getmouselocation").empty(); }));
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        // The page browser was open at the last exit: it opens at start.
        ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", "ShowPageBrowserFlag:TRUE\r\n"));
        document_ = root_ / "Seven.kbx";
        ASSERT_TRUE(writeFileAtomically(document_, titledPages(7)));
    }

    // The File menu's Save, and the document as it then lies on disk.
    std::vector<SavedPage> Save()
    {
        const auto before = fileText(document_);
        const ScreenWindow panel = findWindow("boardapp");
        clickAt(panel.x + 16 + 25, panel.y + 15);
        clickAt(panel.x + 16 + 60, panel.y + panel.height + 4 * 26 + 1 + 13);
        waitFor([&] { return fileText(document_) != before; });
        return savedPages(fileText(document_));
    }
    void Undo()
    {
        const ScreenWindow panel = findWindow("boardapp");
        clickAt(panel.x + 71 + 25, panel.y + 15);
        clickAt(panel.x + 71 + 60, panel.y + panel.height + 1 + 13);
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::filesystem::path document_;
};

TEST_F(PageBrowserEndToEndTest, ThumbnailsShowReorderAndTurnPages)
{
    BoardAppProcess app({document_.string()}, root_ / "stderr");
    ASSERT_TRUE(waitFor([] { return FindWindowEndpoint(u"QuorNoteMainFrame", u"Seven.kbx").has_value(); }))
        << app.ErrorOutput();
    const ScreenWindow browser = findWindow("CPageBroswerDialog");
    ASSERT_GE(browser.x, 0) << app.ErrorOutput();
    EXPECT_EQ(browser.height, 421) << "five thumbnails";
    auto slotX = [&] { return browser.x + 21 + 44; };
    auto slotY = [&](int k) { return browser.y + 23 + 74 * k + 30; };
    std::this_thread::sleep_for(1s);
    xdotool("mousemove --sync 0 0");
    commandOutput("import -window root -depth 8 '" + (root_ / "browser.png").string() + "' 2>/dev/null");

    // A click on the third thumbnail shows page C: the stroke drawn next lands there. The
    // browser then shows from the current page on, C D E F G.
    clickAt(slotX(), slotY(2));
    drawStroke();
    // Page Down on the browser shows the next page, D, on the second thumbnail.
    xdotool("windowfocus --sync " + browser.id);
    xdotool("key Next");
    std::this_thread::sleep_for(500ms);
    drawStroke();

    // Page D's thumbnail dragged down onto F's: D comes after F.
    xdotool("mousemove --sync " + std::to_string(slotX()) + " " + std::to_string(slotY(1)) + " mousedown 1");
    for (int y = slotY(1) + 10; y <= slotY(3); y += 10)
        moveTo(slotX() + 2, y);
    moveTo(slotX(), slotY(3));
    std::this_thread::sleep_for(200ms);
    xdotool("mouseup 1");
    std::this_thread::sleep_for(500ms);
    commandOutput("import -window root -depth 8 '" + (root_ / "moved.png").string() + "' 2>/dev/null");

    const std::vector<SavedPage> moved = Save();
    ASSERT_EQ(moved.size(), 7u) << fileText(document_);
    EXPECT_EQ(titlesOf(moved), "ABCEFDG");
    const size_t untouched = moved[0].strokes;
    EXPECT_EQ(moved[2].strokes, untouched + 1) << "the stroke drawn after the click, on C";
    EXPECT_EQ(moved[5].strokes, untouched + 1) << "the stroke drawn after Page Down, on D";
    EXPECT_EQ(moved[3].strokes, untouched);

    // One undo puts the pages back in their order.
    Undo();
    const std::vector<SavedPage> restored = Save();
    EXPECT_EQ(titlesOf(restored), "ABCDEFG");
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>");
    if (const char* keep = std::getenv("SUITE_KEEP_SCREENSHOTS"))
        for (const char* shot : {"browser.png", "moved.png"})
            std::filesystem::copy_file(root_ / shot, std::filesystem::path(keep) / shot,
                std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(app.Terminate(kTimeoutMs), 0) << app.ErrorOutput();
}

// A stroke on page A, chosen with the select tool and dragged onto page C's thumbnail, moves to
// page C in one step that one undo takes back.
TEST_F(PageBrowserEndToEndTest, AGraphicDraggedOntoAThumbnailMovesToThatPage)
{
    BoardAppProcess app({document_.string()}, root_ / "stderr");
    ASSERT_TRUE(waitFor([] { return FindWindowEndpoint(u"QuorNoteMainFrame", u"Seven.kbx").has_value(); }))
        << app.ErrorOutput();
    const ScreenWindow browser = findWindow("CPageBroswerDialog");
    ASSERT_GE(browser.x, 0) << app.ErrorOutput();
    std::this_thread::sleep_for(1s);
    drawStroke();
    clickAt(32 + 44 * 4 + 20, 760); // the select tool
    xdotool("mousemove --sync 550 400 mousedown 1");
    const int toX = browser.x + 21 + 44, toY = browser.y + 23 + 74 * 2 + 30;
    for (int step = 1; step <= 20; ++step)
        moveTo(550 + (toX - 550) * step / 20, 400 + (toY - 400) * step / 20);
    std::this_thread::sleep_for(300ms);
    commandOutput("import -window root -depth 8 '" + (root_ / "dragging.png").string() + "' 2>/dev/null");
    xdotool("mouseup 1");
    std::this_thread::sleep_for(500ms);
    commandOutput("import -window root -depth 8 '" + (root_ / "dropped.png").string() + "' 2>/dev/null");
    const std::vector<SavedPage> moved = Save();
    ASSERT_EQ(moved.size(), 7u) << fileText(document_);
    const size_t untouched = moved[1].strokes;
    EXPECT_EQ(moved[0].strokes, untouched) << "the stroke left page A";
    EXPECT_EQ(moved[2].strokes, untouched + 1) << "and is on page C";

    Undo();
    const std::vector<SavedPage> restored = Save();
    ASSERT_EQ(restored.size(), 7u);
    EXPECT_EQ(restored[0].strokes, untouched + 1) << "one undo brings the stroke back to page A";
    EXPECT_EQ(restored[2].strokes, untouched);

    // The spotlight, on the select tool's panel; its menu button at the top right of its ring
    // opens its menu with the shade's level checked.
    clickAt(39, 353);
    std::this_thread::sleep_for(1s);
    clickAt(369, 79);
    ASSERT_TRUE(waitFor([&] { return fileText(root_ / "menus").find("end\n") != std::string::npos; }))
        << "no spotlight menu";
    commandOutput("import -window root -depth 8 '" + (root_ / "spotlight.png").string() + "' 2>/dev/null");
    xdotool("key Escape");
    // The last menu shown; a new spotlight shades fully.
    const std::string menus = fileText(root_ / "menus");
    const std::vector<LoggedMenu> shown = ParseMenuLog(menus);
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> checked;
    const QImage shot(QString::fromStdString((root_ / "spotlight.png").string()));
    for (const LoggedMenuItem& item : shown.back()) {
        if (item.Checked())
            checked.push_back(std::to_string(item.id));
        // The check mark, an orange hook, is drawn left of the text.
        int marked = 0;
        for (int py = item.y; py < item.y + item.height; ++py)
            for (int px = item.x + 2; px < item.x + 18; ++px)
                marked += qRed(shot.pixel(px, py)) - qBlue(shot.pixel(px, py)) > 60 ? 1 : 0;
        EXPECT_EQ(marked > 0, item.Checked())
            << "item " << item.id << ": a mark on the screen only if checked";
    }
    EXPECT_EQ(checked, std::vector<std::string>{"4076"}) << menus.substr(menus.rfind("menu\n"));
    if (const char* keep = std::getenv("SUITE_KEEP_SCREENSHOTS"))
        for (const char* shot : {"dragging.png", "dropped.png", "spotlight.png"})
            std::filesystem::copy_file(root_ / shot, std::filesystem::path(keep) / shot,
                std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(app.Terminate(kTimeoutMs), 0) << app.ErrorOutput();
}

// Where the splitter bars cross a line of the screenshot: each bar is a light edge, five pixels
// of face (240, 240, 240) and a shadow; the positions of their light edges from..to.
std::vector<int> barsOnLine(const QImage& shot, bool across, int line, int from, int to)
{
    std::vector<int> bars;
    int run = 0;
    for (int i = from; i < to; ++i) {
        const QPoint at = across ? QPoint(i, line) : QPoint(line, i);
        run = shot.valid(at) && shot.pixel(at) == qRgb(240, 240, 240) ? run + 1 : 0;
        if (run == 5)
            bars.push_back(i - 5);
    }
    return bars;
}

// The layouts chosen in the real program: six pages, the layout chooser from the menu panel's
// split window button, its "6 Split" and "4 Split" pictures; the panes are checked on the screen
// (their bars) and through the strokes drawn into them, read from the saved document.
class LayoutEndToEndTest : public PageBrowserEndToEndTest {
protected:
    void SetUp() override
    {
        PageBrowserEndToEndTest::SetUp();
        if (IsSkipped())
            return;
        // The page browser stays shut: the board is all panes.
        ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", "ShowPageBrowserFlag:FALSE\r\n"));
        document_ = root_ / "Six.kbx";
        ASSERT_TRUE(writeFileAtomically(document_, titledPages(6)));
    }
    QImage Shot(const char* name)
    {
        xdotool("mousemove --sync 0 799");
        std::this_thread::sleep_for(700ms);
        commandOutput("import -window root -depth 8 '" + (root_ / name).string() + "' 2>/dev/null");
        if (const char* keep = std::getenv("SUITE_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(root_ / name, std::filesystem::path(keep) / name,
                std::filesystem::copy_options::overwrite_existing);
        return QImage(QString::fromStdString((root_ / name).string()));
    }
    // Three rows of two panes over the frame's client area: the layout column begins after the
    // frame splitter's 1-pixel bar; the rows and the first column take their share of what the
    // 7-pixel bars and the 2-pixel border leave.
    void ExpectThreeByTwoProportions(const QImage& shot, const ScreenWindow& frame)
    {
        const int width = frame.width - 1, height = frame.height;
        const int column = frame.x + 1 + (width - 2 * 7 + 5) / 2;
        const int row = (height - 3 * 7 + 5) / 3;
        for (int r = 0; r < 3; ++r) {
            const int y = frame.y + r * (row + 7) + row / 2;
            EXPECT_EQ(barsOnLine(shot, true, y, frame.x, frame.x + frame.width), (std::vector<int>{column}))
                << "row " << r << " of " << frame.width << " x " << frame.height;
        }
        const int x = frame.x + width / 4;
        EXPECT_EQ(barsOnLine(shot, false, x, frame.y + 40, frame.y + frame.height),
            (std::vector<int>{frame.y + row, frame.y + 2 * row + 7}))
            << frame.width << " x " << frame.height;
    }
    // The menu panel's split window button, then the category and the picture of the chooser.
    void ChooseLayout(int category, int pictureX, int pictureY)
    {
        const ScreenWindow panel = findWindow("boardapp");
        clickAt(panel.x + 881 + 14, panel.y + 15);
        const ScreenWindow chooser = findWindow("CDisplayDialog");
        ASSERT_GT(chooser.width, 300);
        clickAt(chooser.x + 60, chooser.y + 19 + 44 * (category - 2) + 15);
        clickAt(chooser.x + pictureX + 60, chooser.y + pictureY + 40);
    }
    // Panes of a grid of rows x columns over the frame: the centre-left of each, row by row.
    static std::vector<POINT> GridPoints(const ScreenWindow& frame, int rows, int columns)
    {
        std::vector<POINT> points;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                points.push_back({frame.x + frame.width * (4 * c + 1) / (4 * columns),
                    frame.y + frame.height * (2 * r + 1) / (2 * rows)});
        return points;
    }
};

TEST_F(LayoutEndToEndTest, TheChoosersPicturesSplitTheBoardIntoPanesOfConsecutivePages)
{
    BoardAppProcess app({document_.string()}, root_ / "stderr");
    ASSERT_TRUE(waitFor([] { return FindWindowEndpoint(u"QuorNoteMainFrame", u"Six.kbx").has_value(); }))
        << app.ErrorOutput();
    const ScreenWindow frame = findWindow("Six.kbx");
    std::this_thread::sleep_for(1s);
    Shot("layout-single.png");

    // "6 Split", the third picture: three rows of two panes.
    ChooseLayout(6, 125, 150);
    Shot("layout-chooser.png");
    const ScreenWindow chooser = findWindow("CDisplayDialog");
    clickAt(chooser.x + 363 + 18, chooser.y + 9);
    ExpectThreeByTwoProportions(Shot("layout-six.png"), frame);
    // A smaller frame keeps the proportions; then it takes the screen again.
    xdotool("windowsize --sync " + frame.id + " 1000 700");
    std::this_thread::sleep_for(1s);
    ExpectThreeByTwoProportions(Shot("layout-six-smaller.png"), findWindow("Six.kbx"));
    xdotool("windowsize --sync " + frame.id + " " + std::to_string(frame.width) + " "
        + std::to_string(frame.height));
    std::this_thread::sleep_for(1s);
    for (const POINT& at : GridPoints(frame, 3, 2))
        drawStroke(at.x, at.y, 90);

    // "4 Split", the third picture: two by two, from the current page (the last pane's) on.
    ChooseLayout(4, 125, 150);
    clickAt(chooser.x + 363 + 18, chooser.y + 9);
    Shot("layout-four.png");
    for (const POINT& at : GridPoints(frame, 2, 2))
        drawStroke(at.x, at.y, 90);

    const std::vector<SavedPage> pages = Save();
    ASSERT_EQ(pages.size(), 9u) << "four panes from the sixth page on";
    std::vector<size_t> strokes;
    const size_t untouched = savedPages(titledPages(6))[0].strokes;
    // The six pages of the document hold the fixture's strokes; the three new ones none.
    for (size_t i = 0; i < pages.size(); ++i)
        strokes.push_back(pages[i].strokes - (i < 6 ? untouched : 0));
    EXPECT_EQ(strokes, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 1, 1, 1}));
    EXPECT_EQ(titlesOf(std::vector<SavedPage>(pages.begin(), pages.begin() + 6)), "ABCDEF");
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>");
    EXPECT_EQ(app.Terminate(kTimeoutMs), 0) << app.ErrorOutput();
}

} // namespace
