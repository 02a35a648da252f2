/*
 * Lets the user browse for or type a sound file, hear it and pick a mode, then hands the result
 * back to the caller. AskForSound runs the dialog from a local object and copies m_values out
 * after OK. Because the field may show a bare file name, OnPlay and OnOK both turn its text into a
 * path through ResolveSoundPath and m_strFullPath. A running preview means that m_pPlayer is set,
 * the timer ticks and the button reads Stop; OnPlay enters that state and StopPreview leaves it.
 */
#include "whiteboard/shell/menu/CAudio_Dialog.h"

#include "canvas/media/CFileException.h"
#include "canvas/media/CSoundPlay.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

#include <QDir>
#include <QFileInfo>

namespace sounddialog {

bool IsSoundFileName(const QString& path)
{
    // For "song.MP3" this is ".MP3", which matches; for "song.flac" it is "flac", which does not.
    // A path shorter than four characters comes back whole.
    const QString ending = path.right(4);
    for (const char* sound : {".mp3", ".wma", ".wav"})
        if (ending.compare(QLatin1String(sound), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ResolveSoundPath(const QString& fieldText, const QString& lastBrowsed)
{
    if (fieldText.isEmpty())
        return {};
    // With "/music/ding.wav" browsed last, the text "ding.wav" gives "/music/ding.wav", while a
    // typed "/tmp/a.wav" is used as it stands.
    return QDir::isAbsolutePath(fieldText) ? fieldText : lastBrowsed;
}

} // namespace sounddialog

namespace {

constexpr const char16_t* kAudioSection = u"AudioDialog";

QString audioText(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(kAudioSection, key, english));
}

DialogTemplate audioTemplate()
{
    using A = CAudio_Dialog;
    DialogTemplate t;
    t.title = QStringLiteral(" Insert Sound");
    t.rect = RECT{0, 0, 420, 178};
    t.style = WS_POPUP | WS_CAPTION;
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, DWORD style, const char* text) {
        t.controls.push_back({id, kind, rect, QString::fromUtf8(text), {}, {}, style});
    };
    control(A::IDC_LOOK_IN, ControlKind::Static, RECT{12, 14, 408, 34}, 0, "Look in:");
    control(A::IDC_SOUND, ControlKind::Edit, RECT{12, 38, 310, 60}, ES_AUTOHSCROLL, "");
    control(A::IDC_BROWSE, ControlKind::Button, RECT{318, 36, 408, 62}, 0, "Browse...");
    control(A::IDC_PLAY, ControlKind::Button, RECT{318, 70, 408, 96}, 0, "Play");
    control(A::IDC_PLAY_BY, ControlKind::Static, RECT{12, 74, 300, 94}, 0, "Play sound by Clicking");
    // BS_RADIOBUTTON buttons do not check themselves when clicked, so SetPlayMode has to set both.
    control(A::IDC_OBJECT, ControlKind::Button, RECT{24, 100, 150, 122}, BS_RADIOBUTTON, "Object");
    control(A::IDC_ICON, ControlKind::Button, RECT{160, 100, 286, 122}, BS_RADIOBUTTON, "ICON");
    control(IDOK, ControlKind::Button, RECT{226, 140, 310, 166}, 0, "OK");
    control(IDCANCEL, ControlKind::Button, RECT{318, 140, 408, 166}, 0, "Cancel");
    return t;
}

void soundMissing(CWnd* owner)
{
    MessageBox(owner, audioText(u"NotExist", u"The sound doesn't exist!"), QStringLiteral("boardapp"), MB_OK);
}

} // namespace

CAudio_Dialog::CAudio_Dialog(SoundDialogValues values)
    : CDialog(audioTemplate())
    , m_values(std::move(values))
{
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_PLAY, [this] { OnPlay(); });
    AddCommandHandler(IDC_ICON, [this] { SetPlayMode(0); });
    AddCommandHandler(IDC_OBJECT, [this] { SetPlayMode(1); });
    AddCommandHandler(IDC_SOUND, EN_CHANGE, [this] { OnSoundChanged(); });
}

CAudio_Dialog::~CAudio_Dialog()
{
    // Covers a dialog destroyed while a preview runs; after OK or Cancel the player is already
    // gone and this does nothing.
    StopPreview();
}

void CAudio_Dialog::DoDataExchange()
{
    DDX_Control(IDC_SOUND, m_editSound);
    DDX_Control(IDC_PLAY, m_btnPlay);
    DDX_Control(IDC_OBJECT, m_radioObject);
    DDX_Control(IDC_ICON, m_radioIcon);
}

BOOL CAudio_Dialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editSound.SendChangeNotices(true);
    // The template's own texts are the keys.
    SetWindowText(audioText(u"Insert Sound", u" Insert Sound"));
    const struct {
        UINT id;
        const char16_t* key;
    } texts[] = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}, {IDC_BROWSE, u"Browse..."}, {IDC_PLAY, u"Play"},
        {IDC_LOOK_IN, u"Look in:"}};
    for (const auto& text : texts)
        if (CWnd* item = GetDlgItem(text.id))
            item->SetWindowText(audioText(text.key, text.key));
    m_editSound.SetWindowText(m_values.path);
    // Any starting mode other than 1 becomes 0, so one of the two radio buttons is checked from
    // the start.
    SetPlayMode(m_values.mode == 1 ? 1 : 0);
    m_btnPlay.EnableWindow(!m_values.path.isEmpty());
    CenterWindow();
    return TRUE;
}

void CAudio_Dialog::SetPlayMode(int mode)
{
    // The mode goes straight into m_values, which is why OnOK does not read the radio buttons.
    m_values.mode = mode;
    m_radioObject.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_radioIcon.SetCheck(mode == 1 ? BST_UNCHECKED : BST_CHECKED);
}

void CAudio_Dialog::OnSoundChanged()
{
    m_btnPlay.EnableWindow(!m_editSound.GetWindowText().isEmpty());
}

void CAudio_Dialog::OnBrowse()
{
    FileChooserRequest request;
    request.owner = this;
    request.filters
        = QStringLiteral("Audio file (*.wma)|*.wma|Audio file (*.mp3)|*.mp3|Audio file (*.wav)|*.wav||");
    request.fileMustExist = true;
    const auto chosen = ChooseFile(request);
    if (chosen && sounddialog::IsSoundFileName(chosen->path)) {
        m_editSound.SetWindowText(QFileInfo(chosen->path).fileName());
        // The field shows just the file name, so the full path has to be kept here for
        // ResolveSoundPath.
        m_strFullPath = chosen->path;
    } else {
        if (chosen)
            ::MessageBox(nullptr, LocalText(u"Quor+_Warning", u"Fileformaterror", u"File format error!"),
                QStringLiteral("boardapp"), MB_OK | MB_TOPMOST);
        // A cancelled chooser empties the field just as a refused file does. m_strFullPath keeps
        // its old value, but an empty field resolves to no path.
        m_editSound.SetWindowText(QString());
    }
    OnSoundChanged();
}

void CAudio_Dialog::OnPlay()
{
    const QString path = sounddialog::ResolveSoundPath(m_editSound.GetWindowText(), m_strFullPath);
    // An empty field resolves to an empty path, which is not a file either, so this one test
    // covers both cases.
    if (!QFileInfo(path).isFile()) {
        soundMissing(this);
        return;
    }
    if (m_pPlayer) {
        StopPreview();
        return;
    }
    // The player stays local until it has started. If a step throws CFileException, it is
    // destroyed here and m_pPlayer stays null, so no preview counts as running.
    auto player = std::make_unique<CSoundPlay>();
    try {
        player->Init();
        player->Open(path.toStdU16String().c_str());
        player->Start(0);
    } catch (const CFileException&) {
        // A sound that does not decode plays nothing; the button stays as it was.
        return;
    }
    m_pPlayer = std::move(player);
    m_btnPlay.SetWindowText(audioText(u"Stop", u"Stop"));
    // The timer checks once a second whether the sound has ended, so the button can read Stop for
    // up to about a second afterwards.
    SetTimer(kPreviewTimer, 1000);
}

void CAudio_Dialog::OnTimer(UINT_PTR id)
{
    if (id != kPreviewTimer)
        return CDialog::OnTimer(id);
    if (!m_pPlayer) {
        KillTimer(kPreviewTimer);
        return;
    }
    if (!m_pPlayer->IsPlaying())
        StopPreview();
}

void CAudio_Dialog::StopPreview()
{
    // Makes repeated calls harmless: OnOK and OnCancel stop the preview, and the destructor calls
    // this again.
    if (!m_pPlayer)
        return;
    KillTimer(kPreviewTimer);
    m_pPlayer->Stop();
    m_pPlayer->Exit();
    m_pPlayer.reset();
    // The destructor can get here when the window no longer exists, and then there is no button to
    // relabel.
    if (GetWidget())
        m_btnPlay.SetWindowText(audioText(u"Play", u"Play"));
}

void CAudio_Dialog::OnOK()
{
    const QString text = m_editSound.GetWindowText();
    const QString path = sounddialog::ResolveSoundPath(text, m_strFullPath);
    if (!QFileInfo(path).isFile()) {
        soundMissing(this);
        return;
    }
    // The title is what the field shows and the path is what it resolved to, for example
    // "ding.wav" and "/music/ding.wav".
    m_values.title = text;
    m_values.path = path;
    StopPreview();
    CDialog::OnOK();
}

void CAudio_Dialog::OnCancel()
{
    // A mode clicked before Cancel stays in m_values, but AskForSound returns nothing in that
    // case.
    m_values.path.clear();
    StopPreview();
    CDialog::OnCancel();
}

std::optional<SoundDialogValues> AskForSound(CWnd* owner, const SoundDialogValues& initial)
{
    CAudio_Dialog dialog(initial);
    if (dialog.DoModal(owner) != int(IDOK))
        return std::nullopt;
    return dialog.m_values;
}
