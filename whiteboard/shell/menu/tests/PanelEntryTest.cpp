// The menu panel as the board's entry for other processes and for the pen: each copy-data
// code and text with what it asks of the board, the files it refuses, and the pen buttons on
// a recording injector.
#include "platform/hid/RecordingInput.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <fstream>
#include <gmock/gmock.h>
#include <mutex>
#include <thread>

namespace {

using hid::INPUT;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

class Board : public PendingMenuPanelBoard {
public:
    using PendingMenuPanelBoard::PendingMenuPanelBoard;
    bool desktop = false;
    bool frame = true;
    bool HasMainFrame() override { return frame; }
    bool DesktopMode() override { return desktop; }
};

// Requests are noted in the order they arrive. Questions such as ReceiverConnected or
// ForegroundApp are answered from fields a test sets and leave no note, so an expected list holds
// effects only.
class Peers : public MenuPanelPeers {
public:
    explicit Peers(Calls& calls)
        : calls_(calls)
    {
    }
    bool connected = true;
    bool player = false;
    bool video = false;
    int foreground = kForegroundOther;
    // Counts video panel commands that ran on a thread other than the UI thread. It is atomic
    // because such a call would come from that other thread.
    std::atomic<int> offUiThread{0};

    void EnterNormalMode() override { Note("normal mode"); }
    void ShowCapturePanel() override { Note("capture panel"); }
    void EnterDesktopMode() override { Note("desktop mode"); }
    void ShowScreenRecordPanel() override { Note("record panel"); }
    void SelectCameraTool() override { Note("camera tool"); }
    void OpenDocument(const QString& path) override { Note("open " + path.toStdString()); }
    void NewDocument() override { Note("new document"); }
    void InsertPicture(const QString& path) override { Note("picture " + path.toStdString()); }
    void InsertVideo(const QString& path) override { Note("video " + path.toStdString()); }
    bool ReceiverConnected() override { return connected; }
    // Any id other than ID_RECEIVER_RESUME is noted as "hand over".
    void SendReceiverCommand(UINT id) override { Note(id == ID_RECEIVER_RESUME ? "resume" : "hand over"); }
    // The fixed 0 is what the raw input test later finds as speed level 0 once the receiver is
    // open.
    int GetMouseSpeed(int) override { return 0; }
    void SetMouseSpeed(int pen, int speed) override
    {
        Note("speed " + std::to_string(speed) + " pen " + std::to_string(pen));
    }
    // The outcome comes from opens: with false the request is noted but the receiver stays
    // unconnected, which plays a failed opening.
    void OpenReceiver() override
    {
        Note("open receiver");
        connected = opens;
    }
    bool opens = true;
    void OpenManagementDatabase(const QString& path) override
    {
        Note("class database " + path.toStdString());
    }
    void ReloadManagementDatabase() override { Note("reload class database"); }
    void ClassesChanged() override { Note("classes changed"); }
    bool MediaPlayerActive() override { return player; }
    bool VideoPanelVisible() override { return video; }
    void RunVideoPanelCommand(VideoPanelCommand command) override
    {
        if (!UiThread::IsCurrent())
            ++offUiThread;
        Note("video panel " + std::to_string(int(command)));
    }
    int ForegroundApp() override { return foreground; }

private:
    // Notes can come from a receiver thread, so appending takes the lock. Take reads the list
    // without it, so a test joins its thread before calling Take.
    void Note(const std::string& call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    std::mutex mutex_;
    Calls& calls_;
};

class PanelEntryTest : public ::testing::Test {
protected:
    // The raw pointers are taken before the objects move into the panel. Peers and injector are in
    // place before CreatePanel, so the window never exists without them.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        app_.SetInstallFolder(BOARDAPP_IMAGE_DIR);
        app_.SetDocumentsFolder(Folder().toStdString());
        auto board = std::make_unique<Board>(app_);
        board_ = board.get();
        panel_ = std::make_unique<CMenuDialog>(app_, std::move(board));
        auto peers = std::make_unique<Peers>(calls_);
        peers_ = peers.get();
        panel_->SetPeers(std::move(peers));
        panel_->SetInputInjector(&input_);
        ASSERT_TRUE(panel_->CreatePanel());
    }
    // A test may have reset the panel already, hence the check. Otherwise the window is destroyed
    // before its object.
    void TearDown() override
    {
        if (panel_)
            panel_->DestroyWindow();
        panel_.reset();
    }
    QString Folder() const { return folder_.path(); }
    // Writes the file into the temporary folder and returns its full path. The stream is a
    // temporary, so the file is closed before the return, and a second call with the same name
    // replaces the contents.
    QString File(const char* name, const char* contents = "x")
    {
        const QString path = QDir(Folder()).filePath(QString::fromUtf8(name));
        std::ofstream(path.toStdString()) << contents;
        return path;
    }
    // The size is exactly that of the payload, with no closing zero counted; a test that wants one
    // on the wire appends it itself. The structure is on the stack, which is enough because
    // SendMessage returns only after the panel has answered.
    LRESULT Send(ULONG_PTR code, const std::string& payload)
    {
        COPYDATASTRUCT data{code, DWORD(payload.size()), payload.data()};
        return panel_->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    // What the messages did, the work they left for after their answers included.
    Calls Take()
    {
        // The queue runs first so that work left for later is counted with the message that caused
        // it. The exchange then leaves an empty list for the next case.
        UiThread::RunQueued();
        return std::exchange(calls_, {});
    }

    QTemporaryDir folder_;
    Calls calls_;
    CQuorNoteApp app_;
    Board* board_ = nullptr;
    Peers* peers_ = nullptr;
    hid::RecordingInput input_;
    // Declared last and so destroyed first, while the calls, the application and the injector it
    // refers to still exist.
    std::unique_ptr<CMenuDialog> panel_;
};

// Built with a length, because a string made from a plain literal would end before the zero.
const std::string zero(1, '\0');

TEST_F(PanelEntryTest, EachTextCommandHasItsEffect)
{
    // The files really exist, since the panel refuses a path that leads nowhere.
    const std::string picture = File("shot.jpg").toStdString();
    const std::string video = File("clip.avi").toStdString();
    const std::string document = File("lesson.kbx").toStdString();
    struct Case {
        std::string payload;
        Calls calls;
    };
    // The order of calls counts: "record" and "Tarvex" enter desktop mode before their own
    // request. The receiver words run crosswise, as LxControlOpen hands over like the Disable word
    // and LxControlClose resumes like the Enable word.
    const Case cases[] = {
        {"office" + zero, {"normal mode"}},
        {"office", {"normal mode"}}, // the zero-filled buffer ends it
        {"desktop" + zero, {"desktop mode"}},
        {"capture" + zero, {"capture panel"}},
        {"capture" + zero + "3 " + picture, {"capture panel"}}, // the exact word comes first
        {"capture3 " + picture + zero, {"picture " + picture}},
        {"record" + zero, {"desktop mode", "record panel"}},
        {"record2 " + video + zero, {"video " + video}},
        {"Tarvex" + zero, {"desktop mode", "camera tool"}},
        {"STELKButtonAutoSwitchEnable" + zero, {"resume"}},
        {"STELKButtonAutoSwitchDisable" + zero, {"hand over"}},
        {"LxControlOpen" + zero, {"hand over"}},
        {"LxControlClose" + zero, {"resume"}},
        {"officer" + zero, {}}, // no word, and no file either
        {document, {"open " + document}},
    };
    for (const Case& c : cases) {
        Send(0, c.payload);
        EXPECT_EQ(Take(), c.calls) << c.payload;
    }
}

// A sender is answered before the document opens or the picture goes in: no other process's
// window waits for them.
TEST_F(PanelEntryTest, AnOpenOrInsertRunsAfterTheAnswer)
{
    const std::string document = File("lesson.kbx").toStdString();
    const std::string picture = File("shot.jpg").toStdString();
    const std::string video = File("clip.avi").toStdString();
    struct Case {
        std::string payload;
        std::string call;
    } cases[] = {{document, "open " + document}, {"capture3 " + picture + zero, "picture " + picture},
        {"record2 " + video + zero, "video " + video}};
    for (const Case& c : cases) {
        EXPECT_EQ(Send(0, c.payload), 0) << c.payload;
        // Reads the list directly, because Take would run the queue and hide whether the work was
        // really put off.
        EXPECT_THAT(calls_, IsEmpty()) << c.payload;
        EXPECT_THAT(Take(), ElementsAre(c.call));
    }
    // A panel gone by then does nothing.
    Send(0, document);
    // The open request is still queued when the window goes, and Take then runs it without a panel
    // window to act on.
    panel_->DestroyWindow();
    EXPECT_THAT(Take(), IsEmpty());
    // Without this TearDown would destroy the window a second time.
    panel_.reset();
}

TEST_F(PanelEntryTest, HandedFilesOfTheWrongKindOrNotThereAreRefused)
{
    const std::string picture = File("shot.png").toStdString();
    const std::string video = File("clip.wmv").toStdString();
    const std::string document = File("lesson.kbx").toStdString();
    const std::string text = File("notes.txt").toStdString();
    // A folder with the right ending: the name alone must not pass for a document.
    QDir(Folder()).mkdir(QStringLiteral("folder.kbx"));
    const std::string folder = QDir(Folder()).filePath(QStringLiteral("folder.kbx")).toStdString();
    const std::string payloads[] = {
        "capture3 " + video, "capture3 " + document, "capture3 " + Folder().toStdString() + "/missing.jpg",
        "record2 " + picture,
        "record2", // no path at all
        text, folder, Folder().toStdString() + "/missing.kbx",
        document.substr(0, document.size() - 1), // read no further than the payload
    };
    for (const std::string& payload : payloads) {
        // A refusal is answered with 0, like a success, so a sender cannot tell the two apart.
        EXPECT_EQ(Send(0, payload), 0) << payload;
        EXPECT_THAT(Take(), IsEmpty()) << payload;
    }
}

TEST_F(PanelEntryTest, PayloadsAreReadOnlyWithinTheBufferAndRefusedBeyondIt)
{
    // A path of exactly the buffer's size, with no zero after it.
    std::string name(256 - Folder().toUtf8().size() - 5, 'p');
    // The 5 taken off above is the slash and ".kbx". With a folder path of 20 bytes the name has
    // 231, and 20 + 1 + 231 + 4 = 256.
    std::string exact = Folder().toStdString() + "/" + name + ".kbx";
    ASSERT_EQ(exact.size(), 256u);
    File((name + ".kbx").c_str());
    Send(0, exact);
    EXPECT_THAT(Take(), ElementsAre("open " + exact));
    // One byte more would be cut to another name; the whole message is refused.
    const std::string longer = Folder().toStdString() + "/" + name + "p.kbx";
    // The file exists, so only the length of 257 bytes can be the reason for the refusal.
    File((name + "p.kbx").c_str());
    EXPECT_EQ(Send(0, longer), 0);
    // The payload opens with a valid word and its zero, but at 6 + 1 + 300 = 307 bytes it is over
    // the 256 and must not be read even in part.
    EXPECT_EQ(Send(0, "office" + zero + std::string(300, 'x')), 0);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(PanelEntryTest, InDesktopModeADocumentIsIgnoredButTheTextsStillAct)
{
    board_->desktop = true;
    const std::string picture = File("shot.jpg").toStdString();
    // The same existing document opens outside desktop mode, so the mode alone makes the
    // difference.
    EXPECT_EQ(Send(0, File("lesson.kbx").toStdString()), 0);
    Send(0, "office" + zero);
    Send(0, "capture3 " + picture);
    EXPECT_THAT(Take(), ElementsAre("normal mode", "picture " + picture));
}

TEST_F(PanelEntryTest, WithoutAMainFrameAPictureComesWithANewDocumentWhenOneCanBeMade)
{
    // Peers only notes the new document and creates no frame. The panel still finds none
    // afterwards, so no picture request may follow.
    board_->frame = false;
    const std::string picture = File("shot.jpg").toStdString();
    Send(0, "capture3 " + picture);
    EXPECT_THAT(Take(), ElementsAre("new document"));
}

TEST_F(PanelEntryTest, NumericCodesActAsCodesNotAsTexts)
{
    // Six 32-bit values, 24 bytes in the machine's own byte order, fill the six pen button slots
    // in sequence.
    int32_t functions[6] = {1, 2, 3, 17, 18, 19};
    std::string six(reinterpret_cast<const char*>(functions), sizeof functions);
    Send(COPYDATA_SIX_VALUES, six);
    EXPECT_THAT(panel_->m_nPenButtonFunction, ElementsAre(1, 2, 3, 17, 18, 19));
    Send(COPYDATA_SIX_VALUES, six.substr(0, 20)); // short: no half set
    EXPECT_THAT(panel_->m_nPenButtonFunction, ElementsAre(1, 2, 3, 17, 18, 19));

    // The message carries a level, not a speed: 1, 2 and 3 become speeds 3, 10 and 14, set for pen
    // 0.
    for (const auto& [level, speed] :
        {std::pair{1, "speed 3 pen 0"}, {2, "speed 10 pen 0"}, {3, "speed 14 pen 0"}}) {
        Send(COPYDATA_POINTER_SPEED, std::string(reinterpret_cast<const char*>(&level), 4));
        EXPECT_THAT(Take(), ElementsAre(speed));
    }
    const int32_t four = 4;
    // Level 4 is out of range, and the level 1 sent next is valid but finds no receiver. One empty
    // Take covers both.
    Send(COPYDATA_POINTER_SPEED, std::string(reinterpret_cast<const char*>(&four), 4));
    peers_->connected = false;
    const int32_t one = 1;
    Send(COPYDATA_POINTER_SPEED, std::string(reinterpret_cast<const char*>(&one), 4));
    EXPECT_THAT(Take(), IsEmpty());

    // With code 0 this text would mean normal mode; here the code decides and the payload is
    // ignored.
    Send(COPYDATA_CLASSES_CHANGED, "office" + zero);
    EXPECT_THAT(Take(), ElementsAre("classes changed"));
}

TEST_F(PanelEntryTest, ClassDatabaseCodesFollowTheClassManager)
{
    EXPECT_EQ(Send(COPYDATA_CLASS_DB_CHANGED, ""), 0) << "no path file";
    const QString database = File("classes.db");
    // Only the first line is the path, and its line ending, carriage return included, must not
    // become part of the name.
    File("CurManagementDBPath.ini", (database.toStdString() + "\r\nsecond line").c_str());
    Send(COPYDATA_CLASS_DB_CHANGED, "");
    EXPECT_THAT(Take(), ElementsAre("class database " + database.toStdString()));
    // The path file is readable but names a database that does not exist, so nothing is opened.
    File("CurManagementDBPath.ini", (Folder().toStdString() + "/deleted.db").c_str());
    Send(COPYDATA_CLASS_DB_CHANGED, "");
    EXPECT_THAT(Take(), IsEmpty());

    Send(COPYDATA_DATABASE_RELEASED, "");
    EXPECT_THAT(Take(), IsEmpty()) << "no database dialog";
    // Plays the database dialog and counts the OK commands it gets. Anything other than IDOK
    // leaves the count alone.
    class DatabaseDialog : public CWnd {
    public:
        int ok = 0;
        BOOL OnCommand(WPARAM wParam, LPARAM) override
        {
            ok += wParam == IDOK;
            return TRUE;
        }
    } dialog;
    ASSERT_TRUE(dialog.CreateEx(
        0, QStringLiteral("Dialog"), QStringLiteral("DataBase"), WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    // The same code that did nothing before now has two effects, a reload and one OK to the
    // dialog, because a window with this class and title exists.
    Send(COPYDATA_DATABASE_RELEASED, "");
    EXPECT_THAT(Take(), ElementsAre("reload class database"));
    EXPECT_EQ(dialog.ok, 1);
    dialog.DestroyWindow();
}

TEST_F(PanelEntryTest, ClosingAnswersOneAndDoesNothing)
{
    app_.SetClosing(true);
    // The answer 1 sets a closing board apart from a refused payload, which gets 0.
    EXPECT_EQ(Send(0, "office" + zero), 1);
    EXPECT_THAT(Take(), IsEmpty());
    app_.SetClosing(false);
}

// Records as strings: "v25" a key down, "^v25" a key up, "m8" a mouse record's flags.
std::vector<std::string> shapes(const std::vector<std::vector<INPUT>>& calls)
{
    // One string for each injected batch, so the expected texts also fix which records were sent
    // together. Every record ends in a space, the last one too.
    std::vector<std::string> out;
    for (const auto& call : calls) {
        std::string shape;
        for (const INPUT& input : call) {
            // The longest mouse record is "m", eight hex digits and a space, which with the
            // closing zero takes 11 of the 16 bytes.
            char part[16];
            if (input.type == hid::INPUT_KEYBOARD)
                std::snprintf(part, sizeof part, "%sv%X ",
                    (input.ki.dwFlags & hid::KEYEVENTF_KEYUP) ? "^" : "", input.ki.wVk);
            else
                std::snprintf(part, sizeof part, "m%X ", unsigned(input.mi.dwFlags));
            shape += part;
        }
        out.push_back(shape);
    }
    return out;
}

TEST_F(PanelEntryTest, PenButtonFunctionsBecomeKeysOrVideoPanelCommands)
{
    struct Case {
        int function;
        bool player;
        bool video;
        std::vector<std::string> input;
        Calls calls;
    };
    // The numbers are virtual key codes in hex. A visible video panel comes first and gets a
    // command instead of keys, even with a player active. Otherwise the player decides: function 3
    // is the right arrow (27) without one and Ctrl+Shift+F (11, 10, 46) with one. Functions such
    // as 6 and 12 do nothing without a player, 9 does nothing with one, and 0 and 20 have no
    // function.
    const Case cases[] = {
        {3, false, false, {"v27 ^v27 "}, {}},
        {3, true, false, {"v11 v10 v46 ^v11 ^v10 ^v46 "}, {}},
        {4, false, false, {"v25 ^v25 "}, {}},
        {4, true, false, {"v11 v10 v42 ^v11 ^v10 ^v42 "}, {}},
        {5, false, false, {"v42 ^v42 "}, {}},
        {5, true, false, {"vB2 ^vB2 "}, {}},
        {5, true, true, {}, {"video panel 1"}},
        {2, true, false, {"vB3 ^vB3 "}, {}},
        {2, false, true, {}, {"video panel 0"}},
        {6, false, false, {}, {}},
        {6, true, false, {"v78 ^v78 "}, {}},
        {7, true, false, {"v77 ^v77 "}, {}},
        {16, true, false, {"v76 ^v76 "}, {}},
        {16, false, true, {}, {"video panel 4"}},
        {9, false, false, {"v27 ^v27 "}, {}},
        {9, true, false, {}, {}},
        {10, false, false, {"v25 ^v25 "}, {}},
        {11, false, false, {"v42 ^v42 "}, {}},
        {12, true, false, {"vB3 ^vB3 "}, {}},
        {12, false, false, {}, {}},
        {13, true, false, {"v11 v10 v42 ^v11 ^v10 ^v42 "}, {}},
        {14, true, false, {"v11 v10 v46 ^v11 ^v10 ^v46 "}, {}},
        {15, true, false, {"vB2 ^vB2 "}, {}},
        {18, false, false, {"v25 ^v25 "}, {}}, // this panel is the whiteboard's
        {19, false, false, {"v27 ^v27 "}, {}},
        {0, false, false, {}, {}},
        {20, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        // Slot 2 belongs to code 0x08, as slot 0 does to 0x02 and slot 1 to 0x04: slot n is bit n
        // + 1.
        panel_->m_nPenButtonFunction[2] = c.function;
        peers_->player = c.player;
        peers_->video = c.video;
        input_.Clear();
        panel_->DoPenButtonFunction(0x08);
        EXPECT_EQ(shapes(input_.Calls()), c.input) << c.function << " player " << c.player;
        EXPECT_EQ(Take(), c.calls) << c.function;
    }
}

TEST_F(PanelEntryTest, OnlyOneBitChoosesASlotAndTheSlideShowFlagIsShared)
{
    panel_->m_nPenButtonFunction = {2, 8, 9, 9, 9, 9};
    // None of these picks a slot: 0x01 lies below the first slot's bit, 0x06 has two bits set,
    // 0x80 lies above the bit of the sixth slot, and 0 has none.
    for (int code : {0x01, 0x06, 0x80, 0})
        panel_->DoPenButtonFunction(code);
    EXPECT_THAT(input_.Calls(), IsEmpty());
    // Slot 0 holds function 2, which starts the show with F5 (74), and slot 1 holds function 8,
    // which ends it with Esc (1B). The third press sends F5 again, so the Esc from one button
    // counts for the other.
    panel_->DoPenButtonFunction(0x02);
    panel_->DoPenButtonFunction(0x04);
    panel_->DoPenButtonFunction(0x02);
    EXPECT_THAT(shapes(input_.Calls()), ElementsAre("v74 ^v74 ", "v1B ^v1B ", "v74 ^v74 "));
}

TEST_F(PanelEntryTest, ThePointerSpeedCycleSetsTheNextLevelAndTellsThePointerSettingWindow)
{
    std::mutex mutex;
    std::vector<int32_t> told;
    // The panel must find this window by its class and title and send it the new level. The list
    // it fills is guarded by a mutex, since the handler may run on another thread.
    WindowEndpoint pointerSetting(
        u"Dialog", u"Pointer Setting", 64,
        [&](const IpcMessage& message) {
            std::lock_guard lock(mutex);
            // No expected level is -2, so a message with the wrong code or size shows up in the
            // list instead of passing unseen.
            int32_t level = -2;
            if (message.lParam == LPARAM(COPYDATA_POINTER_SPEED) && message.payload.size() == 4)
                std::memcpy(&level, message.payload.data(), 4);
            told.push_back(level);
            return LRESULT(0);
        },
        [](IpcMessage) {});
    panel_->m_nPenButtonFunction[0] = 17;
    // The cycle wraps from 3 to 1 and goes from 1 to 2. From the unknown level -1 it goes to 0.
    for (int level : {3, 1, -1}) {
        g_nPointerSpeedLevel = level;
        panel_->DoPenButtonFunction(0x02);
    }
    // Two speeds for three presses: level 0 is told to the window but sets no speed at the
    // receiver.
    EXPECT_THAT(Take(), ElementsAre("speed 3 pen 0", "speed 10 pen 0"));
    std::lock_guard lock(mutex);
    EXPECT_THAT(told, ElementsAre(1, 2, 0));
}

TEST_F(PanelEntryTest, PresentationKeysFollowTheApplicationInFront)
{
    using namespace hid;
    struct Case {
        int foreground;
        std::vector<std::string> input; // events 1, 2, 3
    };
    // Page Up and Page Down (21, 22) turn the whiteboard's pages, and the arrows (25, 27) those of
    // a slide show. Entries with "m" are mouse flags, so "m8 m10" is the right button down and up.
    const Case cases[] = {
        {kForegroundWhiteboard, {"v21 ^v21 ", "v22 ^v22 ", "m8 m10 "}},
        {kForegroundSlideShow, {"v25 ^v25 ", "v27 ^v27 ", "v74 ^v74 "}},
        {kForegroundMediaPlayer, {"v78 ^v78 ", "v77 ^v77 ", "vB3 ^vB3 "}},
        {kForegroundOther, {"m40 m0 ", "m20 m0 ", "m0 m10 "}},
    };
    for (const Case& c : cases) {
        peers_->foreground = c.foreground;
        input_.Clear();
        // Events 0 and 4 lie outside 1 to 3 and must add no batch, so five calls leave three
        // records.
        for (int event : {1, 2, 3, 0, 4})
            panel_->SendPresentationKey(event);
        EXPECT_EQ(shapes(input_.Calls()), c.input) << c.foreground;
    }
}

TEST_F(PanelEntryTest, APenButtonFromTheReceiverThreadReachesTheVideoPanelOnTheUiThread)
{
    peers_->video = true;
    panel_->m_nPenButtonFunction[0] = 2;
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        panel_->DoPenButtonFunction(0x02);
        done = true;
    });
    // The UI thread keeps running its queue instead of joining at once: the video panel command is
    // handed to it, and a receiver thread waiting for that would otherwise never finish.
    while (!done)
        UiThread::RunQueued();
    receiver.join();
    EXPECT_THAT(Take(), ElementsAre("video panel 0"));
    // The note alone would not show where the command ran; this count does.
    EXPECT_EQ(peers_->offUiThread, 0);
}

TEST_F(PanelEntryTest, ThePanelSwallowsEnterAndEscAndTurnsPagesWithArrows)
{
    Calls pages;
    panel_->AddCommandHandler(MenuId::PreviousPageButton, [&] { pages.push_back("previous"); });
    panel_->AddCommandHandler(MenuId::NextPageButton, [&] { pages.push_back("next"); });
    // Enter and Esc must be swallowed although no page handler belongs to them. Left and Page Up
    // go back, Right and Page Down go forward, which gives four turns for six keys.
    for (UINT key : {VK_RETURN, VK_ESCAPE, VK_LEFT, VK_PRIOR, VK_RIGHT, VK_NEXT}) {
        MSG msg{panel_.get(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(panel_->PreTranslateMessage(&msg)) << key;
    }
    EXPECT_THAT(pages, ElementsAre("previous", "previous", "next", "next"));
}

// The board's keys pressed on the panel reach the board; in the zoom box the editing keys
// are the box's own.
TEST_F(PanelEntryTest, TheBoardsKeysGoToTheBoardButTheZoomBoxKeepsItsEditingKeys)
{
    std::vector<std::pair<UINT, bool>> forwarded;
    // The hook notes the key together with the state of Ctrl at that moment; a negative key state
    // means the key is down.
    panel_->m_pfnKeyHook
        = [&](MSG* msg) { forwarded.emplace_back(UINT(msg->wParam), KeyState::GetKeyState(VK_CONTROL) < 0); };
    Calls pages;
    panel_->AddCommandHandler(MenuId::PreviousPageButton, [&] { pages.push_back("previous"); });
    panel_->ShowWindow(SW_SHOW);
    QWidget* window = panel_->GetWidget();
    QApplication::setActiveWindow(window);
    // Focus, and with it the choice between board and zoom box, only works in an active window, so
    // the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* zoomBox = panel_->m_editZoom.GetWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(zoomBox);

    window->setFocus();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_THAT(forwarded,
        ElementsAre(std::pair<UINT, bool>{'Z', true}, std::pair<UINT, bool>{'Y', true},
            std::pair<UINT, bool>{VK_DELETE, false}));

    forwarded.clear();
    zoomBox->setFocus();
    zoomBox->setText(QStringLiteral("150%"));
    // Nothing is selected before Ctrl+A, so the selection checked below can only come from that
    // key.
    zoomBox->deselect();
    QTest::keyClick(zoomBox, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(zoomBox->selectedText(), QStringLiteral("150%"));
    // End drops the selection and puts the caret after the percent sign, and Left moves it before
    // the sign, so Delete removes that one character.
    QTest::keyClick(zoomBox, Qt::Key_End);
    QTest::keyClick(zoomBox, Qt::Key_Left);
    QTest::keyClick(zoomBox, Qt::Key_Delete);
    EXPECT_EQ(zoomBox->text(), QStringLiteral("150")) << "the caret moved left and the key deleted";
    EXPECT_THAT(forwarded, IsEmpty());
    EXPECT_THAT(pages, IsEmpty()) << "the arrow moved the caret, not the page";
}

TEST_F(PanelEntryTest, OnlyTheReceiversOwnRawInputEndsTheWatchAndOpensIt)
{
    const std::string receiver = "usb#vid_2a5c&pid_0206#hidraw#hidraw3";
    peers_->connected = false;
    // Drops whatever creating the panel may have noted or queued, so that the checks below see
    // only raw input.
    Take();
    panel_->OnRawInput(receiver);
    EXPECT_EQ(Take(), Calls{}) << "nothing while the panel does not watch";

    panel_->WatchForReceiver();
    // A known level other than -1 and 0, so that any change made by the ordinary mouse would show.
    g_nPointerSpeedLevel = 2;
    panel_->OnRawInput("usb#vid_046d&pid_c077#hidraw#hidraw1");
    EXPECT_EQ(Take(), Calls{}) << "an ordinary mouse changes nothing";
    EXPECT_EQ(panel_->m_bWatchingReceiver, 1);
    EXPECT_EQ(g_nPointerSpeedLevel, 2);

    // The opening fails this time. The watch ends all the same, and the level falls from 2 to -1.
    peers_->opens = false;
    panel_->OnRawInput(receiver);
    EXPECT_EQ(Take(), Calls{"open receiver"});
    EXPECT_EQ(panel_->m_bWatchingReceiver, 0) << "the receiver's input ends the watch";
    EXPECT_EQ(g_nPointerSpeedLevel, -1) << "not open: the speed stays unknown";
    panel_->OnRawInput(receiver);
    EXPECT_EQ(Take(), Calls{}) << "once";

    // A new watch is needed, since the first matching input used up the old one.
    panel_->WatchForReceiver();
    peers_->opens = true;
    panel_->OnRawInput(receiver);
    EXPECT_EQ(Take(), Calls{"open receiver"});
    // The level is now read back from the receiver, and the 0 comes from GetMouseSpeed in Peers.
    EXPECT_EQ(g_nPointerSpeedLevel, 0) << "pen 0's speed, as the receiver tells it";
}

} // namespace
