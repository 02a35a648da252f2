/*
 * Runs a skinned tool panel whose buttons act on the viewer through the host. A table gives each
 * button its pictures, place and tooltip, and a command for a drawing tool first releases the
 * previous tool, then marks its button, sets the host's tool number and swaps the panel's picture
 * and sub-panel. The panel keeps its own recording, expanded, docked and full-screen flags, which
 * decide what the toggling commands and the main dialog's moves do. UpdateButtonStates asks the
 * host afresh and enables the buttons to match.
 */
#include "viewer/control/CControlPanel.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/print/Printer.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "viewer/control/CCaptureDialog.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <utility>

namespace viewer {

namespace {

// A row's index is also the button's slot in m_buttons, so creation, layout and tooltips rely on
// the one order. A null stem marks the button whose pictures change with the expanded state.
struct ButtonLook {
    UINT id;
    const char* stem;
    int x, y;
    const char16_t* tipKey;
    const char16_t* tipDefault;
};

constexpr ButtonLook kLooks[] = {
    {CControlPanel::IDC_CAMERA, "DocCamSetting", 35, 22, u"DoccamSettings", u"Doccam Settings"},
    {CControlPanel::IDC_RECORD, "VideoRecordPlaybackTab", 98, 22, u"StartRecording", u"Start Recording"},
    {CControlPanel::IDC_CAPTURE, "SnapShot", 164, 22, u"ImageCapture", u"Image Capture"},
    {CControlPanel::IDC_OPEN, "ImageRecallTab", 227, 22, u"ImageVideoPlayback", u"Image/Video Playback"},
    {CControlPanel::IDC_PRINT, "Print Out", 291, 22, u"Print", u"Print"},
    {CControlPanel::IDC_NETWORK, "Network", 356, 22, u"NetworkSettings", u"Network Settings"},
    {CControlPanel::IDC_SETTING, "SettingTab", 420, 22, u"AdvancedSettings", u"Advanced Settings"},
    {CControlPanel::IDC_FREEHAND, "FreeHandPen", 35, 59, u"Freehand", u"Freehand"},
    {CControlPanel::IDC_LINE, "Line", 98, 59, u"Line", u"Line"},
    {CControlPanel::IDC_RECTANGLE, "Rectangle", 164, 59, u"Rectangle", u"Rectangle"},
    {CControlPanel::IDC_ELLIPSE, "Ellipse", 227, 59, u"Ellipse", u"Ellipse"},
    {CControlPanel::IDC_TEXT, "Text", 291, 59, u"Text", u"Text"},
    {CControlPanel::IDC_CLIP, "Cutting", 356, 59, u"RegionCapture", u"Region Capture"},
    {CControlPanel::IDC_ERASER, "Eraser", 420, 59, u"Eraser", u"Eraser"},
    {CControlPanel::IDC_EXTEND, nullptr, 0, 20, u"Close", u"Close"},
};
// m_buttons is indexed by table row, so a new row needs a higher kButtons as well.
static_assert(std::size(kLooks) == CControlPanel::kButtons);

// How long after full screen began the panel goes on top of the main dialog once more.
constexpr int kFullScreenRaiseMs = 200;

// The buttons a collapsed panel hides.
constexpr UINT kCollapsedAway[] = {CControlPanel::IDC_CAMERA, CControlPanel::IDC_RECORD,
    CControlPanel::IDC_FREEHAND, CControlPanel::IDC_LINE};
// The buttons the refresh timer enables with the annotation gate (the capture button apart).
constexpr UINT kToolButtons[] = {CControlPanel::IDC_FREEHAND, CControlPanel::IDC_LINE,
    CControlPanel::IDC_RECTANGLE, CControlPanel::IDC_ELLIPSE, CControlPanel::IDC_ERASER,
    CControlPanel::IDC_TEXT, CControlPanel::IDC_PRINT, CControlPanel::IDC_RECORD, CControlPanel::IDC_CLIP};

// The which value is both what the host is asked to create and the index into m_subPanels, so the
// order of the rows does not matter.
struct SubPanelLook {
    SubPanel which;
    const char* background;
    const char* shape; // null: the sub-panel keeps its rectangle
};
constexpr SubPanelLook kSubPanelLooks[] = {
    {SubPanel::Camera, "ChildDoccam.png", "ChildDoccam-Shape.png"},
    {SubPanel::Line, "ChildAnnotation2.png", nullptr},
    {SubPanel::Shape, "ChildAnnotation3.png", nullptr},
    {SubPanel::Eraser, "ChildAnnotation1.png", nullptr},
    {SubPanel::Network, "ChildNetworkPanel.png", nullptr},
};

QString text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

// The buttons start as 1 x 1 placeholders. OnInitDialog gives them their place and size once their
// pictures are loaded.
DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CControlPanel");
    t.rect = RECT{0, 0, 500, 100};
    t.style = WS_POPUP;
    for (const ButtonLook& b : kLooks)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// The main dialog's moves: a docked panel follows, full screen takes it to the screen's corner
// and back. The panel follows once the move's handler has ended, so that full screen's flag is
// as the move leaves it.
class MainDialogWatch : public QObject {
public:
    explicit MainDialogWatch(std::function<void()> moved)
        : moved_(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            QTimer::singleShot(0, this, moved_);
        // The event is only observed; returning false lets the main dialog handle its own move as
        // usual.
        return false;
    }

private:
    std::function<void()> moved_;
};

} // namespace

CControlPanel::CControlPanel(
    std::filesystem::path skinFolder, ControlPanelHost& host, CCaptureDialog& capture)
    : CLxBaseDialog(panelTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_host(host)
    , m_capture(capture)
{
    const std::pair<UINT, void (CControlPanel::*)()> commands[] = {
        {IDC_CAMERA, &CControlPanel::OnDoccam},
        {IDC_RECORD, &CControlPanel::OnRecord},
        {IDC_CAPTURE, &CControlPanel::OnCapture},
        {IDC_OPEN, &CControlPanel::OnOpen},
        {IDC_PRINT, &CControlPanel::OnPrint},
        {IDC_NETWORK, &CControlPanel::OnNetwork},
        {IDC_SETTING, &CControlPanel::OnSetting},
        {IDC_FREEHAND, &CControlPanel::OnFreehand},
        {IDC_LINE, &CControlPanel::OnLine},
        {IDC_RECTANGLE, &CControlPanel::OnRectangle},
        {IDC_ELLIPSE, &CControlPanel::OnEllipse},
        {IDC_TEXT, &CControlPanel::OnText},
        {IDC_CLIP, &CControlPanel::OnClip},
        {IDC_ERASER, &CControlPanel::OnEraser},
        {IDC_EXTEND, &CControlPanel::OnExtend},
    };
    // The init-capture makes a copy of the member pointer for each lambda, since C++17 does not
    // allow a structured binding to be captured by its plain name.
    for (const auto& [id, handler] : commands)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
}

CControlPanel::~CControlPanel() = default;

// The result need not be a complete file name: the button loaders pass a stem and append the
// state's suffix. Going through UTF-16 keeps folder names with non-ASCII characters intact.
QString CControlPanel::SkinPath(const char* relative) const
{
    return QString::fromStdU16String((m_skinFolder / "ControlPanel" / relative).u16string());
}

bool CControlPanel::CreatePanel(CWnd* mainDialog)
{
    if (!Create(mainDialog))
        return false;
    if (QWidget* main = mainDialog ? mainDialog->GetWidget() : nullptr) {
        auto* watch = new MainDialogWatch([this] { FollowMainDialog(); });
        // The panel's widget owns the watch, so the callback into this panel ends with that
        // widget. Qt removes a destroyed filter from the watched widget by itself.
        watch->setParent(GetWidget());
        main->installEventFilter(watch);
    }
    return true;
}

// The id must be one of those in kLooks, because the row found gives the slot: IDC_CAPTURE stands
// in the third row and so yields m_buttons[2].
CHoverPNGButton& CControlPanel::Button(UINT id)
{
    const auto* look = std::find_if(
        std::begin(kLooks), std::end(kLooks), [id](const ButtonLook& b) { return b.id == id; });
    return m_buttons[size_t(look - std::begin(kLooks))];
}

void CControlPanel::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kLooks); ++i)
        DDX_Control(kLooks[i].id, m_buttons[i]);
}

BOOL CControlPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetPanelPictures("Tool.png", "Tool-Shape.png");
    for (size_t i = 0; i < std::size(kLooks); ++i) {
        const ButtonLook& look = kLooks[i];
        CHoverPNGButton& button = m_buttons[i];
        if (look.stem) {
            const QString stem = SkinPath(look.stem);
            button.LoadPNG(stem + QStringLiteral("-Nomal.png"), 0);
            button.LoadPNG(stem + QStringLiteral("-Select.png"), 1);
            button.LoadPNG(stem + QStringLiteral("-Focus.png"), 2);
        } else {
            SetExtendPictures("ResizeRight");
        }
        button.m_nHoverStyle = 3;
        // This has to follow the loading of the pictures, since the button's own width and height
        // are used for its size.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
        button.m_bCheckMode = TRUE;
    }
    ApplyLanguage();
    for (const SubPanelLook& look : kSubPanelLooks) {
        // The host may return null for a sub-panel. The slot then stays null, and HideSubPanels
        // and ShowOnly pass over it.
        CLxBaseDialog* panel = m_host.CreateSubPanel(look.which, *this);
        m_subPanels[size_t(look.which)] = panel;
        if (!panel)
            continue;
        panel->SetBackgroundImage(SkinPath(look.background));
        if (look.shape)
            panel->SetRegionFromImage(SkinPath(look.shape));
        // SWP_NOSIZE makes the two zeros meaningless, so the sub-panel keeps its size and only its
        // place is set.
        panel->SetWindowPos(
            nullptr, int(kSubPanelPlace.x), int(kSubPanelPlace.y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        panel->ShowWindow(SW_HIDE);
    }
    // Through this callback DockToMainDialog checks where the panel stands and sets or clears
    // m_bDocked.
    m_pfnAfterHitTest = [this] { DockToMainDialog(); };
    const RECT main = m_host.MainDialogRect();
    SetWindowPos(nullptr, int(main.left), int(main.bottom), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    // Set last, because FollowMainDialog ignores the main dialog's moves until the panel is fully
    // set up.
    m_bPanelReady = 1;
    return TRUE;
}

// Every button first gets its default tooltip, then the two that depend on state are overwritten.
// This way the method can run again during a recording or on a collapsed panel and still leave the
// right texts.
void CControlPanel::ApplyLanguage()
{
    for (size_t i = 0; i < std::size(kLooks); ++i)
        m_buttons[i].SetTooltip(text(u"Camviewer3", kLooks[i].tipKey, kLooks[i].tipDefault));
    if (m_bRecording)
        Button(IDC_RECORD).SetTooltip(text(u"Camviewer3", u"StopRecording", u"Stop Recording"));
    if (!m_bExpanded)
        Button(IDC_EXTEND).SetTooltip(text(u"MenuString", u"Open", u"Open"));
    else
        Button(IDC_EXTEND).SetTooltip(text(u"MenuString", u"Close", u"Close"));
}

BOOL CControlPanel::PreTranslateMessage(MSG* msg)
{
    // Esc is swallowed here because a dialog's default handling would treat it as Cancel and close
    // the panel.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CLxBaseDialog::PreTranslateMessage(msg);
}

// The shape picture gives the window its outline, so it must be swapped together with the
// background it belongs to.
void CControlPanel::SetPanelPictures(const char* background, const char* shape)
{
    SetBackgroundImage(SkinPath(background));
    SetRegionFromImage(SkinPath(shape));
    Invalidate(true);
}

// These files end in _Up, _Focus and _Down, unlike those of the other buttons, and they are loaded
// again each time the panel expands or collapses.
void CControlPanel::SetExtendPictures(const char* stem)
{
    CHoverPNGButton& button = Button(IDC_EXTEND);
    const QString base = SkinPath(stem);
    button.LoadPNG(base + QStringLiteral("_Up.png"), 0);
    button.LoadPNG(base + QStringLiteral("_Focus.png"), 1);
    button.LoadPNG(base + QStringLiteral("_Down.png"), 2);
    button.m_nHoverStyle = 3;
}

// Only the button's mark changes here; the host's tool is set separately by the caller.
void CControlPanel::SetSelected(UINT id, bool selected)
{
    CHoverPNGButton& button = Button(id);
    button.m_bChecked = selected ? TRUE : FALSE;
    button.Invalidate(false);
}

void CControlPanel::ClearButtonStates()
{
    // The record and capture buttons are left out on purpose: their marks show a running recording
    // or series, which goes on when the user changes tools.
    for (UINT id : {UINT(IDC_CAMERA), UINT(IDC_OPEN), UINT(IDC_PRINT), UINT(IDC_NETWORK), UINT(IDC_SETTING),
             UINT(IDC_FREEHAND), UINT(IDC_LINE), UINT(IDC_RECTANGLE), UINT(IDC_ELLIPSE), UINT(IDC_TEXT),
             UINT(IDC_CLIP), UINT(IDC_ERASER)})
        SetSelected(id, false);
}

// Callers set their own mark and tool after this call. In the reverse order both would be wiped,
// as the marks are cleared and the tool becomes -1. Hiding the capture windows also ends a region
// drag in progress.
void CControlPanel::ReleaseTools()
{
    ClearButtonStates();
    m_host.SetCurrentTool(-1);
    m_host.UseArrowCursor();
    m_capture.HideAll();
}

void CControlPanel::HideSubPanels()
{
    for (CLxBaseDialog* panel : m_subPanels)
        if (panel && panel->GetWidget())
            panel->ShowWindow(SW_HIDE);
}

// Hiding all of them first keeps at most one sub-panel visible. If the wanted one does not exist,
// none is shown.
void CControlPanel::ShowOnly(SubPanel which)
{
    HideSubPanels();
    if (CLxBaseDialog* panel = m_subPanels[size_t(which)]; panel && panel->GetWidget()) {
        panel->ShowWindow(SW_SHOW);
        panel->Invalidate(true);
    }
}

// Maps a kind to the host's tool number, the panel's pictures and a sub-panel. The camera kind
// leaves early because it is not an annotation tool, so the host gets no AnnotationToolChosen for
// it. An unknown kind only hides what was showing.
void CControlPanel::ShowSubPanel(int kind)
{
    m_capture.HideAll();
    HideSubPanels();
    switch (kind) {
    case CameraKind:
        SetPanelPictures("DocCam.png", "DocCam-Shape.png");
        ShowOnly(SubPanel::Camera);
        return;
    case FreehandKind:
    case LineKind:
        // Freehand and line share a sub-panel but not a tool number: freehand sets 2 and line sets
        // 1.
        m_host.SetCurrentTool(kind == FreehandKind ? 2 : 1);
        SetPanelPictures("Annotation2.png", "Annotation2-Shape.png");
        ShowOnly(SubPanel::Line);
        break;
    case RectangleKind:
    case EllipseKind:
        // Rectangle and ellipse both set tool 4, so the host can tell them apart only by the kind
        // passed to AnnotationToolChosen below.
        m_host.SetCurrentTool(4);
        SetPanelPictures("Annotation3.png", "Annotation3-Shape.png");
        ShowOnly(SubPanel::Shape);
        break;
    case EraserKind:
        m_host.SetCurrentTool(200);
        SetPanelPictures("Annotation1.png", "Annotation1-Shape.png");
        ShowOnly(SubPanel::Eraser);
        break;
    default:
        return;
    }
    m_host.AnnotationToolChosen(kind);
}

void CControlPanel::OnDoccam()
{
    // Tested before ReleaseTools, so a refused click leaves the current tool and its mark
    // untouched.
    if (!m_host.CameraPictureExists())
        return;
    ReleaseTools();
    SetSelected(IDC_CAMERA, true);
    ShowSubPanel(CameraKind);
}

// The common path of the freehand, line, rectangle, ellipse and eraser commands. A refusal changes
// nothing, and the mark is set after ReleaseTools because that call clears it.
void CControlPanel::ChooseAnnotationTool(UINT id, int kind)
{
    if (!m_host.CanAnnotate())
        return;
    ReleaseTools();
    SetSelected(id, true);
    ShowSubPanel(kind);
}

void CControlPanel::OnFreehand()
{
    ChooseAnnotationTool(IDC_FREEHAND, FreehandKind);
}

void CControlPanel::OnLine()
{
    ChooseAnnotationTool(IDC_LINE, LineKind);
}

void CControlPanel::OnRectangle()
{
    ChooseAnnotationTool(IDC_RECTANGLE, RectangleKind);
}

void CControlPanel::OnEllipse()
{
    ChooseAnnotationTool(IDC_ELLIPSE, EllipseKind);
}

void CControlPanel::OnEraser()
{
    ChooseAnnotationTool(IDC_ERASER, EraserKind);
}

void CControlPanel::OnNetwork()
{
    // No gate comes first, so the network settings can be reached without a picture to annotate.
    ReleaseTools();
    SetSelected(IDC_NETWORK, true);
    // The old sub-panel goes before the background changes, so it does not stand on the network
    // picture in between.
    HideSubPanels();
    SetPanelPictures("NetworkPanel.png", "NetworkPanel-Shape.png");
    ShowOnly(SubPanel::Network);
}

void CControlPanel::OnClip()
{
    if (!m_host.CanAnnotate())
        return;
    ReleaseTools();
    // FollowMainDialog, EnterFullScreen and LeaveFullScreen test for this same 9 to decide whether
    // the overlay must move along, so the numbers have to stay equal.
    m_host.SetCurrentTool(9);
    SetSelected(IDC_CLIP, true);
    const SIZE screen = GetScreenSize();
    // In full screen the overlay covers the whole screen from (0, 0); otherwise it covers just the
    // live view's rectangle.
    const RECT over = m_host.LiveViewFullScreen() ? RECT{0, 0, screen.cx, screen.cy} : m_host.LiveViewRect();
    m_capture.ShowOver(over);
    m_host.UseArrowCursor();
}

void CControlPanel::OnText()
{
    // The button can be pressed again while the font dialog is open. The flag makes such a nested
    // call return at once instead of opening a second dialog.
    if (m_bInTextCommand)
        return;
    m_bInTextCommand = true;
    // The destructor clears the flag on every way out, including the early returns below.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_bInTextCommand};
    if (!m_host.CanAnnotate())
        return;
    ReleaseTools();
    SetSelected(IDC_TEXT, true);
    HideSubPanels();
    m_host.SetCurrentTool(3);
    SetPanelPictures("Tool.png", "Tool-Shape.png");
    // The starting font is built once. Later calls open the dialog with the font accepted last.
    if (!m_bTextFontSet) {
        m_textFont = FirstTextFont();
        m_bTextFontSet = true;
    }
    const std::optional<ChosenFont> chosen = m_host.ChooseTextFont(m_textFont, GetParent());
    // The user may have picked another tool while the font dialog was open, and then the choice is
    // dropped. Cancelling leaves the text tool active with its earlier style.
    if (!chosen || m_host.CurrentTool() != 3)
        return;
    m_textFont = *chosen;
    m_host.SetTextStyle(TextStyleOf(*chosen));
}

void CControlPanel::OnPrint()
{
    if (!m_host.CanAnnotate())
        return;
    ReleaseTools();
    SetSelected(IDC_PRINT, true);
    print::Printer printer;
    printer.SetDocumentName(QCoreApplication::applicationName());
    print::PrintInfo info;
    // The document is a single sheet, so the dialog is given the page range 1 to 1.
    info.minPage = info.maxPage = 1;
    if (!printer.ShowPrintDialog(nullptr, info))
        return;
    // Clears any page range left by the dialog before the job starts.
    info.fromPage = info.toPage = 0;
    printer.Print(info, {}, [this, &printer](paint::Graphics& graphics, print::PrintInfo&) {
        // Read while drawing, after the dialog has closed, so a printer or paper chosen there is
        // taken into account.
        const print::SheetMetrics sheet = printer.Metrics();
        PrintLivePicture(graphics, SIZE{sheet.Width(), sheet.Height()});
    });
}

// The printed size comes from the sheet and the live view's window, while the pixels come from
// LivePicture. The picture is scaled to that size from the sheet's top left corner, and with no
// size or no picture nothing is drawn.
void CControlPanel::PrintLivePicture(paint::Graphics& graphics, SIZE printable)
{
    const RECT view = m_host.LiveViewRect();
    const std::optional<SIZE> size
        = PrintedSize(printable, SIZE{view.right - view.left, view.bottom - view.top});
    const QImage picture = m_host.LivePicture();
    if (!size || picture.isNull())
        return;
    const std::unique_ptr<paint::Bitmap> bitmap = paint::Bitmap::FromQImage(picture);
    graphics.DrawImage(bitmap.get(), 0.0f, 0.0f, float(size->cx), float(size->cy));
}

void CControlPanel::OnRecord()
{
    ReleaseTools();
    if (m_bRecording)
        StopRecording();
    else
        StartRecording();
}

void CControlPanel::StopRecording()
{
    const int answer = MessageBox(this, text(u"CStopRecording", u"Stop Recording?", u"Stop Recording?"),
        text(u"CStopRecording", u"Record", u"Record"), MB_OKCANCEL | MB_ICONQUESTION);
    if (answer != IDOK)
        return;
    CVideoPanel* recorder = m_host.Recorder();
    // The recording may have ended while the question was open, so the recorder's own flag is
    // checked before it is told to stop.
    if (!recorder || !recorder->m_bRecording)
        return;
    recorder->StopRecording();
    RecordingEnded();
    m_host.RepaintRecordingClock();
}

// Takes back the flags, mark and tooltip that StartRecording sets. m_strRecordFile keeps its
// value, which does no harm because OnOpen compares it only while m_bRecording is set.
void CControlPanel::RecordingEnded()
{
    SetSelected(IDC_RECORD, false);
    m_bRecording = 0;
    m_host.SetRecordingFlag(false);
    Button(IDC_RECORD).SetTooltip(text(u"Camviewer3", u"StartRecording", u"Start Recording"));
}

// Each refusal returns before the recorder starts, and the recording flags, the mark and the
// tooltip change only after it has started. A cancelled or failed attempt therefore never looks
// like a running recording.
void CControlPanel::StartRecording()
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Save;
    request.owner = this;
    request.filters = QStringLiteral("avi(*.avi)|*.avi||");
    request.defaultExtension = QStringLiteral("avi");
    request.initialName = FormatCaptureTime();
    request.initialFolder = m_host.RecordingFolder();
    request.overwritePrompt = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(request);
    if (!chosen)
        return;
    const QString path = chosen->path;
    // Emptied at once and filled again only after a successful start, so a failed attempt leaves
    // no stale file name.
    m_strRecordFile.clear();
    // The folder the user chose, whose volume the recorder watches while it records.
    const std::filesystem::path folder = std::filesystem::path(path.toStdU16String()).parent_path();
    m_strRecordFolder = QString::fromStdU16String(folder.u16string());
    if (!m_host.EnoughSpaceToRecord(folder)) {
        MessageBox(this,
            text(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space."),
            QStringLiteral("Camviewer3"), MB_OK | MB_ICONWARNING);
        return;
    }
    CVideoPanel* recorder = m_host.Recorder();
    if (!recorder || recorder->m_bRecording)
        return;
    m_host.SetRecordingTimeLimit(0);
    if (m_host.RecordingChangesCameraMode()) {
        ShowWindow(SW_HIDE);
        const int answer = MessageBox(this,
            text(u"Camviewer3", u"RecordingModeChange",
                u"Document Camera will change mode for the recording resolution setting."),
            QStringLiteral("1024x768"), MB_YESNO | MB_ICONQUESTION);
        // Shown again before the answer is examined, so the panel also comes back when the user
        // declines.
        ShowWindow(SW_SHOW);
        if (answer != IDYES)
            return;
    }
    const RecordingKind kind = RecordingKindOf(path);
    // The clip being played must not be overwritten by its own recording. An empty PlayingClip
    // means nothing is playing.
    if (!m_host.PlayingClip().isEmpty() && m_host.PlayingClip() == path) {
        MessageBox(this, QStringLiteral("playing\n"), QStringLiteral("Camviewer3"), MB_OK);
        return;
    }
    // The second argument tells the recorder whether the chosen path counts as AVI.
    if (!recorder->StartRecording(std::filesystem::path(path.toStdU16String()), kind == RecordingKind::Avi))
        return;
    m_bRecording = 1;
    m_host.SetRecordingFlag(true);
    Button(IDC_RECORD).SetTooltip(text(u"Camviewer3", u"StopRecording", u"Stop Recording"));
    m_strRecordFile = path;
    SetSelected(IDC_RECORD, true);
    m_host.ShowRecordPanel(path);
}

// Unlike most commands this one does not call ReleaseTools, so the current annotation tool stays
// active after a capture. The mode picks the action: 1 takes one still, 0 starts or stops a
// series, 2 takes a high-quality picture.
void CControlPanel::OnCapture()
{
    ButtonInputs in;
    in.annotatable = m_host.CanAnnotate();
    in.captureMode = m_host.CaptureMode();
    in.playbackShowsClip = m_host.PlaybackShowsClip();
    if (!CaptureAllowed(in))
        return;
    switch (in.captureMode) {
    case 1:
        if (m_host.RemoteCameraShown())
            m_host.CaptureRemoteStill();
        else
            m_host.CaptureSingleStill();
        break;
    case 0:
        // The same button starts and stops a series, and its mark shows that one is running.
        if (m_host.SeriesRunning()) {
            SetSelected(IDC_CAPTURE, false);
            m_host.StopSeries();
        } else {
            SetSelected(IDC_CAPTURE, true);
            m_host.StartSeries();
        }
        break;
    case 2:
        if (!m_host.LocalCameraRunning())
            break;
        m_host.CaptureHighQuality();
        // Disabled at once against a second press. UpdateButtonStates sets it again from the
        // host's state, including whether a capture is pending.
        Button(IDC_CAPTURE).EnableWindow(false);
        break;
    default:
        break;
    }
}

void CControlPanel::OnOpen()
{
    ReleaseTools();
    FileChooserRequest request;
    request.kind = FileChooserKind::Open;
    request.owner = this;
    request.filters = QStringLiteral(
        "Image and Video Files (*.bmp,*.jpg,*.gif,*.avi)|*.bmp;*.jpg;*.gif;*.avi|bmp Files(*.bmp)|*.bmp|jpg "
        "Files(*.jpg)|*.jpg|gif Files(*.gif)|*.gif|avi Files(*.avi)|*.avi||");
    request.defaultExtension = QStringLiteral("bmp|jpg|gif|avi");
    request.fileMustExist = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(request);
    if (!chosen)
        return;
    // Closed only after a file was chosen, so cancelling the dialog leaves the current playback
    // alone.
    m_host.ClosePlayback();
    const QString& path = chosen->path;
    if (!OpensAsClip(path)) {
        m_host.ShowPicture(path);
        return;
    }
    // The file still being written cannot be opened. The path counts only together with
    // m_bRecording, since it outlasts the recording.
    if (m_bRecording && path == m_strRecordFile) {
        MessageBox(this, QStringLiteral("Recording\n"), QStringLiteral("Camviewer3"), MB_OK);
        return;
    }
    m_host.OpenClip(path);
}

void CControlPanel::OnSetting()
{
    ReleaseTools();
    m_host.OpenSettings();
}

// The branches test the old state and the flag flips on the last line. Collapsing hides the four
// buttons before the outline shrinks, and expanding shows them only after it has grown back.
void CControlPanel::OnExtend()
{
    CHoverPNGButton& extend = Button(IDC_EXTEND);
    if (m_bExpanded) {
        for (UINT id : kCollapsedAway)
            Button(id).ShowWindow(SW_HIDE);
        HideSubPanels();
        SetPanelPictures("Resize.png", "Resize-Shape.png");
        SetExtendPictures("ResizeLeft");
        extend.MoveTo(0, 20);
        extend.SetTooltip(text(u"MenuString", u"Open", u"Open"));
    } else {
        // Expanding restores the plain tool picture without a sub-panel, whichever tool is in use;
        // the tool itself does not change.
        HideSubPanels();
        SetPanelPictures("Tool.png", "Tool-Shape.png");
        SetExtendPictures("ResizeRight");
        extend.MoveTo(0, 20);
        extend.SetTooltip(text(u"MenuString", u"Close", u"Close"));
        for (UINT id : kCollapsedAway)
            Button(id).ShowWindow(SW_SHOW);
    }
    extend.Invalidate(false);
    Invalidate(true);
    m_bExpanded = m_bExpanded ? 0 : 1;
}

// The host's answers are gathered first and EnablesFor turns them into one consistent set, so no
// button is judged on its own.
void CControlPanel::UpdateButtonStates()
{
    ButtonInputs in;
    in.cameraPicture = m_host.CameraPictureExists();
    in.annotatable = m_host.CanAnnotate();
    in.capturePending = m_host.CapturePending();
    in.captureMode = m_host.CaptureMode();
    in.playbackShowsClip = m_host.PlaybackShowsClip();
    const ButtonEnables e = EnablesFor(in);
    const auto enable = [this](UINT id, bool on) {
        CHoverPNGButton& button = Button(id);
        // Calling EnableWindow only on a real change spares the buttons needless work on each
        // refresh.
        if (button.IsWindowEnabled() != on)
            button.EnableWindow(on);
    };
    enable(IDC_CAMERA, e.camera);
    for (UINT id : kToolButtons)
        enable(id, e.tools);
    enable(IDC_CAPTURE, e.capture);
    // A series that ended by itself lets the capture button up.
    if (in.captureMode == 0 && Button(IDC_CAPTURE).m_bChecked && !m_host.SeriesRunning())
        SetSelected(IDC_CAPTURE, false);
}

// A panel that counts as near is snapped so that its top left corner meets the main dialog's
// bottom left. With a main dialog from (100, 80) to (740, 560) the panel lands at (100, 560).
void CControlPanel::DockToMainDialog()
{
    const RECT main = m_host.MainDialogRect();
    const RECT panel = GetWindowRect();
    if (!DocksToMainDialog(main, panel)) {
        m_bDocked = 0;
        return;
    }
    if (panel.left != main.left || panel.top != main.bottom)
        SetWindowPos(nullptr, int(main.left), int(main.bottom), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_bDocked = 1;
}

void CControlPanel::FollowMainDialog()
{
    if (!m_bPanelReady)
        return;
    const bool fullScreen = m_host.LiveViewFullScreen();
    // A move is the signal for full screen too. Comparing with the remembered flag makes entering
    // and leaving run once per change, not on every move.
    if (fullScreen != m_bInFullScreen) {
        if (fullScreen)
            EnterFullScreen();
        else
            LeaveFullScreen();
        return;
    }
    // While full screen lasts the panel stays in its corner, even if it was docked before.
    if (fullScreen)
        return;
    if (m_bDocked) {
        const RECT main = m_host.MainDialogRect();
        SetWindowPos(nullptr, int(main.left), int(main.bottom), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // The region-capture overlay stays over the live view.
    if (m_host.CurrentTool() == 9 && m_capture.GetWidget() && m_capture.IsWindowVisible())
        m_capture.MoveWindow(m_host.LiveViewRect(), false);
}

void CControlPanel::EnterFullScreen()
{
    m_bInFullScreen = true;
    // Saved before the move to the corner, because LeaveFullScreen puts the panel back at this
    // place.
    m_rcBeforeFullScreen = GetWindowRect();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    BringWindowToTop();
    // The main dialog's own stacking settles after its move: the panel goes above it again then.
    if (QWidget* widget = GetWidget())
        QTimer::singleShot(kFullScreenRaiseMs, widget, [this] {
            // Full screen may end within the 200 ms, and then the panel must not be raised any
            // more. With the widget as the timer's context, the call is dropped if the widget is
            // destroyed first.
            if (m_bInFullScreen)
                BringWindowToTop();
        });
    if (m_host.CurrentTool() == 9) {
        const SIZE screen = GetScreenSize();
        m_capture.ShowOver(RECT{0, 0, screen.cx, screen.cy});
    }
}

void CControlPanel::LeaveFullScreen()
{
    m_bInFullScreen = false;
    // Goes back to the saved place without looking at the main dialog. m_bDocked was not touched,
    // so a docked panel lines up again at the next move.
    SetWindowPos(nullptr, int(m_rcBeforeFullScreen.left), int(m_rcBeforeFullScreen.top), 0, 0,
        SWP_NOSIZE | SWP_NOZORDER);
    // If region capture is still the chosen tool, its overlay shrinks from the whole screen back
    // to the live view.
    if (m_host.CurrentTool() == 9)
        m_capture.ShowOver(m_host.LiveViewRect());
}

} // namespace viewer
