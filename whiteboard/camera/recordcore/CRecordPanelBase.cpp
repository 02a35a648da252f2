/*
 * Runs a recording panel: it builds the dialog from a Look, ties the buttons to handlers and
 * drives a PanelRecorder. The constructor registers the commands, DoDataExchange binds the
 * controls, and OnInitDialog loads the pictures and sets the starting state. The time in m_time is
 * changed by clicks, keys and step buttons while idle and by ShowElapsed from the recorder's
 * clock, and OnPaint draws it from digit pictures. CBoardRecordPanel adds the whiteboard side,
 * putting a finished recording on a page through its host.
 */
#include "whiteboard/camera/recordcore/CRecordPanelBase.h"

#include "platform/settings/Profile.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// The strip that RepaintDigits invalidates. It must enclose the group highlight, which OnPaint
// draws from y 64 to 99.
constexpr int kDigitTop = 60, kDigitBottom = 100, kDigitRight = 120;
constexpr int kDragBand = 19;
// The first byte is alpha: 0x50 is 80 of 255, so the skin shows through the highlight.
constexpr QRgb kSelectedGroup = 0x5046C8FF;

DialogControl Control(UINT id, ControlKind kind, RECT rect, DWORD style = 0)
{
    return DialogControl{id, kind, rect, {}, {}, {}, style};
}

DialogTemplate PanelTemplate(const CRecordPanelBase::Look& look, std::vector<DialogControl> extra)
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 140, 420};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The one-pixel rectangles are placeholders; OnInitDialog moves these buttons to their places.
    for (UINT id : {look.record, look.pause, look.stop, look.sound, look.mute, look.hoursUp, look.hoursDown,
             look.minutesUp, look.minutesDown, look.secondsUp, look.secondsDown, look.expand, look.collapse,
             look.close, UINT(CRecordPanelBase::IDC_BROWSE)})
        t.controls.push_back(Control(id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}));
    t.controls.push_back(Control(look.shortcut, ControlKind::Button, look.shortcutRect, BS_AUTOCHECKBOX));
    const UINT radios[] = {
        CRecordPanelBase::IDC_RES_LARGE, CRecordPanelBase::IDC_RES_MIDDLE, CRecordPanelBase::IDC_RES_SMALL};
    // Rows are 19 apart, so the third box spans y 238 to 254. AddResolutionRows draws the matching
    // texts 3 below each top, at 203, 222 and 241; change both together.
    for (int i = 0; i < 3; ++i)
        t.controls.push_back(Control(
            radios[i], ControlKind::Button, RECT{18, 200 + 19 * i, 36, 216 + 19 * i}, BS_AUTOCHECKBOX));
    t.controls.push_back(
        Control(CRecordPanelBase::IDC_SAVE_FOLDER, ControlKind::Edit, RECT{15, 284, 108, 302}));
    t.controls.push_back(
        Control(CRecordPanelBase::IDC_FILE_NAME, ControlKind::Edit, RECT{15, 328, 125, 346}));
    // These edits are hidden by OnInitDialog. Their part is to select a digit group when they
    // receive the focus.
    for (UINT id : {look.hiddenHours, look.hiddenMinutes, look.hiddenSeconds})
        t.controls.push_back(Control(id, ControlKind::Edit, RECT{0, 0, 20, 16}));
    for (DialogControl& control : extra)
        t.controls.push_back(std::move(control));
    return t;
}

// The whiteboard's recorder as the panels ask it.
class BoardRecorder : public PanelRecorder {
public:
    explicit BoardRecorder(CVideoPanel& recorder)
        : m_recorder(recorder)
    {
    }
    bool StartRecording(const std::filesystem::path& file) override
    {
        return m_recorder.StartRecording(file, true);
    }
    void StopRecording() override { m_recorder.StopRecording(); }
    bool IsRecording() const override { return m_recorder.m_bRecording != 0; }
    bool IsPaused() const override { return m_recorder.m_bPaused != 0; }
    void SetPaused(bool paused) override { m_recorder.SetPaused(paused); }
    void SetSound(bool on) override { m_recorder.m_bAudio = on ? 1 : 0; }
    // Xga has no flag here: choosing it clears all three, which also removes the flag of an
    // earlier choice.
    void SetOutputSize(Size size) override
    {
        m_recorder.m_b800x600 = size == Size::Svga;
        m_recorder.m_b640x480 = size == Size::Vga;
        m_recorder.m_b320x240 = 0;
    }
    DWORD RecordedMs() const override { return m_recorder.RecordedMs(); }

private:
    CVideoPanel& m_recorder;
};

} // namespace

// The recorder and the folder chooser are borrowed, so they must outlive the panel. The extra
// controls go into the template before the base dialog is constructed from it.
CRecordPanelBase::CRecordPanelBase(const Look& look, Paths paths, PanelRecorder& recorder,
    RecordFolderChooser& folders, std::vector<DialogControl> extra)
    : CLxBaseDialog(PanelTemplate(look, std::move(extra)))
    , m_look(look)
    , m_paths(std::move(paths))
    , m_recorder(recorder)
    , m_folders(folders)
{
    AddCommandHandler(look.record, [this] { OnRecord(); });
    AddCommandHandler(look.pause, [this] { OnPause(); });
    AddCommandHandler(look.stop, [this] { OnStopRecording(); });
    // Each button is visible in the state it ends: the sound button shows while sound is on and
    // turns it off, the mute button does the reverse.
    AddCommandHandler(look.sound, [this] { SetSound(false); });
    AddCommandHandler(look.mute, [this] { SetSound(true); });
    const UINT steps[]
        = {look.hoursUp, look.hoursDown, look.minutesUp, look.minutesDown, look.secondsUp, look.secondsDown};
    for (int i = 0; i < 6; ++i) {
        // Pairs of buttons share a group, and the groups count down from Hours. For i = 3 the
        // group is Hours - 1, the minutes, and the odd index makes the step -1. This relies on the
        // RecordTime values being consecutive in that order.
        const int group = RecordTime::Hours - i / 2;
        const int delta = i % 2 ? -1 : 1;
        AddCommandHandler(steps[i], [this, group, delta] {
            m_time.Step(group, delta);
            RepaintDigits();
        });
    }
    AddCommandHandler(look.collapse, [this] { OnCollapse(); });
    AddCommandHandler(look.expand, [this] { OnExpand(); });
    AddCommandHandler(look.close, [this] { OnClosePanel(); });
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_RES_LARGE, [this] { ChooseResolution(Large); });
    AddCommandHandler(IDC_RES_MIDDLE, [this] { ChooseResolution(Middle); });
    AddCommandHandler(IDC_RES_SMALL, [this] { ChooseResolution(Small); });
    const UINT hidden[] = {look.hiddenHours, look.hiddenMinutes, look.hiddenSeconds};
    for (int i = 0; i < 3; ++i)
        AddCommandHandler(hidden[i], EN_SETFOCUS, [this, i] { SelectGroupOfEdit(RecordTime::Hours - i); });
}

// For a panel that owns its recorder. The delegated constructor takes the reference while the
// pointer is still here, and moving the pointer afterwards leaves the object at its address. The
// pointer must not be null.
CRecordPanelBase::CRecordPanelBase(const Look& look, Paths paths, std::unique_ptr<PanelRecorder> recorder,
    RecordFolderChooser& folders, std::vector<DialogControl> extra)
    : CRecordPanelBase(look, std::move(paths), *recorder, folders, std::move(extra))
{
    m_pOwnRecorder = std::move(recorder);
}

CRecordPanelBase::~CRecordPanelBase() = default;

// The host serves twice: the base uses it as the folder chooser, and this class keeps it for
// inserting pages and videos.
CBoardRecordPanel::CBoardRecordPanel(const Look& look, Paths paths, CVideoPanel& recorder, RecPanelHost& host,
    std::vector<DialogControl> extra)
    : CRecordPanelBase(
        look, std::move(paths), std::make_unique<BoardRecorder>(recorder), host, std::move(extra))
    , m_host(host)
{
}

QString CRecordPanelBase::Text(const char16_t* section, const char16_t* key, const char16_t* english)
{
    return LocalText(section, key, english);
}

// A relative part that ends in a backslash gives a stem to which OnInitDialog appends file names.
QString CRecordPanelBase::Picture(const char* relative) const
{
    return QString::fromStdU16String(m_paths.installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\") + QString::fromLatin1(relative);
}

bool CRecordPanelBase::CreatePanel(CWnd* parent)
{
    return Create(parent);
}

void CRecordPanelBase::DoDataExchange()
{
    DDX_Control(m_look.record, m_btnRecord);
    DDX_Control(m_look.pause, m_btnPause);
    DDX_Control(m_look.stop, m_btnStop);
    DDX_Control(m_look.sound, m_btnSound);
    DDX_Control(m_look.mute, m_btnMute);
    const UINT steps[] = {m_look.hoursUp, m_look.hoursDown, m_look.minutesUp, m_look.minutesDown,
        m_look.secondsUp, m_look.secondsDown};
    // Same order as in the constructor: even places step up, odd ones down. The pictures and
    // tooltips are chosen by i % 2 and depend on it.
    for (int i = 0; i < 6; ++i)
        DDX_Control(steps[i], m_btnSteps[size_t(i)]);
    DDX_Control(m_look.expand, m_btnExpand);
    DDX_Control(m_look.collapse, m_btnCollapse);
    DDX_Control(m_look.close, m_btnClose);
    DDX_Control(IDC_BROWSE, m_btnBrowse);
    DDX_Control(m_look.shortcut, m_chkShortcut);
    // The place in m_radResolution must equal the Resolution value, because ChooseResolution
    // compares the two.
    DDX_Control(IDC_RES_LARGE, m_radResolution[0]);
    DDX_Control(IDC_RES_MIDDLE, m_radResolution[1]);
    DDX_Control(IDC_RES_SMALL, m_radResolution[2]);
    DDX_Control(IDC_SAVE_FOLDER, m_editFolder);
    DDX_Control(IDC_FILE_NAME, m_editFileName);
    DDX_Control(m_look.hiddenHours, m_editHidden[0]);
    DDX_Control(m_look.hiddenMinutes, m_editHidden[1]);
    DDX_Control(m_look.hiddenSeconds, m_editHidden[2]);
}

BOOL CRecordPanelBase::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetBackgroundImage(Picture(m_look.expandedBackground));
    const auto place = [this](CHoverPNGButton& button, const QString& stem, const char* normal,
                           const char* select, POINT at) {
        // 'o' takes the normal picture and 'q' the one for the selected look.
        button.LoadPNG(stem + QString::fromLatin1(normal), 'o');
        button.LoadPNG(stem + QString::fromLatin1(select), 'q');
        button.MoveTo(at.x, at.y);
    };
    const QString record = Picture("RecordPanel\\");
    const QString anno = Picture("AnnoRecordPanel\\");
    place(m_btnRecord, record, "Recording-Normal.png", "Recording-Select.png", m_look.recordAt);
    place(m_btnPause, record, "Pause-Normal.png", "Pause-Select.png", m_look.pauseAt);
    // Stop lies exactly on the record button, and ShowRecordingControls shows one of the two at a
    // time. Sound and mute share a place in the same way.
    place(m_btnStop, record, "Recording-Select.png", "Recording-Select.png", m_look.recordAt);
    place(m_btnSound, record, "Volume-Normal.png", "Volume-Select.png", m_look.soundAt);
    place(m_btnMute, record, "VolumeMute-Normal.png", "VolumeMute-Select.png", m_look.soundAt);
    m_btnPause.m_bCheckMode = TRUE;
    // One column for each up and down pair: hours at 22, minutes at 58, seconds at 94.
    const int stepX[] = {22, 22, 58, 58, 94, 94};
    for (int i = 0; i < 6; ++i)
        place(m_btnSteps[size_t(i)], record,
            i % 2 ? "ButtonDecrease-Normal.png" : "ButtonIncrease-Normal.png",
            i % 2 ? "ButtonDecrease-Select.png" : "ButtonIncrease-Select.png",
            POINT{stepX[i], i % 2 ? m_look.downY : m_look.upY});
    place(m_btnExpand, anno, "More-Normal.png", "More-Select.png", POINT{60, 162});
    place(m_btnCollapse, anno, "MoreTop-Normal.png", "MoreTop-Select.png", POINT{60, 398});
    place(m_btnClose, Picture("Common\\"), "Close-Normal.png", "Close-Select.png", POINT{111, 0});
    place(m_btnBrowse, Picture("SettingPanel\\"), "Icon_OpenFile.png", "Icon_OpenFile.png", POINT{110, 284});
    // Through the skin loader, which reads the install folder's backslashed paths.
    for (int i = 0; i < 10; ++i)
        m_digits[size_t(i)]
            = LoadSkinPicture(Picture("RecordPanel\\") + QString::number(i) + QStringLiteral("-Normal.png"));
    // Place 10, after the ten digits, holds the colon that OnPaint draws between the groups.
    m_digits[10] = LoadSkinPicture(Picture("RecordPanel\\0-Colon-Normal.png"));

    for (CEdit& edit : m_editHidden) {
        edit.SetLimitText(2);
        edit.SetWindowText(QStringLiteral("00"));
        edit.ShowWindow(SW_HIDE);
    }
    // The starting state: no time set, not recording, sound on, panel unfolded and the middle size
    // chosen. The mute and expand buttons are hidden to agree with it.
    m_time = RecordTime{};
    m_chkShortcut.SetCheck(BST_UNCHECKED);
    ShowRecordingControls(false);
    m_btnMute.ShowWindow(SW_HIDE);
    m_btnExpand.ShowWindow(SW_HIDE);
    m_recorder.SetSound(true);
    ChooseResolution(Middle);
    LoadSaveFolder();
    m_editFileName.SetWindowText(QString::fromUtf16(m_look.fileName));
    ApplyLanguage();
    return TRUE;
}

void CRecordPanelBase::ApplyLanguage()
{
    const char16_t* s = u"CAnnoRecPanel";
    m_chkShortcut.SetWindowText(Text(s, m_look.shortcutKey, u"Add shortcut to a new page"));
    m_btnRecord.SetTooltip(Text(s, u"Record", u"Record"));
    m_btnPause.SetTooltip(Text(s, u"Pause", u"Pause"));
    m_btnStop.SetTooltip(Text(s, u"Stop", u"Stop"));
    m_btnSound.SetTooltip(Text(s, u"Sound", u"Sound"));
    m_btnMute.SetTooltip(Text(s, u"Mute", u"Mute"));
    for (size_t i = 0; i < m_btnSteps.size(); ++i)
        m_btnSteps[i].SetTooltip(i % 2 ? Text(s, u"DecrementRecordingTime", u"Decrement Recording Time")
                                       : Text(s, u"IncrementRecordingTime", u"Increment Recording Time"));
    m_btnClose.SetTooltip(Text(s, u"Close", u"Close"));
    m_btnBrowse.SetTooltip(Text(s, u"SelectDirectory", u"Select Directory"));
}

std::filesystem::path CRecordPanelBase::SettingsFile() const
{
    return m_paths.settingsFolder / "SystemSetting.ini";
}

// Takes the folder from the user's settings file. If there is no such file, the installed one is
// copied there for later, but this run still uses the default folder under the documents, as it
// does when the stored entry is empty.
void CRecordPanelBase::LoadSaveFolder()
{
    const std::filesystem::path file = SettingsFile();
    std::error_code error;
    QString folder;
    if (std::filesystem::exists(file, error)) {
        // Room for 512 characters and the terminating zero; a longer entry is cut.
        char16_t buffer[513] = {};
        GetPrivateProfileStringW(u"Record", m_look.folderKey, u"", buffer, 513, file.u16string().c_str());
        folder = QString::fromUtf16(buffer);
    } else {
        // Failures go into error, which is not looked at, so a settings folder that cannot be
        // written does not keep the panel from opening.
        std::filesystem::create_directories(m_paths.settingsFolder, error);
        std::filesystem::copy_file(m_paths.installFolder / "SystemSetting.ini", file,
            std::filesystem::copy_options::skip_existing, error);
    }
    if (folder.isEmpty())
        folder = QString::fromStdU16String(
            (m_paths.documentsFolder / "boardapp" / "My Library" / std::u16string(m_look.folderDefault))
                .u16string());
    m_strSaveFolder = folder;
    m_editFolder.SetWindowText(folder);
    // An empty selection at the end puts the caret after the last character of the path.
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
}

// An empty answer means no choice and leaves everything as it was. A chosen folder is written to
// the settings at once. PathFor and RefuseForSpace read m_strSaveFolder, so it has to change
// together with the edit's text.
void CRecordPanelBase::OnBrowse()
{
    const QString folder = m_folders.ChooseFolder(this, m_strSaveFolder);
    if (folder.isEmpty())
        return;
    m_strSaveFolder = folder;
    m_editFolder.SetWindowText(folder);
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
    WritePrivateProfileStringW(
        u"Record", m_look.folderKey, folder.toStdU16String().c_str(), SettingsFile().u16string().c_str());
}

// The boxes are automatic check boxes that toggle by themselves, so all three are set here. That
// makes them exclusive and keeps a box checked when it is clicked twice. The recorder learns of
// the choice through ApplyResolutionToRecorder.
void CRecordPanelBase::ChooseResolution(Resolution resolution)
{
    m_resolution = resolution;
    for (int i = 0; i < 3; ++i)
        m_radResolution[size_t(i)].SetCheck(i == resolution ? BST_CHECKED : BST_UNCHECKED);
}

// Large falls through to Xga, Middle gives Svga and Small gives Vga.
void CRecordPanelBase::ApplyResolutionToRecorder()
{
    m_recorder.SetOutputSize(m_resolution == Middle ? PanelRecorder::Size::Svga
            : m_resolution == Small                 ? PanelRecorder::Size::Vga
                                                    : PanelRecorder::Size::Xga);
}

void CRecordPanelBase::SetSound(bool on)
{
    m_recorder.SetSound(on);
    m_btnSound.ShowWindow(on ? SW_SHOW : SW_HIDE);
    m_btnMute.ShowWindow(on ? SW_HIDE : SW_SHOW);
}

void CRecordPanelBase::SelectGroupOfEdit(int group)
{
    m_time.m_nSelected = group;
    RepaintDigits();
}

bool CRecordPanelBase::IsRecording() const
{
    return m_recorder.IsRecording();
}

QString CRecordPanelBase::FileNameText() const
{
    return m_editFileName.GetWindowText();
}

// Closing hides the window and does not stop a recording. A file name with a forbidden character
// keeps the panel open until it is corrected.
void CRecordPanelBase::OnClosePanel()
{
    const QString name = FileNameText();
    if (recordfile::HasForbiddenCharacter(name)) {
        ShowNameRefused(name);
        return;
    }
    ShowWindow(SW_HIDE);
}

void CRecordPanelBase::ShowNameRefused(const QString& name)
{
    AfxMessageBox(Text(u"Quor+_Warning", u"Incorrectfilename", u"The name  ") + name
        + Text(u"Quor+_Warning", u"Incorrectfilename1",
            u"  cannot be used. Try using another name, with fewer characters or no punctuation marks."));
}

// Toggles on the recorder's own state, and the button's look follows. Without a recording the
// click does nothing.
void CRecordPanelBase::OnPause()
{
    if (!IsRecording())
        return;
    const bool paused = !m_recorder.IsPaused();
    // The recorder leaves paused spans out of the recording and of its recorded time.
    m_recorder.SetPaused(paused);
    m_btnPause.m_bChecked = paused ? TRUE : FALSE;
    m_btnPause.Invalidate();
}

// Folding changes the skin and brings back the expand button; OnPaint decides by the client height
// which texts still fit.
void CRecordPanelBase::OnCollapse()
{
    m_bExpanded = false;
    SetBackgroundImage(Picture(m_look.collapsedBackground));
    m_btnExpand.ShowWindow(SW_SHOW);
    Invalidate();
}

void CRecordPanelBase::OnExpand()
{
    m_bExpanded = true;
    SetBackgroundImage(Picture(m_look.expandedBackground));
    m_chkShortcut.ShowWindow(SW_SHOW);
    m_btnExpand.ShowWindow(SW_HIDE);
    Invalidate();
}

// Returns true when recording must not start, after telling the user. Just the answer NotEnough
// refuses; any other result of FreeSpace lets the recording go ahead.
bool CRecordPanelBase::RefuseForSpace()
{
    const std::filesystem::path folder = m_strSaveFolder.toStdU16String();
    if (recordfile::FreeSpace(folder) != recordfile::Space::NotEnough)
        return false;
    AfxMessageBox(Text(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space."));
    return true;
}

bool CRecordPanelBase::RefuseForName()
{
    if (!recordfile::HasForbiddenCharacter(FileNameText()))
        return false;
    AfxMessageBox(Text(u"CAnnoRecPanel", u"Incorrectfilename",
        u"The name cannot be used. Try using another name, with fewer characters or no punctuation marks."));
    return true;
}

// Gives the full path for a recording, or nothing once the user has been told that it is too long.
// Callers must check the result before starting the recorder.
std::optional<std::filesystem::path> CRecordPanelBase::PathFor(const QString& name)
{
    const auto path = recordfile::JoinWithinLimits(m_strSaveFolder.toStdU16String(), name);
    if (!path) {
        AfxMessageBox(Text(u"CAnnoRecPanel", u"PathTooLong",
            u"The folder and file name are too long. Choose a shorter folder or file name."));
        return path;
    }
    // The default folder of a first start, or one removed since, is made; a folder that cannot
    // be made leaves the recorder to say why the file cannot be written.
    std::error_code error;
    std::filesystem::create_directories(path->parent_path(), error);
    return path;
}

bool CRecordPanelBase::StartRecorder(const std::filesystem::path& path)
{
    return m_recorder.StartRecording(path);
}

// The controls that SetInputsEnabled switches. Record, pause, stop, close and the two folding
// buttons are left out, so they keep working while these are disabled. Sound and mute are both
// listed because either may be the visible one.
std::vector<CWnd*> CRecordPanelBase::Inputs()
{
    std::vector<CWnd*> inputs{
        &m_chkShortcut, &m_editFolder, &m_btnBrowse, &m_editFileName, &m_btnSound, &m_btnMute};
    for (CButton& radio : m_radResolution)
        inputs.push_back(&radio);
    for (CHoverPNGButton& step : m_btnSteps)
        inputs.push_back(&step);
    return inputs;
}

void CRecordPanelBase::SetInputsEnabled(bool enabled)
{
    for (CWnd* input : Inputs())
        input->EnableWindow(enabled);
}

void CRecordPanelBase::ShowRecordingControls(bool recording)
{
    m_btnRecord.ShowWindow(recording ? SW_HIDE : SW_SHOW);
    m_btnStop.ShowWindow(recording ? SW_SHOW : SW_HIDE);
    // Clears the pressed look of a recording that was stopped while paused, so the next one does
    // not begin looking paused.
    if (!recording) {
        m_btnPause.m_bChecked = FALSE;
        m_btnPause.Invalidate();
    }
}

// Repaints from fromX to the right end of the digits, without erasing the background first.
void CRecordPanelBase::RepaintDigits(int fromX)
{
    InvalidateRect(RECT{fromX, kDigitTop, kDigitRight, kDigitBottom}, false);
}

// Ends the recording and puts its file on the board. The test at the top makes a second call do
// nothing, so one recording is not inserted twice.
void CBoardRecordPanel::StopAndInsertRecording(bool resetDigits)
{
    if (!IsRecording())
        return;
    m_recorder.StopRecording();
    if (resetDigits)
        ResetDigits();
    // The page must come before the video for the video to follow it. It is added when the box is
    // checked and the host has a current view.
    if (m_chkShortcut.GetCheck() == BST_CHECKED && m_host.Now().currentView)
        m_host.InsertNewPage();
    m_host.InsertVideoFile(QString::fromStdU16String(m_strPath.u16string()));
    ShowRecordingControls(false);
    SetInputsEnabled(true);
    Invalidate();
}

void CRecordPanelBase::ResetDigits()
{
    for (CEdit& edit : m_editHidden)
        edit.SetWindowText(QStringLiteral("00"));
    m_time.Clear();
}

// Moves the digits on with the recording. Show returns the x from which they changed, or a
// negative number when nothing needs painting. Whole seconds count: with a limit of 60, 59,999 ms
// is 59 and goes on, while 60,000 ms stops the recording. A limit of 0 means none.
void CRecordPanelBase::ShowElapsed()
{
    const int elapsed = int(m_recorder.RecordedMs() / 1000);
    const int from = m_time.Show(RecordTime::Shown(elapsed, m_nLimitSeconds), m_look.hoursRepaintX);
    if (from >= 0)
        RepaintDigits(from);
    if (m_nLimitSeconds > 0 && elapsed >= m_nLimitSeconds)
        OnStopRecording();
}

// Leaves the top 19 rows to the base dialog and claims the rest as client area, so presses there
// arrive in OnLButtonDown. The point comes in screen coordinates: client y 18 belongs to the band,
// 19 does not.
LRESULT CRecordPanelBase::OnNcHitTest(POINT point)
{
    const POINT client = ScreenToClient(point);
    if (client.y < kDragBand)
        return CLxBaseDialog::OnNcHitTest(point);
    return HTCLIENT;
}

void CRecordPanelBase::OnLButtonDown(UINT flags, POINT point)
{
    // During a recording the digits show its elapsed time, so clicks must not select or change
    // them.
    if (!IsRecording()) {
        m_time.Click(point);
        RepaintDigits();
    }
    CLxBaseDialog::OnLButtonDown(flags, point);
}

// Offers key presses to the selected digit group before the focused control sees them. A key that
// the group takes ends here; others, and all keys during a recording, go on to the base class.
BOOL CRecordPanelBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && !IsRecording() && m_time.m_nSelected != RecordTime::None) {
        if (m_time.Key(UINT(msg->wParam))) {
            RepaintDigits();
            return TRUE;
        }
    }
    return CLxBaseDialog::PreTranslateMessage(msg);
}

void CRecordPanelBase::AddText(
    std::vector<ShownText>& texts, int x, int y, const QString& text, const QFont& font) const
{
    // The panel's edge less the skin's rim.
    constexpr int kRim = 4;
    const RECT client = GetClientRect();
    // The width runs from x to the rim: with a client width of 140 and x at 88 it is 140 - 4 - 88
    // = 48. The lower bound of 0 covers an x beyond the rim.
    const QRect box(x, y, std::max(0, client.Width() - kRim - x), QFontMetrics(font).height());
    texts.push_back(TextFit::Fit(text, font, box, Qt::AlignLeft | Qt::AlignTop, false));
}

// Adds one row for each resolution, in the order of the check boxes. The wide form lists the 16:9
// sizes without the names.
void CRecordPanelBase::AddResolutionRows(std::vector<ShownText>& texts, const QFont& font, bool wide) const
{
    struct Size {
        const char* label;
        const char* standard;
        const char* wide;
    };
    static constexpr Size kSizes[]
        = {{"XGA", "1024x768", "1024x576"}, {"SVGA", "800x600", "852x480"}, {"VGA", "640x480", "640x360"}};
    const int ys[] = {203, 222, 241};
    for (int i = 0; i < 3; ++i) {
        // The first size has one more character than the others, so it starts 6 further left and
        // its name box shrinks from 48 to 42.
        const int sizeX = i == 0 ? 82 : 88;
        // The name ends where the size begins.
        const QRect nameBox(40, ys[i], sizeX - 40, QFontMetrics(font).height());
        if (!wide)
            texts.push_back(TextFit::Fit(
                QString::fromLatin1(kSizes[i].label), font, nameBox, Qt::AlignLeft | Qt::AlignTop, false));
        AddText(texts, sizeX, ys[i], QString::fromLatin1(wide ? kSizes[i].wide : kSizes[i].standard), font);
    }
}

void CRecordPanelBase::OnPaint(QPainter& dc)
{
    if (m_pBackground)
        dc.drawImage(0, 0, *m_pBackground);
    const std::array<int, 3>& xs = m_look.digitXs;
    const int values[] = {m_time.m_nHours, m_time.m_nMinutes, m_time.m_nSeconds};
    const int groups[] = {RecordTime::Hours, RecordTime::Minutes, RecordTime::Seconds};
    // For each group the highlight goes down first, so that the digits stay on top of it. A value
    // of 42 draws pictures 4 and 2. Values must stay within 0 to 99, because 100 / 10 would
    // already pick the colon.
    for (int i = 0; i < 3; ++i) {
        const int x = xs[size_t(i)];
        if (m_time.m_nSelected == groups[i])
            dc.fillRect(x, 64, 26, 35, QColor::fromRgba(kSelectedGroup));
        dc.drawImage(x, m_look.digitY, m_digits[size_t(values[i] / 10)]);
        dc.drawImage(x + m_look.unitsDx, m_look.digitY, m_digits[size_t(values[i] % 10)]);
        if (i < 2)
            dc.drawImage(x + m_look.separatorDx, m_look.digitY, m_digits[10]);
    }
    dc.setPen(Qt::black);
    // Folded, the panel ends above its lower texts: none is drawn cut in half.
    const int height = int(GetClientRect().bottom);
    for (const ShownText& shown : ShownTexts()) {
        // QRect's bottom is the last row inside the box: a text at y 203 with height 15 ends at
        // 217 and needs a client height of at least 218.
        if (shown.box.bottom() >= height)
            continue;
        dc.setFont(shown.font);
        dc.drawText(shown.box, shown.flags, shown.text);
    }
}
