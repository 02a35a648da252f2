/*
 * Lets the user choose the recording resolution, the times of continuous capture, the save folder
 * and the file name prefix. The choices live in m_model: controls write to its working values, the
 * labels and slider ranges are refreshed from them, and OnOK submits them with the typed prefix
 * through Accept. The resolution and the folder do not wait for OK but take effect as soon as they
 * are picked. CreatePanel must run first, because it makes the sliders and then loads the settings
 * into all controls.
 */
#include "whiteboard/camera/panels/CSettingDialog.h"

#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"

namespace {

using namespace capturesettings;

// The most characters the prefix field lets the user type.
constexpr int kPrefixLimit = 20;

// One table serves both the template, which makes the labels without text, and ApplyLanguage,
// which fills them in. A new row therefore needs no other code.
struct Label {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
    RECT rect;
};

constexpr Label kLabels[] = {
    {1026, u"labelRecordResolution", u"Record Resolution", {20, 40, 200, 58}},
    {1027, u"labelCapture", u"Continuous Capture ", {20, 120, 200, 138}},
    {1028, u"labelTime", u"Time", {20, 144, 80, 162}},
    {1029, u"labelInterval", u"Interval", {20, 176, 80, 194}},
    {1030, u"labelSaveDirectory", u"Save Directory", {20, 212, 200, 230}},
    {1031, u"labelFileName", u"File Name", {20, 268, 200, 286}},
};

DialogTemplate settingTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Setting");
    t.rect = RECT{0, 0, 300, 360};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    const UINT radios[] = {CSettingDialog::IDC_XGA, CSettingDialog::IDC_SVGA, CSettingDialog::IDC_VGA};
    const char* names[] = {"XGA 1024x768", "SVGA 800x600", "VGA 640x480"};
    // These are check boxes, not radio buttons, so Windows does not keep them exclusive;
    // ShowResolution does. Each row is 18 lower than the last: the second box runs from 62 + 18 =
    // 80 to 96.
    for (int i = 0; i < 3; ++i)
        t.controls.push_back({radios[i], ControlKind::Button, RECT{30, 62 + 18 * i, 200, 78 + 18 * i},
            QString::fromLatin1(names[i]), {}, {}, BS_AUTOCHECKBOX});
    for (const Label& l : kLabels)
        t.controls.push_back({l.id, ControlKind::Static, l.rect, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_TOTAL_LABEL, ControlKind::Static, RECT{220, 144, 290, 162}, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_INTERVAL_LABEL, ControlKind::Static, RECT{220, 176, 290, 194}, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_DISK_WARNING, ControlKind::Static, RECT{20, 196, 290, 210}, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_FOLDER, ControlKind::Edit, RECT{20, 234, 250, 254}, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_BROWSE, ControlKind::OwnerDrawButton, RECT{256, 232, 280, 256}, {}, {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_PREFIX, ControlKind::Edit, RECT{20, 290, 250, 310}, {}, {}, {}});
    t.controls.push_back({IDOK, ControlKind::Button, RECT{120, 322, 190, 346}, QStringLiteral("OK"), {}, {}});
    t.controls.push_back(
        {IDCANCEL, ControlKind::Button, RECT{200, 322, 270, 346}, QStringLiteral("Cancel"), {}, {}});
    t.controls.push_back(
        {CSettingDialog::IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{270, 0, 300, 30}, {}, {}, {}});
    return t;
}

// Hour leaves the switch and shares the final return, which also covers a value outside the
// enumeration.
QString unitText(Unit unit, const char16_t* section)
{
    switch (unit) {
    case Unit::Sec:
        return LocalText(section, u"labelSec", u"Sec");
    case Unit::Min:
        return LocalText(section, u"labelMin", u"Min");
    case Unit::Hour:
        break;
    }
    return LocalText(section, u"labelHour", u"Hour");
}

} // namespace

CSettingDialog::CSettingDialog(std::filesystem::path installFolder, CameraPanelsHost& host)
    : CSettingDialog(std::move(installFolder), host, Options())
{
}

CSettingDialog::CSettingDialog(std::filesystem::path installFolder, CameraPanelsHost& host, Options options)
    : CLxBaseDialog(settingTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_options(std::move(options))
{
    // A prefix given in the options goes through the same Accept as one typed by the user; an
    // empty one means that none was given.
    if (!m_options.prefix.isEmpty())
        m_model.Accept(m_options.prefix);
    AddCommandHandler(IDC_XGA, [this] { OnResolution(XGA); });
    AddCommandHandler(IDC_SVGA, [this] { OnResolution(SVGA); });
    AddCommandHandler(IDC_VGA, [this] { OnResolution(VGA); });
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    // Closing with the corner button counts as OK, so it submits the settings and can be refused
    // for a bad prefix. Only OnCancel leaves without that.
    AddCommandHandler(IDC_CLOSE, [this] { OnOK(); });
    AddMessageHandler(WM_HSCROLL, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The end of a drag brings no new position, as the earlier notifications have already
        // reported it. Skipping it saves another disk check.
        if (LOWORD(wParam) == TB_ENDTRACK)
            return 0;
        // WM_HSCROLL carries the slider's window handle rather than its id, so the sender is found
        // by comparing handles.
        const HWND from = HWND(lParam);
        if (from == m_totalTime.GetSafeHwnd())
            OnHScroll(IDC_TOTAL_TIME);
        else if (from == m_interval.GetSafeHwnd())
            OnHScroll(IDC_INTERVAL);
        return 0;
    });
}

CSettingDialog::~CSettingDialog() = default;

// The sliders are not part of the template and can be created only once the dialog window exists
// as their parent. LoadSettings comes last because it sets their ranges and positions.
bool CSettingDialog::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    m_totalTime.Create(WS_CHILD | WS_VISIBLE, RECT{80, 142, 215, 164}, this, IDC_TOTAL_TIME);
    m_interval.Create(WS_CHILD | WS_VISIBLE, RECT{80, 174, 215, 196}, this, IDC_INTERVAL);
    const QString thumb = QStringLiteral(".\\ToolBarDialogImage\\Property\\Slider-Thumb.png");
    m_totalTime.SetThumbImage(thumb);
    m_interval.SetThumbImage(thumb);
    LoadSettings();
    return true;
}

void CSettingDialog::DoDataExchange()
{
    DDX_Control(IDC_XGA, m_radio[0]);
    DDX_Control(IDC_SVGA, m_radio[1]);
    DDX_Control(IDC_VGA, m_radio[2]);
    DDX_Control(IDC_TOTAL_LABEL, m_totalLabel);
    DDX_Control(IDC_INTERVAL_LABEL, m_intervalLabel);
    DDX_Control(IDC_DISK_WARNING, m_diskWarning);
    DDX_Control(IDC_PREFIX, m_prefix);
    DDX_Control(IDC_FOLDER, m_folderEdit);
    DDX_Control(IDC_BROWSE, m_btnBrowse);
    DDX_Control(IDC_CLOSE, m_btnClose);
}

BOOL CSettingDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString root
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    SetBackgroundImage(root + QStringLiteral("SettingPanel\\Doccam-PC-for-Setting-Background.png"));
    m_btnBrowse.LoadPNG(root + QStringLiteral("SettingPanel\\Icon_OpenFile.png"), 'o');
    m_btnClose.LoadPNG(root + QStringLiteral("Common\\Close-Normal.png"), 'o');
    m_btnClose.LoadPNG(root + QStringLiteral("Common\\Close-Select.png"), 'q');
    ApplyRecorderFlags(SVGA);
    return TRUE;
}

// Can be called again after a language change. The two value labels are rebuilt as well, since
// their units are translated words. A visible dialog is hidden meanwhile and shown again without
// taking the focus.
void CSettingDialog::ApplyLanguage()
{
    const bool visible = IsWindowVisible();
    if (visible)
        ShowWindow(SW_HIDE);
    SetWindowText(LocalText(m_options.section, u"labelSetting", u"Setting"));
    for (const Label& l : kLabels)
        if (CWnd* label = GetDlgItem(l.id))
            label->SetWindowText(LocalText(m_options.section, l.key, l.fallback));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetWindowText(LocalText(m_options.section, u"labelOk", u"OK"));
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(LocalText(m_options.section, u"labelCancel", u"Cancel"));
    m_btnBrowse.SetTooltip(LocalText(m_options.section, u"SelectDirectory", u"Select Directory"));
    m_btnClose.SetTooltip(LocalText(m_options.section, u"Close", u"Close"));
    // The index is used without a check, so the model has to keep it within the table.
    ShowChoice(m_totalLabel, kTotalTimes[size_t(m_model.Working().totalTimeIndex)]);
    ShowChoice(m_intervalLabel, kIntervals[size_t(m_model.Working().intervalIndex)]);
    if (visible)
        ShowWindow(SW_SHOWNA);
}

// Joins the number and the translated unit: a choice with the number 5 and Unit::Min reads "5 Min"
// in English.
void CSettingDialog::ShowChoice(CStaticTrans& label, const Choice& choice)
{
    label.SetWindowText(QStringLiteral("%1 %2").arg(
        QString::fromLatin1(choice.number), unitText(choice.unit, m_options.section)));
}

// Fills every control from the model and the stored folder. The slider ranges are set, and the
// interval's narrowed, before the positions, because a slider holds its position within the range
// it has at that moment.
void CSettingDialog::LoadSettings()
{
    m_model.Load();
    const Values& v = m_model.Working();
    m_prefix.SetLimitText(kPrefixLimit);
    m_prefix.SetWindowText(v.prefix);
    // A reader given in the options replaces the camera's own folder setting; OnBrowse makes the
    // matching choice when writing.
    m_folder = m_options.readFolder
        ? m_options.readFolder()
        : ReadCameraFolder(m_host.UserSettingsFolder(), m_host.InstallFolder(), m_host.DocumentsFolder());
    const QString folder = QString::fromStdU16String(m_folder.u16string());
    m_folderEdit.SetWindowText(folder);
    // An empty selection at the end puts the caret there, so the last part of a long path is in
    // view.
    m_folderEdit.SetSel(int(folder.size()), int(folder.size()));
    m_totalTime.SetRange(0, kChoices - 1);
    m_interval.SetRange(0, kChoices - 1);
    NarrowInterval();
    ShowResolution(v.resolution);
    // Two separate conditions lock the controls: a running recording locks the resolution, while
    // SettingsBusy locks the sliders, the prefix and the folder button. Both are read only here,
    // so the dialog must be loaded again to follow a change.
    const bool recording = m_host.Situation().recording;
    for (CButtonTrans& radio : m_radio)
        radio.EnableWindow(!recording);
    m_totalTime.SetPos(v.totalTimeIndex);
    m_interval.SetPos(v.intervalIndex);
    ApplyLanguage();
    m_diskWarning.SetWindowText(QString());
    const bool busy = m_host.SettingsBusy();
    for (CWnd* control : {static_cast<CWnd*>(&m_totalTime), static_cast<CWnd*>(&m_interval),
             static_cast<CWnd*>(&m_prefix), static_cast<CWnd*>(&m_btnBrowse)})
        control->EnableWindow(!busy);
}

// The choice is an index into m_radio, so the resolution constants must keep the order in which
// DoDataExchange binds the boxes. Setting all three also restores the check mark that an auto
// check box drops when it is clicked twice.
void CSettingDialog::ShowResolution(int choice)
{
    for (int i = 0; i < 3; ++i)
        m_radio[i].SetCheck(i == choice ? 1 : 0);
}

// Limits the slider to the intervals allowed for the chosen total time. It reads the working total
// time, so the model must be updated first.
void CSettingDialog::NarrowInterval()
{
    m_interval.SetRange(0, LargestInterval(m_model.Working().totalTimeIndex), true);
}

void CSettingDialog::OnHScroll(UINT sliderId)
{
    if (sliderId == IDC_TOTAL_TIME) {
        m_model.SetTotalTimeIndex(m_totalTime.GetPos());
        ShowChoice(m_totalLabel, kTotalTimes[size_t(m_model.Working().totalTimeIndex)]);
        NarrowInterval();
        // A new total time can change the working interval in the model. The slider is moved to
        // the model's value, never the other way round in this branch.
        if (m_interval.GetPos() != m_model.Working().intervalIndex)
            m_interval.SetPos(m_model.Working().intervalIndex);
    } else {
        m_model.SetIntervalIndex(m_interval.GetPos());
    }
    // Done for both sliders, since either one can alter the interval and the number of shots that
    // the disk check uses.
    ShowChoice(m_intervalLabel, kIntervals[size_t(m_model.Working().intervalIndex)]);
    CheckDiskSpace();
}

void CSettingDialog::CheckDiskSpace()
{
    // A folder not made yet is on the drive of its nearest existing parent.
    std::filesystem::path probe = m_folderEdit.GetWindowText().toStdU16String();
    std::error_code error;
    std::filesystem::space_info info = std::filesystem::space(probe, error);
    // With D:\Shots\May not yet made, D:\Shots is tried next and then D:\. The loop ends at the
    // root, whose parent is itself, and at once for an empty path. If no folder answers, the error
    // stays set and no warning is shown.
    while (error && probe.has_parent_path() && probe != probe.parent_path()) {
        probe = probe.parent_path();
        error.clear();
        info = std::filesystem::space(probe, error);
    }
    const bool warn = !error && TooLittleSpace(info.available, m_model.Working().shotCount);
    m_diskWarning.SetWindowText(warn
            ? LocalText(m_options.section, u"alertDiskNotEnough", u"<!> There is not enough disk space.")
            : QString());
}

// Giving up the folder choice changes nothing. A chosen folder is stored immediately, so a later
// Cancel does not bring the old one back.
void CSettingDialog::OnBrowse()
{
    std::filesystem::path chosen = m_folder;
    if (!m_host.ChooseFolder(this, chosen))
        return;
    m_folder = chosen;
    const QString folder = QString::fromStdU16String(m_folder.u16string());
    m_folderEdit.SetWindowText(folder);
    m_folderEdit.SetSel(int(folder.size()), int(folder.size()));
    if (m_options.writeFolder)
        m_options.writeFolder(m_folder);
    else
        WriteCameraFolder(m_host.UserSettingsFolder(), m_folder);
    CheckDiskSpace();
}

void CSettingDialog::ApplyRecorderFlags(int choice)
{
    const RecorderFrameFlags f = FlagsFor(choice);
    m_host.SetRecorderFrameFlags(f.xga, f.svga, f.vga, f.qvga);
}

// Passes the choice to the recorder at once, without waiting for OK.
void CSettingDialog::OnResolution(int choice)
{
    m_model.SetResolution(choice);
    ShowResolution(choice);
    ApplyRecorderFlags(choice);
}

// A refused prefix is shown in a message between the two halves of the sentence, and the dialog
// stays open with the text still in its field. The recorder flags are taken from Stored(), which
// is read only after Accept has succeeded.
void CSettingDialog::OnOK()
{
    const QString prefix = m_prefix.GetWindowText();
    if (!m_model.Accept(prefix)) {
        MessageBox(this,
            QString::fromUtf16(zynGetString(u"Quor+_Warning", u"Incorrectfilename", u"The name  ")) + prefix
                + QString::fromUtf16(zynGetString(u"Quor+_Warning", u"Incorrectfilename1",
                    u"  cannot be used. Try using another name, with fewer characters or no punctuation "
                    u"marks.")),
            QString(), MB_OK);
        return;
    }
    ApplyRecorderFlags(m_model.Stored().resolution);
    ShowWindow(SW_HIDE);
}

// Hides the dialog without calling Accept, so the typed prefix is not submitted.
void CSettingDialog::OnCancel()
{
    ShowWindow(SW_HIDE);
}

// Docks beside the camera panel after a drag by correcting x alone. The new side is remembered
// even if the window is already in place, and a null camera panel leaves everything as it was.
void CSettingDialog::OnMoved(const CWnd* cameraPanel)
{
    if (!cameraPanel)
        return;
    const RECT r = GetWindowRect();
    const DockPlace place
        = docking::AfterDrag(r, cameraPanel->GetWindowRect(), cameraPanel->IsWindowVisible());
    m_nDockState = place.side;
    if (place.x != r.left)
        SetWindowPos(nullptr, place.x, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}
