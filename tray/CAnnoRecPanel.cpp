/*
 * Runs the tray's recording panel on top of CRecordPanelBase, which gets its layout from kLook and
 * ExtraControls. OnRecord checks the folder, space and name, notes the time limit and starts the
 * recorder. While it runs, ShowTime writes the displayed time into m_time, the same fields that
 * hold the user's setting, so m_nLimitSeconds keeps the limit until EndRecordingLook puts it back.
 * A recording ends through HandOverRecording or StopAtLimit, and both pass the file on only when
 * the shortcut box is ticked.
 */
#include "tray/CAnnoRecPanel.h"

#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "tray/CVideoPanel.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <initializer_list>

namespace tray {

namespace {

constexpr const char16_t* kSection = u"Quor+Control_RecordPanel";

// Filled by position, so the values must stay in the order of Look's members; two swapped ids or
// numbers of one type would still compile.
const CRecordPanelBase::Look kLook{CAnnoRecPanel::IDC_RECORD, CAnnoRecPanel::IDC_PAUSE,
    CAnnoRecPanel::IDC_STOP, CAnnoRecPanel::IDC_SOUND, CAnnoRecPanel::IDC_MUTE, POINT{26, 115},
    POINT{58, 115}, POINT{90, 115}, CAnnoRecPanel::IDC_HOURS_UP, CAnnoRecPanel::IDC_HOURS_DOWN,
    CAnnoRecPanel::IDC_MINUTES_UP, CAnnoRecPanel::IDC_MINUTES_DOWN, CAnnoRecPanel::IDC_SECONDS_UP,
    CAnnoRecPanel::IDC_SECONDS_DOWN, 57, 100, CAnnoRecPanel::IDC_EXPAND, CAnnoRecPanel::IDC_COLLAPSE,
    CAnnoRecPanel::IDC_CLOSE, CAnnoRecPanel::IDC_HAND_OVER, 5022, 5023, 5024, u"AnnotationRecording",
    u"AddShortCuttoQuor+", u"traylauncher Default path", u"Videos",
    "RecordfordesktopPanel\\RecordfordesktopPanel-Expend-Background.png",
    "RecordfordesktopPanel\\RecordfordesktopPanel-Background.png", 63, 27, 22, RECT{23, 143, 135, 161},
    {24, 60, 96}, 15};

std::vector<DialogControl> ExtraControls()
{
    const auto control = [](UINT id, ControlKind kind, RECT rect, DWORD style) {
        return DialogControl{id, kind, rect, {}, {}, {}, style};
    };
    return {
        control(CAnnoRecPanel::IDC_RAISE, ControlKind::OwnerDrawButton, RECT{122, 60, 136, 74}, 0),
        control(CAnnoRecPanel::IDC_LOWER, ControlKind::OwnerDrawButton, RECT{122, 84, 136, 98}, 0),
        control(
            CAnnoRecPanel::IDC_SCREEN_RECORD, ControlKind::Button, RECT{8, 159, 70, 179}, BS_AUTOCHECKBOX),
        control(
            CAnnoRecPanel::IDC_PAGE_RECORD, ControlKind::Button, RECT{72, 159, 136, 179}, BS_AUTOCHECKBOX),
        control(CAnnoRecPanel::IDC_HIDDEN_CHECK, ControlKind::Button, RECT{8, 180, 70, 196}, BS_AUTOCHECKBOX),
    };
}

QString TextOf(const char16_t* key, const char16_t* english)
{
    return LocalText(kSection, key, english);
}

} // namespace

// The base is built before m_links, so links.recorder and links.folders are read before links is
// moved from. Both are references: recorder and chooser must outlive the panel.
CAnnoRecPanel::CAnnoRecPanel(Paths paths, Links links)
    : CRecordPanelBase(kLook, std::move(paths), links.recorder, links.folders, ExtraControls())
    , m_links(std::move(links))
{
    AddCommandHandler(IDC_RAISE, [this] { StepSelected(1); });
    AddCommandHandler(IDC_LOWER, [this] { StepSelected(-1); });
}

void CAnnoRecPanel::DoDataExchange()
{
    CRecordPanelBase::DoDataExchange();
    DDX_Control(IDC_RAISE, m_btnRaise);
    DDX_Control(IDC_LOWER, m_btnLower);
    DDX_Control(IDC_SCREEN_RECORD, m_radScreen);
    DDX_Control(IDC_PAGE_RECORD, m_radPage);
    DDX_Control(IDC_HIDDEN_CHECK, m_chkHidden);
}

BOOL CAnnoRecPanel::OnInitDialog()
{
    CRecordPanelBase::OnInitDialog();
    const QString desktop = Picture("RecordfordesktopPanel\\");
    const QString record = Picture("RecordPanel\\");
    const auto place = [](CHoverPNGButton& button, const QString& normal, const QString& select, POINT at) {
        button.LoadPNG(normal, 'o');
        button.LoadPNG(select, 'q');
        button.MoveTo(at.x, at.y);
    };
    place(m_btnRecord, desktop + "Recording-Normal.png", desktop + "Recording-Select.png", POINT{26, 115});
    // Stop lies on the same spot as Record and uses one picture for both states.
    place(m_btnStop, desktop + "Recording-Select.png", desktop + "Recording-Select.png", POINT{26, 115});
    place(m_btnPause, desktop + "Pause-Normal.png", desktop + "Pause-Select.png", POINT{58, 115});
    place(m_btnExpand, desktop + "MoreDown-Normal.png", desktop + "MoreDown-Select.png", POINT{60, 162});
    place(m_btnCollapse, desktop + "MoreTop-Normal.png", desktop + "MoreTop-Select.png", POINT{60, 357});
    place(
        m_btnClose, desktop + "CloseCapture-Normal.png", desktop + "CloseCapture-Select.png", POINT{111, 0});
    place(m_btnBrowse, desktop + "Icon_Folder.png", desktop + "Icon_Folder.png", POINT{110, 284});
    // Three columns of two buttons: even indexes go to y 57, odd ones to y 100, so button 3 lands
    // at 60, 100. The table has six entries, which m_btnSteps must not exceed.
    const int stepX[] = {24, 24, 60, 60, 96, 96};
    for (size_t i = 0; i < m_btnSteps.size(); ++i)
        m_btnSteps[i].MoveTo(stepX[i], i % 2 ? 100 : 57);
    place(m_btnRaise, record + "ButtonIncrease-Normal.png", record + "ButtonIncrease-Select.png",
        POINT{122, 60});
    place(m_btnLower, record + "ButtonDecrease-Normal.png", record + "ButtonDecrease-Select.png",
        POINT{122, 84});
    m_logo = LoadSkinPicture(Picture("RecordfordesktopPanel\\Quor+ControlLogo.png"));
    // Screen recording is the only kind here: the template's mode choice stays hidden.
    for (CButton* hidden : {&m_radScreen, &m_radPage, &m_chkHidden}) {
        hidden->SetCheck(hidden == &m_radPage ? BST_UNCHECKED : BST_CHECKED);
        hidden->ShowWindow(SW_HIDE);
    }
    m_chkShortcut.SetCheck(BST_UNCHECKED);
    OnCollapse();
    ApplyLanguage();
    return TRUE;
}

void CAnnoRecPanel::ApplyLanguage()
{
    CRecordPanelBase::ApplyLanguage();
    m_radScreen.SetWindowText(TextOf(u"ScreenRecord", u"Screen Record"));
    m_radPage.SetWindowText(TextOf(u"PageRecord", u"Page Record"));
    m_chkShortcut.SetWindowText(TextOf(u"AddShortCuttoQuor+", u"Add shortcut to boardapp"));
    m_btnRaise.SetTooltip(TextOf(u"IncrementRecordingTime", u"Increment Recording Time"));
    m_btnLower.SetTooltip(TextOf(u"DecrementRecordingTime", u"Decrement Recording Time"));
    m_btnRecord.SetTooltip(TextOf(u"Record", u"Record"));
    m_btnStop.SetTooltip(TextOf(u"Stop", u"Stop"));
    m_btnPause.SetTooltip(TextOf(u"Pause", u"Pause"));
    m_btnSound.SetTooltip(TextOf(u"Sound", u"Sound"));
    m_btnMute.SetTooltip(TextOf(u"Sound", u"Sound"));
    m_btnClose.SetTooltip(TextOf(u"Close", u"Close"));
    m_btnBrowse.SetTooltip(TextOf(u"SelectDirectory", u"Select Directory"));
    // The caption and headings are not controls. Their strings are looked up again at each call of
    // ShownTexts and OnPaint, so a repaint is enough to change them.
    Invalidate();
}

BOOL CAnnoRecPanel::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    if (data && data->dwData == kLanguageChanged) {
        // Picks first, so that the lookups in ApplyLanguage already see the new language. The base
        // gets the message in either case.
        WhiteboardLanguageTable().Pick();
        ApplyLanguage();
    }
    return CRecordPanelBase::OnCopyData(from, data);
}

void CAnnoRecPanel::Open()
{
    // OnInitDialog leaves the panel collapsed; only the first opening expands it, and later ones
    // keep the state it was left in.
    if (!m_bOpenedOnce) {
        m_bOpenedOnce = true;
        OnExpand();
    }
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

void CAnnoRecPanel::StepSelected(int delta)
{
    // During a recording m_time holds the running display, so a step would change that and not the
    // limit.
    if (m_time.m_nSelected == RecordTime::None || IsRecording())
        return;
    m_time.Step(m_time.m_nSelected, delta);
    RepaintDigits();
}

std::vector<CWnd*> CAnnoRecPanel::Inputs()
{
    std::vector<CWnd*> inputs = CRecordPanelBase::Inputs();
    // The element type is spelled out because the list mixes pointers to two button classes, from
    // which it cannot be deduced.
    for (CWnd* more : std::initializer_list<CWnd*>{&m_btnRaise, &m_btnLower, &m_radScreen, &m_radPage})
        inputs.push_back(more);
    return inputs;
}

void CAnnoRecPanel::OnRecord()
{
    if (IsRecording())
        return;
    const std::filesystem::path folder = m_strSaveFolder.toStdU16String();
    if (m_links.onOpticalDisc(folder)) {
        // This text is looked up in section CAnnoRecPanel, not in kSection like the panel's other
        // texts.
        AfxMessageBox(LocalText(u"CAnnoRecPanel", u"InvalidPath", u"Invalid Path"));
        return;
    }
    if (RefuseForSpace())
        return;
    OnCollapse();
    // Noted before the recorder starts, because ShowTime then overwrites m_time. The recorder gets
    // the same number of seconds.
    m_nLimitSeconds = m_time.LimitSeconds();
    m_links.recorder.m_nTimeLimit = m_nLimitSeconds;
    m_time.m_nSelected = RecordTime::None;
    const QString name = FileNameText();
    // Tests the typed name alone, before the time stamp and extension are added.
    if (recordfile::HasForbiddenCharacter(name)) {
        ShowNameRefused(name);
        return;
    }
    const auto path = PathFor(name + recordfile::TimeStamp() + QStringLiteral(".avi"));
    if (!path)
        return;
    ApplyResolutionToRecorder();
    if (!StartRecorder(*path))
        return;
    // Set only once the recorder runs, so after a failed start it still names the recording
    // before.
    m_strPath = *path;
    ShowRecordingControls(true);
    SetInputsEnabled(false);
    Invalidate();
}

// Splits the noted limit back into fields: 3725 seconds give 3725 / 3600 = 1 hour, 125 / 60 = 2
// minutes and 3725 % 60 = 5 seconds, written to the hidden fields as 01, 02 and 05.
void CAnnoRecPanel::EndRecordingLook()
{
    // The limit the user set is the next one again, whatever the display counted down to.
    m_time.m_nHours = m_nLimitSeconds / 3600;
    m_time.m_nMinutes = m_nLimitSeconds % 3600 / 60;
    m_time.m_nSeconds = m_nLimitSeconds % 60;
    // Field i takes the value numbered Hours - i, so the RecordTime numbers must go down by one in
    // the order of the fields.
    for (size_t i = 0; i < m_editHidden.size(); ++i)
        m_editHidden[i].SetWindowText(
            QStringLiteral("%1").arg(m_time.Value(RecordTime::Hours - int(i)), 2, 10, QLatin1Char('0')));
    ShowRecordingControls(false);
    SetInputsEnabled(true);
    Invalidate();
}

void CAnnoRecPanel::HandOverRecording()
{
    // A second stop finds no open file and returns, so one recording is not handed over twice.
    if (!m_links.recorder.FileOpen())
        return;
    m_links.recorder.StopRecording();
    EndRecordingLook();
    if (m_chkShortcut.GetCheck() == BST_CHECKED)
        m_links.handOver(QString::fromStdU16String(m_strPath.u16string()));
    OnExpand();
}

// Differs from HandOverRecording in two ways: it does not ask whether a file is open, so it
// belongs to a running recording, and it does not expand the panel.
void CAnnoRecPanel::StopAtLimit()
{
    m_links.recorder.StopRecording();
    EndRecordingLook();
    if (m_chkShortcut.GetCheck() == BST_CHECKED)
        m_links.handOver(QString::fromStdU16String(m_strPath.u16string()));
}

// Values are held to what two digits can show: 100 hours become 99. Without a changed area the
// fields are set but nothing is repainted.
void CAnnoRecPanel::ShowTime(int hours, int minutes, int seconds, const std::optional<RECT>& changed)
{
    m_time.m_nHours = std::clamp(hours, 0, 99);
    m_time.m_nMinutes = std::clamp(minutes, 0, 59);
    m_time.m_nSeconds = std::clamp(seconds, 0, 59);
    if (changed)
        InvalidateRect(*changed, false);
}

std::vector<ShownText> CAnnoRecPanel::ShownTexts() const
{
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    title.setBold(true);
    QFont body(QStringLiteral("Times New Roman"));
    body.setPointSize(8);
    std::vector<ShownText> texts;
    // The logo and the title together centred over the first 120 pixels.
    const QString caption = TextOf(u"Record", u"Record");
    const int logoWidth = m_logo.isNull() ? 0 : m_logo.width();
    // With a caption 50 pixels wide and a logo of 30, g is (120 - 83) / 2 = 18: OnPaint draws the
    // logo at 31 and the caption starts at 66. Both places compute g alike and must change
    // together.
    const int g = (120 - (QFontMetrics(title).horizontalAdvance(caption) + logoWidth + 3)) / 2;
    AddText(texts, logoWidth + g + 18, 22, caption, title);
    const QString heading = TextOf(u"SetRecordTime", u"Set Record Time");
    // A long heading would start outside the panel: at 150 pixels the formula gives -15 + 13 = -2,
    // so 4 is used.
    AddText(texts, std::max(4, (120 - QFontMetrics(body).horizontalAdvance(heading)) / 2 + 13), 44, heading,
        body);
    if (m_bExpanded) {
        AddText(texts, 8, 182, TextOf(u"RecordingResolution", u"Recording Resolution"), body);
        AddResolutionRows(texts, body, false);
        AddText(texts, 8, 266, TextOf(u"Savein", u"Save in"), body);
        AddText(texts, 8, 311, TextOf(u"FileName", u"File Name"), body);
    }
    return texts;
}

void CAnnoRecPanel::OnPaint(QPainter& dc)
{
    // The base paints first, so that its drawing does not cover the logo.
    CRecordPanelBase::OnPaint(dc);
    if (!m_logo.isNull()) {
        // Must be the same font as the title in ShownTexts, since the logo's place depends on the
        // caption's width.
        QFont title(QStringLiteral("Times New Roman"));
        title.setPointSize(12);
        title.setBold(true);
        const int textWidth = QFontMetrics(title).horizontalAdvance(TextOf(u"Record", u"Record"));
        const int g = (120 - (textWidth + m_logo.width() + 3)) / 2;
        dc.drawImage(g + 13, 21, m_logo);
    }
}

} // namespace tray
