// The class manager from the install image on a virtual screen of its own, driven as a user
// and the whiteboard drive it: its start on a working copy, a second start, the close button,
// the whiteboard's requests (444, 777) answered at test endpoints, a class added through the
// name dialog and saved, and students typed into the grid and pasted into a second class; the
// library page beside the real whiteboard, whose library window follows its changes.
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MenuLogReader.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/SourceFiles.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <QFile>
#include <QImage>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 30000;

template <typename Done> bool WaitUntil(Done done, int timeoutMs = kTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A window of the whiteboard's that only records the codes it is sent.
class TestEndpoint {
public:
    // onCode runs inside the handler, before the sender gets its answer.
    TestEndpoint(
        std::u16string_view className, std::u16string_view title, std::function<void(LPARAM)> onCode = {})
        : m_onCode(std::move(onCode))
        , m_endpoint(
              className, title, 256,
              [this](const IpcMessage& message) {
                  if (m_onCode)
                      m_onCode(message.lParam);
                  std::lock_guard lock(m_mutex);
                  m_codes.push_back(message.lParam);
                  return LRESULT(TRUE);
              },
              nullptr)
    {
    }
    std::vector<LPARAM> Codes()
    {
        std::lock_guard lock(m_mutex);
        return m_codes;
    }
    bool Got(LPARAM code)
    {
        return WaitUntil([&] {
            const auto codes = Codes();
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        });
    }

private:
    std::function<void(LPARAM)> m_onCode;
    std::mutex m_mutex;
    std::vector<LPARAM> m_codes;
    WindowEndpoint m_endpoint;
};

struct Place {
    int x = 0;
    int y = 0;
};

class ClassManagerEndToEndTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        if (std::system("command -v xdotool >/dev/null") != 0
            || std::system("command -v import >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb, xdotool and import";
        ManagerFixture::SetUp();
        m_screen = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        ASSERT_FALSE(m_screen->Display().empty());
        std::filesystem::create_directories(m_root / "run");
        std::filesystem::permissions(m_root / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(m_root / "home" / "Documents" / "boardapp");
        m_environment.Set("XDG_RUNTIME_DIR", (m_root / "run").string());
        m_environment.Set("HOME", (m_root / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_root / "home" / ".config").string());
        m_environment.Set("SUITE_SETTINGS_ROOT", (m_root / "settings").string());
        m_environment.Set("DISPLAY", m_screen->Display());
        m_environment.Set("QT_QPA_PLATFORM", "xcb");
        m_environment.Set("LSAN_OPTIONS", "suppressions=" CLASSMANAGER_LSAN_XCB);
        m_environment.Set("SUITE_MESSAGE_BOX_LOG", (m_root / "boxes").string());
        m_environment.Set("SUITE_MENU_LOG", (m_root / "menus").string());
        ASSERT_TRUE(WaitUntil([] { return !xdotool("getmouselocation").empty(); }));
    }
    void TearDown() override
    {
        m_program.reset();
        m_screen.reset();
        m_environment.Restore();
        if (!m_root.empty())
            ManagerFixture::TearDown();
    }

    QString Documents() const { return Text(m_root / "home" / "Documents" / "boardapp"); }
    QString DefaultDatabase() const { return Documents() + "/QuorDevicemanager.db"; }

    // Starts the program and waits for its strip; the strip's top-left corner on the screen.
    void Start()
    {
        m_program = std::make_unique<ProgramProcess>(
            "classmanager", ProgramOptions{{}, {}, {}, m_root, m_root / "errors"});
        ASSERT_TRUE(m_program->Started());
        m_strip = m_program->WaitForWindow(std::nullopt, u"Management System", kTimeoutMs);
        ASSERT_TRUE(m_strip) << fileText(m_root / "errors");
        std::string id;
        ASSERT_TRUE(WaitUntil([&] {
            std::istringstream ids(xdotool("search --onlyvisible --name '^Management System$'"));
            return bool(std::getline(ids, id));
        }));
        const std::string geometry = xdotool("getwindowgeometry --shell " + id);
        m_origin = {shellValue(geometry, "X"), shellValue(geometry, "Y")};
        ASSERT_TRUE(WaitUntil([&] {
            xdotool("windowfocus --sync " + id);
            return xdotool("getwindowfocus").find(id) == 0;
        }));
    }
    // A point of the class editor, which lies at (10, 55) in the strip.
    void Click(int x, int y, int button = 1)
    {
        xdotool("mousemove --sync " + std::to_string(m_origin.x + 10 + x) + " "
            + std::to_string(m_origin.y + 55 + y) + " click " + std::to_string(button));
    }
    void DoubleClick(int x, int y)
    {
        xdotool("mousemove --sync " + std::to_string(m_origin.x + 10 + x) + " "
            + std::to_string(m_origin.y + 55 + y) + " click --repeat 2 --delay 80 1");
    }
    void TypeAndEnter(const std::string& text)
    {
        xdotool("key ctrl+a");
        xdotool("type --delay 30 '" + text + "'");
        xdotool("key Return");
    }
    // Clicks the item of the menu shown last whose log line matches, where the program drew it.
    void ClickLoggedMenuItem(const std::function<bool(const std::string&)>& matches, const std::string& what)
    {
        std::string line;
        ASSERT_TRUE(WaitUntil([&] {
            std::istringstream lines(fileText(m_root / "menus"));
            for (std::string each; std::getline(lines, each);)
                if (matches(each))
                    line = each;
            return !line.empty();
        })) << what;
        std::istringstream fields(line);
        unsigned shownId = 0, enabled = 0;
        int x = 0, y = 0, width = 0, height = 0;
        fields >> shownId >> enabled >> x >> y >> width >> height;
        std::filesystem::remove(m_root / "menus");
        xdotool("mousemove --sync " + std::to_string(x + width / 2) + " " + std::to_string(y + height / 2)
            + " click 1");
    }
    // Picks an item by its command id.
    void ChooseMenuItem(unsigned id)
    {
        const std::string head = std::to_string(id) + " 1 ";
        ClickLoggedMenuItem([&](const std::string& line) { return line.rfind(head, 0) == 0; },
            "menu item " + std::to_string(id));
    }
    // Opens a submenu (its item has id 0) by its text.
    void OpenSubmenu(const std::string& text)
    {
        ClickLoggedMenuItem(
            [&](const std::string& line) {
                return line.rfind("0 1 ", 0) == 0 && line.size() > text.size()
                    && line.compare(line.size() - text.size(), text.size(), text) == 0;
            },
            "submenu " + text);
    }
    // Waits for a window of the program by its title, gives it the keyboard (no window manager
    // does, once it is mapped) and answers its top-left corner on the screen.
    Place WaitForDialog(const std::string& title)
    {
        std::string id;
        EXPECT_TRUE(WaitUntil([&] {
            std::istringstream ids(xdotool("search --onlyvisible --name '^" + title + "$'"));
            return bool(std::getline(ids, id));
        })) << fileText(m_root / "errors");
        if (id.empty())
            return {};
        EXPECT_TRUE(WaitUntil([&] {
            xdotool("windowfocus --sync " + id);
            return xdotool("getwindowfocus").find(id) == 0;
        }));
        const std::string geometry = xdotool("getwindowgeometry --shell " + id);
        return {shellValue(geometry, "X"), shellValue(geometry, "Y")};
    }
    void ClickAt(Place origin, int x, int y)
    {
        xdotool("mousemove --sync " + std::to_string(origin.x + x) + " " + std::to_string(origin.y + y)
            + " click 1");
    }
    void Screenshot(const std::string& name)
    {
        const std::filesystem::path shot = m_root / (name + ".png");
        commandOutput("import -window root '" + shot.string() + "'");
        if (const char* keep = std::getenv("CLASSMANAGER_SHOTS"))
            std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"),
                std::filesystem::copy_options::overwrite_existing);
    }

    // A folder the folder browser answers with, the next time it is asked.
    std::filesystem::path FolderChosenByTheBrowser()
    {
        const std::filesystem::path folder = m_root / "exports";
        std::filesystem::create_directories(folder);
        WriteFile(At("answers"), folder.string() + "\n");
        m_environment.Set("SUITE_FILE_DIALOG_ANSWERS", (m_root / "answers").string());
        return folder;
    }
    // The colour of a point of the strip on a fresh screenshot of that name.
    QRgb StripPixel(const std::string& name, int x, int y)
    {
        Screenshot(name);
        const QImage shot((m_root / (name + ".png")).string().c_str());
        return shot.isNull() ? QRgb(0) : shot.pixel(m_origin.x + x, m_origin.y + y) & 0xFFFFFF;
    }

    // The report's Export button at (400, 500), under the strip's (10, 55); the dialog's folder
    // taken from the browser and the file name typed. The dialog's top-left corner.
    Place OpenExportDialog(const std::string& fileName)
    {
        ClickAt(m_origin, 10 + 444, 55 + 510);
        const Place dialog = WaitForDialog("Export Configuration");
        ClickAt(dialog, 288, 43);
        ClickAt(dialog, 100, 95);
        xdotool("type --delay 30 '" + fileName + "'");
        return dialog;
    }

    ScopedEnvironment m_environment;
    std::unique_ptr<VirtualScreen> m_screen;
    std::unique_ptr<ProgramProcess> m_program;
    std::optional<WindowAddress> m_strip;
    Place m_origin;
};

TEST_F(ClassManagerEndToEndTest, StartsOnceOnAWorkingCopyOfItsOwnDatabaseAndClosesCleanly)
{
    Start();
    EXPECT_EQ(
        fileText(ManagementDatabasePathFile(Documents()).toStdString()), DefaultDatabase().toStdString());
    EXPECT_TRUE(Classes(DefaultDatabase()).empty());
    const QString work = DefaultDatabase() + "_tmp.db1";
    EXPECT_TRUE(std::filesystem::exists(work.toStdString()));
    Screenshot("strip");

    ProgramProcess second("classmanager", ProgramOptions{{}, {}, {}, m_root, m_root / "errors-second"});
    EXPECT_EQ(second.WaitForExit(kTimeoutMs), 0);
    EXPECT_FALSE(m_program->WaitForExit(0)) << "the first copy runs on";

    // The close button at the strip's top-right corner.
    xdotool("mousemove --sync " + std::to_string(m_origin.x + 779) + " " + std::to_string(m_origin.y + 10)
        + " click 1");
    EXPECT_EQ(m_program->WaitForExit(kTimeoutMs), 0) << fileText(m_root / "errors");
    EXPECT_FALSE(std::filesystem::exists(ManagementDatabasePathFile(Documents()).toStdString()));
    EXPECT_FALSE(std::filesystem::exists(work.toStdString()));
    EXPECT_TRUE(std::filesystem::exists(DefaultDatabase().toStdString()));
    EXPECT_EQ(fileText(m_root / "boxes"), "<missing>") << "no message on the way";
}

TEST_F(ClassManagerEndToEndTest, AWorkingCopyThatCannotBeMadeStopsTheStartWithAMessage)
{
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}}, {}, {});
    // Something in the working copy's place that is no file and cannot be replaced.
    std::filesystem::create_directories((DefaultDatabase() + "_tmp.db1").toStdString() + "/held");
    m_program = std::make_unique<ProgramProcess>(
        "classmanager", ProgramOptions{{}, {}, {}, m_root, m_root / "errors"});
    EXPECT_EQ(m_program->WaitForExit(kTimeoutMs), 1) << fileText(m_root / "errors");
    EXPECT_NE(fileText(m_root / "boxes").find("The working copy of the class database could not be made"),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ManagementDatabasePathFile(Documents()).toStdString()));
    EXPECT_EQ(Classes(DefaultDatabase()), (ClassRows{{1, "Maths"}}));
}

TEST_F(ClassManagerEndToEndTest, TheWhiteboardsDatabaseIsSavedAndReleasedOnItsVoteRequest)
{
    std::filesystem::create_directories(m_root / "elsewhere");
    const QString named = At("elsewhere/A.db");
    MakeDatabase(named, {{1, "Maths"}}, {{1, "Ann", "Lee", ""}}, {{1, 1, 3}});
    WriteFile(Documents() + "/CurDBPath.ini", named.toStdString() + "\r\n");
    TestEndpoint votePanel(u"#32770", u"VotePanelDlg");
    Start();
    EXPECT_EQ(fileText(ManagementDatabasePathFile(Documents()).toStdString()), named.toStdString());
    const QString work = Documents() + "/A.db_tmp.db1";
    ASSERT_EQ(Classes(work), (ClassRows{{1, "Maths"}}));
    // An edit that waits in the working copy.
    {
        CDbSQLite db;
        ASSERT_TRUE(db.Open(work));
        ASSERT_TRUE(db.Execute(u"insert into ClassFolderInfo values (2, 'Art')"));
    }
    EXPECT_EQ(SendCopyDataFlag(*m_strip, 444, true, 0, kTimeoutMs), std::optional<LRESULT>(TRUE));
    EXPECT_TRUE(votePanel.Got(111));
    EXPECT_EQ(m_program->WaitForExit(kTimeoutMs), 0) << fileText(m_root / "errors");
    EXPECT_EQ(Classes(named), (ClassRows{{1, "Maths"}, {2, "Art"}}));
    EXPECT_TRUE(std::filesystem::exists(ManagementDatabasePathFile(Documents()).toStdString()))
        << "a close by 444 leaves the path file";
    EXPECT_FALSE(std::filesystem::exists(work.toStdString()));
}

TEST_F(ClassManagerEndToEndTest, AClassAddedThroughTheNameDialogIsSavedAndTheWhiteboardTold)
{
    // As the whiteboard may, the board asks the strip something before it answers the notice:
    // the class manager, waiting for that answer, still serves it.
    std::optional<LRESULT> nested;
    TestEndpoint board(u"CMenuDialog", u"boardapp", [&](LPARAM code) {
        if (code == 1000 && m_strip) {
            const std::u16string folder = u"/lib";
            nested = SendCopyData(*m_strip, 0,
                std::span(reinterpret_cast<const BYTE*>(folder.data()), folder.size() * 2 + 2), kTimeoutMs);
        }
    });
    Start();
    // The Add Class button under the class list, then the name dialog's edit box.
    Click(30, 543);
    WaitForDialog("Add a Class");
    ASSERT_FALSE(HasFailure());
    Screenshot("name-dialog");
    TypeAndEnter("Physics");
    const QString work = DefaultDatabase() + "_tmp.db1";
    ASSERT_TRUE(WaitUntil([&] { return Classes(work).size() == 1; })) << fileText(m_root / "boxes");
    EXPECT_EQ(std::get<1>(*Classes(work).begin()), "Physics");
    EXPECT_TRUE(Classes(DefaultDatabase()).empty()) << "not saved yet";
    // The Save button above the grid.
    Click(710, 21);
    EXPECT_TRUE(board.Got(1000));
    EXPECT_EQ(nested, std::optional<LRESULT>(TRUE));
    EXPECT_EQ(Classes(DefaultDatabase()), Classes(work));

    // The whiteboard switches databases: a save first, answered 222, then the new one opens.
    std::filesystem::create_directories(m_root / "elsewhere");
    const QString next = At("elsewhere/B.db");
    MakeDatabase(next, {{9, "Choir"}}, {}, {});
    WriteFile(Documents() + "/CurDBPath.ini", next.toStdString());
    {
        CDbSQLite db;
        ASSERT_TRUE(db.Open(work));
        ASSERT_TRUE(db.Execute(u"insert into ClassFolderInfo values (5, 'Extra')"));
    }
    const auto editor = FindChildWindowEndpoint(*m_strip, u"ClassManagement");
    ASSERT_TRUE(editor);
    EXPECT_EQ(SendCopyDataFlag(*editor, 777, true, 0, kTimeoutMs), std::optional<LRESULT>(TRUE));
    EXPECT_TRUE(board.Got(222));
    EXPECT_EQ(Classes(DefaultDatabase()).count({5, "Extra"}), 1u);
    EXPECT_TRUE(std::filesystem::exists((Documents() + "/B.db_tmp.db1").toStdString()));
    EXPECT_FALSE(std::filesystem::exists(work.toStdString()));

    // Without the flag nothing is saved or answered; a database that is gone is reported once
    // the whiteboard has its answer.
    const QString gone = At("elsewhere/gone.db");
    WriteFile(Documents() + "/CurDBPath.ini", gone.toStdString());
    EXPECT_EQ(SendCopyDataFlag(*editor, 777, false, 0, kTimeoutMs), std::optional<LRESULT>(TRUE));
    EXPECT_TRUE(WaitUntil([&] {
        return fileText(m_root / "boxes").find("Could not open " + gone.toStdString()) != std::string::npos;
    }));
    const std::vector<LPARAM> codes = board.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 222), 1);
    EXPECT_FALSE(std::filesystem::exists((Documents() + "/B.db_tmp.db1").toStdString()));
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

TEST_F(ClassManagerEndToEndTest, AStudentTypedIntoTheGridAndPastedIntoASecondClassStaysOneStudent)
{
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}, {2, "Art"}}, {}, {});
    TestEndpoint board(u"CMenuDialog", u"boardapp");
    Start();
    const QString work = DefaultDatabase() + "_tmp.db1";
    // Maths, the first row of the class list; then Add student.
    Click(60, 60);
    Click(510, 21);
    ASSERT_TRUE(WaitUntil([&] { return Students(work).size() == 1; })) << fileText(m_root / "boxes");
    // The first name cell of the new row, edited in place.
    DoubleClick(363, 69);
    TypeAndEnter("Eva");
    ASSERT_TRUE(WaitUntil([&] {
        return Students(work).count({1, "Eva", "Last Name1", ""}) == 1;
    })) << fileText(m_root / "boxes");
    DoubleClick(220, 69);
    TypeAndEnter("7");
    ASSERT_TRUE(WaitUntil([&] { return Members(work).count({1, 1, 7}) == 1; })) << fileText(m_root / "boxes");
    Screenshot("grid");
    // Copy the row from the grid's menu, paste it into Art.
    Click(180, 69);
    Click(500, 69, 3);
    ChooseMenuItem(32816);
    Click(60, 80);
    Click(500, 300, 3);
    ChooseMenuItem(32817);
    ASSERT_TRUE(WaitUntil([&] { return Members(work).size() == 2; })) << fileText(m_root / "boxes");
    Click(710, 21);
    EXPECT_TRUE(board.Got(1000));
    EXPECT_EQ(Students(DefaultDatabase()), (StudentRows{{1, "Eva", "Last Name1", ""}}));
    EXPECT_EQ(Members(DefaultDatabase()), (MemberRows{{1, 1, 7}, {2, 1, 7}}));
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

// The same list as a UTF-16 .csv and as an .xlsx and an .xls workbook (the .xls is read in a
// child process of the program), imported through File > Import.
class ClassListImportEndToEndTest : public ClassManagerEndToEndTest,
                                    public ::testing::WithParamInterface<std::string> { };

TEST_P(ClassListImportEndToEndTest, AListImportedIntoAClassIsInTheDatabaseAfterSave)
{
    const std::string& kind = GetParam();
    const bool workbook = kind != "csv";
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}, {2, "Art"}}, {{1, "Li", "Wu", ""}}, {{1, 1, 17}});
    std::filesystem::path list = suitetest::SourcePath("manager/tests/fixtures/class-list-utf16.csv");
    if (workbook) {
        const QString path = At("class-list." + kind);
        list = path.toStdString();
        const TextSheet sheet{QStringLiteral("Sheet1"),
            {{"Pen Number", "First Name", "Last Name", "Mark"},
                {"3", QString::fromUtf16(u"\u00c5sa"), "Berg", "A"}, {"", "Jon", "Moe", ""},
                {"17", "Li", "Wu", "B+"}}};
        QString error;
        ASSERT_TRUE(kind == "xls" ? WriteXlsWorkbook(path, {sheet}, error)
                                  : WriteXlsxWorkbook(path, {sheet}, {}, error))
            << error.toStdString();
    }
    WriteFile(At("answers"), list.string() + "\n");
    m_environment.Set("SUITE_FILE_DIALOG_ANSWERS", At("answers").toStdString());
    Start();
    // File, Import, Excel File or csv File.
    Click(48, 13);
    OpenSubmenu("Import");
    ChooseMenuItem(workbook ? 32813 : 32815);
    const Place dialog = WaitForDialog(workbook ? "Import From Excel File" : "Import From csv File");
    // Art, the class list's second row; the "..." button; then Import.
    ClickAt(dialog, 100, 60);
    ClickAt(dialog, 353, 255);
    Screenshot("import-dialog");
    ClickAt(dialog, 65, 296);
    const QString work = DefaultDatabase() + "_tmp.db1";
    ASSERT_TRUE(WaitUntil([&] { return Members(work).size() == 4; }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    EXPECT_EQ(fileText(m_root / "boxes").find("saved to unicode format") != std::string::npos, !workbook)
        << "only a text list asks";
    // The Save button above the grid.
    Click(710, 21);
    ASSERT_TRUE(WaitUntil([&] { return Members(DefaultDatabase()).size() == 4; }))
        << fileText(m_root / "boxes");
    EXPECT_EQ(Students(DefaultDatabase()),
        (StudentRows{
            {1, "Li", "Wu", ""}, {2, QString::fromUtf16(u"\u00c5sa"), "Berg", "A"}, {3, "Jon", "Moe", ""}}));
    EXPECT_EQ(Members(DefaultDatabase()), (MemberRows{{1, 1, 17}, {2, 2, 3}, {2, 3, -1}, {2, 1, 17}}));
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

// Maths exported from File > Export as an .xlsx workbook and as a .csv file: both hold its
// students as the grid shows them.
TEST_F(ClassManagerEndToEndTest, AClassExportedToAWorkbookAndToCsvHoldsItsRows)
{
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}, {2, "Art"}}, {{1, "Li", "Wu", "A"}, {2, "Bo", "Ray", ""}},
        {{1, 1, 17}, {1, 2, -1}});
    const QString workbook = At("Maths.xlsx"), csv = At("Maths.csv");
    WriteFile(At("answers"), workbook.toStdString() + "\n" + csv.toStdString() + "\n");
    m_environment.Set("SUITE_FILE_DIALOG_ANSWERS", At("answers").toStdString());
    Start();
    Click(60, 60); // Maths
    for (const UINT command : {32810u, 32812u}) {
        Click(48, 13);
        OpenSubmenu("Export");
        ChooseMenuItem(command);
    }
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(csv); }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    const WorkbookRead read = ReadWorkbook(workbook);
    ASSERT_TRUE(read.workbook) << read.error.toStdString();
    const Worksheet& sheet = read.workbook->sheets.at(0);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.Cell(0, 1).text, QStringLiteral("First Name"));
    EXPECT_EQ(sheet.Cell(1, 0).text, QStringLiteral("17"));
    EXPECT_EQ(sheet.Cell(1, 2).text, QStringLiteral("Wu"));
    EXPECT_EQ(sheet.Cell(2, 1).text, QStringLiteral("Bo"));
    EXPECT_EQ(sheet.Cell(2, 0).kind, SpreadsheetCell::Kind::Empty);
    QFile text(csv);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
        QStringLiteral("Pen Number,First Name,Last Name,Mark\r\n17,Li,Wu,A\r\n,Bo,Ray,\r\n"));
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClassListImportEndToEndTest, ::testing::Values("csv", "xlsx", "xls"),
    [](const auto& info) { return info.param == "csv" ? std::string("Utf16Csv") : "Workbook" + info.param; });

// One vote stored as the whiteboard stores it: its question (correct answer "A ") and the
// answers of the pens.
void StoreVote(
    const QString& path, const QString& date, const std::vector<std::pair<int, const char*>>& answers)
{
    CDbSQLite db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.Execute(
        u"insert into QuizInfo (Date, AnswerType, AnswerTitleType, Question, Thumbnail, "
        u"Point, Answer1, Answer2, CorrectAnswer) values (?, 0, 1, 'Which?', '', 10, 'x', 'y', 'A ')",
        {date}));
    for (const auto& [pen, answer] : answers)
        ASSERT_TRUE(db.Execute(
            u"insert into AnswerInfo values (?, 1, ?, ?)", {date, pen, QString::fromUtf8(answer)}));
}

TEST_F(ClassManagerEndToEndTest, TheClassLearningReportShowsTheStoredVotesExportsThemAndReloadsOnNotice)
{
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}}, {{1, "Ann", "Lee", ""}, {2, "Bo", "Ma", ""}},
        {{1, 1, 1}, {1, 2, 2}});
    StoreVote(DefaultDatabase(), "20120223100103", {{1, "A "}, {2, "B "}});
    const std::filesystem::path exports = FolderChosenByTheBrowser();
    Start();
    // The strip's class report button, then Display Report at (400, 12) of the report, which
    // lies at (10, 55) in the strip.
    ClickAt(m_origin, 96, 36);
    const auto displayReport = [&] { ClickAt(m_origin, 10 + 444, 55 + 22); };
    displayReport();
    // The chart's first column (one of two pens right) stands from y = 200 to 360 of the chart,
    // copied to (197, 41) of the report; the second column's place stays white.
    const auto pixel = [&](int x, int y) { return StripPixel("class-report", x, y); };
    const int barY = 55 + 41 + 300;
    ASSERT_TRUE(WaitUntil([&] { return pixel(10 + 197 + 60, barY) == 0xFF0000; }))
        << fileText(m_root / "boxes");
    EXPECT_EQ(pixel(10 + 197 + 60, 55 + 41 + 190), 0xFFFFFFu) << "the bar ends at half height";
    EXPECT_EQ(pixel(10 + 197 + 170, barY), 0xFFFFFFu);

    // Export as text into a folder chosen with the browser.
    const Place dialog = OpenExportDialog("report");
    ASSERT_FALSE(HasFailure());
    Screenshot("export-dialog");
    // The type list's last entry, Text, from the keyboard; then Enter for OK, which the typed
    // name and the type enabled.
    ClickAt(dialog, 100, 149);
    xdotool("key --delay 100 End Return");
    const std::filesystem::path written = exports / "report.txt";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(written); })) << fileText(m_root / "boxes");
    const QString expected
        = QStringLiteral("Class: Maths\r\nQuestion No.; Percentage; Fraction; \r\nQ1; 50.0%; _1/2; \r\n");
    EXPECT_TRUE(WaitUntil([&] {
        return fileText(written)
            == std::string(reinterpret_cast<const char*>(expected.utf16()), size_t(expected.size()) * 2);
    })) << fileText(written);

    // The whiteboard stores a second vote and says so: the report reloads, and Display Report
    // shows the new column.
    StoreVote(DefaultDatabase(), "20120223110000", {{1, "A "}, {2, "A "}});
    const auto report = FindChildWindowEndpoint(*m_strip, u"ClassReportDlg");
    ASSERT_TRUE(report);
    ASSERT_TRUE(SendCopyDataFlag(*report, 888, false, 0, kTimeoutMs));
    displayReport();
    EXPECT_TRUE(WaitUntil([&] { return pixel(10 + 197 + 170, 55 + 41 + 60) == 0x00FF00; }))
        << "the second column, all pens right, in green";
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

TEST_F(ClassManagerEndToEndTest, TheStudentLearningReportShowsABarPairPerChosenClassAndExportsItsPicture)
{
    MakeDatabase(DefaultDatabase(), {{1, "Maths"}, {2, "Art"}}, {{1, "Ann", "Lee", ""}, {2, "Bo", "Ma", ""}},
        {{1, 1, 1}, {1, 2, 2}, {2, 1, 1}, {2, 2, 2}});
    // Maths: Ann right, Bo wrong; Art: Ann wrong, Bo right.
    StoreVote(DefaultDatabase(), "20120223100103", {{1, "A "}, {2, "B "}});
    StoreVote(DefaultDatabase(), "20120224100000", {{1, "B "}, {2, "A "}});
    {
        CDbSQLite db;
        ASSERT_TRUE(db.Open(DefaultDatabase()));
        ASSERT_TRUE(db.Execute(u"update AnswerInfo set ClassID = 2 where Date = '20120224100000'"));
    }
    const std::filesystem::path exports = FolderChosenByTheBrowser();
    Start();
    // The strip's student report button; Ann, first by last name, is chosen. Choose opens the
    // class list, whose first two rows (Maths, Art) are picked from the keyboard; Display
    // Report takes the focus from it.
    ClickAt(m_origin, 155, 36);
    ClickAt(m_origin, 10 + 275, 55 + 22);
    xdotool("key --delay 100 Home shift+Down");
    Screenshot("student-classes");
    ClickAt(m_origin, 10 + 444, 55 + 22);
    const auto pixel = [&](int x, int y) { return StripPixel("student-report", x, y); };
    // The chart lies at (197, 41) of the report; class i's red bar at 30 + 110 i, its green
    // one 45 further; 100 % is 300 pixels over the floor at 350.
    const int chartX = 10 + 197;
    const int chartY = 55 + 41;
    ASSERT_TRUE(WaitUntil([&] { return pixel(chartX + 45, chartY + 200) == 0xFF0000; }))
        << fileText(m_root / "boxes");
    EXPECT_EQ(pixel(chartX + 90, chartY + 300), 0x00FF00u) << "Maths: the class average of one half";
    EXPECT_EQ(pixel(chartX + 90, chartY + 150), 0xFFFFFFu);
    EXPECT_EQ(pixel(chartX + 155, chartY + 345), 0xFF0000u) << "Art: Ann wrong, a 10-pixel bar";
    EXPECT_EQ(pixel(chartX + 155, chartY + 300), 0xFFFFFFu);
    EXPECT_EQ(pixel(chartX + 200, chartY + 300), 0x00FF00u);

    // Export as a PNG picture.
    const Place dialog = OpenExportDialog("student");
    ASSERT_FALSE(HasFailure());
    // From the name, past the folder, to the types: Image, the first; then to the formats: png,
    // the fourth; then OK.
    xdotool("key --delay 100 Tab Tab Home Tab End Up");
    Screenshot("student-export");
    ClickAt(dialog, 157, 235);
    const std::filesystem::path written = exports / "student.png";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(written); })) << [&] {
        std::string names = fileText(m_root / "boxes");
        for (const auto& entry : std::filesystem::directory_iterator(exports))
            names += " " + entry.path().filename().string();
        return names;
    }();
    QImage picture;
    EXPECT_TRUE(WaitUntil([&] { return picture.load(QString::fromStdString(written.string())); }));
    EXPECT_EQ(picture.size(), QSize(40 + 574, 388 + 40));
    EXPECT_EQ(picture.pixel(40 + 45, 200) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
}

// A visible window whose title matches the pattern and which is at least that wide: its id and
// place.
std::optional<std::pair<std::string, QRect>> visibleWindow(const std::string& pattern, int minWidth)
{
    std::istringstream ids(xdotool("search --onlyvisible --name '" + pattern + "'"));
    for (std::string id; std::getline(ids, id);) {
        const std::string geometry = xdotool("getwindowgeometry --shell " + id);
        const QRect place(shellValue(geometry, "X"), shellValue(geometry, "Y"), shellValue(geometry, "WIDTH"),
            shellValue(geometry, "HEIGHT"));
        if (place.width() >= minWidth)
            return std::make_pair(id, place);
    }
    return std::nullopt;
}

// The whiteboard from the image with its library window open at (1000, 300); the class manager
// beside it adds a collection, names it in the tree and adds a picture to "My Library" through
// the Add button and the file dialog. The whiteboard's tree and item view change after each
// notice.
TEST_F(ClassManagerEndToEndTest, TheLibraryPageChangesTheLibraryAndTheWhiteboardsLibraryFollows)
{
    const std::u16string image = ProgramProcess::ImageFolder().u16string() + u"/";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                  REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(image.c_str()),
                  DWORD((image.size() + 1) * 2)),
        ERROR_SUCCESS);
    RegCloseKey(key);
    WriteFile(Documents() + "/AskConfig.ini", "");
    m_environment.Set("SUITE_LANGID", "0x0C09");
    m_environment.Set("XDG_DATA_HOME", (m_root / "data").string());
    m_environment.Set("SUITE_FILE_DIALOG_ANSWERS", (m_root / "answers").string());

    BoardAppProcess board({}, m_root / "board-errors", m_root);
    ASSERT_TRUE(WaitUntil([] { return visibleWindow("^boardapp$", 600).has_value(); }, 60000))
        << fileText(m_root / "board-errors");
    std::this_thread::sleep_for(1500ms);
    // Window > Resource Library, where the menu log shows the item.
    const auto panel = visibleWindow("^boardapp$", 600);
    ASSERT_TRUE(panel);
    xdotool("mousemove --sync " + std::to_string(panel->second.x() + 457 + 25) + " "
        + std::to_string(panel->second.y() + 15) + " click 1");
    std::optional<LoggedMenuItem> item;
    ASSERT_TRUE(WaitUntil([&] {
        for (const LoggedMenu& menu : ParseMenuLog(fileText(m_root / "menus")))
            for (const LoggedMenuItem& each : menu)
                if (each.id == 7525)
                    item = each;
        return item.has_value();
    })) << fileText(m_root / "board-errors");
    xdotool("mousemove --sync " + std::to_string(item->x + item->width / 2) + " "
        + std::to_string(item->y + item->height / 2) + " click 1");
    std::optional<std::pair<std::string, QRect>> library;
    ASSERT_TRUE(WaitUntil([&] { return (library = visibleWindow("^Resource Library$", 200)).has_value(); }))
        << fileText(m_root / "board-errors");
    xdotool("windowmove --sync " + library->first + " 1000 300");
    ASSERT_TRUE(WaitUntil(
        [&] { return visibleWindow("^Resource Library$", 200)->second.topLeft() == QPoint(1000, 300); }));
    const QRect tree(1000 + 15, 300 + 21, 235, 148);
    // The picture section's first thumbnail, under the sound and picture headers.
    const QRect thumbnail(1000 + 16 + 21, 300 + 173 + 32 + 4, 64, 64);
    const auto crop = [&](const std::string& name, const QRect& area) {
        Screenshot(name);
        return QImage((m_root / (name + ".png")).string().c_str()).copy(area);
    };
    const QImage treeBefore = crop("board-tree-before", tree);
    const QImage itemsBefore = crop("board-items-before", thumbnail);

    // The class manager, moved left of the library window, on its library page.
    Start();
    ASSERT_FALSE(HasFailure());
    const auto strip = visibleWindow("^Management System$", 700);
    ASSERT_TRUE(strip);
    xdotool("windowmove --sync " + strip->first + " 0 85");
    ASSERT_TRUE(WaitUntil(
        [&] { return visibleWindow("^Management System$", 700)->second.topLeft() == QPoint(0, 85); }));
    m_origin = {0, 85};
    ClickAt(m_origin, 187 + 27, 20 + 16);
    ASSERT_TRUE(
        WaitUntil([&] { return std::filesystem::exists(m_root / "home/Documents/boardapp/LibraryDB.db"); }));
    Screenshot("library-page");

    // A collection under the root, named at once in the tree.
    Click(20 + 25, 505 + 11);
    const std::filesystem::path myLibrary = m_root / "home/Documents/boardapp/My Library";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(myLibrary / "NewFolder1"); }))
        << fileText(m_root / "boxes");
    std::this_thread::sleep_for(300ms);
    xdotool("type --delay 30 'Maths'");
    xdotool("key Return");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(myLibrary / "Maths"); }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    EXPECT_FALSE(std::filesystem::exists(myLibrary / "NewFolder1"));
    Screenshot("library-page-collection");
    EXPECT_TRUE(WaitUntil([&] { return crop("board-tree-after", tree) != treeBefore; }))
        << "the whiteboard's tree shows the new collection";

    // A picture into "My Library", the root at the top of the tree.
    QImage sun(200, 100, QImage::Format_RGB32);
    sun.fill(Qt::red);
    ASSERT_TRUE(sun.save(At("sun.png")));
    WriteFile(At("answers"), At("sun.png").toStdString() + "\n");
    Click(2 + 40, 3 + 9);
    std::this_thread::sleep_for(300ms);
    Click(650 + 25, 505 + 11);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(myLibrary / "sun.png"); }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    auto factory = DataAccess::NewFactoryDLLSQLite();
    ASSERT_TRUE(factory->Open(Documents() + "/LibraryDB.db", QStringLiteral("test")));
    ItemRecord query;
    query.SetCollectionID(1);
    const std::vector<ItemRecord> items = factory->CreateItemDAO()->Select(query);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].GetTitle(), "sun.png");
    EXPECT_EQ(items[0].GetType(), 3);
    EXPECT_EQ(items[0].GetSize(),
        QString::fromUtf16(u"200\u2105"
                           u"100"));
    const QImage sunThumbnail(Text(myLibrary / "Zel_thumbnail_tmp/sun.png.png"));
    EXPECT_EQ(sunThumbnail.size(), QSize(64, 64));
    EXPECT_EQ(sunThumbnail.pixel(32, 2), qRgb(255, 255, 255)) << "white above the wide picture";
    EXPECT_EQ(sunThumbnail.pixel(2, 32), qRgb(255, 0, 0));
    Screenshot("library-page-material");
    EXPECT_TRUE(WaitUntil([&] { return crop("board-items-after", thumbnail) != itemsBefore; }))
        << "the whiteboard's picture section shows the new picture";

    // A clip and a document of three pages the same way: their facts, the clip's thumbnail and
    // the document's page pictures.
    AviClipShape shape;
    shape.frames = 50;
    shape.rate = 10;
    ASSERT_TRUE(WriteAviClip(m_root / "clip.avi", shape));
    std::filesystem::copy_file(
        suitetest::SourcePath("manager/tests/fixtures/three-pages.kbx"), m_root / "Lesson.kbx");
    WriteFile(At("answers"),
        At("sun.png").toStdString() + "\n" + At("clip.avi").toStdString() + "\n"
            + At("Lesson.kbx").toStdString() + "\n");
    Click(650 + 25, 505 + 11);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(myLibrary / "clip.avi"); }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    Click(650 + 25, 505 + 11);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(myLibrary / "Lesson.kbx"); }))
        << fileText(m_root / "boxes") << fileText(m_root / "errors");
    std::map<QString, ItemRecord> added;
    for (const ItemRecord& row : factory->CreateItemDAO()->Select(query))
        added[row.GetTitle()] = row;
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added["clip.avi"].GetType(), 2);
    EXPECT_EQ(added["clip.avi"].GetTime(), QStringLiteral("0:0:5"));
    EXPECT_EQ(added["Lesson.kbx"].GetType(), 4);
    EXPECT_EQ(added["Lesson.kbx"].GetPage(), QStringLiteral("3"));
    EXPECT_EQ(QImage(Text(myLibrary / "Zel_thumbnail_tmp/clip.avi.png")).size(), QSize(64, 64));
    for (const char* page : {"1.png", "2.png", "3.png"})
        EXPECT_EQ(QImage(Text(myLibrary / "Zel_thumbnail_tmp/Lesson" / page)).size(), QSize(64, 64)) << page;
    EXPECT_FALSE(std::filesystem::exists(myLibrary / "Zel_thumbnail_tmp/Lesson/4.png"));
    Screenshot("library-page-materials");

    EXPECT_EQ(fileText(m_root / "boxes"), "<missing>") << "no message on the way";
    EXPECT_EQ(m_program->Terminate(kTimeoutMs).has_value(), true);
    EXPECT_EQ(board.Terminate(kTimeoutMs).has_value(), true) << fileText(m_root / "board-errors");
}

} // namespace
