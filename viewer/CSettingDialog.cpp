/*
 * Edits a working copy of the capture choices in a modal dialog and hands it to the host when OK
 * is pressed. OnInitDialog creates the sliders and shows the mode, then InitControls takes the
 * copy and fills the controls from it. Resolution, folder and slider changes go into m_working as
 * they happen, while the prefix is read from its box only on commit. The capture mode is the
 * exception: its radios also tell the host at once, so the opening mode is remembered for Cancel.
 */
#include "viewer/CSettingDialog.h"

#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"

#include <initializer_list>

namespace viewer {

namespace {

// The capture-mode radios take their texts from the snapshot section; the other texts here come
// from the dialog section.
constexpr char16_t kDialogSection[] = u"Camviewer3";
constexpr char16_t kSnapshotSection[] = u"CDoccamSnapshotPanel";
// The sliders are not in the template but are created in OnInitDialog. They fill the gap between
// the captions, which end at 82, and the value labels, which start at 266.
constexpr RECT kTimeSlider{84, 196, 262, 218};
constexpr RECT kIntervalSlider{84, 222, 262, 244};

// The radios are BS_RADIOBUTTON, which do not check themselves on a click. CheckMode and
// ShowResolution set the marks, and each group is exclusive only through them.
DialogTemplate advancedSettingsTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Advanced settings");
    t.rect = RECT{0, 0, 360, 372};
    t.style = WS_POPUP | WS_CAPTION;
    auto add = [&](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, {}, {}, {}, style});
    };
    using D = CSettingDialog;
    add(D::IDC_RESOLUTION_GROUP, ControlKind::Static, {12, 10, 348, 28});
    add(D::IDC_XGA, ControlKind::Button, {24, 30, 300, 50}, BS_RADIOBUTTON);
    add(D::IDC_SVGA, ControlKind::Button, {24, 52, 300, 72}, BS_RADIOBUTTON);
    add(D::IDC_VGA, ControlKind::Button, {24, 74, 300, 94}, BS_RADIOBUTTON);
    add(D::IDC_CAPTURE_GROUP, ControlKind::Static, {12, 104, 348, 122});
    add(D::IDC_SINGLE, ControlKind::Button, {24, 124, 348, 144}, BS_RADIOBUTTON);
    add(D::IDC_HIGH_QUALITY, ControlKind::Button, {24, 146, 348, 166}, BS_RADIOBUTTON);
    add(D::IDC_CONTINUOUS, ControlKind::Button, {24, 168, 348, 188}, BS_RADIOBUTTON);
    add(D::IDC_TIME_CAPTION, ControlKind::Static, {24, 198, 82, 216});
    add(D::IDC_TIME_LABEL, ControlKind::Static, {266, 198, 348, 216});
    add(D::IDC_INTERVAL_CAPTION, ControlKind::Static, {24, 224, 82, 242});
    add(D::IDC_INTERVAL_LABEL, ControlKind::Static, {266, 224, 348, 242});
    add(D::IDC_FOLDER_CAPTION, ControlKind::Static, {12, 254, 348, 272});
    add(D::IDC_FOLDER, ControlKind::Edit, {12, 274, 262, 296}, ES_READONLY | ES_AUTOHSCROLL);
    add(D::IDC_BROWSE, ControlKind::Button, {268, 273, 348, 297});
    add(D::IDC_PREFIX_CAPTION, ControlKind::Static, {12, 304, 120, 322});
    add(D::IDC_PREFIX, ControlKind::Edit, {124, 302, 348, 324}, ES_AUTOHSCROLL);
    add(IDOK, ControlKind::Button, {180, 338, 260, 362});
    add(IDCANCEL, ControlKind::Button, {268, 338, 348, 362});
    return t;
}

} // namespace

CSettingDialog::CSettingDialog(CaptureSettingsHost& host)
    : CDialog(advancedSettingsTemplate())
    , m_host(host)
{
    AddCommandHandler(IDC_XGA, [this] { OnResolution(capturesettings::XGA); });
    AddCommandHandler(IDC_SVGA, [this] { OnResolution(capturesettings::SVGA); });
    AddCommandHandler(IDC_VGA, [this] { OnResolution(capturesettings::VGA); });
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_SINGLE, [this] { OnSingleCapture(); });
    AddCommandHandler(IDC_HIGH_QUALITY, [this] { OnHighQualityCapture(); });
    AddCommandHandler(IDC_CONTINUOUS, [this] { OnContinuousCapture(); });
    // Both sliders send the same message, so the sender is told apart by the window handle in
    // lParam. The end-of-track notice is skipped, since it only closes a movement and brings no
    // new position.
    AddMessageHandler(WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (LOWORD(wParam) == TB_ENDTRACK)
            return 0;
        const HWND from = HWND(lParam);
        if (from == m_time.GetSafeHwnd())
            OnHScroll(IDC_TIME);
        else if (from == m_interval.GetSafeHwnd())
            OnHScroll(IDC_INTERVAL);
        return 0;
    });
}

CSettingDialog::~CSettingDialog() = default;

// Attaches the template's controls only; m_time and m_interval get their windows from Create in
// OnInitDialog. The order of m_radio, XGA, SVGA, VGA, is the order in which ShowResolution and
// ResolutionLabel count.
void CSettingDialog::DoDataExchange()
{
    DDX_Control(IDC_BROWSE, m_btnBrowse);
    DDX_Control(IDC_XGA, m_radio[0]);
    DDX_Control(IDC_SVGA, m_radio[1]);
    DDX_Control(IDC_VGA, m_radio[2]);
    DDX_Control(IDC_PREFIX_CAPTION, m_prefixCaption);
    DDX_Control(IDC_TIME_CAPTION, m_timeCaption);
    DDX_Control(IDC_TIME_LABEL, m_timeLabel);
    DDX_Control(IDC_INTERVAL_CAPTION, m_intervalCaption);
    DDX_Control(IDC_INTERVAL_LABEL, m_intervalLabel);
    DDX_Control(IDC_FOLDER_CAPTION, m_folderCaption);
    DDX_Control(IDC_SINGLE, m_single);
    DDX_Control(IDC_HIGH_QUALITY, m_highQuality);
    DDX_Control(IDC_CONTINUOUS, m_continuous);
    DDX_Control(IDC_FOLDER, m_folder);
    DDX_Control(IDC_PREFIX, m_prefix);
}

// The sliders must exist before the mode switch enables or disables them and before InitControls
// sets their ranges.
BOOL CSettingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_time.Create(WS_CHILD | WS_VISIBLE, kTimeSlider, this, IDC_TIME);
    m_interval.Create(WS_CHILD | WS_VISIBLE, kIntervalSlider, this, IDC_INTERVAL);
    // The install folder is the current folder from start-up on.
    const QString thumb = QStringLiteral(".\\ToolBarDialogImage\\Property\\Slider-Thumb.png");
    m_time.SetThumbImage(thumb);
    m_interval.SetThumbImage(thumb);
    // Off until a camera proves otherwise: InitControls enables it only for a running local camera
    // with the feature bit, so with no camera it stays off.
    m_highQuality.EnableWindow(false);
    const CaptureChoices& choices = m_host.Choices();
    // Taken before a radio can change the host's mode, because OnCancelButton needs the value from
    // before the dialog.
    m_nOpeningMode = choices.mode;
    const bool local = m_host.LocalCameraRunning();
    const bool remote = !local && m_host.RemoteCameraShown();
    switch (choices.mode) {
    case kSingleCapture:
        CheckMode(&m_single);
        EnableSeriesControls(false);
        break;
    case kContinuousCapture:
        CheckMode(&m_continuous);
        EnableSeriesControls(true);
        break;
    // High quality lands here. The radio shown depends on the camera: a local camera with the
    // feature shows high quality, one without it shows single, a remote picture shows single, and
    // no camera leaves all three clear.
    default:
        if (local)
            CheckMode((m_host.ModelFeatures() & kHighQualityFeature) ? &m_highQuality : &m_single);
        else if (remote)
            CheckMode(&m_single);
        else
            CheckMode(nullptr);
        EnableSeriesControls(false);
        break;
    }
    // Comes after the mode switch on purpose: with a series running it disables the controls that
    // the continuous case has just enabled. It also fills m_working, which the next line reads.
    InitControls();
    ShowResolution(m_working.resolution);
    CenterWindow();
    return TRUE;
}

// Replaces m_working with the host's current choices, so a call discards edits not yet committed.
void CSettingDialog::InitControls()
{
    SetWindowText(LocalText(kDialogSection, u"Advanced Settings", u"Advanced settings"));
    const struct {
        UINT id;
        const char16_t* section;
        const char16_t* key;
        const char16_t* fallback;
    } texts[] = {
        {IDC_RESOLUTION_GROUP, kDialogSection, u"RecordingResolution", u"Recording Resolution"},
        {IDC_CAPTURE_GROUP, kDialogSection, u"Capture", u"Capture"},
        {IDC_SINGLE, kSnapshotSection, u"SingleNormalCapture", u"Single Normal Capture"},
        {IDC_CONTINUOUS, kSnapshotSection, u"ContinuousCapture", u"Continuous Capture"},
        {IDC_HIGH_QUALITY, kSnapshotSection, u"HighQualityCapture", u"High Quality Capture"},
        {IDC_TIME_CAPTION, kDialogSection, u"Time", u"Time"},
        {IDC_INTERVAL_CAPTION, kDialogSection, u"Interval", u"Interval"},
        {IDC_FOLDER_CAPTION, kDialogSection, u"SaveIn", u"Save In"},
        {IDC_BROWSE, kDialogSection, u"Browse", u"Browse"},
        {IDC_PREFIX_CAPTION, kDialogSection, u"FileName", u"File Name"},
        {IDOK, kDialogSection, u"OK", u"OK"},
        {IDCANCEL, kDialogSection, u"Cancel", u"Cancel"},
    };
    for (const auto& text : texts)
        if (CWnd* control = GetDlgItem(text.id))
            control->SetWindowText(LocalText(text.section, text.key, text.fallback));
    m_working = m_host.Choices();
    const bool local = m_host.LocalCameraRunning();
    if (local)
        m_highQuality.EnableWindow((m_host.ModelFeatures() & kHighQualityFeature) != 0);
    else if (m_host.RemoteCameraShown())
        m_highQuality.EnableWindow(false);
    ShowFolder();
    // The limit on the box restrains typing only, so a stored prefix that is too long is cut
    // separately before it is shown.
    m_prefix.SetLimitText(kPrefixLimit);
    m_prefix.SetWindowText(QString::fromStdU16String(m_working.prefix).left(kPrefixLimit));
    const bool wide = m_host.WidePicture();
    for (int i = 0; i < 3; ++i)
        m_radio[i].SetWindowText(ResolutionLabel(i, wide));
    m_time.SetRange(0, capturesettings::kChoices - 1);
    m_interval.SetRange(0, capturesettings::kChoices - 1);
    // The interval's range depends on the chosen time, so it is narrowed from m_working.timeIndex
    // before the stored interval position is set.
    NarrowInterval();
    m_time.SetPos(m_working.timeIndex);
    m_interval.SetPos(m_working.intervalIndex);
    ShowResolution(m_working.resolution);
    // The frame size cannot be chosen while a recording is open.
    const bool open = m_host.RecordingOpen();
    for (CButton& radio : m_radio)
        radio.EnableWindow(!open);
    m_timeLabel.SetWindowText(SeriesTimeLabel(m_working.timeIndex, kDialogSection));
    m_intervalLabel.SetWindowText(SeriesIntervalLabel(m_working.intervalIndex, kDialogSection));
    // A running series keeps its settings, so everything that would alter it is locked.
    if (m_working.mode == kContinuousCapture && m_host.SeriesRunning())
        DisableCaptureControls();
}

void CSettingDialog::ShowFolder()
{
    const QString folder = QString::fromStdU16String(m_working.folder);
    m_folder.SetWindowText(folder);
    // The end of a long path is what tells folders apart.
    m_folder.SetSel(int(folder.size()), int(folder.size()));
}

// Checks the radio whose index equals the resolution; a value outside 0 to 2 clears all three.
void CSettingDialog::ShowResolution(int resolution)
{
    for (int i = 0; i < 3; ++i)
        m_radio[i].SetCheck(i == resolution ? BST_CHECKED : BST_UNCHECKED);
}

// Compares by address, so passing null leaves no mode checked.
void CSettingDialog::CheckMode(CButton* checked)
{
    for (CButton* radio : {&m_single, &m_highQuality, &m_continuous})
        radio->SetCheck(radio == checked ? BST_CHECKED : BST_UNCHECKED);
}

// Limits the interval slider to what fits the chosen time and pulls its position back if it lies
// beyond. If the largest index drops to 3 while the slider stands at 5, it moves to 3. Only the
// slider changes here, not m_working.
void CSettingDialog::NarrowInterval()
{
    m_interval.SetRange(0, capturesettings::LargestInterval(m_working.timeIndex), true);
    if (m_interval.GetPos() > m_interval.GetRangeMax())
        m_interval.SetPos(m_interval.GetRangeMax());
}

void CSettingDialog::OnResolution(int resolution)
{
    m_working.resolution = resolution;
    ShowResolution(resolution);
}

// A new time can change the interval as well, so the interval slider is set from m_working after
// the range is narrowed. The interval label is rewritten in both branches for the same reason.
void CSettingDialog::OnHScroll(UINT sliderId)
{
    if (sliderId == IDC_TIME) {
        ChooseSeriesTime(m_working, m_time.GetPos());
        m_timeLabel.SetWindowText(SeriesTimeLabel(m_working.timeIndex, kDialogSection));
        NarrowInterval();
        if (m_interval.GetPos() != m_working.intervalIndex)
            m_interval.SetPos(m_working.intervalIndex);
    } else {
        ChooseSeriesInterval(m_working, m_interval.GetPos());
    }
    m_intervalLabel.SetWindowText(SeriesIntervalLabel(m_working.intervalIndex, kDialogSection));
}

// The chooser works on a copy, so a dialog closed without a choice leaves the working folder as it
// was.
void CSettingDialog::OnBrowse()
{
    std::u16string chosen = m_working.folder;
    if (!m_host.ChooseFolder(this, chosen))
        return;
    m_working.folder = chosen;
    ShowFolder();
}

// The host gets the mode immediately, while m_working keeps it for OK. Time, interval and prefix
// belong to the continuous series and are disabled.
void CSettingDialog::OnSingleCapture()
{
    CheckMode(&m_single);
    m_host.SetCaptureMode(kSingleCapture);
    m_working.mode = kSingleCapture;
    EnableSeriesControls(false);
}

void CSettingDialog::OnHighQualityCapture()
{
    CheckMode(&m_highQuality);
    m_host.SetCaptureMode(kHighQualityCapture);
    m_working.mode = kHighQualityCapture;
    EnableSeriesControls(false);
}

// A series needs a file-name prefix, so an empty box is filled with "pic"; one already typed is
// kept.
void CSettingDialog::OnContinuousCapture()
{
    CheckMode(&m_continuous);
    m_host.SetCaptureMode(kContinuousCapture);
    m_working.mode = kContinuousCapture;
    if (m_prefix.GetWindowText().isEmpty())
        m_prefix.SetWindowText(QStringLiteral("pic"));
    EnableSeriesControls(true);
}

void CSettingDialog::EnableSeriesControls(bool enable)
{
    for (CWnd* control : std::initializer_list<CWnd*>{&m_time, &m_interval, &m_prefix})
        control->EnableWindow(enable);
}

// Wider than EnableSeriesControls: it also locks the folder button and the three mode radios. OK
// and Cancel remain usable.
void CSettingDialog::DisableCaptureControls()
{
    for (CWnd* control : std::initializer_list<CWnd*>{
             &m_time, &m_interval, &m_prefix, &m_btnBrowse, &m_single, &m_highQuality, &m_continuous})
        control->EnableWindow(false);
}

// Folder and prefix are taken from their boxes here; mode, resolution, time and interval are
// already current in m_working. The prefix is cut to the limit once more before it is stored.
void CSettingDialog::CommitSettings()
{
    m_working.folder = m_folder.GetWindowText().toStdU16String();
    m_working.prefix = m_prefix.GetWindowText().left(kPrefixLimit).toStdU16String();
    m_host.StoreChoices(m_working);
}

// The choices are stored first because the resolution is then read back from the host, not from
// m_working.
void CSettingDialog::OnOK()
{
    CommitSettings();
    m_host.ApplyRecordingResolution(m_host.Choices().resolution);
    EndDialog(IDOK);
}

// m_working is simply dropped. The resolution applied is the host's stored one, so a radio clicked
// in the dialog has no effect, and the mode is sent back only if it differs from the opening one.
void CSettingDialog::OnCancelButton()
{
    // The mode the radios previewed goes back with everything else.
    if (m_host.Choices().mode != m_nOpeningMode)
        m_host.SetCaptureMode(m_nOpeningMode);
    m_host.ApplyRecordingResolution(m_host.Choices().resolution);
    EndDialog(IDCANCEL);
}

} // namespace viewer
