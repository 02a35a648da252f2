// The whiteboard program from the install image, run as a user or another program would run
// it, each test in a session of its own (settings root, runtime folder, home).
#include "classdb/ClassFolderRecord.h"
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DAOClassInfoBase.h"
#include "classdb/DAOStudentInfoBase.h"
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/ProgramStart.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/AppProfile.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/ForegroundWindow.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Start-up under the sanitizers takes a few seconds on a busy machine.
constexpr int kTimeoutMs = 60000;

std::string fixture(const char* name)
{
    std::string bytes;
    EXPECT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / name, bytes), FileRead::Read) << name;
    return bytes;
}

bool waitForWindow(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (FindWindowEndpoint(className, title))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitForBoxWithin(const std::filesystem::path& log, const std::string& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fileText(log).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitForBox(const std::filesystem::path& log, const std::string& text)
{
    return waitForBoxWithin(log, text, kTimeoutMs);
}

// Copy-data messages that reach a window of this test process.
class CopyDataRecorder {
public:
    CopyDataRecorder(std::u16string_view className, std::u16string_view title)
        : endpoint_(
            className, title, 4096,
            [this](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
                return LRESULT(0);
            },
            [](IpcMessage) {})
    {
    }
    // A child window of parent's, found under it by its title.
    CopyDataRecorder(const CopyDataRecorder& parent, std::u16string_view title)
        : endpoint_(
            parent.endpoint_, u"", title, 4096,
            [this](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
                return LRESULT(0);
            },
            [](IpcMessage) {})
    {
    }
    std::optional<IpcMessage> WaitForMessage(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            {
                std::lock_guard lock(mutex_);
                if (!messages_.empty())
                    return messages_.front();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::vector<IpcMessage> messages_;
    WindowEndpoint endpoint_;
};

class BoardAppTest : public AppFixture {
protected:
    // The program's display from here on is the screen's, once its server answers.
    void UseVirtualScreen(const VirtualScreen& screen);
    // A screen of the test's own (1280 x 800) that the program will show on; nothing when the
    // test is skipped for want of the tools that drive it, or could not reach the screen.
    enum class Tools { Xdotool, XdotoolAndImport };
    std::unique_ptr<VirtualScreen> OwnScreen(Tools tools = Tools::Xdotool);

    void SetUp() override
    {
        AppFixture::SetUp();
        Set("QT_QPA_PLATFORM", "offscreen");
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_LANGID", "0x0C09"); // English: the texts come from the English string file
        Set("SUITE_SIMULATED_CAMERA", "0");
        const std::u16string image = std::filesystem::path(BOARDAPP_IMAGE_DIR).u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, image.c_str(), DWORD((image.size() + 1) * 2));
    }

    std::unique_ptr<BoardAppProcess> Start(
        const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder = {})
    {
        return std::make_unique<BoardAppProcess>(
            arguments, root_ / ("stderr-" + std::to_string(++starts_)), workingFolder);
    }
    // Started, and through start-up to its first project.
    std::unique_ptr<BoardAppProcess> StartRunning(const std::vector<std::string>& arguments = {})
    {
        auto process = Start(arguments);
        EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", std::nullopt)) << process->ErrorOutput();
        return process;
    }
    std::string Boxes() const { return fileText(root_ / "boxes"); }

    int starts_ = 0;
};

TEST_F(BoardAppTest, SecondStartWithoutADocumentSaysSoAndEndsLeavingTheFirstRunning)
{
    auto first = StartRunning();
    auto second = Start({});
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0);
    EXPECT_EQ(Boxes(), "boardapp\tAnother copy of the whiteboard is still running.\n");
    EXPECT_FALSE(first->WaitForExit(0)) << "the first copy runs on";
    EXPECT_TRUE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));
    EXPECT_EQ(first->Terminate(kTimeoutMs), 0);
}

TEST_F(BoardAppTest, SecondStartWithADocumentHandsItToTheFirstAndEndsSilently)
{
    auto first = StartRunning();
    ASSERT_TRUE(writeFileAtomically(root_ / "handed.kbx", fixture("two-pages.kbx")));
    auto second = Start({"handed.kbx"}, root_);
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0);
    EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"handed.kbx")) << "a frame of the first copy holds it";
    EXPECT_TRUE(FindWindowEndpoint(u"QuorNoteMainFrame", u"Project 1")) << "beside the project it had";

    auto third = Start({(root_ / "missing.kbx").string()});
    EXPECT_EQ(third->WaitForExit(kTimeoutMs), 0);
    EXPECT_EQ(Boxes(), "<missing>") << "no message either way";
    EXPECT_EQ(first->Terminate(kTimeoutMs), 0);
}

TEST_F(BoardAppTest, TheHandedPathIsUtf8WithoutTerminatorAndAPathlessStartMeetsTheMessage)
{
    CopyDataRecorder running(u"CMenuDialog", u"boardapp");
    const auto document = root_ / "Tafel für Klasse 3.kbx";
    ASSERT_TRUE(writeFileAtomically(document, fixture("two-pages.kbx")));
    auto second = Start({document.string()});
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0);
    const auto message = running.WaitForMessage(0);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->message, WM_COPYDATA);
    EXPECT_EQ(message->lParam, 0) << "the data field";
    EXPECT_EQ(std::string(message->payload.begin(), message->payload.end()), document.string());

    auto pathless = Start({});
    EXPECT_EQ(pathless->WaitForExit(kTimeoutMs), 0);
    EXPECT_EQ(Boxes(), "boardapp\tAnother copy of the whiteboard is still running.\n");
}

TEST_F(BoardAppTest, EachCopyDataFromAnotherProcessHasItsEffect)
{
    auto app = StartRunning();
    const auto panel = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(writeFileAtomically(root_ / "shot.jpg", "picture"));
    const std::string picture = (root_ / "shot.jpg").string();
    const auto send = [&](uint64_t code, const std::string& text) {
        return SendCopyData(
            *panel, code, std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()), kTimeoutMs);
    };
    struct Case {
        uint64_t code;
        std::string payload;
        std::string note; // empty: refused with 0 and nothing said, unless handed over
        bool handedOver = false; // the pen receiver goes to the tray launcher or comes back
    };
    const std::string zero(1, '\0');
    const Case cases[] = {
        {0, "LxControlOpen" + zero, "", true}, {0, "LxControlClose" + zero, "", true},
        {0, "capture3 " + (root_ / "missing.jpg").string(), ""},
        {0, "office" + std::string(300, '\0'), ""}, // over the buffer
    };
    for (const Case& c : cases) {
        const auto answer = send(c.code, c.payload);
        ASSERT_TRUE(answer) << c.payload;
        if (c.handedOver)
            EXPECT_THAT(app->ErrorOutput(), Not(HasSubstr("receiver command"))) << c.payload;
        else if (c.note.empty())
            EXPECT_EQ(*answer, 0) << c.payload;
        else
            EXPECT_THAT(app->ErrorOutput(), HasSubstr("boardapp: " + c.note + " is not built yet"));
    }
    EXPECT_THAT(app->ErrorOutput(), Not(HasSubstr("missing.jpg")));
    // "office" is normal mode, "capture" brings up the capture panel and "record" the screen
    // recording panel in desktop mode (so it goes last: leaving desktop mode asks a question).
    for (const char* word : {"office", "capture", "record"})
        ASSERT_TRUE(send(0, word + zero)) << word;
    for (const char* note : {"annotation record panel", "the capture panel", "normal mode"})
        EXPECT_THAT(app->ErrorOutput(), Not(HasSubstr(note)));
    // A handed file that is no picture is refused with a message and nothing on the page.
    ASSERT_TRUE(send(0, "capture3 " + picture + zero));
    EXPECT_TRUE(waitForBox(root_ / "boxes", "File format error!")) << app->ErrorOutput();
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
}

TEST_F(BoardAppTest, ADocumentNamedOnTheCommandLineOpensInTheFirstFrameAndOnlyARealOne)
{
    const auto document = root_ / "Stunde 4.kbx";
    ASSERT_TRUE(writeFileAtomically(document, fixture("two-pages.kbx")));
    auto app = Start({document.string()});
    EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Stunde 4.kbx")) << app->ErrorOutput();
    EXPECT_EQ(Boxes(), "<missing>");
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);

    // A file that is no document is said so, and the board starts with a new project.
    ASSERT_TRUE(writeFileAtomically(root_ / "not a document.kbx", "<kbx/>"));
    auto refused = Start({(root_ / "not a document.kbx").string()});
    EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Project 1")) << refused->ErrorOutput();
    EXPECT_TRUE(waitForBox(root_ / "boxes", "File format error!")) << refused->ErrorOutput();
    EXPECT_FALSE(FindWindowEndpoint(u"QuorNoteMainFrame", u"not a document.kbx"));
    EXPECT_EQ(refused->Terminate(kTimeoutMs), 0);
}

// A document named on the command line relative to the folder the program was started from
// opens, whatever folder start-up moves to.
TEST_F(BoardAppTest, ARelativeDocumentPathIsTakenFromTheFolderTheProgramStartedIn)
{
    std::filesystem::create_directories(root_ / "lessons");
    ASSERT_TRUE(writeFileAtomically(root_ / "lessons" / "Stunde 5.kbx", fixture("two-pages.kbx")));
    auto app = Start({"Stunde 5.kbx"}, root_ / "lessons");
    EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Stunde 5.kbx")) << app->ErrorOutput();
    EXPECT_EQ(Boxes(), "<missing>");
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
}

// A named document that does not open says why, and the board starts with a new project and
// stays up: a file that is not there, one whose name is no UTF-8 (it cannot be named back), one
// that cannot be read, one with a stroke of five million points.
TEST_F(BoardAppTest, ANamedDocumentThatDoesNotOpenSaysWhyAndTheBoardStartsNew)
{
    const std::string unreadable = (root_ / "locked.kbx").string();
    ASSERT_TRUE(writeFileAtomically(unreadable, fixture("two-pages.kbx")));
    ::chmod(unreadable.c_str(), 0);
    const std::string latin1Name = (root_ / "Tafel f\xFCr Klasse 3.kbx").string();
    ASSERT_TRUE(writeFileAtomically(latin1Name, fixture("two-pages.kbx")));
    // One stroke of five million points, 48 MB, in blocks of a thousand points.
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += " L " + std::to_string(100 + i % 500) + ".250000 " + std::to_string(100 + (i * 7) % 500)
            + ".500000";
    std::string document = fixture("two-pages.kbx");
    const std::string frame = "<kov_graphic class_id=\"pen_graphic\"><kov_frame class_id=\"string\">"
                              "{{0.000000, 0.000000}, {700.000000, 700.000000}}</kov_frame>"
                              "<kov_path class_id=\"path\">M 100.000000 100.000000";
    std::string stroke = frame;
    stroke.reserve(frame.size() + 5000 * block.size() + 64);
    for (int i = 0; i < 5000; ++i)
        stroke += block;
    stroke += "</kov_path></kov_graphic>";
    const size_t list = document.find("<kov_graphic-list");
    ASSERT_NE(list, std::string::npos);
    document.insert(document.find('>', list) + 1, stroke);
    ASSERT_TRUE(writeFileAtomically(root_ / "long stroke.kbx", document));

    struct Case {
        std::string argument;
        std::string message;
    };
    std::vector<Case> cases = {
        {(root_ / "missing.kbx").string(), "The file path is invalid."},
        {latin1Name, "The file path is invalid."},
        {(root_ / "long stroke.kbx").string(), "File format error!"},
    };
    // The superuser reads every file.
    if (::geteuid() != 0)
        cases.push_back({unreadable, "The file cannot be opened."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        std::filesystem::remove(root_ / "boxes");
        auto app = Start({c.argument});
        EXPECT_TRUE(waitForBox(root_ / "boxes", "boardapp\t" + c.message + "\n")) << app->ErrorOutput();
        EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Project 1")) << app->ErrorOutput();
        EXPECT_FALSE(app->WaitForExit(500)) << "the board stays up";
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10)) << "answers the signal";
    }
}

void BoardAppTest::UseVirtualScreen(const VirtualScreen& screen)
{
    ASSERT_FALSE(screen.Display().empty());
    Set("DISPLAY", screen.Display());
    Set("QT_QPA_PLATFORM", "xcb");
    Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" BOARDAPP_FIXTURES "/lsan-xcb.supp"));
    for (int i = 0; i < 200 && xdotool("getmouselocation").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(xdotool("getmouselocation").empty()) << "no answer from " << screen.Display();
}

bool canDriveAScreen()
{
    return std::system("command -v xdotool >/dev/null") == 0 && VirtualScreen::Available();
}

std::unique_ptr<VirtualScreen> BoardAppTest::OwnScreen(Tools tools)
{
    const bool import = tools == Tools::XdotoolAndImport;
    if (!canDriveAScreen() || (import && std::system("command -v import >/dev/null") != 0)) {
        [import] {
            GTEST_SKIP() << (import ? "needs Xvfb, xdotool and import" : "needs Xvfb and xdotool");
        }();
        return nullptr;
    }
    auto screen = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
    UseVirtualScreen(*screen);
    if (HasFatalFailure())
        return nullptr;
    return screen;
}

// Whether a window on the screen hangs from the given line, as a drop-down menu from the
// panel's lower edge (tooltips lie lower). Menus carry no name a search by name would find.
bool windowHangsFrom(int y)
{
    std::istringstream ids(xdotool("search --onlyvisible --name ''"));
    for (std::string id; std::getline(ids, id);)
        if (shellValue(xdotool("getwindowgeometry --shell " + id), "Y") == y)
            return true;
    return false;
}

// Clicks the panel's menu button at buttonX and waits for its drop-down to hang from the panel.
// Without a window manager a frame mapped after the panel can cover it, so the panel is raised
// first; a click the loaded board missed is made again.
bool openPanelMenu(int panelX, int panelY, int panelBottom, int buttonX)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        xdotool("search --onlyvisible --name '^boardapp$' windowraise");
        xdotool("mousemove " + std::to_string(panelX + buttonX + 25) + " " + std::to_string(panelY + 15)
            + " click 1");
        for (int i = 0; i < 100 && !windowHangsFrom(panelBottom); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (windowHangsFrom(panelBottom))
            return true;
    }
    return false;
}

TEST_F(BoardAppTest, TheFileMenusSaveWritesTheOpenedDocumentAgain)
{
    const auto screen = OwnScreen();
    if (!screen)
        return;
    const auto document = root_ / "Stunde 4.kbx";
    ASSERT_TRUE(writeFileAtomically(document, fixture("two-pages.kbx")));
    const auto before = fileStampOf(document);
    auto app = Start({document.string()});
    ASSERT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Stunde 4.kbx")) << app->ErrorOutput();

    const std::string panel
        = xdotool("search --sync --onlyvisible --name '^boardapp$' getwindowgeometry --shell");
    const int x = shellValue(panel, "X");
    const int y = shellValue(panel, "Y");
    ASSERT_GE(x, 0) << panel;
    // The File button, then Save: the fifth item (four items and a separator down) of its
    // menu, which drops down from the panel's lower edge.
    const int saveX = x + 60;
    const int saveY = y + shellValue(panel, "HEIGHT") + 4 * 26 + 1 + 13;
    for (int attempt = 0; attempt < 3 && fileStampOf(document) == before; ++attempt) {
        if (!openPanelMenu(x, y, y + shellValue(panel, "HEIGHT"), 17))
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        xdotool("mousemove " + std::to_string(saveX) + " " + std::to_string(saveY) + " click 1");
        for (int i = 0; i < 100 && fileStampOf(document) == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(fileStampOf(document), before) << "a new file took the old one's place";
    const std::string saved = fileText(document);
    size_t pages = 0;
    for (size_t at = saved.find("<kov_canvas "); at != std::string::npos;
         at = saved.find("<kov_canvas ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u) << "the same two pages";
    EXPECT_EQ(Boxes(), "<missing>");
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

// The session ends the program while a menu of the panel is open: the menu closes first and the
// exit is as clean as any other.
TEST_F(BoardAppTest, EndingWhileAMenuIsOpenIsClean)
{
    const auto screen = OwnScreen();
    if (!screen)
        return;
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    auto app = Start({});
    ASSERT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Project 1")) << app->ErrorOutput();
    const std::string panel
        = xdotool("search --sync --onlyvisible --name '^boardapp$' getwindowgeometry --shell");
    const int x = shellValue(panel, "X");
    ASSERT_GE(x, 0) << panel;
    const int y = shellValue(panel, "Y");
    const int bottom = y + shellValue(panel, "HEIGHT");
    // A click on File: the button's hover raising the panel must not close the menu again.
    ASSERT_TRUE(openPanelMenu(x, y, bottom, 17)) << "the File menu did not open";
    // It stays open until the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(windowHangsFrom(bottom)) << "the File menu closed by itself";
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

struct StartModeCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string note; // what the program says it would do; empty: what it does is built
    std::string box = {}; // or the message it shows
};

class StartModeTest : public BoardAppTest, public ::testing::WithParamInterface<StartModeCase> { };

TEST_P(StartModeTest, TheModeIsAppliedAfterStartUp)
{
    auto app = StartRunning(GetParam().arguments);
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
    if (!GetParam().box.empty()) {
        EXPECT_TRUE(waitForBox(root_ / "boxes", GetParam().box)) << app->ErrorOutput();
        return;
    }
    if (GetParam().note.empty()) {
        EXPECT_THAT(app->ErrorOutput(), Not(HasSubstr("is not built yet")));
        return;
    }
    EXPECT_THAT(app->ErrorOutput(), HasSubstr("boardapp: " + GetParam().note + " is not built yet\n"));
}

INSTANTIATE_TEST_SUITE_P(Modes, StartModeTest,
    ::testing::Values(StartModeCase{"Desktop", {"desktop"}, ""},
        StartModeCase{"RegionCapture", {"capture1"}, ""},
        StartModeCase{"Picture", {"capture3", "/tmp/shot 1.jpg"}, "", "The image doesn't exist!"},
        StartModeCase{"Record", {"record"}, ""},
        StartModeCase{"Video", {"record2", "/tmp/clip.avi"}, "", "Can not open the file!"},
        StartModeCase{"Camviewer", {"Camviewer"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The pages of a saved document, each as its text.
std::vector<std::string> savedPages(const std::string& document)
{
    std::vector<std::string> pages;
    for (size_t at = document.find("<kov_canvas "); at != std::string::npos;) {
        const size_t next = document.find("<kov_canvas ", at + 1);
        pages.push_back(document.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return pages;
}

TEST_F(BoardAppTest, TheScreenCaptureStartWordsPutTheScreenOnTheCurrentOrANewPage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<bool> pagesWithPicture;
    };
    const Case cases[] = {{{"capture2"}, {true}}, {{"capture2", "newpage"}, {false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        // The session's end writes the unsaved board to its backup copy.
        const std::filesystem::path saved = Documents() / "BackUpFile" / "Project 1.kbx";
        std::filesystem::remove(saved);
        auto app = StartRunning(c.arguments);
        EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
        const std::vector<std::string> pages = savedPages(fileText(saved));
        ASSERT_EQ(pages.size(), c.pagesWithPicture.size()) << app->ErrorOutput();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].find("class_id=\"image_graphic\"") != std::string::npos, c.pagesWithPicture[i])
                << i;
    }
}

struct LanguageCase {
    const char* name;
    DWORD type; // REG_NONE: no value
    uint64_t value;
    const char* systemLanguage;
    const char* stringFile;
};

class LanguageTest : public BoardAppTest, public ::testing::WithParamInterface<LanguageCase> { };

TEST_P(LanguageTest, LangPathNamesTheStringFileOfTheChosenLanguage)
{
    const LanguageCase& c = GetParam();
    Set("SUITE_LANGID", c.systemLanguage);
    if (c.type == REG_SZ) {
        const char16_t text[] = u"1031";
        SetGeneralValue(u"Language2", REG_SZ, text, sizeof text);
    } else if (c.type != REG_NONE) {
        SetGeneralValue(u"Language2", c.type, &c.value, c.type == REG_QWORD ? 8 : 4);
    }
    auto app = StartRunning();
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
    const auto image = std::filesystem::canonical(BOARDAPP_IMAGE_DIR);
    EXPECT_EQ(fileText(Documents() / "LangPath.ini"), (image / "Language" / c.stringFile).string());
}

INSTANTIATE_TEST_SUITE_P(Values, LanguageTest,
    ::testing::Values(LanguageCase{"Qword", REG_QWORD, 0x0407, "0x0411", "ZOdovedo_ger.ini"},
        LanguageCase{"Dword", REG_DWORD, 0x040C, "0x0411", "ZOdovedo_fre.ini"},
        LanguageCase{"StringIsIgnored", REG_SZ, 0, "0x0411", "ZOdovedo_jap.ini"},
        LanguageCase{"NoValue", REG_NONE, 0, "0x0C0A", "ZOdovedo_spa.ini"},
        LanguageCase{"NotSet", REG_QWORD, 0xFFFF, "0x0816", "ZOdovedo_por.ini"},
        LanguageCase{"SimplifiedChineseReadsEnglish", REG_DWORD, 0x0804, "0x0411", "ZOdovedo_en.ini"},
        LanguageCase{"UnknownIdReadsRowZero", REG_QWORD, 0x1234, "0x0411", "ZOdovedo_en.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardAppTest, AFirstStartLeavesItsSettingsFilesAndProfileValues)
{
    auto app = StartRunning();
    EXPECT_EQ(fileText(Documents() / "LangPath.ini"),
        (std::filesystem::canonical(BOARDAPP_IMAGE_DIR) / "Language" / "ZOdovedo_en.ini").string());
    EXPECT_FALSE(std::filesystem::exists(Documents() / "AskConfig.ini")) << "written at exit";
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
    EXPECT_EQ(fileText(Documents() / "AskConfig.ini"), fixture("AskConfig-first-start.ini"));
    AppProfile profile(u"本機 AppWizard 所產生的應用程式", u"boardapp");
    for (const char16_t* value : {u"Capture", u"TotalTime", u"IntervalTime", u"ShowHint"})
        EXPECT_EQ(profile.GetProfileInt(u"Settings", value, -1), 0u);
    for (const char* folder :
        {"QuorPen DataBase", "My Library/Camviewer", "My Library/Videos", "My Library/Pictures"})
        EXPECT_TRUE(std::filesystem::is_directory(Documents() / folder)) << folder;
}

// With every background thread at work: the receiver thread on the simulated receiver, the
// camera streaming, the panel timer and the frame pump running.
TEST_F(BoardAppTest, EndingWithTheCameraStreamingAndTheReceiverAttachedIsCleanAndWritesTheSettings)
{
    Set("SUITE_SIMULATED_CAMERA", "1");
    Set("SUITE_SIMULATED_RECEIVER", "1");
    auto app = StartRunning();
    // Long enough for the frame pump to start at the panel timer's third working tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Well above the exit's own waits, which a stuck thread would use up.
    constexpr int kExitBoundMs = 10000;
    EXPECT_EQ(app->Terminate(kExitBoundMs), 0) << app->ErrorOutput();
    EXPECT_THAT(app->ErrorOutput(), Not(HasSubstr("the exit goes on")));
    EXPECT_EQ(fileText(Documents() / "AskConfig.ini"), fixture("AskConfig-first-start.ini"));
    AppProfile profile(u"本機 AppWizard 所產生的應用程式", u"boardapp");
    for (const char16_t* value : {u"Capture", u"TotalTime", u"IntervalTime", u"ShowHint"})
        EXPECT_EQ(profile.GetProfileInt(u"Settings", value, -1), 0u);
}

struct FlagFileCase {
    const char* name;
    const char* before; // null: no file
    bool welcome;
    const char* after;
};

class FlagFileTest : public BoardAppTest, public ::testing::WithParamInterface<FlagFileCase> { };

TEST_P(FlagFileTest, TheFlagsReadAtStartAreWrittenBackAtExit)
{
    const FlagFileCase& c = GetParam();
    if (c.before) {
        ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture(c.before)));
    }
    // The pen bridge is told last, after the welcome page would show.
    CopyDataRecorder bridge(u"TrayFrame", u"DongleReceiver");
    auto app = StartRunning();
    EXPECT_TRUE(bridge.WaitForMessage(kTimeoutMs));
    EXPECT_EQ(FindWindowEndpoint(std::nullopt, u"Welcome to Quor+").has_value(), c.welcome);
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
    EXPECT_EQ(fileText(Documents() / "AskConfig.ini"), fixture(c.after));
}

INSTANTIATE_TEST_SUITE_P(Files, FlagFileTest,
    ::testing::Values(FlagFileCase{"Missing", nullptr, true, "AskConfig-first-start.ini"},
        FlagFileCase{"Empty", "AskConfig-empty.ini", false, "AskConfig-after-empty.ini"},
        FlagFileCase{"LowerCaseTrue", "AskConfig-lower-case-welcome.ini", false,
            "AskConfig-after-lower-case-welcome.ini"},
        FlagFileCase{"DamagedLines", "AskConfig-damaged.ini", false, "AskConfig-after-damaged.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardAppTest, ThePenBridgeIsToldTheMainFrameClass)
{
    CopyDataRecorder bridge(u"TrayFrame", u"DongleReceiver");
    auto app = StartRunning();
    const auto message = bridge.WaitForMessage(kTimeoutMs);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->lParam, 0);
    const std::string expected("QuorPlusMainFrmCls:QuorNoteMainFrame\0", 37);
    EXPECT_EQ(std::string(message->payload.begin(), message->payload.end()), expected);
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0);
}

// Another program asking which window is in front learns, from the X server alone, the class
// each window of the board registered on its endpoint and its title.
TEST_F(BoardAppTest, TheWindowInFrontNamesTheClassAndTitleTheBoardGaveIt)
{
    const auto screen = OwnScreen();
    if (!screen)
        return;
    auto app = StartRunning();
    const auto source = MakeXcbForegroundWindow(screen->Display());
    struct Case {
        const char* title;
        const char16_t* className;
    };
    for (const Case c : {Case{"boardapp", u"CMenuDialog"}, Case{"Project 1", u"QuorNoteMainFrame"}}) {
        const std::string id
            = xdotool(std::string("search --sync --onlyvisible --limit 1 --name '^") + c.title + "$'");
        ASSERT_FALSE(id.empty()) << c.title;
        ASSERT_TRUE(screen->SetActiveWindow(uint32_t(std::stoul(id))));
        const auto front = source->Current();
        ASSERT_TRUE(front) << c.title;
        EXPECT_EQ(front->className, c.className);
        EXPECT_EQ(front->title, std::u16string(c.title, c.title + std::strlen(c.title)));
    }
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

// The teacher pen's first button, set to start the whiteboard, pressed on the simulated
// receiver of the running board: the board says it runs already. (Reports before start-up has
// ended are dropped, so the press comes once the board runs, as a teacher's would.)
TEST_F(BoardAppTest, APenButtonPressedOnTheSimulatedReceiverReachesTheBoard)
{
    const auto settings = Documents() / "QuorPen DataBase";
    std::filesystem::create_directories(settings);
    ASSERT_TRUE(writeFileAtomically(settings / "CurrentSetting.ini", "[ButtonFunction]\r\nBtn0=1\r\n"));
    const std::filesystem::path fifo = root_ / "devices.fifo";
    Set("SUITE_SIMULATED_RECEIVER", "1");
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    auto app = StartRunning();
    ASSERT_TRUE(waitForWindow(u"CMenuDialog", u"boardapp")) << app->ErrorOutput();
    for (int i = 0; i < 200 && !std::filesystem::exists(fifo); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int plugs = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plugs, 0) << app->ErrorOutput();
    const std::string press = "receiver event 0x14 0 0x02\n";
    bool said = false;
    // Start-up may still be ending when the first press comes: the teacher presses again.
    for (int i = 0; i < 20 && !said; ++i) {
        ASSERT_EQ(::write(plugs, press.data(), press.size()), ssize_t(press.size()));
        said = waitForBoxWithin(root_ / "boxes", "Another copy of the whiteboard is still running.", 1000);
    }
    ::close(plugs);
    EXPECT_TRUE(said) << Boxes() << app->ErrorOutput();
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

// A binary picture (P6) as the screenshot tool writes it, one byte per channel.
struct Screenshot {
    int width = 0, height = 0;
    std::string rgb;
    bool Dark(int x, int y) const
    {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return at + 2 < rgb.size() && uint8_t(rgb[at]) < 80 && uint8_t(rgb[at + 1]) < 80
            && uint8_t(rgb[at + 2]) < 80;
    }
};

Screenshot readScreenshot(const std::filesystem::path& file)
{
    Screenshot shot;
    std::string bytes;
    if (readWholeFile(file, bytes, size_t(64) << 20) != FileRead::Read)
        return shot;
    std::smatch header;
    if (!std::regex_search(bytes, header, std::regex(R"(^P6\s+(\d+)\s+(\d+)\s+255\s)")))
        return shot;
    shot.width = std::stoi(header[1]);
    shot.height = std::stoi(header[2]);
    shot.rgb = bytes.substr(size_t(header.length(0)));
    return shot;
}

// The frame (x, y, width, height) of the first free-hand stroke of a saved document.
std::optional<std::array<float, 4>> firstStrokeFrame(const std::string& document)
{
    std::smatch frame;
    const std::regex stroke(
        R"(class_id="pen_graphic".*?<kov_frame[^>]*>\{\{([-\d.]+), ([-\d.]+)\}, \{([-\d.]+), ([-\d.]+)\}\})");
    if (!std::regex_search(document, frame, stroke))
        return std::nullopt;
    return std::array<float, 4>{
        std::stof(frame[1]), std::stof(frame[2]), std::stof(frame[3]), std::stof(frame[4])};
}

// Under a real X server: the mouse draws with the pen, the ink is on the screen where it was
// drawn, and the document saved at the end holds the stroke.
TEST_F(BoardAppTest, AStrokeDrawnWithTheMouseIsOnTheScreenAndInTheSavedDocument)
{
    const std::filesystem::path out = root_ / "draw";
    std::filesystem::create_directories(out);
    // The script ends the program as a session does: the drawing is in the backup copy.
    const std::filesystem::path saved = Documents() / "BackUpFile" / "Project 1.kbx";
    // A start that has shown its welcome page before: nothing covers the page.
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    // The X libraries keep a few allocations for the life of the process.
    ASSERT_TRUE(writeFileAtomically(
        out / "leaks.supp", "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libX11.so\n"));
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    Set("LSAN_OPTIONS", "suppressions=" + (out / "leaks.supp").string());
    const std::string command
        = BOARDAPP_FIXTURES "/draw-a-stroke.sh '" BOARDAPP_IMAGE_DIR "/boardapp' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << fileText(out / "stderr");
    EXPECT_EQ(fileText(out / "exit"), "0\n") << fileText(out / "stderr");

    // The line from (500, 350) to (800, 450) on the screen; nothing a little beside it.
    const Screenshot shot = readScreenshot(out / "screen.ppm");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 800);
    for (int x : {520, 650, 780})
        EXPECT_TRUE(shot.Dark(x, 350 + (x - 500) / 3)) << x;
    EXPECT_FALSE(shot.Dark(650, 430));
    EXPECT_FALSE(shot.Dark(650, 370));

    // The page lies centred on the screen: its (0, 0) is the screen's (128, 16).
    const auto frame = firstStrokeFrame(fileText(saved));
    ASSERT_TRUE(frame) << fileText(saved);
    EXPECT_NEAR((*frame)[0], 500 - 128, 3);
    EXPECT_NEAR((*frame)[1], 350 - 16, 3);
    EXPECT_NEAR((*frame)[2], 300, 3);
    EXPECT_NEAR((*frame)[3], 100, 3);
}

} // namespace

namespace {

// The rows of one screen column, top to bottom, as grey levels (the red channel).
std::vector<int> columnOf(const Screenshot& shot, int x, int top, int bottom)
{
    std::vector<int> levels;
    for (int y = top; y < bottom; ++y) {
        const size_t at = (size_t(y) * size_t(shot.width) + size_t(x)) * 3;
        levels.push_back(at < shot.rgb.size() ? uint8_t(shot.rgb[at]) : -1);
    }
    return levels;
}

// The first row of a column that is lit as the simulated camera's moving band, or -1.
int bandRow(const std::vector<int>& levels)
{
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] >= 200)
            return int(i);
    return -1;
}

// The simulated camera's picture, grey with a white band that moves down frame by frame, shown
// through Insert > Camviewer on the page in the running program: grey where the camera graphic
// lies, and the band elsewhere a moment later.
TEST_F(BoardAppTest, TheCamerasPictureShowsLiveInTheCameraGraphicOnThePage)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    Set("SUITE_SIMULATED_CAMERA", "1");
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    auto app = StartRunning();
    const std::string panel
        = xdotool("search --sync --onlyvisible --name '^boardapp$' getwindowgeometry --shell");
    const int x = shellValue(panel, "X");
    const int y = shellValue(panel, "Y");
    ASSERT_GE(x, 0) << panel;
    // Insert, then Camviewer: its fifth item, under the panel's lower edge.
    const int itemY = y + shellValue(panel, "HEIGHT") + 4 * 26 + 13;
    xdotool("mousemove " + std::to_string(x + 227) + " " + std::to_string(y + 15) + " click 1");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    xdotool("mousemove " + std::to_string(x + 252) + " " + std::to_string(itemY) + " click 1");

    // The graphic lies centred on the page, which lies centred on the screen; a column through
    // its middle, inside its frame.
    const int column = 640, top = 200, bottom = 600;
    const std::filesystem::path shotFile = root_ / "screen.ppm";
    auto shoot = [&] {
        const std::string command = "import -window root -depth 8 '" + shotFile.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return columnOf(readScreenshot(shotFile), column, top, bottom);
    };
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        first = shoot();
        if (bandRow(first) >= 0
            && std::count_if(first.begin(), first.end(), [](int v) { return v > 60 && v < 200; }) > 100)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(bandRow(first), 0) << "no camera picture on the page\n" << app->ErrorOutput();
    bool moved = false;
    for (int i = 0; i < 50 && !moved; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = bandRow(shoot());
        moved = now >= 0 && now != bandRow(first);
    }
    EXPECT_TRUE(moved) << "the camera picture stood still";
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

// The darkest grey level of a screen row between two columns.
int darkestIn(const Screenshot& shot, int y, int left, int right)
{
    int darkest = 255;
    for (int x = left; x < right; ++x) {
        const size_t at = (size_t(y) * size_t(shot.width) + size_t(x)) * 3;
        if (at < shot.rgb.size())
            darkest = std::min(darkest, int(uint8_t(shot.rgb[at])));
    }
    return darkest;
}

// With the camera live on the page, the Camviewer menu's Zoom, Freeze, Rotate and Capture are
// drawn in black (usable), Freeze holds the picture and Capture opens the snapshot panel.
TEST_F(BoardAppTest, WithTheCameraLiveTheCameraMenusItemsAreUsableAndAct)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    Set("SUITE_SIMULATED_CAMERA", "1");
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    auto app = StartRunning();
    const std::string panel
        = xdotool("search --sync --onlyvisible --name '^boardapp$' getwindowgeometry --shell");
    const int x = shellValue(panel, "X");
    const int y = shellValue(panel, "Y");
    ASSERT_GE(x, 0) << panel;
    const int bottom = y + shellValue(panel, "HEIGHT");
    auto click = [](int atX, int atY) {
        xdotool("mousemove " + std::to_string(atX) + " " + std::to_string(atY) + " click 1");
    };
    // Insert > Camviewer puts the camera picture on the page.
    click(x + 227, y + 15);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    click(x + 252, bottom + 4 * 26 + 13);

    const std::filesystem::path shotFile = root_ / "screen.ppm";
    auto shoot = [&] {
        const std::string command = "import -window root -depth 8 '" + shotFile.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return readScreenshot(shotFile);
    };
    // BOARDAPP_E2E_SHOTS names a folder that keeps the screens looked at, to be seen.
    auto keep = [&](const char* name) {
        if (const char* folder = std::getenv("BOARDAPP_E2E_SHOTS"); folder && *folder) {
            std::error_code error;
            std::filesystem::copy_file(shotFile, std::filesystem::path(folder) / name,
                std::filesystem::copy_options::overwrite_existing, error);
        }
    };
    const int column = 640, top = 200, lowest = 600;
    int band = -1;
    for (int i = 0; i < 100 && band < 0; ++i) {
        band = bandRow(columnOf(shoot(), column, top, lowest));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(band, 0) << "no camera picture on the page\n" << app->ErrorOutput();

    // The menu's rows under the button: Zoom In, Freeze and Rotate behind their separators,
    // then Camviewer Capture.
    const int menuX = x + 377;
    struct Row {
        const char* item;
        int y;
    };
    const Row rows[] = {
        {"Zoom In", bottom + 13},
        {"Zoom Out", bottom + 26 + 13},
        {"Freeze", bottom + 4 * 26 + 2 + 13},
        {"Rotate", bottom + 5 * 26 + 3 + 13},
        {"Camviewer Capture", bottom + 7 * 26 + 5 + 13},
    };
    click(menuX + 32, y + 15);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Screenshot menu = shoot();
    keep("camera-menu.ppm");
    for (const Row& row : rows)
        EXPECT_LT(darkestIn(menu, row.y, menuX + 4, menuX + 140), 100) << row.item << " is drawn grey";

    // Freeze: the moving band stands still.
    click(menuX + 40, rows[2].y);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int held = bandRow(columnOf(shoot(), column, top, lowest));
    bool still = true;
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        still = still && bandRow(columnOf(shoot(), column, top, lowest)) == held;
    }
    EXPECT_TRUE(still) << "Freeze did not hold the picture";

    // Capture opens the snapshot panel.
    click(menuX + 32, y + 15);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    click(menuX + 40, rows[4].y);
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        shown = !xdotool("search --onlyvisible --name '^CDoccamSnapshotPanel$'").empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << "the snapshot panel did not open";
    shoot();
    keep("snapshot-panel.ppm");
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

} // namespace

namespace {

// Menu items are drawn in black when enabled and in light grey when grayed: whether the row
// of a drop-down (its top, screen pixels) beside the menu's left edge shows black ink.
bool menuRowEnabled(const Screenshot& shot, int menuLeft, int rowTop)
{
    for (int y = rowTop + 5; y < rowTop + 21; ++y)
        for (int x = menuLeft + 15; x < menuLeft + 160; ++x)
            if (shot.Dark(x, y))
                return true;
    return false;
}

// The whiteboard on a screen of its own, driven through its menu panel at the top.
class PanelDriver {
public:
    explicit PanelDriver(const std::filesystem::path& shotFile)
        : shotFile_(shotFile)
    {
        const std::string panel
            = xdotool("search --sync --onlyvisible --name '^boardapp$' getwindowgeometry --shell");
        x_ = shellValue(panel, "X");
        y_ = shellValue(panel, "Y");
        bottom_ = y_ + shellValue(panel, "HEIGHT");
    }
    bool Found() const { return x_ >= 0; }
    int Left() const { return x_; }
    int Top() const { return y_; }
    int Bottom() const { return bottom_; }
    void Click(int x, int y)
    {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    // Clicks the menu button at panel x and waits for its drop-down, painted.
    bool OpenMenu(int buttonX)
    {
        if (!openPanelMenu(x_, y_, bottom_, buttonX))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return windowHangsFrom(bottom_);
    }
    // The menu of the button at panel x: whether the item whose top lies rowTop below the panel
    // is enabled.
    bool ItemEnabled(int buttonX, int rowTop)
    {
        const std::string command = "import -window root -depth 8 '" + shotFile_.string() + "'";
        if (std::system(command.c_str()) != 0)
            return false;
        return menuRowEnabled(readScreenshot(shotFile_), x_ + buttonX, bottom_ + rowTop);
    }
    void ClickItem(int buttonX, int rowTop) { Click(x_ + buttonX + 60, bottom_ + rowTop + 13); }

private:
    std::filesystem::path shotFile_;
    int x_ = -1, y_ = -1, bottom_ = -1;
};

// Edit menu rows (26 pixels an item, 1 a separator) and the panel's buttons.
constexpr int kEditButton = 71, kVoteButton = 327, kAddPageButton = 736;
constexpr int kCopyRow = 6 * 26 - 25, kPasteRow = 7 * 26 - 25, kSelectAllRow = 9 * 26 - 25;
constexpr int kVotePanelRow = 2 * 26 + 1;

size_t countOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A stroke copied, then a new page with nothing selected: the Edit menu offers Paste, which
// puts the stroke on the new page.
TEST_F(BoardAppTest, PasteIsOfferedAfterACopyWithNothingSelected)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    // The session's end writes the unsaved board to its backup copy.
    const std::filesystem::path saved = Documents() / "BackUpFile" / "Project 1.kbx";
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    auto app = StartRunning();
    PanelDriver panel(root_ / "screen.ppm");
    ASSERT_TRUE(panel.Found());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    xdotool("mousemove 500 350 mousedown 1");
    for (int x = 515; x <= 800; x += 15)
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(350 + (x - 500) / 3));
    xdotool("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_TRUE(panel.OpenMenu(kEditButton)) << app->ErrorOutput();
    EXPECT_FALSE(panel.ItemEnabled(kEditButton, kPasteRow)) << "nothing was copied yet";
    panel.ClickItem(kEditButton, kSelectAllRow);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(panel.OpenMenu(kEditButton));
    EXPECT_TRUE(panel.ItemEnabled(kEditButton, kCopyRow)) << "the stroke is selected";
    panel.ClickItem(kEditButton, kCopyRow);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A new page: nothing on it is selected.
    panel.Click(panel.Left() + kAddPageButton + 14, panel.Top() + 15);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    ASSERT_TRUE(panel.OpenMenu(kEditButton));
    EXPECT_FALSE(panel.ItemEnabled(kEditButton, kCopyRow)) << "nothing is selected";
    EXPECT_TRUE(panel.ItemEnabled(kEditButton, kPasteRow)) << "something was copied";
    panel.ClickItem(kEditButton, kPasteRow);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    const std::string document = fileText(saved);
    EXPECT_EQ(countOf(document, "<kov_canvas "), 2u) << document;
    EXPECT_EQ(countOf(document, "class_id=\"pen_graphic\""), 2u) << "the stroke and its pasted copy";
}

// File menu rows: Exit lies below ten items and five separators.
constexpr int kFileButton = 16;
constexpr int kExitRow = 10 * 26 + 5;

// The stroke draw-a-stroke.sh draws, from (500, 350) to (800, 450), on the page the screen shows.
void drawStroke()
{
    xdotool("mousemove 500 350 mousedown 1");
    for (int x = 515; x <= 800; x += 15)
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(350 + (x - 500) / 3));
    xdotool("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The window of the open save question: titled as the menu panel, but not at its place. Given
// the keyboard, since no window manager does.
std::string waitForQuestion(const PanelDriver& panel)
{
    for (int i = 0; i < 200; ++i) {
        std::istringstream ids(xdotool("search --onlyvisible --name '^boardapp$'"));
        for (std::string id; std::getline(ids, id);) {
            const std::string geometry = xdotool("getwindowgeometry --shell " + id);
            if (shellValue(geometry, "X") != panel.Left() || shellValue(geometry, "Y") != panel.Top()) {
                xdotool("windowfocus --sync " + id);
                return id;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

class LessonTest : public BoardAppTest {
protected:
    // The whiteboard on a screen of its own with the lesson drawn on its page; its questions
    // show on the screen, to be answered there, unless they are logged and answered from a file.
    enum class Questions { OnTheScreen, Logged };
    void StartAndDraw(const std::vector<std::string>& arguments, const std::u16string& title,
        Questions questions = Questions::OnTheScreen)
    {
        screen_ = OwnScreen();
        if (!screen_)
            return;
        if (questions == Questions::OnTheScreen)
            Set("SUITE_MESSAGE_BOX_LOG", "");
        std::filesystem::create_directories(Documents());
        ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
        app_ = Start(arguments);
        ASSERT_TRUE(waitForWindow(u"QuorNoteMainFrame", title)) << app_->ErrorOutput();
        panel_ = std::make_unique<PanelDriver>(root_ / "screen.ppm");
        ASSERT_TRUE(panel_->Found());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        drawStroke();
    }
    // File > Exit.
    void Exit()
    {
        // A click right after a question closed may only give the panel the pointer back.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt)
            opened = panel_->OpenMenu(kFileButton);
        EXPECT_TRUE(opened) << app_->ErrorOutput();
        panel_->ClickItem(kFileButton, kExitRow);
    }
    // File > Exit, up to its save question.
    std::string ExitAndWaitForTheQuestion()
    {
        Exit();
        const std::string question = waitForQuestion(*panel_);
        EXPECT_FALSE(question.empty()) << "no save question\n" << app_->ErrorOutput();
        return question;
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<BoardAppProcess> app_;
    std::unique_ptr<PanelDriver> panel_;
};

// The user quits with strokes unsaved: the save question comes, Cancel keeps the program and its
// lesson, and Save writes the strokes into the file before the program ends.
TEST_F(LessonTest, ExitAsksToSaveTheLessonCancelKeepsItRunningAndSaveWritesIt)
{
    const auto document = root_ / "lesson.kbx";
    ASSERT_TRUE(writeFileAtomically(document, fixture("two-pages.kbx")));
    StartAndDraw({document.string()}, u"lesson.kbx");
    if (IsSkipped() || HasFatalFailure())
        return;

    ASSERT_FALSE(ExitAndWaitForTheQuestion().empty());
    xdotool("key Escape");
    EXPECT_FALSE(app_->WaitForExit(2000)) << "Cancel keeps the program running\n" << app_->ErrorOutput();
    EXPECT_EQ(fileText(document), fixture("two-pages.kbx")) << "nothing saved yet";

    ASSERT_FALSE(ExitAndWaitForTheQuestion().empty());
    xdotool("key Return");
    EXPECT_EQ(app_->WaitForExit(kTimeoutMs), 0) << app_->ErrorOutput();
    const std::string saved = fileText(document);
    const std::string stroke = "class_id=\"pen_graphic\"";
    EXPECT_EQ(countOf(saved, stroke), countOf(fixture("two-pages.kbx"), stroke) + 1) << saved;
    EXPECT_EQ(countOf(saved, "<kov_canvas "), 2u) << "the two pages, the new stroke on the first";
}

// A run without a person: the save question takes its answers from the message-box answer
// file (Cancel keeps the program, Yes saves), and the new lesson's Save As dialog its path from
// the file-dialog answer file.
TEST_F(LessonTest, TheExitsQuestionAndSaveAsDialogTakeTheirAnswersFromFiles)
{
    ASSERT_TRUE(writeFileAtomically(root_ / "box-answers", "Cancel\nYes\n"));
    ASSERT_TRUE(writeFileAtomically(root_ / "dialog-answers", (root_ / "Stunde 5").string() + "\n"));
    Set("SUITE_MESSAGE_BOX_ANSWERS", root_ / "box-answers");
    Set("SUITE_FILE_DIALOG_ANSWERS", root_ / "dialog-answers");
    StartAndDraw({}, u"Project 1", Questions::Logged);
    if (IsSkipped() || HasFatalFailure())
        return;

    Exit();
    ASSERT_TRUE(waitForBox(root_ / "boxes", "\n")) << app_->ErrorOutput();
    EXPECT_FALSE(app_->WaitForExit(2000)) << "Cancel keeps the program running\n" << app_->ErrorOutput();
    Exit();
    EXPECT_EQ(app_->WaitForExit(kTimeoutMs), 0) << app_->ErrorOutput();
    const std::string boxes = Boxes();
    EXPECT_EQ(countOf(boxes, "\n"), 2u) << boxes;
    EXPECT_TRUE(firstStrokeFrame(fileText(root_ / "Stunde 5.kbx")))
        << "saved where the answer named" << boxes;
}

// A logout ends the program with the lesson unsaved: its backup copy holds the strokes and
// opens as a document.
TEST_F(LessonTest, ASignalWritesTheBackupCopyOfTheUnsavedLessonFirst)
{
    StartAndDraw({}, u"Project 1");
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << app_->ErrorOutput();
    const auto copy = Documents() / "BackUpFile" / "Project 1.kbx";
    const std::string backup = fileText(copy);
    ASSERT_TRUE(firstStrokeFrame(backup)) << backup << app_->ErrorOutput();

    auto opened = Start({copy.string()});
    EXPECT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"Project 1.kbx")) << opened->ErrorOutput();
    EXPECT_EQ(opened->Terminate(kTimeoutMs), 0) << opened->ErrorOutput();
}

// The session ends while the save question is open: the question goes, the lesson is in its
// backup copy and the program ends cleanly.
TEST_F(LessonTest, ASignalWhileAQuestionIsOpenEndsTheProgramCleanly)
{
    StartAndDraw({}, u"Project 1");
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_FALSE(ExitAndWaitForTheQuestion().empty());
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << app_->ErrorOutput();
    EXPECT_TRUE(firstStrokeFrame(fileText(Documents() / "BackUpFile" / "Project 1.kbx")));
}

// The simulated receiver plugged in, the board opens it: the Vote menu offers its Vote Panel,
// which stays grayed on a board without a receiver.
TEST_F(BoardAppTest, TheVoteMenuOffersItsPanelOnceTheReceiverIsOpen)
{
    if (!canDriveAScreen() || std::system("command -v import >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    for (const bool receiver : {true, false}) {
        SCOPED_TRACE(receiver ? "with the receiver" : "without a receiver");
        VirtualScreen screen(1280, 800, kTimeoutMs);
        UseVirtualScreen(screen);
        if (HasFatalFailure())
            return;
        Set("SUITE_SIMULATED_RECEIVER", receiver ? "1" : "0");
        auto app = StartRunning();
        PanelDriver panel(root_ / "screen.ppm");
        ASSERT_TRUE(panel.Found());
        // The receiver thread polls for it once a second.
        bool offered = false;
        for (int attempt = 0; attempt < 5 && !offered; ++attempt) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ASSERT_TRUE(panel.OpenMenu(kVoteButton)) << app->ErrorOutput();
            offered = panel.ItemEnabled(kVoteButton, kVotePanelRow);
            xdotool("key Escape");
            if (!receiver)
                break;
        }
        EXPECT_EQ(offered, receiver);
        EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    }
}

} // namespace

namespace {

// The OCR tool on a tool bar the teacher customised: the range marked around a picture of words
// on the page comes back as text in OCRExtractedText.txt, which the desktop's editor opens.
struct ScreenWindow {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

std::vector<ScreenWindow> visibleWindows()
{
    std::vector<ScreenWindow> windows;
    std::istringstream ids(xdotool("search --onlyvisible --name ''"));
    for (std::string id; std::getline(ids, id);) {
        const std::string shell = xdotool("getwindowgeometry --shell " + id);
        windows.push_back({id, shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
            shellValue(shell, "HEIGHT")});
    }
    return windows;
}

std::optional<ScreenWindow> windowSized(int width, int height)
{
    for (const ScreenWindow& window : visibleWindows())
        if (window.width == width && window.height == height)
            return window;
    return std::nullopt;
}

// The dark pixels' box within the rows and columns given, as (left, top, right, bottom).
std::optional<std::array<int, 4>> darkBox(const Screenshot& shot, int left, int top, int right, int bottom)
{
    std::optional<std::array<int, 4>> box;
    for (int y = top; y < bottom && y < shot.height; ++y)
        for (int x = left; x < right && x < shot.width; ++x)
            if (shot.Dark(x, y)) {
                if (!box)
                    box = std::array<int, 4>{x, y, x, y};
                (*box)[0] = std::min((*box)[0], x);
                (*box)[1] = std::min((*box)[1], y);
                (*box)[2] = std::max((*box)[2], x);
                (*box)[3] = std::max((*box)[3], y);
            }
    return box;
}

TEST_F(BoardAppTest, TheOcrToolReadsAMarkedRangeOfThePageIntoTheTextFileItOpens)
{
    auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    const std::filesystem::path out = root_ / "ocr";
    std::filesystem::create_directories(out / "bin");
    // The words, drawn here in a known font.
    const std::filesystem::path words = out / "words.jpg";
    ASSERT_EQ(
        std::system(("convert -size 640x150 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
                     "-pointsize 64 -fill black -gravity center -annotate +0+0 'Quick brown fox' '"
            + words.string() + "'")
                        .c_str()),
        0);
    // The desktop's opener, standing in: it notes what it was asked to open.
    const std::filesystem::path opener = out / "bin" / "xdg-open";
    ASSERT_TRUE(
        writeFileAtomically(opener, "#!/bin/sh\necho \"$1\" >> '" + (out / "opened").string() + "'\n"));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Set("PATH", (out / "bin").string() + ":" + std::getenv("PATH"));
    // The default tool bar with the OCR tool added at its end.
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", defaultToolBarWith("OCR", 12)));
    // A start that has shown its welcome page before: nothing covers the page.
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));

    auto app = StartRunning();
    const auto panel = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(panel);
    const std::string handed = "capture3 " + words.string() + std::string(1, '\0');
    ASSERT_TRUE(SendCopyData(
        *panel, 0, std::span(reinterpret_cast<const BYTE*>(handed.data()), handed.size()), kTimeoutMs));
    // The words in the picture, which lies at the page's corner, the screen's (128, 16): looked
    // for inside the picture, clear of the menu panel and the selection's handles.
    // Taken when two screenshots in a row agree, so that no panel or tooltip on its way counts.
    std::optional<std::array<int, 4>> box, previous;
    for (int i = 0; i < 300 && !(box && box == previous); ++i) {
        previous = box;
        ASSERT_EQ(
            std::system(("import -window root -depth 8 '" + (out / "page.ppm").string() + "'").c_str()), 0);
        box = darkBox(readScreenshot(out / "page.ppm"), 150, 50, 760, 165);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(box) << "the picture never showed\n" << app->ErrorOutput();
    ASSERT_GT((*box)[2] - (*box)[0], 300) << "the words are no line of their own";

    // The OCR button, the tool bar's eleventh, shows the panel in range selection.
    std::optional<ScreenWindow> bar;
    for (const ScreenWindow& window : visibleWindows())
        if (window.height >= 60 && window.height < 100 && window.width >= 500)
            bar = window;
    ASSERT_TRUE(bar) << "no tool bar";
    const auto clickToolBar = [&](int button) {
        xdotool("mousemove " + std::to_string(bar->x + 32 + 44 * button + 20) + " "
            + std::to_string(bar->y + 36) + " click 1");
    };
    clickToolBar(10);
    std::optional<ScreenWindow> ocrPanel;
    for (int i = 0; i < 300 && !ocrPanel; ++i) {
        ocrPanel = windowSized(62, 210);
        if (!ocrPanel)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ocrPanel) << "no OCR panel\n" << app->ErrorOutput();

    // A rectangle around the words, drawn with the mouse from below the picture (which is still
    // selected after its insertion: a press on it would move it) up to above the words' start.
    const int left = (*box)[0] - 20, top = (*box)[1] - 20, right = (*box)[2] + 20, bottom = 190;
    xdotool("mousemove " + std::to_string(right) + " " + std::to_string(bottom) + " mousedown 1");
    for (int step = 1; step <= 10; ++step)
        xdotool("mousemove " + std::to_string(right - (right - left) * step / 10) + " "
            + std::to_string(bottom - (bottom - top) * step / 10));
    xdotool("mouseup 1");
    // The red range selector on the screen, its left edge half-way down.
    const auto red = [](const Screenshot& shot, int x, int y) {
        const size_t at = (size_t(y) * size_t(shot.width) + size_t(x)) * 3;
        return at + 2 < shot.rgb.size() && uint8_t(shot.rgb[at]) > 180 && uint8_t(shot.rgb[at + 1]) < 80
            && uint8_t(shot.rgb[at + 2]) < 80;
    };
    bool marked = false;
    for (int i = 0; i < 300 && !marked; ++i) {
        ASSERT_EQ(
            std::system(("import -window root -depth 8 '" + (out / "range.ppm").string() + "'").c_str()), 0);
        const Screenshot shot = readScreenshot(out / "range.ppm");
        for (int x = left - 3; x <= left + 3 && !marked; ++x)
            marked = red(shot, x, (top + bottom) / 2);
        if (!marked)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(marked) << "no range selector drawn\n" << app->ErrorOutput();
    // Start OCR, the panel's first button.
    xdotool("mousemove " + std::to_string(ocrPanel->x + 21 + 18) + " " + std::to_string(ocrPanel->y + 26 + 20)
        + " click 1");

    const std::filesystem::path result = Documents() / "OCRExtractedText.txt";
    // The handler's line is whole once it ends: the file exists, empty, a moment before.
    const auto opened = [&] {
        const std::string text = fileText(out / "opened");
        return text != "<missing>" && !text.empty() && text.back() == '\n';
    };
    for (int i = 0; i < 1200 && !opened(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fileText(out / "opened"), "file://" + result.string() + "\n") << app->ErrorOutput();
    const QString text = QString::fromStdString(fileText(result)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Quick brown fox"))) << text.toStdString() << "\n"
                                                                  << app->ErrorOutput();
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

} // namespace

namespace {

// Voting from the Vote menu, as a teacher does it: three pens bound from the vote panel, Start
// with a class manager that is asked to save and answers, the count-down, the pens' answers
// played on the simulated receiver, and Stop from the Vote menu.
class VoteEndToEndTest : public BoardAppTest {
protected:
    // The receiver's commands so far, one "04 ..." line each.
    std::string Commands() const { return fileText(root_ / "receiver.log"); }
    bool WaitForCommand(const std::string& line, size_t count = 1) const
    {
        for (int i = 0; i < 600; ++i) {
            if (countOf(Commands(), line) >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    Screenshot Shoot(const char* name) const
    {
        const std::filesystem::path file = root_ / "vote.ppm";
        const std::string command = "import -window root -depth 8 '" + file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // BOARDAPP_E2E_SHOTS names a folder that keeps the screens looked at, to be seen.
        if (const char* folder = std::getenv("BOARDAPP_E2E_SHOTS"); folder && *folder) {
            std::error_code error;
            std::filesystem::copy_file(file, std::filesystem::path(folder) / name,
                std::filesystem::copy_options::overwrite_existing, error);
        }
        return readScreenshot(file);
    }
    // The geometry of the visible window whose title matches pattern, once it shows; empty
    // when it does not within timeoutMs.
    static std::string WaitForVisible(const std::string& pattern, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            const std::string shell
                = xdotool("search --onlyvisible --name '" + pattern + "' getwindowgeometry --shell");
            if (!shell.empty())
                return shell;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    static bool WaitUntilHidden(const std::string& pattern, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 100) {
            if (xdotool("search --onlyvisible --name '" + pattern + "'").empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The Vote menu's Vote Panel once the receiver is open: the first time in a run the class
    // chooser asks first; chooser (when given) runs with its geometry before its OK is clicked.
    std::string OpenVotePanel(PanelDriver& panel, const std::function<void(int x, int y)>& chooser = {})
    {
        std::string votePanel;
        bool chosen = false;
        for (int attempt = 0; attempt < 10 && votePanel.empty(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (!panel.OpenMenu(kVoteButton))
                return {};
            panel.ClickItem(kVoteButton, kVotePanelRow);
            if (!chosen) {
                const std::string dialog = WaitForVisible("^Choose Class Dialog$", 3000);
                if (dialog.empty())
                    continue;
                const int x = shellValue(dialog, "X"), y = shellValue(dialog, "Y");
                if (chooser)
                    chooser(x, y);
                panel.Click(x + 102, y + 95);
                chosen = true;
            }
            votePanel = WaitForVisible("^VotePanelDlg$", 5000);
        }
        return votePanel;
    }
};

TEST_F(VoteEndToEndTest, AVoteStartedFromTheVoteMenuAsksThePensAndStopsThemAgain)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    const std::filesystem::path fifo = root_ / "devices.fifo";
    Set("SUITE_SIMULATED_RECEIVER", "1");
    Set("SUITE_SIMULATED_RECEIVER_MODEL", "1");
    Set("SUITE_SIMULATED_RECEIVER_LOG", root_ / "receiver.log");
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    CopyDataRecorder manager(u"", u"Management System");
    CopyDataRecorder classReport(manager, u"ClassReportDlg");
    CopyDataRecorder studentReport(manager, u"StudentReportDlg");
    auto app = StartRunning();
    PanelDriver panel(root_ / "screen.ppm");
    ASSERT_TRUE(panel.Found());

    // The Vote menu's Vote Panel, once the receiver is open, after the class chooser.
    const std::string votePanel = OpenVotePanel(panel);
    ASSERT_FALSE(votePanel.empty()) << app->ErrorOutput();
    const int x = shellValue(votePanel, "X"), y = shellValue(votePanel, "Y");
    EXPECT_EQ(shellValue(votePanel, "WIDTH"), 215);

    // Bind three times: each binding asks for the next free number and the poll 3 s later
    // reads the table with the new pen.
    for (int pen = 1; pen <= 3; ++pen) {
        const size_t reads = countOf(Commands(), "04 06");
        panel.Click(x + 18 + 28, y + 505 + 12);
        ASSERT_TRUE(WaitForCommand("04 03 0" + std::to_string(pen))) << Commands() << app->ErrorOutput();
        ASSERT_TRUE(WaitForCommand("04 06", reads + 1)) << Commands();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Shoot("vote-panel.ppm");

    // Start: the class manager is asked to save its database first (the box is answered OK)
    // and the vote waits for its answer.
    panel.Click(x + 149 + 28, y + 476 + 12);
    const std::optional<IpcMessage> asked = manager.WaitForMessage(kTimeoutMs);
    ASSERT_TRUE(asked) << app->ErrorOutput();
    EXPECT_EQ(asked->lParam, 444);
    EXPECT_TRUE(CopyDataFlag(*asked));
    EXPECT_THAT(Boxes(), HasSubstr("Do you want to save current database in Class Management?"));
    EXPECT_EQ(countOf(Commands(), "04 21 01"), 0u) << "the pens wait for the class manager";
    const auto votePanelWindow = FindWindowEndpoint(std::nullopt, u"VotePanelDlg");
    ASSERT_TRUE(votePanelWindow);
    // The answer's handler runs the count-down before it returns: it is sent from a thread of
    // its own while the test watches the screen.
    std::thread answer([window = *votePanelWindow] { SendCopyDataFlag(window, 111, false, 0, kTimeoutMs); });
    // Group 1 (pens 1 to 3, mask 7) is told single-answer voting with six choices.
    ASSERT_TRUE(WaitForCommand("04 21 01 01 07 06")) << Commands();

    // The count-down covers the screen with its seconds in the middle.
    bool digit = false;
    for (int i = 0; i < 20 && !digit; ++i) {
        const Screenshot shot = Shoot("vote-countdown.ppm");
        const int left = (shot.width - 197) / 2, top = (shot.height - 55) / 2;
        for (int py = top; py < top + 60 && !digit; ++py)
            for (int px = left + 140; px < left + 200 && !digit; ++px)
                digit = shot.Dark(px, py);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(digit) << "no count-down digit on the screen";
    answer.join();
    // Five seconds later the receiver starts the vote.
    ASSERT_TRUE(WaitForCommand("04 21 06 00")) << Commands();
    EXPECT_FALSE(xdotool("search --onlyvisible --name '^VotePanelDlg$'").size() > 1);

    // The status panel shows instead of the vote panel.
    const std::string status
        = xdotool("search --sync --onlyvisible --name '^CVoteStatusPanel$' getwindowgeometry --shell");
    ASSERT_FALSE(status.empty()) << app->ErrorOutput();
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^VotePanelDlg$'").empty());

    // The pens answer (choice 3, 2 and 4).
    const int plugs = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plugs, 0);
    for (const char* line : {"event 0x11 1 6 8", "event 0x11 2 6 4", "event 0x11 3 6 16"}) {
        const std::string text = std::string("receiver ") + line + "\n";
        ASSERT_EQ(::write(plugs, text.data(), text.size()), ssize_t(text.size()));
    }
    ::close(plugs);
    // Every cell of the grid turns blue: three answers of three.
    const int sx = shellValue(status, "X"), sy = shellValue(status, "Y");
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Screenshot shot = Shoot("vote-status.ppm");
        answered = true;
        for (int cell = 0; cell < 3; ++cell) {
            const size_t at
                = (size_t(sy + 80 + 3) * size_t(shot.width) + size_t(sx + 20 + cell * 35 + 3)) * 3;
            answered = answered && at + 2 < shot.rgb.size()
                && uint8_t(shot.rgb[at + 2]) > uint8_t(shot.rgb[at]) + 40;
        }
    }
    EXPECT_TRUE(answered) << "the pens' answers did not reach the status panel";

    // Expanded, the panel lists the pens with the first three to answer marked.
    panel.Click(sx + 216 + 8, sy + 111 + 30);
    std::string expanded;
    for (int i = 0; i < 40 && shellValue(expanded, "WIDTH") != 432; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        expanded = xdotool("search --onlyvisible --name '^CVoteStatusPanel$' getwindowgeometry --shell");
    }
    EXPECT_EQ(shellValue(expanded, "WIDTH"), 432) << expanded;
    {
        const Screenshot shot = Shoot("vote-status-expanded.ppm");
        // The first row's rank mark (gold) stands in the list's first column.
        bool gold = false;
        for (int py = sy + 19 + 20; py < sy + 19 + 44 && !gold; ++py)
            for (int px = sx + 232; px < sx + 232 + 25 && !gold; ++px) {
                const size_t at = (size_t(py) * size_t(shot.width) + size_t(px)) * 3;
                gold = at + 2 < shot.rgb.size() && uint8_t(shot.rgb[at]) > 180
                    && uint8_t(shot.rgb[at + 1]) > 120 && uint8_t(shot.rgb[at + 2]) < 80;
            }
        EXPECT_TRUE(gold) << "no rank mark in the answer list";
    }

    // Stop, from the Vote menu: the pens are told to stop, group by group; the page's picture
    // and the question row are kept.
    ASSERT_TRUE(panel.OpenMenu(kVoteButton));
    panel.ClickItem(kVoteButton, kVotePanelRow + 2 * 26);
    ASSERT_TRUE(WaitForCommand("04 21 03 01 07 06")) << Commands() << app->ErrorOutput();
    // The result panel shows the stopped vote.
    const std::string result
        = xdotool("search --sync --onlyvisible --name '^CVoteResultPanel$' getwindowgeometry --shell");
    ASSERT_FALSE(result.empty()) << app->ErrorOutput();
    EXPECT_EQ(shellValue(result, "WIDTH"), 384);
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    for (const auto& entry :
        std::filesystem::directory_iterator(Documents() / "Management" / "VoteQuizImage", error))
        pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(std::regex_match(pictures[0].filename().string(), std::regex(R"(\d{14}\.jpg)")));
    EXPECT_EQ(fileText(pictures[0]).substr(0, 2), "\xFF\xD8") << "a JPEG file";
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^CVoteStatusPanel$'").empty());
    // One question row, named by the picture's stamp.
    CDbSQLite db;
    ASSERT_TRUE(
        db.Open(QString::fromStdString((Documents() / "Management" / "QuorDevicemanager.db").string())));
    auto rows = db.Prepare(u"SELECT Date, Thumbnail FROM QuizInfo");
    ASSERT_TRUE(rows && rows->Step());
    EXPECT_EQ(rows->ValueString(0).toStdString() + ".jpg", pictures[0].filename().string());
    EXPECT_EQ(rows->ValueString(1).toStdString(), pictures[0].string());
    const std::string stamp = rows->ValueString(0).toStdString();
    EXPECT_FALSE(rows->Step());

    // Save & Close: one answer row per pen under the stop's stamp, and the class manager's
    // report windows are asked to reload.
    const int rx = shellValue(result, "X"), ry = shellValue(result, "Y");
    Shoot("vote-result.ppm");
    // The pie view: the slices of the answers in their colours (red for the first choice).
    panel.Click(rx + 2 + 55, ry + 19 + 21);
    bool slices = false;
    for (int i = 0; i < 20 && !slices; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Screenshot shot = Shoot("vote-result-pie.ppm");
        for (int py = ry + 60; py < ry + 250 && !slices; ++py)
            for (int px = rx + 120; px < rx + 380 && !slices; ++px) {
                const size_t at = (size_t(py) * size_t(shot.width) + size_t(px)) * 3;
                slices = at + 2 < shot.rgb.size() && uint8_t(shot.rgb[at + 1]) > 180
                    && uint8_t(shot.rgb[at]) < 80 && uint8_t(shot.rgb[at + 2]) < 80;
            }
    }
    EXPECT_TRUE(slices) << "no slice of the pie";
    // The bar view: a blue bar for the third choice, which pen 1 gave.
    panel.Click(rx + 2 + 55, ry + 63 + 21);
    bool bars = false;
    for (int i = 0; i < 20 && !bars; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Screenshot shot = Shoot("vote-result-bars.ppm");
        for (int py = ry + 60; py < ry + 250 && !bars; ++py)
            for (int px = rx + 120; px < rx + 380 && !bars; ++px) {
                const size_t at = (size_t(py) * size_t(shot.width) + size_t(px)) * 3;
                bars = at + 2 < shot.rgb.size() && uint8_t(shot.rgb[at + 2]) > 200
                    && uint8_t(shot.rgb[at]) < 80 && uint8_t(shot.rgb[at + 1]) < 80;
            }
    }
    EXPECT_TRUE(bars) << "no bar of the third choice";
    panel.Click(rx + 302 + 37, ry + 306 + 13);
    for (CopyDataRecorder* report : {&classReport, &studentReport}) {
        const std::optional<IpcMessage> reload = report->WaitForMessage(kTimeoutMs);
        ASSERT_TRUE(reload) << app->ErrorOutput();
        EXPECT_EQ(reload->lParam, 888);
    }
    auto answers = db.Prepare(u"SELECT Date, ClassID, PenID, Answer FROM AnswerInfo ORDER BY PenID");
    ASSERT_TRUE(answers);
    std::vector<std::string> saved;
    while (answers->Step())
        saved.push_back(answers->ValueString(0).toStdString() + " " + answers->ValueString(1).toStdString()
            + " " + answers->ValueString(2).toStdString() + " "
            + (answers->ValueString(3).isEmpty() ? "-" : "answered"));
    EXPECT_THAT(saved,
        ::testing::ElementsAre(stamp + " -1 1 answered", stamp + " -1 2 answered", stamp + " -1 3 answered"));
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^CVoteResultPanel$'").empty());

    // Votes ended with the status panel's close button and by another tool keep nothing: no
    // picture, no question row, and the vote panel comes back.
    const auto startAgain = [&](size_t votes) {
        panel.Click(x + 149 + 28, y + 476 + 12);
        std::thread answer([] {
            for (int i = 0; i < 100; ++i) {
                if (const auto window = FindWindowEndpoint(std::nullopt, u"VotePanelDlg"))
                    if (SendCopyDataFlag(*window, 111, false, 0, kTimeoutMs))
                        return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        const bool started = WaitForCommand("04 21 06 00", votes);
        answer.join();
        return started
            ? xdotool("search --sync --onlyvisible --name '^CVoteStatusPanel$' getwindowgeometry --shell")
            : std::string();
    };
    const auto keptNothing = [&](const char* how) {
        EXPECT_FALSE(xdotool("search --sync --onlyvisible --name '^VotePanelDlg$'").empty())
            << "the vote panel comes back after an end by " << how;
        size_t files = 0;
        for (const auto& entry :
            std::filesystem::directory_iterator(Documents() / "Management" / "VoteQuizImage", error))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 1u) << "no picture of a vote ended by " << how;
        auto quizzes = db.Prepare(u"SELECT COUNT(*) FROM QuizInfo");
        ASSERT_TRUE(quizzes && quizzes->Step());
        EXPECT_EQ(quizzes->ValueInt(0), 1) << "no question row of a vote ended by " << how;
    };
    ASSERT_TRUE(panel.OpenMenu(kVoteButton));
    panel.ClickItem(kVoteButton, kVotePanelRow);
    ASSERT_FALSE(xdotool("search --sync --onlyvisible --name '^VotePanelDlg$'").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shoot("vote-panel-again.ppm");
    const std::string second = startAgain(2);
    ASSERT_FALSE(second.empty()) << Commands();
    // The panel is still expanded: its close button stands at the right.
    EXPECT_EQ(shellValue(second, "WIDTH"), 432);
    size_t stops = countOf(Commands(), "04 21 03 01 07 06");
    panel.Click(shellValue(second, "X") + 412 + 8, shellValue(second, "Y") + 8);
    ASSERT_TRUE(WaitForCommand("04 21 03 01 07 06", stops + 1)) << Commands() << app->ErrorOutput();
    keptNothing("the close button");

    std::optional<ScreenWindow> bar;
    for (const ScreenWindow& window : visibleWindows())
        if (window.height >= 60 && window.height < 100 && window.width >= 400)
            bar = window;
    ASSERT_TRUE(bar) << "no tool bar";
    ASSERT_FALSE(startAgain(3).empty()) << Commands();
    stops = countOf(Commands(), "04 21 03 01 07 06");
    // The tool bar's first tool, the pen. Without a window manager nothing keeps the tool bar
    // above the frame that voting mode raised: it is raised by hand.
    xdotool("windowraise " + bar->id);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shoot("vote-tool-change.ppm");
    panel.Click(bar->x + 32 + 20, bar->y + 36);
    ASSERT_TRUE(WaitForCommand("04 21 03 01 07 06", stops + 1)) << Commands() << app->ErrorOutput();
    keptNothing("a tool change");

    // The receiver pulled out during a vote ends it too.
    ASSERT_FALSE(startAgain(4).empty()) << Commands();
    const int unplug = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(unplug, 0);
    const std::string line = "receiver unplug\n";
    ASSERT_EQ(::write(unplug, line.data(), line.size()), ssize_t(line.size()));
    ::close(unplug);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = xdotool("search --onlyvisible --name '^CVoteStatusPanel$'").empty();
    }
    EXPECT_TRUE(ended) << "the status panel stays without a receiver\n" << app->ErrorOutput();
    keptNothing("the receiver going");

    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

// The Vote menu's Edit Vote Page: a question with three choices typed in the editor and applied
// with Ok lands on the page as question and choice graphics, which the saved board keeps; the
// board reopened gives the editor the question back, and Add puts it on a new page.
TEST_F(VoteEndToEndTest, AQuestionTypedInTheEditorLandsOnThePageAndSurvivesReopening)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    const std::string question = "Capital of France";
    // Edit Vote Page, first in the Vote menu; the geometry of the editor once it shows.
    const auto openEditor = [](PanelDriver& panel) {
        std::string editor;
        for (int attempt = 0; attempt < 5 && editor.empty(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (!panel.OpenMenu(kVoteButton))
                return editor;
            panel.ClickItem(kVoteButton, 0);
            editor = WaitForVisible("^Vote Edit Panel$", 3000);
        }
        return editor;
    };
    {
        auto app = StartRunning();
        PanelDriver panel(root_ / "screen.ppm");
        ASSERT_TRUE(panel.Found());
        const std::string editor = openEditor(panel);
        ASSERT_FALSE(editor.empty()) << app->ErrorOutput();
        const int x = shellValue(editor, "X"), y = shellValue(editor, "Y");
        EXPECT_EQ(shellValue(editor, "WIDTH"), 432) << "it opens expanded";
        xdotool("search --onlyvisible --name '^Vote Edit Panel$' windowfocus --sync");
        // The question, in place of the page's "Question".
        panel.Click(x + 18 + 97, y + 41 + 34);
        xdotool("key ctrl+a BackSpace");
        xdotool("type --delay 20 '" + question + "'");
        // Three of the six choices go: the first row selected and removed, three times.
        for (int removed = 0; removed < 3; ++removed) {
            panel.Click(x + 18 + 20 + 12, y + 131 + 20 + 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            panel.Click(x + 23 + 7, y + 382 + 7);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The second choice ticked as the correct one.
        panel.Click(x + 18 + 10, y + 131 + 20 + 20 + 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Shoot("vote-edit.ppm");
        // Ok, at the bottom right of the expanded editor.
        panel.Click(x + 365 + 32, y + 405 + 12);
        EXPECT_TRUE(WaitUntilHidden("^Vote Edit Panel$", 5000)) << app->ErrorOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    }
    // The session's end wrote the board to its backup copy.
    const std::filesystem::path saved = Documents() / "BackUpFile" / "Project 1.kbx";
    const std::string document = fileText(saved);
    EXPECT_EQ(countOf(document, "class_id=\"voting_question_graphic\""), 1u) << document;
    EXPECT_EQ(countOf(document, "class_id=\"voting_choice_graphic\""), 3u);
    EXPECT_NE(document.find(question), std::string::npos) << "the question's text";
    EXPECT_EQ(countOf(document, "2.Answer"), 1u) << "the choices carry their labels";

    // Reopened: the editor reads the question back from the page, and Add puts it on a new page.
    const std::filesystem::path reopened = root_ / "question.kbx";
    ASSERT_TRUE(writeFileAtomically(reopened, document));
    std::filesystem::remove(saved);
    {
        auto app = Start({reopened.string()});
        ASSERT_TRUE(waitForWindow(u"QuorNoteMainFrame", u"question.kbx")) << app->ErrorOutput();
        PanelDriver panel(root_ / "screen.ppm");
        ASSERT_TRUE(panel.Found());
        const std::string editor = openEditor(panel);
        ASSERT_FALSE(editor.empty()) << app->ErrorOutput();
        const int x = shellValue(editor, "X"), y = shellValue(editor, "Y");
        // The first click on a window just shown may only give it the pointer.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        panel.Click(x + 11 + 32, y + 405 + 12); // Add
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Shoot("vote-edit-added.ppm");
        panel.Click(x + 295 + 32, y + 405 + 12); // Cancel
        EXPECT_TRUE(WaitUntilHidden("^Vote Edit Panel$", 5000)) << app->ErrorOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    }
    const std::string twice = fileText(Documents() / "BackUpFile" / "question.kbx.kbx");
    std::string backups;
    for (const auto& entry : std::filesystem::directory_iterator(Documents() / "BackUpFile"))
        backups += entry.path().filename().string() + "\n";
    EXPECT_EQ(countOf(twice, "<kov_canvas "), 2u) << backups;
    EXPECT_EQ(countOf(twice, "class_id=\"voting_question_graphic\""), 2u);
    EXPECT_EQ(countOf(twice, "class_id=\"voting_choice_graphic\""), 6u);
    EXPECT_EQ(countOf(twice, question), 2u) << "the reopened page's question on the new page";
    EXPECT_EQ(countOf(twice, "2.Answer"), 2u) << "no label twice";
}

// The voting button the teacher put on the tool bar, pressed without a receiver: the warning
// says to connect the cradle; No brings it back at the next press, Yes with "Do not show this
// message again." ticked ends it, and the board keeps that choice.
TEST_F(VoteEndToEndTest, TheVotingButtonWithoutAReceiverWarnsUntilTheTeacherSaysNotAgain)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(
        Documents() / "AskConfig.ini", "AskCradleFlag:TRUE\r\nShowWelcomeFlag:FALSE\r\n"));
    // The teacher's tool bar (CurConfig.ini, as the customiser writes it): the voting button
    // fourth.
    std::string bar;
    int position = 0;
    for (const auto& [index, name] : {std::pair{0, "Freehand"}, {1, "Line"}, {2, "Eraser"}, {10, "GRS"}}) {
        const std::string stem = std::string("Tool-") + name;
        bar += "[Button" + std::to_string(position++) + "]\r\n" + stem + "-Normal.png\r\n" + stem
            + "-Select.png\r\n" + name + "\r\n" + std::to_string(index) + "\r\n";
    }
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", bar));
    Set("SUITE_SIMULATED_RECEIVER", "0");
    auto app = StartRunning();
    PanelDriver panel(root_ / "screen.ppm");
    ASSERT_TRUE(panel.Found());
    // The tool bar: the window 60 to 100 pixels high.
    std::string toolBar;
    for (int i = 0; i < 100 && toolBar.empty(); ++i) {
        std::istringstream ids(xdotool("search --onlyvisible --name ''"));
        for (std::string id; std::getline(ids, id) && toolBar.empty();) {
            const std::string shell = xdotool("getwindowgeometry --shell " + id);
            if (shellValue(shell, "HEIGHT") >= 60 && shellValue(shell, "HEIGHT") < 100)
                toolBar = shell;
        }
        if (toolBar.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(toolBar.empty()) << app->ErrorOutput();
    const int votingX = shellValue(toolBar, "X") + 32 + 44 * 3 + 20, votingY = shellValue(toolBar, "Y") + 36;

    for (const bool notAgain : {false, true}) {
        panel.Click(votingX, votingY);
        const std::string warning = WaitForVisible("^Warning$", 10000);
        ASSERT_FALSE(warning.empty()) << app->ErrorOutput();
        EXPECT_EQ(shellValue(warning, "WIDTH"), 440);
        const int x = shellValue(warning, "X"), y = shellValue(warning, "Y");
        Shoot(notAgain ? "voting-warning-again.ppm" : "voting-warning.ppm");
        if (notAgain)
            panel.Click(x + 28, y + 148);
        panel.Click(x + (notAgain ? 280 : 376), y + 183); // Yes or No
        EXPECT_TRUE(WaitUntilHidden("^Warning$", 10000));
    }
    // The button is off now: no warning comes.
    panel.Click(votingX, votingY);
    EXPECT_TRUE(WaitForVisible("^Warning$", 1500).empty());
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^VotePanelDlg$'").empty());
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    EXPECT_THAT(fileText(Documents() / "AskConfig.ini"), HasSubstr("AskCradleFlag:FALSE"));
}

// The Setting menu's DataBase row: below four items and a separator.
constexpr int kSettingButton = 522, kDataBaseRow = 4 * 26 + 1;

// The bands of rows of a screen rectangle with dark pixels in them: the lines of dark text of
// a list (a highlighted entry's light text not among them). A line's descenders may stand a
// row or two apart from it.
int darkBands(const Screenshot& shot, int left, int top, int width, int height)
{
    int bands = 0;
    int lightRows = 3;
    for (int y = top; y < top + height; ++y) {
        bool dark = false;
        for (int x = left; x < left + width && !dark; ++x)
            dark = shot.Dark(x, y);
        bands += dark && lightRows >= 3;
        lightRows = dark ? 0 : lightRows + 1;
    }
    return bands;
}

// The teacher switches the class database from the Setting menu while the class manager runs:
// it is asked to save first, its answer reopens the database, CurDBPath.ini names the new file
// and the class chooser of the first vote lists the new database's classes.
TEST_F(VoteEndToEndTest, TheDatabaseDialogSwitchesTheClassDatabaseOnceTheClassManagerSaved)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    std::filesystem::create_directories(Documents() / "Management");
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    const std::filesystem::path second = Documents() / "Management" / "second.db";
    {
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(factory->CreateDatabase(QString::fromStdString(second.string())));
        auto folders = factory->CreateClassFolderDAO();
        ASSERT_TRUE(folders->CreateTable() && factory->CreateClassInfoDAO()->CreateTable()
            && factory->CreateStudentDAO()->CreateTable());
        int id = 1;
        for (const char* name : {"Biology", "Chemistry", "Physics"}) {
            ClassFolderRecord record;
            record.SetClassID(id++);
            record.SetClassName(QString::fromLatin1(name));
            ASSERT_TRUE(folders->Insert(record));
        }
        factory->Close();
    }
    ASSERT_TRUE(writeFileAtomically(root_ / "dialog-answers", second.string() + "\n"));
    ASSERT_TRUE(writeFileAtomically(root_ / "box-answers", "OK\n"));
    Set("SUITE_FILE_DIALOG_ANSWERS", root_ / "dialog-answers");
    Set("SUITE_MESSAGE_BOX_ANSWERS", root_ / "box-answers");
    Set("SUITE_SIMULATED_RECEIVER", "1");
    // The class manager: its main window and the child that takes the database notice.
    std::mutex mutex;
    std::vector<IpcMessage> notices;
    WindowEndpoint manager(
        u"CClassmanagerDlg", u"Management System", 4096, [](const IpcMessage&) { return LRESULT(1); },
        [](IpcMessage) {});
    WindowEndpoint classManagement(
        manager, u"CClassManagement", u"ClassManagement", 4096,
        [&](const IpcMessage& message) {
            std::lock_guard lock(mutex);
            notices.push_back(message);
            return LRESULT(1);
        },
        [](IpcMessage) {});
    auto app = StartRunning();
    PanelDriver panel(root_ / "screen.ppm");
    ASSERT_TRUE(panel.Found());

    ASSERT_TRUE(panel.OpenMenu(kSettingButton)) << app->ErrorOutput();
    panel.ClickItem(kSettingButton, kDataBaseRow);
    const std::string dialog = WaitForVisible("^DataBase$", 10000);
    ASSERT_FALSE(dialog.empty()) << app->ErrorOutput();
    const int x = shellValue(dialog, "X"), y = shellValue(dialog, "Y");
    panel.Click(x + 540, y + 29); // Browse: answered with the second database
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shoot("database-dialog.ppm");
    panel.Click(x + 444, y + 75); // OK
    std::optional<IpcMessage> notice;
    for (int i = 0; i < 200 && !notice; ++i) {
        {
            std::lock_guard lock(mutex);
            if (!notices.empty())
                notice = notices.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(notice) << app->ErrorOutput();
    EXPECT_EQ(notice->lParam, 777);
    EXPECT_TRUE(CopyDataFlag(*notice)) << "save your database first";
    EXPECT_THAT(Boxes(), HasSubstr("Do you want to save current database in Class Management?"));
    EXPECT_EQ(fileText(Documents() / "CurDBPath.ini"), second.string());
    EXPECT_FALSE(xdotool("search --onlyvisible --name '^DataBase$'").empty()) << "it waits for the answer";

    // The class manager saved: its answer goes to the menu panel, which reopens and closes.
    const auto menu = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(SendCopyDataFlag(*menu, 222, false, 0, kTimeoutMs));
    EXPECT_TRUE(WaitUntilHidden("^DataBase$", 10000));
    EXPECT_EQ(fileText(Documents() / "CurDBPath.ini"), second.string());

    // The first vote's class chooser, while the class manager adds a class and says so (1000):
    // "No Selection" (highlighted) above the four classes.
    int classes = -1;
    const std::string votePanel = OpenVotePanel(panel, [&](int cx, int cy) {
        Shoot("class-chooser.ppm");
        {
            auto factory = DataAccess::NewFactoryDLLClassSQLite();
            ASSERT_TRUE(
                factory->Open(QString::fromStdString(second.string()), QStringLiteral("E2EClassManager")));
            ClassFolderRecord record;
            record.SetClassID(4);
            record.SetClassName(QStringLiteral("Zoology"));
            ASSERT_TRUE(factory->CreateClassFolderDAO()->Insert(record));
            factory->Close();
        }
        EXPECT_TRUE(SendCopyData(*menu, 1000, {}, kTimeoutMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        panel.Click(cx + 150, cy + 52);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const Screenshot shot = Shoot("class-chooser-list.ppm");
        classes = darkBands(shot, cx + 24, cy + 44, 200, 92);
        xdotool("key Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    EXPECT_EQ(classes, 4);
    EXPECT_FALSE(votePanel.empty()) << app->ErrorOutput();
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

} // namespace

namespace {

// Student pens drawing at once, as a class does it: two pens bound at the receiver, handed to
// panels from the selector on the tool bar, switched to mouse mode, and their strokes played
// on the simulated receiver side by side, each in the colour chosen on its own panel; then the
// selector's other controls: the class combo naming a pen's student, the scroll bar past twelve
// pens, the strip, Recycle All Pens, a layout change taking its panels back, and Bind.
class StudentPensEndToEndTest : public VoteEndToEndTest {
protected:
    bool Play(const std::string& line)
    {
        const std::string text = "receiver " + line + "\n";
        return fifo_ >= 0 && ::write(fifo_, text.data(), text.size()) == ssize_t(text.size());
    }
    // The visible windows of that title, left to right.
    static std::vector<ScreenWindow> WindowsNamed(const std::string& title)
    {
        std::vector<ScreenWindow> windows;
        std::istringstream ids(xdotool("search --onlyvisible --name '^" + title + "$'"));
        for (std::string id; std::getline(ids, id);) {
            const std::string shell = xdotool("getwindowgeometry --shell " + id);
            windows.push_back({id, shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
                shellValue(shell, "HEIGHT")});
        }
        std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
        return windows;
    }
    bool WaitForWindows(const std::string& title, size_t count)
    {
        for (int i = 0; i < 300; ++i) {
            if (WindowsNamed(title).size() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static void ClickAt(int x, int y)
    {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The height of an entry of a combo's open list.
    static constexpr int kComboItem = 19;
    static bool Light(const Screenshot& shot, int x, int y)
    {
        const size_t at = (size_t(y) * size_t(shot.width) + size_t(x)) * 3;
        return at + 2 < shot.rgb.size() && uint8_t(shot.rgb[at]) > 180 && uint8_t(shot.rgb[at + 1]) > 180
            && uint8_t(shot.rgb[at + 2]) > 180;
    }
    // Whether the screen shows that colour (one channel high, the others low) near the point.
    static bool Inked(const Screenshot& shot, int x, int y, int channel)
    {
        for (int py = y - 2; py <= y + 2; ++py)
            for (int px = x - 2; px <= x + 2; ++px) {
                const size_t at = (size_t(py) * size_t(shot.width) + size_t(px)) * 3;
                if (at + 2 >= shot.rgb.size())
                    continue;
                bool match = true;
                for (int c = 0; c < 3; ++c)
                    match = match
                        && (c == channel ? uint8_t(shot.rgb[at + c]) > 180 : uint8_t(shot.rgb[at + c]) < 80);
                if (match)
                    return true;
            }
        return false;
    }
    void TearDown() override
    {
        if (fifo_ >= 0)
            ::close(fifo_);
        VoteEndToEndTest::TearDown();
    }

    int fifo_ = -1;
};

TEST_F(StudentPensEndToEndTest, TwoStudentPensDrawAtOnceInTheirPanelsColoursAndEachStrokeIsUndone)
{
    const auto screen = OwnScreen(Tools::XdotoolAndImport);
    if (!screen)
        return;
    std::filesystem::create_directories(Documents());
    ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-empty.ini")));
    // The default tool bar with Multiple Inputs added at its end.
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurConfig.ini", defaultToolBarWith("MultipleInputs", 11)));
    // The class database: class "Maths" whose student Ann Lee holds pen 3.
    {
        const std::filesystem::path classes = root_ / "classes.db";
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        ASSERT_TRUE(factory->CreateDatabase(QString::fromStdString(classes.string())));
        auto folders = factory->CreateClassFolderDAO();
        auto members = factory->CreateClassInfoDAO();
        auto students = factory->CreateStudentDAO();
        ASSERT_TRUE(folders->CreateTable() && members->CreateTable() && students->CreateTable());
        ClassFolderRecord maths;
        maths.SetClassID(1);
        maths.SetClassName(QStringLiteral("Maths"));
        StudentRecord ann;
        ann.SetStudentID(1);
        ann.SetFirstName(QStringLiteral("Ann"));
        ann.SetLastName(QStringLiteral("Lee"));
        ClassInfoRecord seat;
        seat.SetClassID(1);
        seat.SetStudentID(1);
        seat.SetPenID(3);
        ASSERT_TRUE(folders->Insert(maths) && students->Insert(ann) && members->Insert(seat));
        factory->Close();
        ASSERT_TRUE(writeFileAtomically(Documents() / "CurManagementDBPath.ini", classes.string()));
    }
    const std::filesystem::path fifo = root_ / "devices.fifo";
    Set("SUITE_SIMULATED_RECEIVER", "1");
    Set("SUITE_SIMULATED_RECEIVER_MODEL", "1");
    Set("SUITE_SIMULATED_RECEIVER_LOG", root_ / "receiver.log");
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    auto app = StartRunning();
    PanelDriver panel(root_ / "screen.ppm");
    ASSERT_TRUE(panel.Found());
    for (int i = 0; i < 200 && !std::filesystem::exists(fifo); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fifo_ = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fifo_, 0);
    ASSERT_TRUE(Play("bind 3 5 7"));

    // Multiple Inputs, the tool bar's eleventh button, once the receiver is open.
    std::optional<ScreenWindow> bar;
    for (const ScreenWindow& window : visibleWindows())
        if (window.height >= 60 && window.height < 100 && window.width >= 500)
            bar = window;
    ASSERT_TRUE(bar) << "no tool bar";
    std::vector<ScreenWindow> selector;
    bool chosen = false;
    for (int attempt = 0; attempt < 10 && selector.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ClickAt(bar->x + 32 + 44 * 10 + 20, bar->y + 36);
        // The first time in a run the class chooser asks first.
        if (!chosen) {
            const std::string dialog = WaitForVisible("^Choose Class Dialog$", 3000);
            if (dialog.empty())
                continue;
            ClickAt(shellValue(dialog, "X") + 102, shellValue(dialog, "Y") + 95);
            chosen = true;
        }
        WaitForWindows("MultiInputSelectorDlg", 1);
        selector = WindowsNamed("MultiInputSelectorDlg");
    }
    ASSERT_EQ(selector.size(), 1u) << app->ErrorOutput();
    const int sx = selector[0].x, sy = selector[0].y;
    // The two pens report: their cells come online. Pen 3, then Ctrl adds pen 5; a double click
    // gives both a panel on the page.
    ASSERT_TRUE(Play("event 0x35 3 3 1"));
    ASSERT_TRUE(Play("event 0x35 5 3 1"));
    ASSERT_TRUE(Play("event 0x35 7 3 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Shoot("pens-selector.ppm");
    // The class combo's "Maths": pen 3 pressed alone names its student under the grid.
    ClickAt(sx + 12 + 55, sy + 18 + 8);
    Shoot("pens-class-list.ppm");
    // The list opens over the combo, "No Selection" in its place, "Maths" under it.
    ClickAt(sx + 12 + 40, sy + 18 + 8 + kComboItem);
    ClickAt(sx + 14 + 17, sy + 40 + 17);
    EXPECT_EQ(darkBands(Shoot("pens-student-named.ppm"), sx + 16, sy + 182, 150, 18), 1)
        << "no student name shown" << app->ErrorOutput();
    xdotool("mousemove " + std::to_string(sx + 14 + 35 + 17) + " " + std::to_string(sy + 40 + 17)
        + " keydown ctrl click 1 keyup ctrl");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool("mousemove " + std::to_string(sx + 14 + 105 + 17) + " " + std::to_string(sy + 40 + 70)
        + " click --repeat 2 --delay 80 1");
    // Each pen is asked for mouse mode on its slot, one after the other, and confirms.
    ASSERT_TRUE(WaitForCommand("04 10 03 01 00 01")) << Commands() << app->ErrorOutput();
    ASSERT_TRUE(Play("deliver"));
    ASSERT_TRUE(WaitForCommand("04 10 05 01 00 02")) << Commands() << app->ErrorOutput();
    ASSERT_TRUE(Play("deliver"));
    ASSERT_TRUE(WaitForWindows("MultiInputPanel", 2)) << app->ErrorOutput();
    Shoot("pens-panels.ppm");
    ASSERT_TRUE(WaitForWindows("StudentCursor", 2)) << app->ErrorOutput();
    const std::vector<ScreenWindow> panels = WindowsNamed("MultiInputPanel");
    EXPECT_EQ(panels[0].width, 365);
    EXPECT_EQ(panels[0].x, panels[1].x) << "stacked at the pane's left edge";

    // Red on the first panel, blue on the second, chosen with the mouse.
    ClickAt(panels[0].x + 132 + 14, panels[0].y + 17);
    ClickAt(panels[1].x + 190 + 14, panels[1].y + 17);
    xdotool("mousemove 1270 790");
    // Both pens come onto the page without the tip, then draw at once: pen 3 across, pen 5 down.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Play("motion 3 127 127"));
        ASSERT_TRUE(Play("motion 5 127 127"));
    }
    ASSERT_TRUE(Play("motion 5 0 60"));
    ASSERT_TRUE(Play("motion 3 0 0 1"));
    ASSERT_TRUE(Play("motion 5 0 0 1"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(Play("motion 3 10 0 1"));
        ASSERT_TRUE(Play("motion 5 0 10 1"));
    }
    ASSERT_TRUE(Play("motion 3 0 0 0"));
    ASSERT_TRUE(Play("motion 5 0 0 0"));
    // Pen 3 from (354, 354) to (454, 354) in red, pen 5 from (354, 414) to (354, 514) in blue.
    const auto strokes = [&](const char* name) {
        const Screenshot shot = Shoot(name);
        return std::make_pair(Inked(shot, 380, 354, 0) && Inked(shot, 430, 354, 0),
            Inked(shot, 354, 440, 2) && Inked(shot, 354, 470, 2));
    };
    std::pair<bool, bool> shown;
    for (int i = 0; i < 50 && shown != std::make_pair(true, true); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shown = strokes("pens-drawn.ppm");
    }
    EXPECT_EQ(shown, std::make_pair(true, true)) << app->ErrorOutput();

    // Each stroke is one step of the page's history: the later press first.
    constexpr int kUndoRow = 1, kRedoRow = 27;
    ASSERT_TRUE(panel.OpenMenu(kEditButton));
    panel.ClickItem(kEditButton, kUndoRow);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(strokes("pens-undone-once.ppm"), std::make_pair(true, false));
    ASSERT_TRUE(panel.OpenMenu(kEditButton));
    panel.ClickItem(kEditButton, kUndoRow);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(strokes("pens-undone.ppm"), std::make_pair(false, false));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(panel.OpenMenu(kEditButton));
        panel.ClickItem(kEditButton, kRedoRow);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    EXPECT_EQ(strokes("pens-redone.ppm"), std::make_pair(true, true));

    // Pen 3's tail button switches its panel to the eraser: rubbed back over the end of its
    // stroke, the pen cuts it there and leaves its start.
    ASSERT_TRUE(Play("event 0x17 3 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(Play("motion 3 0 0 1"));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Play("motion 3 -10 0 1"));
    ASSERT_TRUE(Play("motion 3 0 0 0"));
    bool cut = false;
    for (int i = 0; i < 50 && !cut; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Screenshot shot = Shoot("pens-erased.ppm");
        cut = !Inked(shot, 430, 354, 0) && Inked(shot, 370, 354, 0);
    }
    EXPECT_TRUE(cut) << "the tail button's eraser did not cut the stroke";

    // A third pen dragged from the selector onto the page gets a panel there too (its status
    // again first: a pen silent for 12 s is offline). The drag begins at the first move past
    // ten pixels; the moves after it find the page.
    ASSERT_TRUE(Play("event 0x35 7 3 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool("mousemove " + std::to_string(sx + 14 + 70 + 17) + " " + std::to_string(sy + 40 + 17)
        + " mousedown 1");
    xdotool("mousemove " + std::to_string(sx + 14 + 70 + 17 - 20) + " " + std::to_string(sy + 57));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int step = 1; step <= 10; ++step) {
        xdotool(
            "mousemove " + std::to_string(sx + 81 - 40 * step) + " " + std::to_string(sy + 57 - 20 * step));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool("mouseup 1");
    ASSERT_TRUE(WaitForCommand("04 10 07 01 00 03")) << Commands() << app->ErrorOutput();
    ASSERT_TRUE(Play("deliver"));
    EXPECT_TRUE(WaitForWindows("MultiInputPanel", 3)) << app->ErrorOutput();
    Shoot("pens-dragged.ppm");

    // Past twelve pens the grid scrolls: eleven more bound, and another program's pen change
    // (475) makes the selector read the table again.
    const auto barShown = [&](const char* name) {
        const Screenshot shot = Shoot(name);
        return !Light(shot, sx + 171, sy + 80) && !Light(shot, sx + 171, sy + 120);
    };
    EXPECT_FALSE(barShown("pens-no-bar.ppm"));
    ASSERT_TRUE(Play("bind 1 2 4 6 8 9 10 11 12 13 14"));
    const auto selectorWindow = FindWindowEndpoint(std::nullopt, u"MultiInputSelectorDlg");
    ASSERT_TRUE(selectorWindow);
    EXPECT_TRUE(SendCopyData(*selectorWindow, 475, {}, kTimeoutMs));
    bool scrolls = false;
    for (int i = 0; i < 30 && !scrolls; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        scrolls = barShown("pens-bar.ppm");
    }
    EXPECT_TRUE(scrolls) << app->ErrorOutput();
    EXPECT_EQ(WindowsNamed("MultiInputPanel").size(), 3u) << "the pens drawing are still bound";

    // Minimize folds the selector to a strip and back where it was.
    ClickAt(sx + 116 + 8, sy + 8);
    std::vector<ScreenWindow> strip = WindowsNamed("MultiInputSelectorDlg");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].height, 21);
    Shoot("pens-strip.ppm");
    ClickAt(strip[0].x + 116 + 8, strip[0].y + 8);
    strip = WindowsNamed("MultiInputSelectorDlg");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].height, 205);
    EXPECT_EQ(std::make_pair(strip[0].x, strip[0].y), std::make_pair(sx, sy));

    // Recycle All Pens: every pen is sent back to answer mode, one panel a tick.
    ClickAt(sx + 126 + 10, sy + 20 + 9);
    for (const char* pen : {"03", "05", "07"})
        EXPECT_TRUE(WaitForCommand(std::string("04 10 ") + pen + " 02")) << pen << Commands();
    EXPECT_TRUE(WaitForWindows("MultiInputPanel", 0)) << app->ErrorOutput();
    Shoot("pens-recycled.ppm");

    // Pen 3 on a panel again, then a split layout from the menu panel: the panels of the frame
    // are taken back.
    ASSERT_TRUE(Play("event 0x35 3 3 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t given = countOf(Commands(), "04 10 03 01 00 01");
    const size_t takenBack = countOf(Commands(), "04 10 03 02");
    // Until the recycle's last tick a double click only asks to wait.
    bool handed = false;
    for (int attempt = 0; attempt < 5 && !handed; ++attempt) {
        xdotool("mousemove " + std::to_string(sx + 14 + 17) + " " + std::to_string(sy + 40 + 17)
            + " click --repeat 2 --delay 80 1");
        for (int i = 0; i < 20 && !handed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            handed = countOf(Commands(), "04 10 03 01 00 01") > given;
        }
    }
    ASSERT_TRUE(handed) << Commands() << Boxes() << app->ErrorOutput();
    ASSERT_TRUE(Play("deliver"));
    ASSERT_TRUE(WaitForWindows("MultiInputPanel", 1)) << app->ErrorOutput();
    const std::vector<ScreenWindow> menus = WindowsNamed("boardapp");
    ASSERT_FALSE(menus.empty());
    ClickAt(menus[0].x + 881 + 14, menus[0].y + 15);
    ASSERT_TRUE(WaitForWindows("CDisplayDialog", 1)) << app->ErrorOutput();
    const ScreenWindow chooser = WindowsNamed("CDisplayDialog")[0];
    ClickAt(chooser.x + 60, chooser.y + 19 + 44 * 2 + 15);
    ClickAt(chooser.x + 125 + 60, chooser.y + 150 + 40);
    EXPECT_TRUE(WaitForCommand("04 10 03 02", takenBack + 1)) << Commands() << app->ErrorOutput();
    EXPECT_TRUE(WaitForWindows("MultiInputPanel", 0)) << app->ErrorOutput();
    Shoot("pens-layout.ppm");
    ClickAt(chooser.x + 363 + 18, chooser.y + 9);

    // Bind asks the receiver for the lowest free number: 15.
    ClickAt(sx + 15 + 10, sy + 9);
    EXPECT_TRUE(WaitForCommand("04 03 0f")) << Commands() << app->ErrorOutput();

    // The session's end keeps the strokes, red and blue (ARGB fractions).
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    const std::string saved = fileText(Documents() / "BackUpFile" / "Project 1.kbx");
    const std::regex colour(R"(class_id="pen_graphic"[\s\S]*?<kov_stroke_color[^>]*>\{([^}]*)\})");
    std::set<std::string> colours;
    for (auto it = std::sregex_iterator(saved.begin(), saved.end(), colour); it != std::sregex_iterator();
         ++it)
        colours.insert((*it)[1]);
    EXPECT_THAT(colours,
        ::testing::ElementsAre(
            "1.000000, 0.000000, 0.000000, 1.000000", "1.000000, 1.000000, 0.000000, 0.000000"))
        << saved.substr(0, 3000);
}

} // namespace
