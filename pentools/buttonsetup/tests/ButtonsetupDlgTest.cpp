// The button setup dialog offscreen, with windows of this test standing in for the tray
// launcher, the whiteboard and the legend: what it hands over at start and on Apply, OK and
// Cancel, what it writes, what it answers, and that its texts fit.
#include "pentools/buttonsetup/CButtonsetupDlg.h"
#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/testing/PenToolsFixture.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ProgramFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <gmock/gmock.h>

namespace {

// Each test opens a real dialog against recorder windows that keep the messages it sends. The
// recorders for the launcher and the whiteboard are ready before the test body runs, because the
// dialog already sends its assignment while it starts; a test that needs a legend makes that
// recorder itself before Open.
class ButtonsetupDlgTest : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        std::filesystem::create_directories(PenDatabaseFolder(Documents()));
        dongle = std::make_unique<CopyDataRecorder>(std::nullopt, u"DongleReceiver");
        board = std::make_unique<CopyDataRecorder>(u"CMenuDialog", u"boardapp");
    }
    void TearDown() override
    {
        // The dialog goes first, so the windows it sends to still exist while it closes.
        dialog.reset();
        dongle.reset();
        board.reset();
        legend.reset();
        PenToolsFixture::TearDown();
    }
    void Open(bool legendRunning = false)
    {
        dialog = std::make_unique<CButtonsetupDlg>(Folders(), legendRunning);
        // A failed assertion here leaves only Open, not the calling test, so ShowWindow is not
        // reached without a window.
        ASSERT_TRUE(dialog->Create());
        dialog->ShowWindow(SW_SHOW);
    }
    void Command(UINT id, UINT code = BN_CLICKED)
    {
        // The low word carries the control id and the high word the notification code. SendMessage
        // returns after the dialog has handled the command, so a test can check the controls right
        // away.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(code)), 0);
    }
    // Chooses a function in a button's box as the user's click does.
    void Choose(int button, int32_t function)
    {
        auto* box
            = static_cast<CComboBox*>(dialog->GetDlgItem(UINT(CButtonsetupDlg::IDC_FUNCTION_FIRST + button)));
        // The function number is kept as item data, so the item is found by that number and not by
        // its position in the list.
        for (int item = 0; item < box->GetCount(); ++item)
            if (box->GetItemData(item) == ULONG_PTR(function))
                box->SetCurSel(item);
        // SetCurSel does not notify the parent as a user's choice does, so the notification is
        // sent by hand; without it the model would not learn of the change.
        Command(UINT(CButtonsetupDlg::IDC_FUNCTION_FIRST + button), CBN_SELCHANGE);
    }
    // Waits for the given number of messages and decodes them in order of arrival. Code 6 marks an
    // assignment for the launcher and the whiteboard; the legend gets its assignment under code 1.
    // A payload that cannot be decoded is left out, so the result comes out shorter than the
    // caller expects.
    std::vector<ButtonAssignment> Handed(const CopyDataRecorder& recorder, size_t count)
    {
        std::vector<ButtonAssignment> assignments;
        for (const IpcMessage& message : recorder.WaitForMessages(count, 5000)) {
            EXPECT_EQ(message.message, WM_COPYDATA);
            EXPECT_EQ(message.lParam, 6);
            if (const auto functions = ReadAssignmentPayload(message.payload))
                assignments.push_back(*functions);
        }
        return assignments;
    }
    // Reads the file back from disk, so it shows what the dialog wrote and not what the model
    // holds.
    ButtonAssignment Written() const
    {
        return ReadButtonAssignment(PenDatabaseFolder(Documents()) / kCurrentSettingFile);
    }
    // Gives an empty text when the key or the value is missing, which matches neither "TRUE" nor
    // "FALSE".
    QString Registry(const char16_t* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key)
            != ERROR_SUCCESS)
            return {};
        char16_t text[16] = {};
        // The buffer has 32 bytes and the query may fill 30, so the last character stays zero and
        // ends the text even if the value was stored without a terminator. A value longer than 15
        // characters makes the query fail and gives an empty text.
        DWORD size = sizeof(text) - 2;
        const LONG result
            = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? QString::fromUtf16(text) : QString();
    }

    std::unique_ptr<CopyDataRecorder> dongle;
    std::unique_ptr<CopyDataRecorder> board;
    std::unique_ptr<CopyDataRecorder> legend;
    std::unique_ptr<CButtonsetupDlg> dialog;
};

// No settings file and no profile database are put in place here, so the dialog falls back to
// kDefaultAssignment and lists just the two built-in profiles. Apply stays disabled, as nothing
// differs from the assignment in use.
TEST_F(ButtonsetupDlgTest, WithoutSettingsFilesTheBuiltInAssignmentIsHandedOverAtStart)
{
    Open();
    EXPECT_THAT(Handed(*dongle, 1), ::testing::ElementsAre(kDefaultAssignment));
    EXPECT_THAT(Handed(*board, 1), ::testing::ElementsAre(kDefaultAssignment));
    EXPECT_EQ(dialog->Model().BoxFunctions(), kDefaultAssignment);
    EXPECT_EQ(dialog->GetWindowText(), "Button Setting");
    auto* box = static_cast<CComboBox*>(dialog->GetDlgItem(CButtonsetupDlg::IDC_FUNCTION_FIRST));
    ASSERT_EQ(box->GetCount(), kButtonFunctionCount);
    EXPECT_EQ(box->GetLBText(box->GetCurSel()), "Show slides+End slides / Play+Pause");
    auto* profiles = static_cast<CComboBox*>(dialog->GetDlgItem(CButtonsetupDlg::IDC_PROFILE));
    EXPECT_EQ(profiles->GetCount(), 2);
    EXPECT_FALSE(dialog->GetDlgItem(CButtonsetupDlg::IDC_APPLY)->IsWindowEnabled());
}

TEST_F(ButtonsetupDlgTest, ApplyHandsTheBoxesOverAndCancelRestoresTheStartAssignment)
{
    // Has to be written before Open, because the dialog reads the assignment while it starts.
    WriteFile(PenDatabaseFolder(Documents()) / kCurrentSettingFile, ButtonFile("1 2 3 4 5 6"));
    Open();
    Choose(0, 19);
    EXPECT_TRUE(dialog->GetDlgItem(CButtonsetupDlg::IDC_APPLY)->IsWindowEnabled());
    Command(CButtonsetupDlg::IDC_APPLY);
    const ButtonAssignment applied = {19, 2, 3, 4, 5, 6};
    EXPECT_EQ(Written(), applied);
    Command(IDCANCEL);
    EXPECT_EQ(dialog->GetResult(), int(IDCANCEL));
    const ButtonAssignment start = {1, 2, 3, 4, 5, 6};
    // One message each for start, Apply and Cancel: {1, 2, 3, 4, 5, 6}, then the same with 19 at
    // button 0, then the first again. Both receivers must see the same sequence.
    EXPECT_THAT(Handed(*dongle, 3), ::testing::ElementsAre(start, applied, start));
    EXPECT_THAT(Handed(*board, 3), ::testing::ElementsAre(start, applied, start));
    EXPECT_EQ(Written(), start);
}

// Runs the whole path of a new profile: chosen in a box, saved under a new name, inserted on OK
// and read back by a second dialog.
TEST_F(ButtonsetupDlgTest, OkStoresTheNewProfileTheBoxesAndTheLegendChoice)
{
    // The template goes into the install folder only. Opening the dialog copies it to the
    // documents folder, and without it there would be no connection and the new profile would be
    // lost.
    std::filesystem::create_directories(PenDatabaseFolder(Install()));
    std::filesystem::copy_file(
        std::filesystem::path(PENTOOLS_IMAGE_DIR) / "QuorPen DataBase" / kProfileDatabaseFile,
        PenDatabaseFolder(Install()) / kProfileDatabaseFile);
    Open();
    // Button 4 changes from 6 to 16, so the built-in assignment becomes {2, 3, 4, 5, 16, 7}.
    Choose(4, 16);
    Command(CButtonsetupDlg::IDC_SAVE_AS);
    Command(IDOK);
    EXPECT_EQ(dialog->GetResult(), int(IDOK));
    const ButtonAssignment chosen = {2, 3, 4, 5, 16, 7};
    EXPECT_EQ(Written(), chosen);
    EXPECT_EQ(Handed(*dongle, 2).back(), chosen);
    EXPECT_EQ(Registry(u"ShowDongleBtnInfo"), "FALSE");

    // The first dialog is destroyed before the second is made, so the profile checked below can
    // only come from the database file.
    dialog.reset();
    Open();
    const auto& profiles = dialog->Model().Profiles();
    // Two built-in entries and the one inserted on OK.
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[2]->name, "User Setting1");
    EXPECT_EQ(profiles[2]->functions, chosen);
    EXPECT_EQ(dialog->Model().BoxFunctions(), chosen) << "the boxes start with the current assignment";
}

TEST_F(ButtonsetupDlgTest, TheLegendIsAskedForItsStateAndToldEachAssignment)
{
    legend = std::make_unique<CopyDataRecorder>(std::nullopt, u"buttonlegend");
    // True makes the dialog treat a legend as running, so it sends the assignment and then asks
    // whether the legend is shown.
    Open(true);
    auto messages = legend->WaitForMessages(2, 5000);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].lParam, 1) << "the start-up assignment";
    EXPECT_EQ(messages[1].lParam, 2) << "then the question";
    EXPECT_EQ(ReadInt32Payload(messages[1].payload), 0);

    // The legend answers with code 5 for shown and 0 for hidden. The second 5 shows that the box
    // can be ticked again after it was cleared.
    for (const auto& [code, checked] :
        std::vector<std::pair<ULONG_PTR, bool>>{{5, true}, {0, false}, {5, true}}) {
        // The code alone carries the answer: the data length is 0 and the pointer null, so the
        // handler has to manage without a payload.
        COPYDATASTRUCT data{code, 0, nullptr};
        EXPECT_EQ(dialog->SendMessage(WM_COPYDATA, 0, LPARAM(&data)), TRUE);
        EXPECT_EQ(dialog->LegendBoxChecked(), checked) << code;
    }
    // Drops the two start-up messages, so the wait below counts only what the click sends.
    legend->Clear();
    auto* box = static_cast<CButton*>(dialog->GetDlgItem(CButtonsetupDlg::IDC_SHOW_LEGEND));
    // SetCheck changes the tick without a notification. The command after it stands for the click,
    // and the tick must already be in its new state by then.
    box->SetCheck(BST_UNCHECKED);
    Command(CButtonsetupDlg::IDC_SHOW_LEGEND);
    messages = legend->WaitForMessages(1, 5000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lParam, 0);
    EXPECT_EQ(ReadInt32Payload(messages[0].payload), 0) << "hide";

    // Code 3 must leave the title and the profile list as they were. Filling the list again
    // without emptying it first would show 4 entries instead of 2.
    COPYDATASTRUCT reload{3, 0, nullptr};
    dialog->SendMessage(WM_COPYDATA, 0, LPARAM(&reload));
    EXPECT_EQ(dialog->GetWindowText(), "Button Setting");
    EXPECT_EQ(static_cast<CComboBox*>(dialog->GetDlgItem(CButtonsetupDlg::IDC_PROFILE))->GetCount(), 2);
    box->SetCheck(BST_CHECKED);
    Command(IDOK);
    EXPECT_EQ(Registry(u"ShowDongleBtnInfo"), "TRUE");
}

// Measures each text with the font and box its control reports. Faults are collected and compared
// at the end, so one run names every control that fails.
TEST_F(ButtonsetupDlgTest, EveryTextFitsItsControlAndEveryButtonHasItsCaption)
{
    // The fonts have to be set up before the dialog is made, or the texts would be measured in
    // other fonts than the image uses.
    ProgramFonts::UseImageFontSetup(PENTOOLS_IMAGE_DIR);
    Open();
    std::vector<std::string> faults;
    int buttons = 0;
    int measured = 0;
    for (QWidget* child : dialog->GetWidget()->findChildren<QWidget*>()) {
        // A child widget that belongs to no CWnd gives null here and is skipped.
        const CWnd* control = CWnd::FromWidget(child);
        if (!control || control == dialog.get())
            continue;
        const auto* texts = dynamic_cast<const ShowsTexts*>(control);
        const std::vector<ShownText> shown = texts ? texts->ShownTexts() : std::vector<ShownText>{};
        // Comparing typeid takes CButton itself and no class derived from it. The low four style
        // bits hold the button type, and 0 is a plain push button, which keeps the legend check
        // box out of the count.
        if (typeid(*control) == typeid(CButton) && (control->GetStyle() & 0xF) == 0) {
            ++buttons;
            if (shown.empty() || shown[0].text.isEmpty())
                faults.push_back("control " + std::to_string(control->GetDlgCtrlID()) + " has no caption");
        }
        const RECT client = control->GetClientRect();
        for (const ShownText& text : shown) {
            ++measured;
            // The rectangle Qt returns can be larger than the one passed in, and that is how a
            // text too wide or too tall for its box shows up.
            const QRect needed = QFontMetrics(text.font).boundingRect(
                QRect(0, 0, text.box.width(), text.box.height()), text.flags, text.text);
            // A text fails if its box reaches outside the control, if it needs more room than its
            // box has, or if its font is smaller than 9 pixels. Qt reports a pixel size of -1 for
            // a font set in points, so the size check applies only to positive values.
            if (!QRect(0, 0, client.Width(), client.Height()).contains(text.box)
                || needed.width() > text.box.width() || needed.height() > text.box.height()
                || text.font.pixelSize() > 0 && text.font.pixelSize() < 9)
                faults.push_back("\"" + text.text.toStdString() + "\" does not fit control "
                    + std::to_string(control->GetDlgCtrlID()));
        }
    }
    EXPECT_EQ(buttons, 6) << "Save, Save As, Delete, OK, Cancel, Apply";
    // A lower limit on the texts measured, so the test cannot pass because hardly any control
    // reported its texts.
    EXPECT_GE(measured, 10) << "the labels, the buttons and the legend box";
    EXPECT_THAT(faults, ::testing::IsEmpty());
}

} // namespace
