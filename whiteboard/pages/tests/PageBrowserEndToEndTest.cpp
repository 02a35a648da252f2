// The page browser of the real whiteboard from the install image on a virtual screen, driven
// with the mouse and keys as a teacher drives it; what it did is read from the saved document.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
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

// A document of seven pages, each the first page of the shell's two-page fixture under its
// own title.
std::string sevenPages()
{
    std::string two;
    EXPECT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", two), FileRead::Read);
    const size_t first = two.find("<kov_canvas ");
    const size_t end = two.find("</kov_canvas>") + std::string("</kov_canvas>").size();
    const std::string page = two.substr(first, end - first);
    std::string document = two.substr(0, first);
    for (const char* title : kTitles) {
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

struct Window {
    std::string id;
    int x = -1, y = -1, width = 0, height = 0;
};

Window findWindow(const std::string& name)
{
    Window window;
    window.id = xdotool("search --sync --onlyvisible --limit 1 --name '^" + name + "$'");
    while (!window.id.empty() && (window.id.back() == '\n'))
        window.id.pop_back();
    const std::string shell = xdotool("getwindowgeometry --shell " + window.id);
    window.x = shellValue(shell, "X");
    window.y = shellValue(shell, "Y");
    window.width = shellValue(shell, "WIDTH");
    window.height = shellValue(shell, "HEIGHT");
    return window;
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

// A stroke across the board, away from every panel.
void drawStroke()
{
    xdotool("mousemove --sync 400 350 mousedown 1");
    for (int x = 415; x <= 700; x += 15)
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(350 + (x - 400) / 3));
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
        ASSERT_TRUE(writeFileAtomically(document_, sevenPages()));
    }

    // The File menu's Save, and the document as it then lies on disk.
    std::vector<SavedPage> Save()
    {
        const auto before = fileText(document_);
        const Window panel = findWindow("boardapp");
        clickAt(panel.x + 16 + 25, panel.y + 15);
        clickAt(panel.x + 16 + 60, panel.y + panel.height + 4 * 26 + 1 + 13);
        waitFor([&] { return fileText(document_) != before; });
        return savedPages(fileText(document_));
    }
    void Undo()
    {
        const Window panel = findWindow("boardapp");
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
    const Window browser = findWindow("CPageBroswerDialog");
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
    const Window browser = findWindow("CPageBroswerDialog");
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
    std::istringstream menu(menus.substr(menus.rfind("menu\n")));
    std::vector<std::string> checked;
    const QImage shot(QString::fromStdString((root_ / "spotlight.png").string()));
    for (std::string line; std::getline(menu, line);) {
        std::istringstream fields(line);
        std::string kind;
        int id = 0, state = 0, popup = 0, enabled = 0, x = 0, y = 0, width = 0, height = 0;
        if (!(fields >> kind >> id >> state >> popup >> enabled >> x >> y >> width >> height)
            || kind != "item")
            continue;
        if (state & 8)
            checked.push_back(std::to_string(id));
        // The check mark, an orange hook, is drawn left of the text.
        int marked = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x + 2; px < x + 18; ++px)
                marked += qRed(shot.pixel(px, py)) - qBlue(shot.pixel(px, py)) > 60 ? 1 : 0;
        EXPECT_EQ(marked > 0, (state & 8) != 0) << "item " << id << ": a mark on the screen only if checked";
    }
    EXPECT_EQ(checked, std::vector<std::string>{"4076"}) << menus.substr(menus.rfind("menu\n"));
    if (const char* keep = std::getenv("SUITE_KEEP_SCREENSHOTS"))
        for (const char* shot : {"dragging.png", "dropped.png", "spotlight.png"})
            std::filesystem::copy_file(root_ / shot, std::filesystem::path(keep) / shot,
                std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(app.Terminate(kTimeoutMs), 0) << app.ErrorOutput();
}

} // namespace
