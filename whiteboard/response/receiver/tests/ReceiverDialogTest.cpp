// The pen-receiver dialog on its own thread over a simulated receiver. The receiver is driven
// on the dialog's thread (through Send), as the simulated receiver is driven from one thread.
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ui/ForegroundWindow.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Wait limit for Send in milliseconds. A dialog thread that stops answering then fails an
// assertion instead of blocking the whole run.
constexpr DWORD kLimitMs = 10000;

// Turns the dialog's calls into lines of text, so a test compares kinds, arguments and order in
// one vector. Nothing here is locked: the calls are noted while the dialog's thread works, and the
// test reads them after a Send has returned. The flags are set before the thread starts or between
// two sends for the same reason.
class RecordingHost : public ReceiverDialogHost {
public:
    explicit RecordingHost(hid::SimulatedReceiver& receiver)
        : receiver_(receiver)
    {
    }
    bool StartupComplete() override { return startupComplete; }
    bool TrayHoldsReceiver() override { return tray; }
    bool VideoPanelVisible() override { return video; }
    void DoPenButtonFunction(int code) override { Note("button " + std::to_string(code)); }
    void SendPresentationKey(int event) override { Note("key " + std::to_string(event)); }
    void TeacherPenSeen() override { Note("teacher pen seen"); }
    void SetPointerSpeedLevel(int level) override { Note("speed level " + std::to_string(level)); }
    void PostReport(const PenReport& r) override { Note("post " + Describe(r)); }
    void SendReport(const PenReport& r) override
    {
        // The lambda refers to the report and the host by reference, which holds only because the
        // dialog's thread waits here until the UI thread has run it.
        if (throughUiThread)
            UiThread::Send([&] { Note("send " + Describe(r) + " on the UI thread"); });
        else
            Note("send " + Describe(r));
    }
    QString MainFrameClassName() override { return mainFrameClass; }
    void SendToTray(const std::vector<BYTE>& payload) override
    {
        trayPayloads.push_back(payload);
        Note("tray told");
    }
    void ReadPenTable(QuorPlus_HID&) override
    {
        // The time is the simulated receiver's, not the wall clock, so waits of the dialog show up
        // in it without real seconds passing.
        Note("pen table at " + std::to_string(receiver_.Clock().Now()));
    }
    void ReceiverOpenChanged(bool open) override
    {
        Note(std::string(open ? "opened" : "lost") + " at " + std::to_string(receiver_.Clock().Now()));
    }

    // Adds only the fields that belong to the kind: lParam for a pen status, movement and buttons
    // for a motion. A case for another kind therefore checks its kind and pen, not its remaining
    // bytes.
    static std::string Describe(const PenReport& r)
    {
        std::string text = std::to_string(int(r.kind)) + " pen " + std::to_string(r.pen);
        if (r.kind == ReceiverEventKind::PenStatus)
            text += " lParam " + std::to_string(r.lParam);
        if (r.kind == ReceiverEventKind::PenMotion)
            text += " move " + std::to_string(r.dx) + "," + std::to_string(r.dy) + " buttons "
                + std::to_string(r.buttons);
        return text;
    }
    void Note(std::string call) { calls.push_back(std::move(call)); }
    // Empties the list as it hands it over, so each call returns just what was noted since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    bool startupComplete = true;
    bool throughUiThread = false;
    bool tray = false;
    bool video = false;
    QString mainFrameClass = QStringLiteral("QuorNoteMainFrame");
    std::vector<std::string> calls;
    std::vector<std::vector<BYTE>> trayPayloads;

private:
    hid::SimulatedReceiver& receiver_;
};

// A user folder and an install folder with the setting file's template.
class Folders {
public:
    Folders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "receiver-XXXXXX").string();
        // mkdtemp writes the final name over the X letters in place, which is why the pattern is a
        // string that can be changed and not a literal.
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(User());
        std::filesystem::create_directories(Install());
        // Only the install folder gets a setting file. The user folder starts without one, which
        // is the state that makes the dialog copy the template.
        std::ofstream(Install() / "SystemSetting.ini") << "[PenSetting]\nAutoDetect=1\n";
    }
    ~Folders()
    {
        // The overload with an error code reports a failed removal instead of throwing, as an
        // exception must not leave a destructor.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::filesystem::path User() const { return root_ / "user"; }
    std::filesystem::path Install() const { return root_ / "install"; }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is written before a dialog reads it.
    void Setting(const std::string& text) const { std::ofstream(User() / "SystemSetting.ini") << text; }

private:
    std::filesystem::path root_;
};

// Runs the dialog's loop on a thread of its own while the test's thread drives it. The order of
// the members matters: the dialog refers to the host and the host to the receiver, so each is
// built after what it uses and destroyed before it.
class ReceiverDialogTest : public ::testing::Test {
protected:
    explicit ReceiverDialogTest(hid::ReceiverModel model = hid::ReceiverModel::First)
        : receiver_(model)
        , services_(receiver_.Services(nullptr))
        , host_(receiver_)
        , dialog_(host_, folders_.User(), folders_.Install())
    {
    }
    ~ReceiverDialogTest() override
    {
        // The thread works on dialog_, so the loop is ended and the thread joined before the
        // members go. A std::thread still joinable at its destruction would terminate the program;
        // the check skips tests that never started it or joined it themselves.
        dialog_.EndModalLoop(0);
        if (thread_.joinable())
            thread_.join();
        SetForegroundWindowSource(nullptr);
    }

    void Start()
    {
        thread_ = std::thread([this] { result_ = dialog_.DoModal(); });
        // Polls for at most 2000 times 5 ms, about 10 s. Both conditions are needed: Send needs a
        // running loop, and the tests need an open receiver.
        for (int i = 0; i < 2000 && !(dialog_.IsRunning() && g_bReceiverOpen); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(g_bReceiverOpen);
        // The opening has run to its end once this runs.
        OnDialogThread([] {});
        // Drops what the opening noted, such as the pen table read, so a test sees only the calls
        // it causes itself.
        host_.Take();
    }
    // Runs on the dialog's thread and waits; the reports it causes are handled before the
    // second send returns.
    void OnDialogThread(std::function<void()> work)
    {
        ASSERT_TRUE(dialog_.Send(std::move(work), kLimitMs));
        ASSERT_TRUE(dialog_.Send([] {}, kLimitMs));
    }
    void Front(const std::u16string& className, const std::u16string& title)
    {
        // The source is installed at the first call only; later calls change the window inside it.
        // A test that never calls this runs without a simulated foreground.
        if (!foreground_) {
            foreground_ = std::make_shared<SimulatedForegroundWindow>();
            SetForegroundWindowSource(foreground_);
        }
        ForegroundWindowInfo window;
        window.className = className;
        window.title = title;
        foreground_->Set(window);
    }

    Folders folders_;
    hid::SimulatedReceiver receiver_;
    hid::ScopedHidServices services_;
    RecordingHost host_;
    CHID_DIALOG dialog_;
    std::shared_ptr<SimulatedForegroundWindow> foreground_;
    int result_ = -1;
    std::thread thread_;
};

// One receiver event and the single call it must lead to. The sub-code picks the kind, and b3 and
// b4 mean what that kind makes of them: battery and status for 0x35, mode and speed for 0x10.
struct ReportCase {
    const char* name;
    bool tray;
    bool video;
    BYTE subCode;
    BYTE pen;
    BYTE b3;
    BYTE b4;
    const char* call; // null: dropped
};

class ReportKindTest : public ReceiverDialogTest, public ::testing::WithParamInterface<ReportCase> { };

TEST_P(ReportKindTest, EachKindIsPostedSentHandledHereOrDropped)
{
    const ReportCase& c = GetParam();
    // Set before Start, so the new thread sees both flags from its first step.
    host_.tray = c.tray;
    host_.video = c.video;
    Start();
    OnDialogThread([&] { receiver_.EmitEvent(c.subCode, c.pen, c.b3, c.b4); });
    if (c.call)
        EXPECT_EQ(host_.Take(), std::vector<std::string>{c.call});
    else
        EXPECT_TRUE(host_.Take().empty());
}

// The two status numbers come from the signed battery byte: 3 gives 3 * 65536 + 5 = 196613, and
// 0xFE is -2, which gives 0xFFFE0005 = 4294836229. With the tray running, a teacher button still
// gets through when the video panel is visible, whereas a presentation key is dropped even then.
INSTANTIATE_TEST_SUITE_P(Reports, ReportKindTest,
    ::testing::Values(
        // Pen status (0x35: battery, status): posted, (battery << 16) | pen from signed bytes.
        ReportCase{"StatusOfAStudentPen", false, false, 0x35, 5, 3, 0, "post 2 pen 5 lParam 196613"},
        ReportCase{"NegativeBattery", false, false, 0x35, 5, 0xFE, 0, "post 2 pen 5 lParam 4294836229"},
        ReportCase{"StatusOfTheTeacherPen", false, false, 0x35, 0, 3, 0, "teacher pen seen"},
        // Mouse mode and speed (0x10: mode, speed): the teacher pen's speed level is kept here.
        ReportCase{"Speed3", false, false, 0x10, 0, 0, 3, "speed level 1"},
        ReportCase{"Speed10", false, false, 0x10, 0, 0, 10, "speed level 2"},
        ReportCase{"Speed14", false, false, 0x10, 0, 0, 14, "speed level 3"},
        ReportCase{"UnmappedSpeed", false, false, 0x10, 0, 0, 7, nullptr},
        ReportCase{"StudentPenSpeedIsSent", false, false, 0x10, 4, 0, 10, "send 3 pen 4"},
        // The teacher pen's buttons, unless the tray launcher takes them.
        ReportCase{"ButtonWithoutTray", false, false, 0x14, 0, 4, 0, "button 4"},
        ReportCase{"ButtonWhileTheTrayRuns", true, false, 0x14, 0, 4, 0, nullptr},
        ReportCase{"ButtonForTheVisibleVideoPanel", true, true, 0x14, 0, 8, 0, "button 8"},
        ReportCase{"StudentButtonIsDropped", false, false, 0x14, 3, 4, 0, nullptr},
        ReportCase{"PresentationKey", false, false, 0x51, 0, 2, 0, "key 2"},
        ReportCase{"PresentationKeyWhileTheTrayRuns", true, true, 0x51, 0, 2, 0, nullptr},
        ReportCase{"StudentPresentationKeyIsDropped", false, false, 0x51, 6, 2, 0, nullptr},
        // Every other kind is sent.
        ReportCase{"VotingAnswer", false, false, 0x11, 7, 5, 8, "send 5 pen 7"},
        ReportCase{"Echo", false, false, 0x0F, 2, 1, 2, "send 4 pen 2"},
        ReportCase{"TailButton", false, false, 0x17, 0, 1, 0, "send 7 pen 0"},
        ReportCase{"StudentTeacherOff", false, false, 0x42, 9, 1, 0, "send 10 pen 9"},
        ReportCase{"UnknownReport", false, false, 0x99, 2, 0, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverDialogTest, MotionIsPostedWhenItMovesOrItsButtonsChange)
{
    Start();
    struct Step {
        int dx, dy;
        BYTE buttons;
        bool posted;
    };
    // The table starts at 0xFF, so a pen's first report always counts as a change.
    const Step steps[] = {{0, 0, 0, true}, {0, 0, 0, false}, {2, -1, 0, true}, {0, 0, 1, true},
        {0, 0, 1, false}, {0, 3, 1, true}};
    // The steps run against one table entry, so their order counts. The second step repeats the
    // first and is dropped, the fourth stands still but changes the buttons from 0 to 1, and the
    // last keeps button 1 yet moves by 3.
    for (const Step& s : steps) {
        OnDialogThread([&] { receiver_.EmitPenMotion(3, s.dx, s.dy, s.buttons); });
        const auto calls = host_.Take();
        ASSERT_EQ(calls.size(), s.posted ? 1u : 0u) << s.dx << " " << s.dy << " " << int(s.buttons);
        if (s.posted)
            EXPECT_EQ(calls[0],
                "post 1 pen 3 move " + std::to_string(s.dx) + "," + std::to_string(s.dy) + " buttons "
                    + std::to_string(s.buttons));
    }
    // Another pen has its own entry.
    OnDialogThread([&] { receiver_.EmitPenMotion(4, 0, 0, 1); });
    // Pen 3 ended with buttons 1, and this report has the same value and no movement. It would
    // have been dropped if both pens shared an entry.
    EXPECT_EQ(host_.Take().size(), 1u);
}

TEST_F(ReceiverDialogTest, ReportsBeforeTheEndOfStartUpAreNotLookedAt)
{
    // The opening does not wait for the start-up to complete, so Start still finds an open
    // receiver; only the reports are held off.
    host_.startupComplete = false;
    Start();
    OnDialogThread([&] { receiver_.EmitEvent(0x11, 7, 5, 8); });
    EXPECT_TRUE(host_.Take().empty());
}

TEST_F(ReceiverDialogTest, AnOpeningReadsThePensThenSettlesBeforeStandbyAndALossClosesIt)
{
    // Read before Start, because the opening itself moves the receiver's clock forward.
    const DWORD start = receiver_.Clock().Now();
    Start();
    EXPECT_EQ(dialog_.ProductVersion(), 1);
    // The order of an opening, on the receiver's clock: the pen table, the receiver present,
    // then 2 s later the standby command.
    const auto& commands = receiver_.Commands();
    const auto standby
        = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c.report[1] == 0x21; });
    ASSERT_NE(standby, commands.end());
    // The start lies before the pen table read as well, so the difference may exceed the settling
    // time but must not fall below it.
    EXPECT_GE(standby->time - start, CHID_DIALOG::kSettleMs);
    OnDialogThread([&] { receiver_.Unplug(); });
    EXPECT_FALSE(g_bReceiverOpen);
    // Start emptied the list, so the one call left is the loss.
    EXPECT_EQ(host_.Take().size(), 1u) << "one loss however many collections tell it";
    EXPECT_EQ(dialog_.ProductVersion(), -1);
    receiver_.Plug();
    dialog_.OpenReceiver(); // from another thread: queued to the dialog's
    // OpenReceiver only queues the opening when called from here. This empty work waits behind it,
    // so the checks below run after the opening has finished.
    OnDialogThread([] {});
    EXPECT_TRUE(g_bReceiverOpen);
    const auto calls = host_.Take();
    ASSERT_EQ(calls.size(), 2u);
    // Only the beginnings are compared, since the rest of each line is a clock time.
    EXPECT_EQ(calls[0].substr(0, 9), "pen table");
    EXPECT_EQ(calls[1].substr(0, 6), "opened");
}

TEST_F(ReceiverDialogTest, AReportSentToTheUiThreadWhileItWaitsForTheReceiverIsServed)
{
    // The dialog's thread now waits for the UI thread while this thread waits inside Send for the
    // dialog. It works only if the waiting Send also runs work meant for the UI thread.
    host_.throughUiThread = true;
    Start();
    // Shorter than the usual limit: if the two threads did wait for each other, the test would
    // fail after a few seconds.
    constexpr DWORD kShortMs = 3000;
    ASSERT_TRUE(dialog_.Send([&] { receiver_.EmitEvent(0x11, 7, 5, 8); }, kShortMs));
    ASSERT_TRUE(dialog_.Send([] {}, kShortMs)) << "no wait for each other";
    EXPECT_EQ(host_.Take(), std::vector<std::string>{"send 5 pen 7 on the UI thread"});
}

TEST_F(ReceiverDialogTest, TheLoopEndsWithItsResultAndClosesTheReceiver)
{
    Start();
    dialog_.EndModalLoop(7);
    // result_ is written by the loop's thread, so it is read only after the join. The fixture's
    // destructor then finds nothing left to join.
    thread_.join();
    EXPECT_EQ(result_, 7);
    EXPECT_FALSE(g_bReceiverOpen);
    EXPECT_FALSE(dialog_.Send([] {}, kLimitMs)) << "no loop runs to take the work";
}

TEST_F(ReceiverDialogTest, AnEndAskedBeforeTheLoopRanEndsItAtOnce)
{
    // The request comes before DoModal and must be remembered with its result. Start is not used,
    // because it waits for a running loop and an open receiver, and this loop ends without staying
    // open.
    dialog_.EndModalLoop(3);
    thread_ = std::thread([this] { result_ = dialog_.DoModal(); });
    thread_.join();
    EXPECT_EQ(result_, 3);
}

TEST_F(ReceiverDialogTest, TheHandOverTellsTheTrayTheMainFrameClassAndStopsTheDetection)
{
    host_.tray = true;
    Start();
    EXPECT_EQ(dialog_.AutoDetectTimer(), 0u) << "no detection while the tray runs";
    // The resume starts the detection although the host still reports a tray; the tray flag alone
    // holds it back only at the opening.
    OnDialogThread([&] { dialog_.OnCommand(ID_RECEIVER_RESUME); });
    EXPECT_NE(dialog_.AutoDetectTimer(), 0u);
    EXPECT_EQ(dialog_.CustomButtonState(), CHID_DIALOG::kCustomButtonsUnknown);
    OnDialogThread([&] { dialog_.OnCommand(ID_RECEIVER_HANDOVER); });
    EXPECT_EQ(dialog_.AutoDetectTimer(), 0u);
    ASSERT_EQ(host_.trayPayloads.size(), 1u);
    // The length is given because the text ends in a zero byte that belongs to the payload: 19
    // characters of prefix, 17 of class name and the zero make 37.
    const std::string expected("QuorPlusMainFrmCls:QuorNoteMainFrame\0", 37);
    EXPECT_EQ(std::string(host_.trayPayloads[0].begin(), host_.trayPayloads[0].end()), expected);
    host_.tray = false;
    OnDialogThread([&] { dialog_.OnCommand(ID_RECEIVER_HANDOVER); });
    EXPECT_EQ(host_.trayPayloads.size(), 1u) << "no tray, nothing sent";
}

// The limit covers prefix and name together in UTF-8, and the closing zero comes on top, so the
// longest payload is 256 bytes. The letter used here, U+00E9, takes two bytes, which lets the cut
// fall either between letters or inside one.
TEST(HandOverPayload, IsCutTo255BytesOnACharacterBoundary)
{
    const std::string prefix = "QuorPlusMainFrmCls:";
    // 19 + 2 * 118 = 255 bytes: all of it fits.
    const QString fits = QString(118, QChar(0x00E9));
    std::vector<BYTE> payload = HandOverPayload(fits);
    EXPECT_EQ(payload.size(), 256u);
    EXPECT_EQ(payload.back(), 0);
    // One more two-byte letter would end at byte 257: the whole letter goes.
    payload = HandOverPayload(fits + QChar(0x00E9));
    // The 119th letter is dropped and the payload is as long as before: 255 bytes and the zero.
    EXPECT_EQ(payload.size(), 256u);
    // 19 + 1 + 2 * 118 = 256: the last letter would be cut in half, so it goes whole.
    payload = HandOverPayload(QStringLiteral("a") + fits);
    // With the last letter gone, 19 + 1 + 2 * 117 = 254 bytes remain, and the zero makes 255.
    EXPECT_EQ(payload.size(), 255u);
    // No length is passed, so the conversion reads up to the closing zero and would run on without
    // it.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(payload.data())),
        QString::fromStdString(prefix) + QStringLiteral("a") + QString(117, QChar(0x00E9)));
}

struct SettingCase {
    const char* name;
    const char* file; // null: none; "<folder>": a folder in its place, which cannot be read
    int autoDetect;
    // True when the user's file must afterwards hold the template's text; false leaves the file
    // unchecked.
    bool copied;
};

class AutoDetectSettingTest : public ::testing::TestWithParam<SettingCase> { };

TEST_P(AutoDetectSettingTest, TheUserFileDecidesAndAMissingOneIsCopiedFromTheInstallFolder)
{
    const SettingCase& c = GetParam();
    Folders folders;
    // A folder of that name exists but cannot be read as a file. The case separates unreadable,
    // which gives 0, from missing, which takes 1 from the template.
    if (c.file && std::string(c.file) == "<folder>")
        std::filesystem::create_directories(folders.User() / "SystemSetting.ini");
    else if (c.file)
        folders.Setting(c.file);
    hid::SimulatedReceiver receiver;
    hid::ScopedHidServices services(receiver.Services(nullptr));
    RecordingHost host(receiver);
    CHID_DIALOG dialog(host, folders.User(), folders.Install());
    // The setting is read directly on this thread; no loop runs and no receiver is opened.
    dialog.ReadAutoDetectSetting();
    EXPECT_EQ(dialog.AutoDetect(), c.autoDetect);
    if (!c.copied)
        return;
    std::ifstream user(folders.User() / "SystemSetting.ini");
    const std::string text((std::istreambuf_iterator<char>(user)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[PenSetting]\nAutoDetect=1\n");
}

// The value may be written in hexadecimal. A file that exists without the key gives 0 and is not
// filled up from the template, whose value would be 1.
INSTANTIATE_TEST_SUITE_P(Files, AutoDetectSettingTest,
    ::testing::Values(SettingCase{"Off", "[PenSetting]\nAutoDetect=0\n", 0, false},
        SettingCase{"On", "[PenSetting]\nAutoDetect=1\n", 1, false},
        SettingCase{"Hexadecimal", "[PenSetting]\nAutoDetect=0x2\n", 2, false},
        SettingCase{"WithoutTheKey", "[Capture]\nDocCam Default path=/x\n", 0, false},
        SettingCase{"Missing", nullptr, 1, true}, SettingCase{"Unreadable", "<folder>", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same fixture with the second receiver model, the one whose custom buttons follow the
// foreground. The first model stops its detection at the first tick.
class SecondModelTest : public ReceiverDialogTest {
protected:
    SecondModelTest()
        : ReceiverDialogTest(hid::ReceiverModel::Second)
    {
    }
};

TEST_F(SecondModelTest, TheCustomButtonsFollowTheProgramInFront)
{
    Start();
    ASSERT_EQ(dialog_.ProductVersion(), 2);
    // The ticks below are made by calling the handler with this number, so the test need not wait
    // for the timer's period.
    const UINT timer = dialog_.AutoDetectTimer();
    ASSERT_NE(timer, 0u);
    struct Case {
        std::u16string className, title;
        int state;
    };
    // Each case starts from the state the one before left, so the order is part of the test: the
    // "Dialog" window shows kCustomButtonsOff only because the switch before it turned the buttons
    // off.
    const Case cases[] = {
        {u"quornotemainframe", u"", CHID_DIALOG::kCustomButtonsOn}, // the whiteboard, any case
        {u"Other", u"Notes", CHID_DIALOG::kCustomButtonsOff},
        {u"Other", u"Dialog", CHID_DIALOG::kCustomButtonsOff}, // the device manager: left as it is
        {u"Other", u"Slides - PowerPoint", CHID_DIALOG::kCustomButtonsOn},
    };
    for (const Case& c : cases) {
        Front(c.className, c.title);
        OnDialogThread([&] { dialog_.OnAutoDetectTimer(timer); });
        EXPECT_EQ(dialog_.CustomButtonState(), c.state) << QString::fromStdU16String(c.title).toStdString();
    }
    // A failed switch leaves the state, so the next tick tries again.
    Front(u"Other", u"Notes");
    // The buttons are on from the last case and the window in front asks for off, so the tick has
    // to write, and that write fails.
    receiver_.SetWritesFail(true);
    OnDialogThread([&] { dialog_.OnAutoDetectTimer(timer); });
    EXPECT_EQ(dialog_.CustomButtonState(), CHID_DIALOG::kCustomButtonsOn);
    receiver_.SetWritesFail(false);
    // A tick of a timer that was replaced changes nothing and stops it.
    OnDialogThread([&] { dialog_.OnCommand(ID_RECEIVER_RESUME); });
    // The resume starts a timer with another number and sets the state back to unknown.
    EXPECT_NE(dialog_.AutoDetectTimer(), timer);
    OnDialogThread([&] { dialog_.OnAutoDetectTimer(timer); });
    // Writes work again and "Notes" is still in front, so an accepted tick would have switched the
    // buttons off. The unknown state shows that the old number was refused.
    EXPECT_EQ(dialog_.CustomButtonState(), CHID_DIALOG::kCustomButtonsUnknown);
}

TEST_F(ReceiverDialogTest, TheFirstModelsDetectionStopsAtItsFirstTick)
{
    Start();
    const UINT timer = dialog_.AutoDetectTimer();
    ASSERT_NE(timer, 0u);
    // One tick is enough to clear the timer, and it leaves the button state untouched.
    OnDialogThread([&] { dialog_.OnAutoDetectTimer(timer); });
    EXPECT_EQ(dialog_.AutoDetectTimer(), 0u);
    EXPECT_EQ(dialog_.CustomButtonState(), CHID_DIALOG::kCustomButtonsUnknown);
}

// With the setting at 2 the opening leaves the detection off, and only the resume command starts
// it. The test builds its own dialog because the setting file must exist before the dialog is
// made.
TEST(AutoDetectTwo, OpeningStartsNoTimerButTheResumeDoes)
{
    Folders folders;
    folders.Setting("[PenSetting]\nAutoDetect=2\n");
    hid::SimulatedReceiver receiver;
    hid::ScopedHidServices services(receiver.Services(nullptr));
    RecordingHost host(receiver);
    CHID_DIALOG dialog(host, folders.User(), folders.Install());
    std::thread thread([&] { dialog.DoModal(); });
    for (int i = 0; i < 2000 && !(dialog.IsRunning() && g_bReceiverOpen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Both start with the opposite of what is expected, so the checks cannot pass unless the work
    // has really run.
    UINT before = 1, after = 0;
    ASSERT_TRUE(dialog.Send(
        [&] {
            // Both values are taken within one piece of work on the dialog's thread, so nothing
            // else sent to it can come between them.
            before = dialog.AutoDetectTimer();
            dialog.OnCommand(ID_RECEIVER_RESUME);
            after = dialog.AutoDetectTimer();
        },
        kLimitMs));
    EXPECT_EQ(before, 0u);
    EXPECT_NE(after, 0u);
    dialog.EndModalLoop(0);
    // The thread refers to the local dialog, so it has to end before this scope does.
    thread.join();
}

} // namespace
