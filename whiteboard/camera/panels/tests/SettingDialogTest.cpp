/*
 * Drives the capture settings dialog through its controls and handlers, with real settings files
 * in a temporary directory. The host supplies the folders, the answer of the folder chooser and
 * the recording and busy states, and records the flags meant for the recorder. Slider and prefix
 * changes wait in the dialog until OnOK stores them, while a chosen folder and a resolution radio
 * take effect at once. LoadSettings plays the part of the next showing: it puts the stored values
 * back into the controls and locks them by the host's state.
 */
#include "platform/settings/Profile.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/tests/PanelTestHost.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class SettingsHost : public PanelTestHost {
public:
    std::filesystem::path UserSettingsFolder() override { return user; }
    std::filesystem::path InstallFolder() override { return install; }
    std::filesystem::path DocumentsFolder() override { return documents; }
    void SetRecorderFrameFlags(int xga, int svga, int vga, int qvga) override
    {
        flags = {xga, svga, vga, qvga};
    }
    bool SettingsBusy() override { return busy; }
    bool ChooseFolder(CWnd*, std::filesystem::path& folder) override
    {
        // An empty choice plays a cancelled chooser and leaves the caller's folder untouched.
        if (chosen.empty())
            return false;
        folder = chosen;
        return true;
    }

    std::filesystem::path user, install, documents, chosen;
    // -1 is no valid flag, so the values show whether the dialog has set them at all.
    std::array<int, 4> flags{-1, -1, -1, -1};
    bool busy = false;
};

class SettingDialogTest : public testing::Test {
protected:
    // The install folder must exist before its file can be written, and both must be there before
    // CreatePanel, which already copies the file and fills in the folder. The settings and
    // documents folders are left uncreated.
    void SetUp() override
    {
        const std::filesystem::path root = dir.path().toStdString();
        host.user = root / "settings";
        host.install = root / "install";
        host.documents = root / "documents";
        std::filesystem::create_directories(host.install);
        std::ofstream(host.install / "SystemSetting.ini") << "[Capture]\n";
        ASSERT_TRUE(dialog.CreatePanel(nullptr));
    }
    void TearDown() override
    {
        // A test's presenter may refer to that test's local variables, which are gone by now, so
        // it is removed before the window goes.
        SetMessageBoxPresenter({});
        dialog.DestroyWindow();
    }
    // Sets the position and calls the scroll handler, as a user's drag would. A slider other than
    // the total time is taken to be the interval.
    void Move(CMySliderControl& slider, int position)
    {
        slider.SetPos(position);
        dialog.OnHScroll(
            &slider == &dialog.m_totalTime ? CSettingDialog::IDC_TOTAL_TIME : CSettingDialog::IDC_INTERVAL);
    }

    QTemporaryDir dir;
    SettingsHost host;
    // Declared after the host it uses, so it is built later and destroyed earlier.
    CSettingDialog dialog{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(SettingDialogTest, TheChosenFolderIsWrittenAtOnceAndReadBackByTheNextShowing)
{
    EXPECT_EQ(dialog.m_folderEdit.GetWindowText().toStdString(),
        (host.documents / "boardapp" / "My Library" / "camviewer").string());
    EXPECT_TRUE(std::filesystem::exists(host.user / "SystemSetting.ini")) << "copied from the install folder";

    host.chosen = std::filesystem::path(dir.path().toStdString()) / "class 4b";
    dialog.OnBrowse();
    char16_t value[256] = {};
    // Reads the file with the profile call itself, so the check does not rest on the dialog's own
    // reading.
    GetPrivateProfileStringW(u"Capture", u"DocCam Default path", u"", value, 256,
        (host.user / "SystemSetting.ini").u16string().c_str());
    EXPECT_EQ(std::filesystem::path(std::u16string(value)), host.chosen);

    // A second dialog has no memory of the choice, so the folder it shows must come from the file.
    CSettingDialog next{BOARDAPP_IMAGE_DIR, host};
    ASSERT_TRUE(next.CreatePanel(nullptr));
    EXPECT_EQ(next.Folder(), host.chosen);
    EXPECT_EQ(next.m_folderEdit.GetWindowText().toStdString(), host.chosen.string());
    next.DestroyWindow();

    host.chosen.clear();
    dialog.OnBrowse();
    EXPECT_EQ(dialog.Folder(), std::filesystem::path(std::u16string(value)))
        << "a cancelled chooser changes nothing";
}

TEST_F(SettingDialogTest, SlidersKeepTheIntervalWithinTheTotalTime)
{
    EXPECT_EQ(dialog.m_interval.GetRangeMax(), 7) << "one minute allows intervals up to 60 seconds";
    // The interval's range has to grow first, or position 19 would be beyond its end.
    Move(dialog.m_totalTime, 19);
    EXPECT_EQ(dialog.m_interval.GetRangeMax(), 19);
    Move(dialog.m_interval, 19);
    EXPECT_EQ(dialog.m_intervalLabel.GetWindowText(), QStringLiteral(" 6 Hour"));
    // Shortening the total time also moves the other slider and rewrites its label, from 6 hours
    // down to 1 minute.
    Move(dialog.m_totalTime, 0);
    EXPECT_EQ(dialog.m_interval.GetPos(), 7);
    EXPECT_EQ(dialog.m_totalLabel.GetWindowText(), QStringLiteral(" 1 Min"));
    EXPECT_EQ(dialog.m_intervalLabel.GetWindowText(), QStringLiteral(" 1 Min"));
    dialog.m_prefix.SetWindowText(QStringLiteral("x"));
    dialog.OnOK();
    EXPECT_EQ(dialog.Stored().intervalIndex, 7);
    // 60 seconds / 60 + 1 = 2 shots.
    EXPECT_EQ(dialog.Stored().shotCount, 2);
}

TEST_F(SettingDialogTest, OkRefusesAForbiddenPrefixAndCancelDropsTheChanges)
{
    EXPECT_EQ(dialog.Stored().shotCount, 13);
    EXPECT_EQ(host.flags, (std::array<int, 4>{0, 1, 0, 0})) << "SVGA at start";
    QString shown;
    // Catches the text in place of a box that would wait for a user, and answers OK so that the
    // handler can go on.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT) {
        shown = text;
        return IDOK;
    });
    Move(dialog.m_totalTime, 4);
    dialog.m_prefix.SetWindowText(QStringLiteral("a:b"));
    dialog.OnOK();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The name"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(
        QStringLiteral("a:b  cannot be used. Try using another name, with fewer characters or no "
                       "punctuation marks.")))
        << shown.toStdString();
    // The slider stands at 4, but a refused prefix stores nothing, so the stored index is still 0.
    EXPECT_EQ(dialog.Stored().totalTimeIndex, 0);

    dialog.m_prefix.SetWindowText(QStringLiteral("lab-"));
    dialog.OnOK();
    EXPECT_EQ(dialog.Stored().prefix, QStringLiteral("lab-"));
    EXPECT_EQ(dialog.Stored().totalTimeIndex, 4);

    // A radio acts on the recorder at once, even when the dialog is then cancelled.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CSettingDialog::IDC_XGA), WORD(BN_CLICKED)), 1);
    EXPECT_EQ(host.flags, (std::array<int, 4>{1, 0, 0, 0}));
    Move(dialog.m_totalTime, 9);
    dialog.OnCancel();
    // Position 9 was never accepted, so the slider returns to 4 from the last OK. The radio goes
    // back to the second one for the same reason.
    dialog.LoadSettings();
    EXPECT_EQ(dialog.m_totalTime.GetPos(), 4);
    EXPECT_EQ(dialog.m_radio[1].GetCheck(), 1);
    EXPECT_EQ(dialog.m_radio[0].GetCheck(), 0);
    EXPECT_EQ(dialog.m_prefix.GetWindowText(), QStringLiteral("lab-"));
}

TEST_F(SettingDialogTest, RecordingAndBusyLockTheirControls)
{
    // Recording locks the resolution radios and leaves the sliders free; busy does the reverse.
    // The state is read by LoadSettings, so it is called after each change.
    host.situation.recording = true;
    dialog.LoadSettings();
    EXPECT_FALSE(dialog.m_radio[0].IsWindowEnabled());
    EXPECT_TRUE(dialog.m_totalTime.IsWindowEnabled());
    host.situation.recording = false;
    host.busy = true;
    dialog.LoadSettings();
    EXPECT_TRUE(dialog.m_radio[0].IsWindowEnabled());
    // The casts give the list one common type, which controls of different classes need.
    for (CWnd* control : {static_cast<CWnd*>(&dialog.m_totalTime), static_cast<CWnd*>(&dialog.m_interval),
             static_cast<CWnd*>(&dialog.m_prefix), static_cast<CWnd*>(&dialog.m_btnBrowse)})
        EXPECT_FALSE(control->IsWindowEnabled());
}

} // namespace
