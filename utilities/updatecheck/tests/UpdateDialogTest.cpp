// The update dialog on Qt's offscreen screen against the test's own update server.
#include "platform/settings/GeneralKeys.h"
#include "platform/shell/LinkOpener.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/ui/ProgramFonts.h"
#include "utilities/testing/DialogTexts.h"
#include "utilities/updatecheck/CLxUpdateDialog.h"
#include "utilities/updatecheck/tests/UpdateServerFixture.h"

#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Signing = updatetest::UpdateServerFixture::Signing;

// Adds the dialog to the server fixture. SetUp does not create it, so that a case can publish a
// manifest or write settings before it calls Open. As a member of the derived class the dialog is
// destroyed before the server and the test folder of the base.
class UpdateDialog : public updatetest::UpdateServerFixture {
protected:
    void Open()
    {
        dialog = std::make_unique<CLxUpdateDialog>(Install());
        ASSERT_TRUE(dialog->Create());
    }
    std::string Message() const
    {
        return dialog->GetDlgItem(IDC_UPDATE_MESSAGE)->GetWindowText().toStdString();
    }
    // Columns as the cases read them: 0 component, 1 installed version, 2 new version, 3 size, 4
    // release date, 5 and 6 state texts, 7 the progress as a number.
    std::string Cell(int row, int column) const
    {
        return dialog->m_list.GetItemText(row, column).toStdString();
    }
    // Lets the workers' posted messages in until the condition holds.
    template <typename Condition> bool PumpUntil(Condition condition)
    {
        // The limit turns a message that does not come into a failed case instead of a hang. The
        // condition is tested before any event is handled, so one that already holds returns at
        // once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The workers' messages are handled on this thread, so sleeping alone would not change
            // the dialog.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::unique_ptr<CLxUpdateDialog> dialog;
};

// First of the dialog cases: the fonts are looked up once, when the first window is made.
TEST_F(UpdateDialog, EveryTextFitsAtItsSizeAndEveryButtonHasItsCaption)
{
    ASSERT_TRUE(ProgramFonts::UseImageFontSetup(ProgramProcess::ImageFolder()));
    ProgramFonts::UseDialogFont();
    Publish(Signing::Good);
    Open();
    dialog->ShowWindow(SW_SHOW);
    dialog->RunUpdateCheck();
    const utilitytest::TextCheck check = utilitytest::CheckDialogTexts(*dialog, {IDC_UPDATE_LIST});
    // Comparing with an empty list, not just its size, makes a failure print the faults
    // themselves.
    EXPECT_EQ(check.faults, std::vector<std::string>{});
    // The last check, the message, six column titles, one row of six texts (the bar has none) and five
    // buttons.
    EXPECT_EQ(check.measured, 2 + 6 + 6 + 5);
}

TEST_F(UpdateDialog, TheNewerComponentIsListedAndItsSignedInstallerStarts)
{
    Publish(Signing::Good);
    Open();
    dialog->RunUpdateCheck();
    ASSERT_EQ(dialog->m_list.GetItemCount(), 1) << Message();
    EXPECT_EQ(Cell(0, 0), "Board");
    EXPECT_EQ(Cell(0, 1), "1.5.1.23");
    EXPECT_EQ(Cell(0, 2), "1.5.2.0");
    EXPECT_EQ(Cell(0, 3), "1 KB");
    EXPECT_EQ(Cell(0, 4), "2026-12-01");
    EXPECT_EQ(Cell(0, 6), "Click Download");
    EXPECT_TRUE(dialog->m_list.GetCheck(0));
    // The published manifest has no [Langurage] section, so no release notes follow the sentence.
    EXPECT_EQ(Message(), "Board has new version.");
    EXPECT_FALSE(dialog->GetDlgItem(IDC_CHECK_NOW)->IsWindowEnabled());
    EXPECT_TRUE(
        dialog->GetDlgItem(IDC_LAST_CHECK)->GetWindowText().startsWith(QStringLiteral("Last Check ")));
    const auto checked = utilitytest::MachineValue(kBoardappGeneralKey, u"PreUpdateTime");
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->second.size(), 4u);
    // The value is stored with its lowest byte first. The top byte is cast before the shift, since
    // as an int a value of 128 or more would reach the sign bit.
    const uint32_t when = checked->second[0] | checked->second[1] << 8 | checked->second[2] << 16
        | uint32_t(checked->second[3]) << 24;
    // Both times are widened to signed 64 bits so that the difference may be negative; a minute
    // either way is allowed.
    EXPECT_LE(std::abs(int64_t(when) - int64_t(std::time(nullptr))), 60) << "the time of the check";
    // The served manifest gives another host as its UpdateInfoURL, so finding the test server's
    // address shows that the check did not take over the served one.
    EXPECT_NE(utilitytest::ReadFileText(Install() / "update.ini").find(server->Base() + "update.ini"),
        std::string::npos)
        << "the local copy keeps its own address";

    dialog->OnUpdateAll();
    // Read before any event is pumped: the row changes and the button is disabled within
    // OnUpdateAll, not by a worker's message.
    EXPECT_EQ(Cell(0, 6), "Downloading...");
    EXPECT_FALSE(dialog->m_list.GetCheck(0));
    EXPECT_FALSE(dialog->GetDlgItem(IDC_UPDATE_ALL)->IsWindowEnabled());
    ASSERT_TRUE(PumpUntil([&] { return Cell(0, 6) == "Current"; })) << Message();
    EXPECT_EQ(Cell(0, 5), "Complete");
    EXPECT_EQ(Cell(0, 7), "100");
    // The script runs as a process of its own and may write its marker after the row already says
    // Current, so this needs a wait too.
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(Marker()); })) << "the installer ran";
}

TEST_F(UpdateDialog, AnInstallerWithoutThePublishersSignatureIsNotStarted)
{
    // OtherKey signs with a key made on the spot, so a signature is there but does not fit the
    // pinned key; None leaves no signature to download.
    for (const auto& [signing, why] : {std::pair{Signing::OtherKey, "does not match the publisher's key"},
             std::pair{Signing::None, "has no signature"}}) {
        SCOPED_TRACE(why);
        Publish(signing);
        // Both passes share the served folder, so the signature written by the first must go
        // before the second. In the first pass the name "none" matches no file and nothing is
        // removed.
        fs::remove(Served() / (signing == Signing::None ? "setup.sh.sig" : "none"));
        Open();
        dialog->RunUpdateCheck();
        ASSERT_EQ(dialog->m_list.GetItemCount(), 1);
        dialog->OnUpdateAll();
        ASSERT_TRUE(PumpUntil([&] { return Message().find("not started") != std::string::npos; }))
            << Message();
        EXPECT_NE(Message().find(why), std::string::npos) << Message();
        // The row never moves on to Current when the installer is refused.
        EXPECT_EQ(Cell(0, 6), "Downloading...");
        EXPECT_FALSE(fs::exists(Marker()));
        // Ends this pass's dialog before the folder is published anew and the next dialog is made.
        dialog.reset();
    }
}

TEST_F(UpdateDialog, AServerThatCannotBeReachedIsSaid)
{
    // Nothing is published: the local update.ini points at a running server that has no manifest
    // to give.
    Open();
    dialog->RunUpdateCheck();
    EXPECT_EQ(Message(), "Cannot access file server.");
    EXPECT_EQ(dialog->m_list.GetItemCount(), 0);
    EXPECT_FALSE(dialog->GetDlgItem(IDC_CHECK_NOW)->IsWindowEnabled());
}

TEST_F(UpdateDialog, TheReminderSettingsAreKeptOnEveryExit)
{
    const std::vector<BYTE> weekly{1, 0, 0, 0};
    // A REG_DWORD of 1, lowest byte first; it comes back below as selection 1 of the period box.
    ASSERT_TRUE(utilitytest::SetMachineValue(kBoardappGeneralKey, u"UpdatePeriod", REG_DWORD, weekly));
    ASSERT_TRUE(utilitytest::SetMachineValue(kBoardappGeneralKey, u"bCheck", REG_DWORD, {1, 0, 0, 0}));
    Open();
    EXPECT_EQ(dialog->m_comboPeriod.GetCurSel(), 1);
    EXPECT_EQ(dialog->m_checkRemind.GetCheck(), BST_CHECKED);
    dialog->m_comboPeriod.SetCurSel(2);
    dialog->OnOK();
    EXPECT_EQ(utilitytest::MachineValue(kBoardappGeneralKey, u"UpdatePeriod")->second,
        (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(
        utilitytest::MachineValue(kBoardappGeneralKey, u"bCheck")->second, (std::vector<BYTE>{1, 0, 0, 0}))
        << "kept as it was without a click";

    Open();
    dialog->m_checkRemind.SetCheck(BST_UNCHECKED);
    // SetCheck changes the box without a click notification, so the test sends the command that a
    // user's click would cause.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDC_UPDATE_REMIND), BN_CLICKED), 0);
    // Leaving by Cancel stores the settings as OK does.
    dialog->OnCancel();
    EXPECT_EQ(
        utilitytest::MachineValue(kBoardappGeneralKey, u"bCheck")->second, (std::vector<BYTE>{0, 0, 0, 0}));
}

} // namespace

namespace {

TEST(StartInstaller, AProgramRunsAndAPackageGoesToTheDesktopsHandler)
{
    utilitytest::TestRoot root;
    const fs::path marker = root.Path() / "ran";
    const fs::path script = root.Path() / "setup.sh";
    // The marker appears only if the script really runs, which needs the execute right that
    // StartInstaller adds: a file written by a stream has none.
    std::ofstream(script) << "#!/bin/sh\necho ran > '" << marker.string() << "'\n";
    const fs::path package = root.Path() / "suite.deb";
    // Begins with "!" but not with "#!", so it is close to a script's mark without being one.
    std::ofstream(package) << "!<arch>\n";
    std::vector<QUrl> opened;
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });

    EXPECT_TRUE(StartInstaller(script));
    // Waits up to 500 times 10 ms, five seconds, because the start does not wait for the script to
    // end.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(StartInstaller(package));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), package.string());
    EXPECT_EQ(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::none)
        << "a package is not made a program";
    // The file cannot be read, so it counts as no program and goes to OpenLocalFile. The test's
    // handler accepts every URL, so the false comes from before it.
    EXPECT_FALSE(StartInstaller(root.Path() / "missing.sh"));
    // The handler refers to the local list opened, so it is taken out while that list still
    // exists.
    shell::SetLinkHandlerForTests(nullptr);
}

} // namespace
