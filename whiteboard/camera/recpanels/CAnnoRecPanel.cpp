/*
 * Runs recordings of the screen or the current page from a panel built on the shared record panel.
 * OnRecord checks that a recording may start, freezes the time limit, makes the folder and the
 * dated file name, then starts the recorder and locks the inputs. OnPanelTimer follows the
 * recorder from then on and puts the controls back when a recording has ended. The chosen mode is
 * kept in m_nMode and the selected digits in m_time, which the step buttons and mouse clicks also
 * work on.
 */
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"

#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"

#include <QFont>
#include <QPainter>

namespace {

// The values are matched to the fields of Look by position alone, so a change has to keep their
// order.
const CRecordPanelBase::Look kAnnoLook{CAnnoRecPanel::IDC_RECORD, CAnnoRecPanel::IDC_PAUSE,
    CAnnoRecPanel::IDC_STOP, CAnnoRecPanel::IDC_SOUND, CAnnoRecPanel::IDC_MUTE, POINT{24, 117},
    POINT{56, 117}, POINT{88, 117}, 5112, 5113, 5115, 5114, 400, 416, 57, 98, CAnnoRecPanel::IDC_EXPAND,
    CAnnoRecPanel::IDC_COLLAPSE, CAnnoRecPanel::IDC_CLOSE, CAnnoRecPanel::IDC_SHORTCUT, 5022, 5023, 5024,
    u"AnnotationRecording", u"Addshortcuttoanewpage", u"Default path", u"Videos",
    "AnnoRecordPanel\\Annotation-Recording-Expend-Background.png",
    "AnnoRecordPanel\\Annotation-Recording-Background.png", 63, 30, 18,
    // The whole width under the buttons, above the two mode radios.
    RECT{8, 143, 136, 159}};

std::vector<DialogControl> ExtraControls()
{
    return {
        DialogControl{
            CAnnoRecPanel::IDC_STEP_UP, ControlKind::OwnerDrawButton, RECT{122, 60, 136, 74}, {}, {}, {}, 0},
        DialogControl{CAnnoRecPanel::IDC_STEP_DOWN, ControlKind::OwnerDrawButton, RECT{122, 84, 136, 98}, {},
            {}, {}, 0},
        DialogControl{CAnnoRecPanel::IDC_SCREEN_RECORD, ControlKind::Button, RECT{8, 159, 70, 179}, {}, {},
            {}, BS_AUTOCHECKBOX},
        DialogControl{CAnnoRecPanel::IDC_PAGE_RECORD, ControlKind::Button, RECT{72, 159, 136, 179}, {}, {},
            {}, BS_AUTOCHECKBOX},
    };
}

} // namespace

CAnnoRecPanel::CAnnoRecPanel(Paths paths, CVideoPanel& recorder, RecPanelHost& host)
    : CBoardRecordPanel(kAnnoLook, std::move(paths), recorder, host, ExtraControls())
{
    AddCommandHandler(IDC_SCREEN_RECORD, [this] { SetMode(ScreenMode); });
    AddCommandHandler(IDC_PAGE_RECORD, [this] { SetMode(PageMode); });
    AddCommandHandler(IDC_STEP_UP, [this] { StepSelected(1); });
    AddCommandHandler(IDC_STEP_DOWN, [this] { StepSelected(-1); });
}

void CAnnoRecPanel::DoDataExchange()
{
    CRecordPanelBase::DoDataExchange();
    DDX_Control(IDC_SCREEN_RECORD, m_radScreen);
    DDX_Control(IDC_PAGE_RECORD, m_radPage);
    DDX_Control(IDC_STEP_UP, m_btnStepUp);
    DDX_Control(IDC_STEP_DOWN, m_btnStepDown);
}

BOOL CAnnoRecPanel::OnInitDialog()
{
    CRecordPanelBase::OnInitDialog();
    SetMode(ScreenMode);
    return TRUE;
}

void CAnnoRecPanel::ApplyLanguage()
{
    // The two captions live in their controls and must be set again, while ShownTexts looks up its
    // labels at every call, so a repaint is enough for those.
    CRecordPanelBase::ApplyLanguage();
    m_radScreen.SetWindowText(Text(u"CAnnoRecPanel", u"ScreenRecord", u"Screen Record"));
    m_radPage.SetWindowText(Text(u"CAnnoRecPanel", u"PageRecord", u"Page Record"));
    Invalidate();
}

// The two mode buttons are automatic check boxes that toggle on their own at a click. Setting both
// here makes them act as a pair and restores the check when the chosen one is clicked again.
void CAnnoRecPanel::SetMode(int mode)
{
    m_nMode = mode;
    m_radScreen.SetCheck(mode == ScreenMode ? BST_CHECKED : BST_UNCHECKED);
    m_radPage.SetCheck(mode == PageMode ? BST_CHECKED : BST_UNCHECKED);
}

void CAnnoRecPanel::StepSelected(int delta)
{
    // Without selected digits the step buttons have nothing to change.
    if (m_time.m_nSelected == RecordTime::None)
        return;
    m_time.Step(m_time.m_nSelected, delta);
    RepaintDigits();
}

void CAnnoRecPanel::Open()
{
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

std::vector<CWnd*> CAnnoRecPanel::Inputs()
{
    std::vector<CWnd*> inputs = CRecordPanelBase::Inputs();
    inputs.push_back(&m_radScreen);
    inputs.push_back(&m_radPage);
    return inputs;
}

void CAnnoRecPanel::OnRecord()
{
    recordrules::State state = m_host.Now();
    // The recorder's own answer replaces the host's value, so the rules below judge by what is
    // running now.
    state.screenRecording = IsRecording();
    if (m_nMode == PageMode && state.mainFrames <= 1)
        return;
    if (RefuseForSpace())
        return;
    if (!recordrules::ScreenRecordCanStart(state, m_nMode == PageMode) || IsRecording())
        return;
    OnCollapse();
    m_time.m_nSelected = RecordTime::None;
    // The limit is read once at the start and kept; OnStopRecording and OnPanelTimer later use
    // this value, not the digits.
    m_nLimitSeconds = m_time.LimitSeconds();
    if (RefuseForName())
        return;
    // The error_code form keeps a folder that cannot be made from throwing; the attempt to start
    // the recorder then decides.
    std::error_code error;
    std::filesystem::create_directories(m_strSaveFolder.toStdU16String(), error);
    // The date and time in the name give every recording a file of its own.
    const auto path = PathFor(FileNameText() + recordfile::TimeStamp() + QStringLiteral(".avi"));
    if (!path)
        return;
    ApplyResolutionToRecorder();
    // The path is stored only after a successful start, so a failed one leaves the previous path
    // in place.
    if (StartRecorder(*path)) {
        m_strPath = *path;
        ShowRecordingControls(true);
        SetInputsEnabled(false);
        m_host.RepaintCurrentView();
        return;
    }
    // After a failed start the controls go back to their idle state, so that the user can correct
    // the folder or the name and try again.
    AfxMessageBox(Text(u"CSettingDialog", u"File path invalid", u"File path invalid"));
    ShowRecordingControls(false);
    SetInputsEnabled(true);
    Invalidate();
}

void CAnnoRecPanel::OnStopRecording()
{
    StopAndInsertRecording(m_nLimitSeconds == 0);
    OnExpand();
}

void CAnnoRecPanel::OnPanelTimer()
{
    recordrules::State state = m_host.Now();
    state.screenRecording = IsRecording();
    if (IsRecording()) {
        // A visible Stop button without a running recording means that the recording ended while
        // the panel still shows its recording controls, so they are put back here. The digits are
        // reset only when the limit was 0.
        ShowElapsed();
    } else if (m_btnStop.IsWindowVisible()) {
        ShowRecordingControls(false);
        SetInputsEnabled(true);
        if (m_nLimitSeconds == 0)
            ResetDigits();
        Invalidate();
    }
    if (!IsRecording()) {
        // Whether a page can be recorded may change while the panel is open. The mode then falls
        // back to the screen, but only between recordings, so a running one keeps its mode.
        const bool page = recordrules::PageRecordAllowed(state);
        m_radPage.EnableWindow(page);
        if (!page)
            SetMode(ScreenMode);
    }
    m_chkShortcut.EnableWindow(recordrules::ScreenShortcutEnabled(state, m_chkShortcut.IsWindowEnabled()));
}

BOOL CAnnoRecPanel::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd == &m_editFileName) {
        // A click into the file name drops the digit selection, so the step buttons no longer
        // change the time.
        m_time.m_nSelected = RecordTime::None;
        RepaintDigits();
    }
    return CRecordPanelBase::PreTranslateMessage(msg);
}

void CAnnoRecPanel::OnLButtonDown(UINT flags, POINT point)
{
    CRecordPanelBase::OnLButtonDown(flags, point);
    // The selection is read after the base class has handled the click, and selected digits move
    // the focus to the folder box.
    if (m_time.m_nSelected != RecordTime::None)
        m_editFolder.SetFocus();
}

std::vector<ShownText> CAnnoRecPanel::ShownTexts() const
{
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    title.setBold(true);
    QFont body(QStringLiteral("Times New Roman"));
    body.setPointSize(9);
    std::vector<ShownText> texts;
    AddText(texts, 55, 22, Text(u"Quor+Control_RecordPanel", u"Quor+", u"boardapp"), title);
    AddText(texts, 8, 178, Text(u"Quor+Control_RecordPanel", u"RecordingResolution", u"Recording Resolution"),
        body);
    AddResolutionRows(texts, body, false);
    AddText(texts, 8, 265, Text(u"Quor+Control_RecordPanel", u"Savein", u"Save in"), body);
    AddText(texts, 8, 310, Text(u"Quor+Control_RecordPanel", u"FileName", u"File Name"), body);
    return texts;
}
