// The teacher-pen setting offscreen against the simulated receiver, with windows of this test
// standing in for the programs it tells: the slider's sync, what Apply writes and sends in
// which order, Cancel, the receivers it refuses, and its texts.
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/pensetup/CPensetupDlg.h"
#include "pentools/testing/PenToolsFixture.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramFonts.h"

#include <QFontMetrics>
#include <QWidget>
#include <gmock/gmock.h>
#include <mutex>

namespace {

// The windows the setting tells, each message noted in one list in the order it came.
class Peers {
public:
    struct Seen {
        std::string window;
        IpcMessage message;
    };
    // The titles are the ones the setting looks for; the last argument is only the short name that
    // the tests compare. Two windows share the class CMenuDialog and differ by title alone.
    Peers()
    {
        Listen(std::nullopt, u"COPYDATADIALOG", "COPYDATADIALOG");
        Listen(std::nullopt, u"DongleReceiver", "DongleReceiver");
        Listen(u"CMenuDialog", u"Quor+", "Quor+");
        Listen(u"CMenuDialog", u"boardapp", "boardapp");
        Listen(std::nullopt, u"Stelk buttonlegend", "legend");
    }
    // Returns a copy made under the lock, so a test can walk through it while further messages
    // arrive.
    std::vector<Seen> Messages()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    // A window without a class name is registered with an empty one. The handler captures the name
    // by value, since it outlives this call, and notes the message before it answers 1, so the
    // list keeps the order of arrival.
    void Listen(std::optional<std::u16string_view> className, std::u16string_view title, std::string name)
    {
        endpoints_.push_back(std::make_unique<WindowEndpoint>(
            className.value_or(u""), title, 4096,
            [this, name](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                seen_.push_back({name, message});
                return LRESULT(1);
            },
            [](IpcMessage) {}));
    }

    // Guards the list, which the endpoints' handlers fill and the tests read.
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<std::unique_ptr<WindowEndpoint>> endpoints_;
};

class PensetupTest : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        // Message boxes are answered with OK at once and their texts collected; a real box would
        // hold up the test.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes << text;
            return int(IDOK);
        });
    }
    // The dialog goes first because its receiver session uses the simulated services, then the
    // services' scope, then the receiver behind them. The presenter is taken away last, as it
    // captures this fixture.
    void TearDown() override
    {
        dialog.reset();
        use.reset();
        receiver.reset();
        peers.reset();
        SetMessageBoxPresenter({});
        PenToolsFixture::TearDown();
    }
    // Builds a fresh receiver and dialog. A reported speed of 0 means that the receiver sends no
    // report, so the slider stays where the dialog put it.
    void Open(hid::ReceiverModel model = hid::ReceiverModel::Second, BYTE reported = 0)
    {
        dialog.reset();
        use.reset();
        receiver = std::make_unique<hid::SimulatedReceiver>(model);
        use = std::make_unique<hid::ScopedHidServices>(receiver->Services(nullptr));
        dialog = std::make_unique<CPensetupDlg>(Folders());
        ASSERT_TRUE(dialog->Create());
        dialog->ShowWindow(SW_SHOW);
        if (reported)
            receiver->EmitEvent(0x10, 0, 1, reported, reported);
        // The condition is never true, so this runs the event loop for the full 50 ms and lets the
        // report and any posted work through.
        suitetest::PumpUntil([] { return false; }, 50);
        // The listening windows come after the dialog has started, so what it sends to the legend
        // at start is not in their list. Messages can then be counted from zero.
        peers = std::make_unique<Peers>();
    }
    void Command(UINT id, UINT code = BN_CLICKED)
    {
        // The control's id goes into the low word and the notification code into the high word, as
        // for a real control.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(code)), 0);
    }
    // Item 0 is mouse mode and item 1 presenter mode. Setting the selection from code raises no
    // notification, so the change is sent by hand.
    void ChooseMode(int item)
    {
        static_cast<CComboBox*>(dialog->GetDlgItem(CPensetupDlg::IDC_MODE))->SetCurSel(item);
        Command(CPensetupDlg::IDC_MODE, CBN_SELCHANGE);
    }

    QStringList boxes;
    std::unique_ptr<hid::SimulatedReceiver> receiver;
    std::unique_ptr<hid::ScopedHidServices> use;
    std::unique_ptr<CPensetupDlg> dialog;
    std::unique_ptr<Peers> peers;
};

TEST_F(PensetupTest, TheSliderFollowsTheReceiversFirstReportOnly)
{
    // Reported speeds 10, 12 and 16 belong to slider positions 2, 3 and 4.
    for (const auto& [reported, position] : std::vector<std::pair<BYTE, int>>{{12, 3}, {10, 2}, {16, 4}}) {
        SCOPED_TRACE(int(reported));
        Open(hid::ReceiverModel::Second, reported);
        EXPECT_EQ(dialog->SpeedPosition(), position);
        // A second report with another speed: if it were followed, the slider would leave the
        // position just checked.
        receiver->EmitEvent(0x10, 0, 1, 4, 4);
        suitetest::PumpUntil([] { return false; }, 50);
        EXPECT_EQ(dialog->SpeedPosition(), position) << "later reports do not move it";
    }
}

TEST_F(PensetupTest, ApplyInMouseModeWritesTheModeTellsEveryWindowInOrderAndSetsTheSpeed)
{
    Open(hid::ReceiverModel::Second, 12);
    EXPECT_TRUE(dialog->PresenterMode()) << "a missing SystemSetting.ini means presenter mode";
    ChooseMode(0);
    Command(CPensetupDlg::IDC_APPLY);
    EXPECT_FALSE(ReadAutoDetect(Folders()));
    // This snapshot holds the first Apply's messages only; the later OK adds to the list in Peers
    // and not to this copy.
    const auto seen = peers->Messages();
    std::vector<std::string> order;
    for (const auto& s : seen)
        order.push_back(s.window);
    EXPECT_THAT(
        order, ::testing::ElementsAre("COPYDATADIALOG", "DongleReceiver", "Quor+", "boardapp", "legend"));
    const std::string disable("STELKButtonAutoSwitchDisable", 29); // with its terminating zero
    // The first four windows get the switching text with lParam 0. The legend, at index 4, gets a
    // bare number instead.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].message.lParam, 0);
        EXPECT_EQ(std::string(seen[i].message.payload.begin(), seen[i].message.payload.end()), disable);
    }
    EXPECT_EQ(seen[4].message.lParam, 11);
    EXPECT_TRUE(seen[4].message.payload.empty());
    EXPECT_EQ(receiver->State().mouse[0].speed, 12);
    EXPECT_TRUE(boxes.isEmpty());

    ChooseMode(1);
    Command(IDOK);
    EXPECT_EQ(dialog->GetResult(), int(IDOK));
    EXPECT_TRUE(ReadAutoDetect(Folders()));
    const auto after = peers->Messages();
    // The list was not cleared, so indexes 0 to 4 are the first Apply and the OK starts at 5;
    // index 6 is its second message. The size 28 is 27 letters and the terminating zero.
    EXPECT_EQ(after[6].message.payload.size(), 28u) << "STELKButtonAutoSwitchEnable";
    EXPECT_EQ(after.back().message.lParam, 10);
}

TEST_F(PensetupTest, CancelWritesAndSendsNothing)
{
    // The file starts with mouse mode and the test chooses presenter mode, so a Cancel that stored
    // the choice would turn the value read back to true.
    WriteFile(Documents() / kSystemSettingFile, "[PenSetting]\r\nAutoDetect=0\r\n");
    Open();
    EXPECT_FALSE(dialog->PresenterMode());
    ChooseMode(1);
    Command(IDCANCEL);
    EXPECT_EQ(dialog->GetResult(), int(IDCANCEL));
    EXPECT_FALSE(ReadAutoDetect(Folders()));
    EXPECT_TRUE(peers->Messages().empty());
}

TEST_F(PensetupTest, OnlyASecondModelReceiverIsSetAndAFailedSpeedIsReported)
{
    Open(hid::ReceiverModel::First);
    // The refusal may come only once the event loop runs, so the test pumps until the box appears.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{"This funciton can only be executed for stelk!"});
    EXPECT_FALSE(dialog->Receiver().IsOpen());
    dialog.reset();
    boxes.clear();
    receiver->Unplug();
    // Made by hand instead of through Open, which would put a new, plugged-in receiver in place of
    // the unplugged one.
    dialog = std::make_unique<CPensetupDlg>(Folders());
    ASSERT_TRUE(dialog->Create());
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{"No QuorPen dongles connected, this funciton cannot be executed!"});

    dialog.reset();
    boxes.clear();
    Open();
    // Writes fail only from here on, so opening the receiver goes through and the single box comes
    // from Apply.
    receiver->SetWritesFail(true);
    Command(CPensetupDlg::IDC_APPLY);
    EXPECT_EQ(boxes, QStringList{"The pointer speed could not be set."});
}

TEST_F(PensetupTest, TheLegendsNoticesSetTheBoxAndEveryTextFits)
{
    // The fonts are set up before the dialog is created, so the texts are measured with the
    // image's own fonts.
    ProgramFonts::UseImageFontSetup(PENTOOLS_IMAGE_DIR);
    Open();
    // The order matters: 5 ticks the box, so 0 has something to clear, and 7 must then leave it
    // clear.
    for (const auto& [code, checked] :
        std::vector<std::pair<ULONG_PTR, bool>>{{5, true}, {0, false}, {7, false}}) {
        COPYDATASTRUCT data{code, 0, nullptr};
        EXPECT_EQ(dialog->SendMessage(WM_COPYDATA, 0, LPARAM(&data)), TRUE);
        EXPECT_EQ(dialog->LegendBoxChecked(), checked) << code;
    }
    std::vector<std::string> faults;
    int measured = 0;
    for (QWidget* child : dialog->GetWidget()->findChildren<QWidget*>()) {
        const CWnd* control = CWnd::FromWidget(child);
        // The cast gives null both for a widget without a control behind it and for a control that
        // shows no texts; both are passed over.
        const auto* texts = dynamic_cast<const ShowsTexts*>(control);
        if (!texts || !child->isVisibleTo(dialog->GetWidget()))
            continue;
        const RECT client = control->GetClientRect();
        for (const ShownText& text : texts->ShownTexts()) {
            ++measured;
            // Measures the text with the flags it is drawn with. It is a fault if its box sticks
            // out of the control or the text needs more than the box: 74 pixels needed in a box of
            // 70 would be listed.
            const QRect needed = QFontMetrics(text.font).boundingRect(
                QRect(0, 0, text.box.width(), text.box.height()), text.flags, text.text);
            if (!QRect(0, 0, client.Width(), client.Height()).contains(text.box)
                || needed.width() > text.box.width() || needed.height() > text.box.height())
                faults.push_back(text.text.toStdString());
        }
    }
    // Without a minimum count the test would pass even if no text had been found.
    EXPECT_GE(measured, 10);
    EXPECT_THAT(faults, ::testing::IsEmpty());
}

} // namespace
