// The whiteboard's classroom response in the real program from the install image: the class
// database it opens and records for the class manager, and the pen receiver's reports and
// hand-over to the tray launcher, each test in a session of its own.
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DbSQLite.h"
#include "classdb/FactoryClassResource.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Start-up under the sanitizers takes a few seconds on a busy machine.
constexpr int kTimeoutMs = 60000;

bool eventually(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// The tray launcher's window: the copy-data texts it is sent.
class TrayWindow {
public:
    TrayWindow()
        : endpoint_(
            u"TrayFrame", u"DongleReceiver", 4096,
            [this](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                texts_.emplace_back(message.payload.begin(), message.payload.end());
                return LRESULT(0);
            },
            [](IpcMessage) {})
    {
    }
    size_t Count()
    {
        std::lock_guard lock(mutex_);
        return texts_.size();
    }
    std::string Text(size_t index)
    {
        std::lock_guard lock(mutex_);
        return index < texts_.size() ? texts_[index] : std::string();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    WindowEndpoint endpoint_;
};

class ResponseTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Set("QT_QPA_PLATFORM", "offscreen");
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_LANGID", "0x0C09");
        Set("SUITE_SIMULATED_CAMERA", "0");
        const std::u16string image = std::filesystem::path(BOARDAPP_IMAGE_DIR).u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, image.c_str(), DWORD((image.size() + 1) * 2));
    }

    std::unique_ptr<BoardAppProcess> StartRunning()
    {
        auto process = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr");
        EXPECT_TRUE(eventually([] {
            return FindWindowEndpoint(u"QuorNoteMainFrame", std::nullopt).has_value();
        })) << process->ErrorOutput();
        return process;
    }
    std::optional<LRESULT> SendToMenuPanel(uint64_t code, const std::string& payload)
    {
        const auto panel = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
        if (!panel)
            return std::nullopt;
        return SendCopyData(*panel, code,
            std::span(reinterpret_cast<const BYTE*>(payload.data()), payload.size()), kTimeoutMs);
    }
    std::string Recorded() const { return fileText(Documents() / "CurDBPath.ini"); }
    static std::vector<std::string> Tables(const std::filesystem::path& file)
    {
        CDbSQLite db;
        std::vector<std::string> tables;
        if (!db.Open(QString::fromStdString(file.string())))
            return tables;
        auto statement = db.Prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (statement->Step())
            tables.push_back(statement->ValueString(0).toStdString());
        return tables;
    }
};

TEST_F(ResponseTest, TheClassDatabaseIsTheDefaultAtFirstAndThenTheOneTheClassManagerNames)
{
    auto app = StartRunning();
    const std::filesystem::path defaultFile = Documents() / "Management" / "QuorDevicemanager.db";
    ASSERT_TRUE(eventually([&] { return Recorded() == defaultFile.string(); })) << Recorded();
    EXPECT_THAT(Tables(defaultFile),
        ElementsAre("AnswerInfo", "ClassFolderInfo", "ClassInfo", "QuizInfo", "StudentInfo"));

    // The class manager makes a database of its own and names it (code 168).
    const std::filesystem::path chosen = root_ / "classes é.db";
    auto factory = DataAccess::NewFactoryDLLClassSQLite();
    ASSERT_TRUE(factory->CreateDatabase(QString::fromStdString(chosen.string())));
    ASSERT_TRUE(factory->CreateClassFolderDAO()->CreateTable());
    factory->Close();
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurManagementDBPath.ini", chosen.string() + "\r\n"));
    ASSERT_TRUE(SendToMenuPanel(168, ""));
    EXPECT_TRUE(eventually([&] { return Recorded() == chosen.string(); })) << Recorded();

    // A file that is no database is not opened, and the record keeps the open one.
    ASSERT_TRUE(writeFileAtomically(root_ / "notes.db", "a text, not a database"));
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurManagementDBPath.ini", (root_ / "notes.db").string()));
    ASSERT_TRUE(SendToMenuPanel(168, ""));
    EXPECT_TRUE(eventually(
        [&] { return app->ErrorOutput().find("notes.db\" is no database") != std::string::npos; }));
    EXPECT_EQ(Recorded(), chosen.string());
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
}

TEST_F(ResponseTest, TheReceiversReportsReachTheMenuPanelAndTheTrayTakesItOverAndGivesItBack)
{
    const std::filesystem::path fifo = root_ / "devices.fifo";
    Set("SUITE_SIMULATED_RECEIVER", "1");
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    TrayWindow tray;
    auto app = StartRunning();
    // Start-up tells the tray launcher the main frame's class.
    ASSERT_TRUE(eventually([&] { return tray.Count() == 1; })) << app->ErrorOutput();
    const std::string handOver("QuorPlusMainFrmCls:QuorNoteMainFrame\0", 37);
    EXPECT_EQ(tray.Text(0), handOver);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(fifo); }));
    const int plugs = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plugs, 0);
    const auto play = [&](const std::string& line) {
        const std::string text = "receiver " + line + "\n";
        return ::write(plugs, text.data(), text.size()) == ssize_t(text.size());
    };
    // A student pen's tail button reaches the menu panel, whose vote tool hands it to the
    // pen's panel: a pen that holds none changes nothing and says nothing. (The panel it
    // switches is the student pens' end-to-end test's.)
    ASSERT_TRUE(play("event 0x17 4 1"));

    ASSERT_TRUE(SendToMenuPanel(0, std::string("LxControlOpen") + '\0'));
    ASSERT_TRUE(eventually([&] { return tray.Count() == 2; }));
    EXPECT_EQ(tray.Text(1), handOver);

    ASSERT_TRUE(SendToMenuPanel(0, std::string("LxControlClose") + '\0'));
    ASSERT_TRUE(play("event 0x17 5 1"));
    ::close(plugs);
    EXPECT_EQ(app->Terminate(kTimeoutMs), 0) << app->ErrorOutput();
    EXPECT_EQ(tray.Count(), 2u);
    EXPECT_EQ(count(app->ErrorOutput(), "not built yet"), 0u) << app->ErrorOutput();
}

} // namespace
