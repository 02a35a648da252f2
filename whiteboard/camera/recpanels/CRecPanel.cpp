/*
 * Takes a camera recording from the Record button to the finished file and keeps the controls in
 * step with the recorder. OnRecord asks every question before it touches the recorder, then starts
 * it on a staged file and commits that file. A successful start, or ShowRecording for a recording
 * begun elsewhere, shows the recording controls and disables the inputs. OnStopRecording ends this
 * state on request, and OnPanelTimer ends it when the recorder has stopped by itself.
 */
#include "whiteboard/camera/recpanels/CRecPanel.h"

#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <QFont>
#include <QPainter>

namespace {

// The values go by position, so their order must follow the fields of CRecordPanelBase::Look.
const CRecordPanelBase::Look kLook{CRecPanel::IDC_RECORD, CRecPanel::IDC_PAUSE, CRecPanel::IDC_STOP,
    CRecPanel::IDC_SOUND, CRecPanel::IDC_MUTE, POINT{24, 118}, POINT{56, 118}, POINT{89, 118}, 400, 399, 397,
    398, 5116, 5117, 57, 100, CRecPanel::IDC_EXPAND, CRecPanel::IDC_COLLAPSE, CRecPanel::IDC_CLOSE,
    CRecPanel::IDC_SHORTCUT, 2579, 2585, 2586, u"DoccamRecording", u"Addshortcuttoanewpage ",
    u"DocCam Default path", u"camviewer", "RecordPanel\\Doc-cam-PC-for-Recording-Panel-Expend-Background.png",
    "RecordPanel\\Doc-cam-PC-for-Recording-Panel-Background.png", 64, 29, 20,
    // Two lines of room between the buttons and the resolution rows.
    RECT{15, 146, 135, 173}};

// The viewer makes the same panel from its own template.
const CRecordPanelBase::Look kViewerLook = [] {
    // Starts from a copy of kLook and replaces seven control ids. kLook has to stay defined above
    // this one, so that it is initialised first.
    CRecordPanelBase::Look look = kLook;
    look.record = CRecPanel::IDC_VIEWER_RECORD;
    look.pause = CRecPanel::IDC_VIEWER_PAUSE;
    look.stop = CRecPanel::IDC_VIEWER_STOP;
    look.sound = CRecPanel::IDC_VIEWER_SOUND;
    look.hiddenHours = CRecPanel::IDC_VIEWER_HOURS;
    look.hiddenMinutes = CRecPanel::IDC_VIEWER_MINUTES;
    look.hiddenSeconds = CRecPanel::IDC_VIEWER_SECONDS;
    return look;
}();

} // namespace

CRecPanel::CRecPanel(
    Paths paths, CVideoPanel& recorder, RecorderShared& shared, RecPanelHost& host, Resource resource)
    : CBoardRecordPanel(resource == Resource::Viewer ? kViewerLook : kLook, std::move(paths), recorder, host)
    , m_shared(shared)
{
    AddCommandHandler(IDC_TOGGLE_SIZE, [this] { OnToggleSize(); });
}

void CRecPanel::OnToggleSize()
{
    const RECT r = GetWindowRect();
    // The limit of 60 lies between the two heights: 47 grows to 91, and 91 shrinks to 47, as would
    // a height of 300.
    const int height = r.bottom - r.top <= 60 ? 91 : 47;
    SetWindowPos(nullptr, 0, 0, 83, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CRecPanel::Wide() const
{
    return m_shared.wideCamera != 0;
}

void CRecPanel::Open()
{
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

// Each early return leaves the recorder as it was, since its resolution is set and it is started
// only after the last check.
void CRecPanel::OnRecord()
{
    if (RefuseForSpace())
        return;
    if (IsRecording())
        return;
    OnCollapse();
    m_time.m_nSelected = RecordTime::None;
    m_nLimitSeconds = m_time.LimitSeconds();
    // The name is checked before any file is touched.
    if (RefuseForName())
        return;
    const auto path = PathFor(FileNameText() + QStringLiteral(".avi"));
    if (!path)
        return;
    // If the check itself fails, exists returns false and the recording goes on without the
    // question.
    std::error_code error;
    if (std::filesystem::exists(*path, error)
        && MessageBox(this, QStringLiteral(" File already exists. Do you want to replace it?"),
               QStringLiteral("boardapp"), MB_OKCANCEL | MB_ICONQUESTION)
            != IDOK)
        return;
    // The question has no owner window and the panel is hidden while it is open. Any answer but
    // Yes shows the panel again and starts nothing.
    if (m_resolution == Large && m_host.AdaptMotionOn()) {
        ShowWindow(SW_HIDE);
        const int answer = MessageBox(nullptr,
            QStringLiteral("Document Camera will change mode for the recording resolution setting."),
            QStringLiteral("1024x768"), MB_YESNO);
        if (answer != IDYES) {
            ShowWindow(SW_SHOW);
            return;
        }
    }
    ApplyResolutionToRecorder();
    recordfile::StagedFile file(*path);
    const bool started = StartRecorder(file.WritePath());
    // Commit is tried only once the recorder runs. If it fails, the recorder is stopped before
    // Discard, so that it is no longer writing when the file is given up.
    if (started && !file.Commit()) {
        m_recorder.StopRecording();
        file.Discard();
        MessageBox(
            this, QStringLiteral(" File is in use. Stop recording"), QStringLiteral("boardapp"), MB_OK);
    } else if (started) {
        // m_strPath changes only on success; a failed attempt keeps the previous path.
        m_strPath = *path;
        ShowRecordingControls(true);
        SetInputsEnabled(false);
        return;
    }
    // Reached when the start or the commit failed, to bring the controls back to idle.
    ShowRecordingControls(false);
    SetInputsEnabled(true);
    Invalidate();
}

void CRecPanel::ShowRecording(const std::filesystem::path& file)
{
    m_strPath = file;
    // This panel set no time limit for the recording, and with 0 OnPanelTimer also resets the
    // digits when it ends.
    m_nLimitSeconds = 0;
    ResetDigits();
    OnCollapse();
    ShowRecordingControls(true);
    SetInputsEnabled(false);
    Open();
}

void CRecPanel::OnStopRecording()
{
    // The recording is stopped and inserted first; then the panel expands again, undoing the
    // collapse made at the start.
    StopAndInsertRecording(true);
    OnExpand();
}

void CRecPanel::OnPanelTimer()
{
    if (IsRecording()) {
        ShowElapsed();
    } else if (m_btnStop.IsWindowVisible()) {
        // The recorder stopped by itself (a full disk, a failed write).
        ShowRecordingControls(false);
        SetInputsEnabled(true);
        if (m_nLimitSeconds == 0)
            ResetDigits();
        Invalidate();
    }
    recordrules::State state = m_host.Now();
    // The host's answer is overridden with this panel's own view of the recorder before the
    // shortcut rule is applied.
    state.cameraRecording = IsRecording();
    m_chkShortcut.EnableWindow(recordrules::CameraShortcutEnabled(state));
}

void CRecPanel::OnAspectChanged()
{
    // A hidden panel needs no repaint, because ShownTexts asks Wide() afresh whenever it builds
    // the labels.
    if (IsWindowVisible())
        Invalidate();
}

std::vector<ShownText> CRecPanel::ShownTexts() const
{
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    title.setBold(true);
    QFont body(QStringLiteral("Times New Roman"));
    body.setPointSize(9);
    std::vector<ShownText> texts;
    AddText(texts, 45, 22, QStringLiteral("camviewer"), title);
    AddText(texts, 15, 175,
        Text(u"Quor+Control_RecordPanel", u"RecordingResolution", u"Recording Resolution"), body);
    AddResolutionRows(texts, body, Wide());
    AddText(texts, 15, 267, Text(u"Quor+Control_RecordPanel", u"Savein", u"Save in"), body);
    AddText(texts, 15, 310, Text(u"Quor+Control_RecordPanel", u"FileName", u"File Name"), body);
    return texts;
}
