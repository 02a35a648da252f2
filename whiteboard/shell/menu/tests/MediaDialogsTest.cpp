// The sound and link dialogs: which names count as sounds, which file the sound field names,
// the preview on the simulated sound output, OK refusing a sound that is not there, and the
// values each dialog hands back.
#include "platform/audio/SimulatedAudio.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/menu/CAudio_Dialog.h"
#include "whiteboard/shell/menu/CURL_Dialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Checks the sound and link dialogs without a user or a sound card. The two rule tests call the
// sounddialog helpers directly with small tables. The other tests create a real dialog, call its
// handlers (OnBrowse, OnPlay, OnOK, OnCancel) as the controls would, and read its controls and
// m_values. The fixture diverts three outside services: message boxes land in messages and
// captions, the file chooser answers with whatever chosen holds, and sound goes to the simulated
// output. A test therefore sets chosen before it browses, and clears messages before a step whose
// own message it wants to see.
TEST(SoundDialogRules, OnlyMp3WmaAndWavNamesInAnyCaseAreSounds)
{
    const struct {
        const char* path;
        bool sound;
    } cases[] = {
        {"/m/bell.wav", true},
        {"/m/BELL.MP3", true},
        {"/m/song.Wma", true},
        {".wav", true}, // a four-character name
        {"/m/clip.ogg", false},
        {"/m/bell", false},
        {"/m/bell.wave", false},
        {"/m/wav", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sounddialog::IsSoundFileName(QString::fromUtf8(c.path)), c.sound) << c.path;
}

// Only an absolute path in the field stands for itself. Any other text that isn't empty gives the
// browsed path, even when the names differ: "Music/gong.wav" resolves to /home/t/Music/bell.wav.
// An empty field stays empty, so a browsed file is not used once the field has been emptied.
TEST(SoundDialogRules, ABareOrRelativeNameMeansTheLastBrowsedFile)
{
    const QString browsed = QStringLiteral("/home/t/Music/bell.wav");
    const struct {
        const char* field;
        const char* resolved;
    } cases[] = {
        {"", ""},
        {"bell.wav", "/home/t/Music/bell.wav"},
        {"Music/gong.wav", "/home/t/Music/bell.wav"},
        {"/srv/sounds/gong.wav", "/srv/sounds/gong.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            sounddialog::ResolveSoundPath(QString::fromUtf8(c.field), browsed).toStdString(), c.resolved)
            << c.field;
    // With no browsed file to fall back on, a bare name resolves to an empty path rather than to a
    // file relative to the working directory.
    EXPECT_EQ(sounddialog::ResolveSoundPath(QStringLiteral("bell.wav"), QString()), QString())
        << "nothing browsed yet";
}

class MediaDialogsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The presenter captures this, so TearDown has to remove it before the fixture is
        // destroyed. It answers OK at once, which lets a handler that shows a message run to its
        // end.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            messages << text;
            captions << caption;
            return int(IDOK);
        });
        SetFileChooserPresenter([this](const FileChooserRequest& request) {
            requests.push_back(request);
            return chosen;
        });
        // Held keeps a started sound from running out by itself, so a preview is still on when the
        // test looks at it. The preview test switches to Instant when it wants the sound to end.
        simulated->SetPacing(audio::SimulatedAudio::Pacing::Held);
        audio::UseSimulatedAudio(simulated);
    }
    void TearDown() override
    {
        // The output and both presenters are set outside the fixture, so they are taken back
        // before the base class tears down. Left in place, a later dialog would call lambdas whose
        // fixture is gone.
        audio::UseSimulatedAudio(nullptr);
        SetFileChooserPresenter({});
        SetMessageBoxPresenter({});
        AppFixture::TearDown();
    }
    QString Wav(const std::string& name) const
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns a QString.
        EXPECT_TRUE(media::fixtures::WriteWav(root_ / name, 8000, 1, 0.5));
        return QString::fromStdString((root_ / name).string());
    }
    static QString PlayText(CAudio_Dialog& dialog) { return dialog.m_btnPlay.GetWindowText(); }
    // Where the user types into an edit control.
    static QLineEdit* Field(CEdit& edit) { return edit.GetWidget()->findChild<QLineEdit*>(); }

    // Shared with the audio layer. The fixture keeps its own pointer so that a test can change the
    // pacing and read Playbacks() while a dialog is playing.
    std::shared_ptr<audio::SimulatedAudio> simulated = std::make_shared<audio::SimulatedAudio>();
    // The chooser's next answer. No value stands for a cancelled chooser; it stays in force until
    // a test sets another.
    std::optional<QString> chosen;
    std::vector<FileChooserRequest> requests;
    QStringList messages, captions;
};

TEST_F(MediaDialogsTest, BrowsingShowsTheNameAndTheFormatErrorEmptiesTheField)
{
    CAudio_Dialog dialog({});
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetWindowText().trimmed(), "Insert Sound");
    EXPECT_FALSE(dialog.m_btnPlay.IsWindowEnabled()) << "nothing to play yet";
    EXPECT_EQ(dialog.m_radioIcon.GetCheck(), BST_CHECKED);

    // The upper-case extension goes through the whole browse, not just the name rule. The chooser
    // returns a full path, but the field shows only "BELL.WAV".
    chosen = Wav("BELL.WAV");
    dialog.OnBrowse();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(
        requests[0].filters, "Audio file (*.wma)|*.wma|Audio file (*.mp3)|*.mp3|Audio file (*.wav)|*.wav||");
    EXPECT_TRUE(requests[0].fileMustExist);
    EXPECT_EQ(dialog.m_editSound.GetWindowText(), "BELL.WAV");
    EXPECT_TRUE(dialog.m_btnPlay.IsWindowEnabled());

    // The file is really written, so the refusal below comes from its extension and not from a
    // file that can't be found.
    std::ofstream(root_ / "clip.ogg") << "OggS";
    chosen = QString::fromStdString((root_ / "clip.ogg").string());
    dialog.OnBrowse();
    // Compares the whole list, which has not been cleared since the dialog was created, so it also
    // proves that browsing to BELL.WAV raised no message.
    EXPECT_EQ(messages, QStringList{"File format error!"});
    EXPECT_EQ(captions, QStringList{"boardapp"});
    EXPECT_EQ(dialog.m_editSound.GetWindowText(), "");
    EXPECT_FALSE(dialog.m_btnPlay.IsWindowEnabled());

    // Typing enables the button again (the field's change notice); a cancelled browse empties it.
    QTest::keyClicks(Field(dialog.m_editSound), "x");
    // A single "x" names no sound, yet the button is enabled: it follows whether the field has
    // text, and the file itself is checked only on Play or OK.
    EXPECT_TRUE(dialog.m_btnPlay.IsWindowEnabled());
    chosen = std::nullopt;
    dialog.OnBrowse();
    EXPECT_EQ(dialog.m_editSound.GetWindowText(), "");
    EXPECT_FALSE(dialog.m_btnPlay.IsWindowEnabled());
}

TEST_F(MediaDialogsTest, ThePreviewPlaysOnTheOutputStopsOnThePressAndEndsByItself)
{
    CAudio_Dialog dialog({});
    ASSERT_TRUE(dialog.Create());
    chosen = Wav("bell.wav");
    dialog.OnBrowse();

    // OnPlay is a toggle. The first call starts the preview and turns the caption to "Stop"; the
    // second closes the playback and turns it back to "Play".
    dialog.OnPlay();
    EXPECT_TRUE(dialog.IsPreviewing());
    EXPECT_EQ(PlayText(dialog), "Stop");
    ASSERT_EQ(simulated->Playbacks().size(), 1u) << "the browsed file plays on the output";
    dialog.OnPlay();
    EXPECT_FALSE(dialog.IsPreviewing());
    EXPECT_EQ(PlayText(dialog), "Play");
    EXPECT_TRUE(simulated->Playbacks().back().closed);

    // A sound played to its end turns the button back within the timer's second.
    simulated->SetPacing(audio::SimulatedAudio::Pacing::Instant);
    dialog.OnPlay();
    ASSERT_TRUE(dialog.IsPreviewing());
    // The limit turns a preview that never ends into a failed check below instead of a hanging
    // test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dialog.IsPreviewing() && std::chrono::steady_clock::now() < deadline) {
        // The dialog notices the end of the sound on a timer, and timers fire only while events
        // are processed. Without this call IsPreviewing() would stay true until the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(dialog.IsPreviewing());
    EXPECT_EQ(PlayText(dialog), "Play");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
}

TEST_F(MediaDialogsTest, OkTakesOnlyASoundThatExistsAndCancelLeavesNoPath)
{
    const QString bell = Wav("bell.wav");
    {
        CAudio_Dialog dialog({});
        ASSERT_TRUE(dialog.Create());
        // An empty field, and a typed path to nothing, are refused; the dialog stays.
        for (const QString& typed : {QString(), QString::fromStdString((root_ / "gone.wav").string())}) {
            // Cleared on each pass, so the list must hold exactly the one message that this OnOK
            // raised.
            messages.clear();
            dialog.m_editSound.SetWindowText(typed);
            dialog.OnOK();
            EXPECT_EQ(messages, QStringList{"The sound doesn't exist!"}) << typed.toStdString();
            EXPECT_NE(dialog.GetResult(), int(IDOK));
        }
        messages.clear();
        // The field still holds the gone.wav path from the loop's last pass, so Play meets the
        // same check as OK and starts nothing.
        dialog.OnPlay();
        EXPECT_EQ(messages, QStringList{"The sound doesn't exist!"}) << "nothing to preview";
        EXPECT_FALSE(dialog.IsPreviewing());

        // The browsed file, its bare name shown, with the object mode; a running preview stops.
        chosen = bell;
        dialog.OnBrowse();
        // Sends the click as the control's own notice, with the id in the low word and BN_CLICKED
        // in the high word, so the dialog's command routing is tested too. Both radio buttons are
        // read afterwards because choosing one must clear the other.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CAudio_Dialog::IDC_OBJECT), WORD(BN_CLICKED)), 0);
        EXPECT_EQ(dialog.m_radioObject.GetCheck(), BST_CHECKED);
        EXPECT_EQ(dialog.m_radioIcon.GetCheck(), BST_UNCHECKED);
        dialog.OnPlay();
        // Cleared after the preview has started, so the empty list below speaks for OnOK alone.
        messages.clear();
        dialog.OnOK();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(dialog.GetResult(), int(IDOK));
        EXPECT_FALSE(dialog.IsPreviewing());
        // The field shows only "bell.wav"; the full path comes back because a bare name resolves
        // to the last browsed file. The bare name becomes the title, and mode 1 is the object
        // choice.
        EXPECT_EQ(dialog.m_values.path, bell);
        EXPECT_EQ(dialog.m_values.title, "bell.wav");
        EXPECT_EQ(dialog.m_values.mode, 1);
    }
    {
        // A dialog opened on a sound shows its full path, which OK takes as typed; Cancel after
        // a browse leaves no path.
        CAudio_Dialog dialog({bell, QString(), 1});
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.m_editSound.GetWindowText(), bell);
        EXPECT_TRUE(dialog.m_btnPlay.IsWindowEnabled());
        EXPECT_EQ(dialog.m_radioObject.GetCheck(), BST_CHECKED);
        chosen = Wav("gong.wav");
        dialog.OnBrowse();
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetResult(), int(IDCANCEL));
        // The path is empty although the dialog was opened on bell.wav and gong.wav was browsed
        // since. A caller can't get the original path back from a cancelled dialog.
        EXPECT_TRUE(dialog.m_values.path.isEmpty());
    }
}

TEST_F(MediaDialogsTest, TheLinkDialogShowsItsValuesAndHandsBackBothFields)
{
    CURL_Dialog dialog({QStringLiteral("https://old.example/"), QStringLiteral("Old")});
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetWindowText().trimmed(), "Insert Link");
    EXPECT_EQ(dialog.m_editAddress.GetWindowText(), "https://old.example/");
    EXPECT_EQ(dialog.m_editName.GetWindowText(), "Old");
    // Typing into the address field carries over at once.
    dialog.m_editAddress.SetWindowText(QString());
    // Keys go to the inner line edit, as a user's would, so the change notice runs. The address is
    // checked before OnOK to show that it doesn't wait for OK.
    QTest::keyClicks(Field(dialog.m_editAddress), "https://new.example/");
    EXPECT_EQ(dialog.m_values.address, "https://new.example/");
    // The name is set without typing and checked only after OnOK, which is where it must have been
    // handed back.
    dialog.m_editName.SetWindowText(QStringLiteral("Lesson site"));
    dialog.OnOK();
    EXPECT_EQ(dialog.GetResult(), int(IDOK));
    EXPECT_EQ(dialog.m_values.address, "https://new.example/");
    EXPECT_EQ(dialog.m_values.name, "Lesson site");
}

} // namespace
