// Printing and PDF export of the real whiteboard from the install image on a virtual screen
// without a printer, driven through the menus and dialogs with the mouse and keys as a teacher
// drives them; file dialogs answer from SUITE_FILE_DIALOG_ANSWERS, and the written PDF files
// are read back.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/MenuLogReader.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/ReadOnlyFolder.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <QString>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 60000;
constexpr unsigned kPrint = 57607, kExportPdf = 723, kMailPdf = 2503;

// A document of seven pages, each the first page of the shell's two-page fixture.
std::string sevenPages()
{
    std::string two;
    EXPECT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", two), FileRead::Read);
    const size_t first = two.find("<kov_canvas ");
    const size_t end = two.find("</kov_canvas>") + std::string("</kov_canvas>").size();
    std::string document = two.substr(0, first);
    for (int i = 0; i < 7; ++i)
        document += two.substr(first, end - first);
    return document + two.substr(two.find("</kov_canvas-list>"));
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs)
{
    return waitUntil(condition, timeoutMs);
}

using Window = ScreenWindow;

std::optional<Window> findWindow(const std::string& name)
{
    return visibleWindowNamed(name);
}

void clickAt(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(300ms);
}

using MenuItem = LoggedMenuItem;

std::vector<LoggedMenu> shownMenus(const std::filesystem::path& log)
{
    return ParseMenuLog(fileText(log));
}

class PrintEndToEndTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0
            || std::system("command -v import >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb, xdotool and import";
        screen_ = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" BOARDAPP_FIXTURES "/lsan-xcb.supp"));
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_MENU_LOG", root_ / "menus");
        Set("SUITE_FILE_DIALOG_ANSWERS", root_ / "answers");
        Set("SUITE_SIMULATED_CAMERA", "0");
        // No printer of the machine is offered: the PDF file is the only one.
        Set("CUPS_SERVER", root_ / "run" / "no-cups");
        ASSERT_TRUE(waitFor([] { return !xdotool("getmouselocation").empty(); }));
        // A copy of the image whose mail sender writes down what it was given.
        for (const auto& entry : std::filesystem::directory_iterator(BOARDAPP_IMAGE_DIR))
            if (entry.path().filename() != "mailsend")
                std::filesystem::create_symlink(entry.path(), Install() / entry.path().filename());
        const std::filesystem::path mailed = root_ / "mailed";
        ASSERT_TRUE(writeFileAtomically(Install() / "mailsend",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + mailed.string() + ".part\"\nmv \"" + mailed.string()
                + ".part\" \"" + mailed.string() + "\"\n"));
        std::filesystem::permissions(Install() / "mailsend", std::filesystem::perms::owner_all);
        UseInstallImage(Install());
        document_ = root_ / "Seven.kbx";
        ASSERT_TRUE(writeFileAtomically(document_, sevenPages()));
        ASSERT_TRUE(writeFileAtomically(root_ / "answers",
            (root_ / "printed.pdf").string() + "\n" + (root_ / "exported").string() + "\n"));
    }

    // Chooses the File menu's item, or the item of its sub-menu of that name.
    bool Choose(unsigned id, const char* popup = nullptr)
    {
        const std::optional<Window> panel = findWindow("boardapp");
        if (!panel)
            return false;
        xdotool("windowraise " + panel->id);
        size_t shown = shownMenus(root_ / "menus").size();
        clickAt(panel->x + 16 + 25, panel->y + 15);
        const auto nextMenu = [&]() -> std::optional<std::vector<MenuItem>> {
            std::vector<std::vector<MenuItem>> menus;
            if (!waitFor(
                    [&] {
                        return (menus = shownMenus(root_ / "menus")).size() > shown && !menus.back().empty();
                    },
                    5000))
                return std::nullopt;
            shown = menus.size();
            return menus.back();
        };
        std::optional<std::vector<MenuItem>> menu = nextMenu();
        if (menu && popup) {
            for (const MenuItem& item : *menu)
                if (item.popup && item.text.find(popup) != std::string::npos)
                    xdotool("mousemove --sync " + std::to_string(item.x + item.width / 2) + " "
                        + std::to_string(item.y + item.height / 2));
            menu = nextMenu();
        }
        if (!menu)
            return false;
        for (const MenuItem& item : *menu)
            if (item.id == id) {
                clickAt(item.x + item.width / 2, item.y + item.height / 2);
                return true;
            }
        return false;
    }

    // The board's middle, away from the panels.
    std::string BoardPixels()
    {
        xdotool("mousemove --sync 1279 799");
        std::this_thread::sleep_for(500ms);
        return commandOutput("import -window root -crop 500x300+300+250 -depth 8 rgb:- 2>/dev/null");
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::filesystem::path document_;
};

TEST_F(PrintEndToEndTest, PrintPdfExportAndMailAsPdfWriteTheSheetsThroughTheirDialogs)
{
    BoardAppProcess app({document_.string()}, root_ / "stderr");
    ASSERT_TRUE(waitFor([] { return FindWindowEndpoint(u"QuorNoteMainFrame", u"Seven.kbx").has_value(); }))
        << app.ErrorOutput();
    std::this_thread::sleep_for(1500ms);
    const std::string before = BoardPixels();
    ASSERT_FALSE(before.empty());

    // File > Print: pages 1-4, two across and two down, into a PDF file (no printer here).
    ASSERT_TRUE(Choose(kPrint)) << app.ErrorOutput();
    const std::optional<Window> print = findWindow("Print");
    ASSERT_TRUE(print) << "no print dialog\n" << app.ErrorOutput();
    clickAt(print->x + 396, print->y + 224); // Selection
    clickAt(print->x + 550, print->y + 223);
    xdotool("type --delay 50 1-4");
    for (int comboY : {303, 329}) { // Cross, Down: the second entry of the list that drops down
        clickAt(print->x + 490, print->y + comboY);
        clickAt(print->x + 490, print->y + comboY + 19);
    }
    commandOutput("import -window root '" + std::string("/tmp/print_dbg/print-dialog.png") + "' 2>/dev/null");
    clickAt(print->x + 467, print->y + 589); // Print
    const QString printed = QString::fromStdString((root_ / "printed.pdf").string());
    EXPECT_TRUE(waitFor([&] { return suitetest::PdfPageCount(printed) == 1; }))
        << "four pages on one sheet\n"
        << fileText(root_ / "boxes") << app.ErrorOutput();
    EXPECT_TRUE(waitFor([] { return xdotool("search --onlyvisible --name '^Print$'").empty(); }, 5000));
    EXPECT_TRUE(BoardPixels() == before) << "the board shows its page as before";

    // File > Export > PDF: all seven pages in the same grid, two sheets; the name gets ".pdf".
    ASSERT_TRUE(Choose(kExportPdf, "Export")) << app.ErrorOutput();
    const std::optional<Window> pdf = findWindow("Export PDF");
    ASSERT_TRUE(pdf) << "no PDF dialog\n" << app.ErrorOutput();
    clickAt(pdf->x + 396, pdf->y + 176); // All
    clickAt(pdf->x + 467, pdf->y + 589); // OK
    const QString exported = QString::fromStdString((root_ / "exported.pdf").string());
    EXPECT_TRUE(waitFor([&] { return suitetest::PdfPageCount(exported) == 2; }))
        << fileText(root_ / "boxes") << app.ErrorOutput();
    const QImage sheet = suitetest::RenderPdfPage(exported, 1, 72);
    EXPECT_EQ(sheet.width(), 595);
    EXPECT_EQ(sheet.height(), 841);

    // Mail as PDF: written at once into the documents folder, then handed to the mail sender.
    ASSERT_TRUE(Choose(kMailPdf, "Send To")) << app.ErrorOutput();
    const std::filesystem::path mailedPdf = Documents() / "Seven.pdf";
    EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(root_ / "mailed"); })) << app.ErrorOutput();
    EXPECT_EQ(fileText(root_ / "mailed"), "-SendMail\n" + mailedPdf.string() + "\n");
    EXPECT_EQ(suitetest::PdfPageCount(QString::fromStdString(mailedPdf.string())), 2);

    // A documents folder that cannot be written: the export says so, shows its dialog and
    // nothing is mailed.
    std::filesystem::remove(root_ / "mailed");
    std::filesystem::remove(mailedPdf);
    {
        const ReadOnlyFolder locked(Documents());
        if (locked.active()) {
            ASSERT_TRUE(Choose(kMailPdf, "Send To"));
            const std::optional<Window> shown = findWindow("Export PDF");
            ASSERT_TRUE(shown) << app.ErrorOutput();
            EXPECT_NE(
                fileText(root_ / "boxes").find("The PDF file could not be written."), std::string::npos);
            clickAt(shown->x + 572, shown->y + 589); // Close
            std::this_thread::sleep_for(1s);
            EXPECT_FALSE(std::filesystem::exists(root_ / "mailed"));
            EXPECT_FALSE(std::filesystem::exists(mailedPdf));
        }
    }
    EXPECT_EQ(app.Terminate(kTimeoutMs), 0) << app.ErrorOutput();
}

} // namespace
