/*
 * Runs OCR over ranges marked on the page. Selectors collect in m_selectors; StartOcr turns those
 * of the current page into m_ranges, CaptureRanges asks the view for a picture of each, and RunOcr
 * hands the pictures in m_rangeImages to a worker thread. The worker posts its texts back through
 * m_relay, and RunFinished joins it, writes the file and ends the run. m_bBusy is set from the
 * start of a run to its end and keeps a second one from starting. Apart from the reading itself,
 * the state is meant to be touched on the UI thread only.
 */
#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/library/ocr/OcrPanelHost.h"
#include "whiteboard/library/ocr/OcrPicture.h"
#include "whiteboard/view/toolpanels/ToolPanelButtons.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QFile>
#include <algorithm>

namespace {

constexpr const char16_t* kSection = u"COcrAttributeSelectPanel";

// The rows must stand in the order of Buttons(), because DoDataExchange binds row i to button i.
// The first four also follow the Mode values.
constexpr ToolPanelButton kButtons[] = {
    {COcrAttributeSelectPanel::IDC_START, "OCRPanel\\Start OCRButton", "-Normal", "-Select", u"Start OCR",
        u"Start OCR", {21, 26}},
    {COcrAttributeSelectPanel::IDC_RANGE, "OCRPanel\\RangeSelectionButton", "-Normal", "-Select",
        u"Range Selection", u"Range Selection", {21, 71}},
    {COcrAttributeSelectPanel::IDC_DESELECT, "OCRPanel\\RangeDeSelectionButton", "-Normal", "-Select",
        u"Range De-Selection", u"Range De-Selection", {21, 116}},
    {COcrAttributeSelectPanel::IDC_LANGUAGE, "OCRPanel\\LanguageSelectionButton", "-Normal", "-Select",
        u"Language Selection", u"Language Selection", {21, 161}},
    {COcrAttributeSelectPanel::IDC_CLOSE, "Common\\Close", "-Normal", "-Select", u"Close", u"Close", {40, 0}},
};

} // namespace

// The host and the language dialog are held by reference and must outlive the panel. m_relay is
// the object that calls posted from the worker are tied to.
COcrAttributeSelectPanel::COcrAttributeSelectPanel(
    std::filesystem::path installFolder, OcrPanelHost& host, CSelectLanguageDlg& language)
    : CLxBaseDialog(ToolPanelTemplate(SIZE{62, 210}, kButtons))
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_language(language)
    , m_relay(std::make_unique<QObject>())
{
    AddCommandHandler(IDC_START, [this] { StartOcr(); });
    AddCommandHandler(IDC_RANGE, [this] { OnRangeSelection(); });
    AddCommandHandler(IDC_DESELECT, [this] { OnRangeDeselection(); });
    AddCommandHandler(IDC_LANGUAGE, [this] { OnLanguageSelection(); });
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
}

COcrAttributeSelectPanel::~COcrAttributeSelectPanel()
{
    // The engine may still read; the registry frees the engines and their library after it.
    if (m_worker.joinable())
        m_worker.join();
    // Only after the join: the worker still hands this object to UiThread::Post as its last act.
    m_relay.reset();
    m_pRegistry.reset();
}

bool COcrAttributeSelectPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        ToolPanelPicture(m_installFolder, QStringLiteral("OCRPanel\\OCRPanel-Background.png")));
    SetRoundRegion();
    return true;
}

std::array<CHoverPNGButton*, 5> COcrAttributeSelectPanel::Buttons()
{
    return {&m_btnStart, &m_btnRange, &m_btnDeselect, &m_btnLanguage, &m_btnClose};
}

// The order is that of the Mode values, so SetMode can use a mode as the index. Close is left out,
// as it is no mode.
std::array<CHoverPNGButton*, 4> COcrAttributeSelectPanel::ModeButtons()
{
    return {&m_btnStart, &m_btnRange, &m_btnDeselect, &m_btnLanguage};
}

void COcrAttributeSelectPanel::DoDataExchange()
{
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        DDX_Control(kButtons[i].id, *buttons[i]);
}

BOOL COcrAttributeSelectPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LoadToolPanelButtons(Buttons(), kButtons, m_installFolder);
    // Only the start button needs a picture for the disabled state, being the one button this
    // panel enables and disables.
    m_btnStart.LoadPNG(
        ToolPanelPicture(m_installFolder, QStringLiteral("OCRPanel\\Start OCRButton-Disable.png")), 'r');
    LoadTexts();
    return TRUE;
}

// Also refreshes the windows that belong to the panel. Each is tested first, since the progress
// window exists only during a run and the tips only after they were first shown.
void COcrAttributeSelectPanel::LoadTexts()
{
    SetToolPanelTooltips(Buttons(), kButtons, kSection);
    if (m_language.GetSafeHwnd())
        m_language.LoadTexts();
    if (m_progress.GetSafeHwnd())
        m_progress.LoadTexts();
    if (m_pTips && m_pTips->GetSafeHwnd())
        m_pTips->LoadTexts();
}

// The result is read from the buttons themselves, not from a stored mode: the first one checked
// gives its Mode value, and -1 means that none is pressed.
int COcrAttributeSelectPanel::SelectedMode() const
{
    const CHoverPNGButton* buttons[] = {&m_btnStart, &m_btnRange, &m_btnDeselect, &m_btnLanguage};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->m_bCheckMode && buttons[i]->m_bChecked)
            return i;
    return -1;
}

// Changes the flag that RangeSelect() reports and the host's tool together, but no button; callers
// that need the button shown differently do that themselves.
void COcrAttributeSelectPanel::SetRangeMode(bool on)
{
    m_bRangeSelect = on;
    m_host.SetTool(on ? kShapeTool : kNoDrawingTool, on);
}

// Releases all mode buttons before pressing one, so at most one stays down. An index outside 0 to
// 3 leaves them all up, and every mode but RangeMode also puts the shape tool away.
void COcrAttributeSelectPanel::SetMode(int index)
{
    const auto buttons = ModeButtons();
    for (CHoverPNGButton* button : buttons)
        ShowPressed(*button, false);
    if (index >= 0 && index < int(buttons.size()))
        ShowPressed(*buttons[size_t(index)], true);
    SetRangeMode(index == RangeMode);
}

void COcrAttributeSelectPanel::ChooseRangeModeFromToolBar()
{
    const int mode = SelectedMode();
    if (mode != StartMode && mode != DeselectMode)
        SetMode(RangeMode);
}

// Unlike SetRangeMode(false), this leaves the host's tool alone, so a shape tool that was just
// picked stays in use.
void COcrAttributeSelectPanel::EndRangeMode()
{
    m_bRangeSelect = false;
    ShowPressed(m_btnRange, false);
}

// Works as a toggle: a click while range mode is on ends it and puts the tool away, any other
// click enters it. Clicks during a run are ignored.
void COcrAttributeSelectPanel::OnRangeSelection()
{
    if (m_bBusy)
        return;
    if (SelectedMode() == RangeMode) {
        SetRangeMode(false);
        ShowPressed(m_btnRange, false);
        return;
    }
    SetMode(RangeMode);
}

// Opens the dialog at the panel's right edge without taking the focus. The mode changes even when
// the dialog is already open, which also ends range drawing.
void COcrAttributeSelectPanel::OnLanguageSelection()
{
    if (m_language.GetSafeHwnd() && !m_language.IsWindowVisible()) {
        const RECT r = GetWindowRect();
        m_language.SetWindowPos(nullptr, r.right, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_language.ShowWindow(SW_SHOWNA);
    }
    SetMode(LanguageMode);
}

// Does nothing once the user has opted out or while the tips are open. The dialog is built on
// first use and kept; closing only hides it, so later calls show the same window.
void COcrAttributeSelectPanel::ShowTips()
{
    if (!m_host.AskDisplayOcrTips() || m_bTipsShowing)
        return;
    m_bTipsShowing = true;
    if (!m_pTips) {
        m_pTips = std::make_unique<COcrTipsDlg>([this](bool ok, bool dontShow) { TipsClosed(ok, dontShow); });
        m_pTips->Create(m_host.MenuPanel());
    }
    const RECT r = m_pTips->GetWindowRect();
    // Places the window against the right edge at the top: a screen 1920 wide and a window 440
    // wide give x = 1480. A window that would not fit stays where it is.
    const int x = GetScreenSize().cx - r.Width();
    if (x > 0)
        m_pTips->SetWindowPos(nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_pTips->IsWindowVisible())
        m_pTips->ShowWindow(SW_SHOW);
}

// The opt-out is stored only when the tips were closed with OK. The flag is cleared either way, or
// ShowTips would never open them again.
void COcrAttributeSelectPanel::TipsClosed(bool ok, bool dontShowAgain)
{
    if (ok && dontShowAgain)
        m_host.ClearAskDisplayOcrTips();
    m_bTipsShowing = false;
}

// The selector is remembered together with its page, because only those on the page shown at the
// start of a run are used. A selector also makes the start button available.
void COcrAttributeSelectPanel::AddRangeSelector(Graphic* selector, Canvas* page)
{
    m_selectors.push_back({selector, page});
    if (GetSafeHwnd())
        m_btnStart.EnableWindow(true);
}

// Removes and deletes the current page's selectors and rebuilds m_ranges from their frames. With
// no main window or no selectors it returns early and leaves m_ranges as it was. Otherwise the
// whole list is emptied, so selectors on other pages are no longer tracked here.
void COcrAttributeSelectPanel::RemoveRangeSelectors()
{
    if (!m_host.MainWindow() || m_selectors.empty())
        return;
    m_ranges.clear();
    Canvas* current = m_host.CurrentCanvas();
    CQuorNoteView* view = m_host.CurrentView();
    for (const Selector& selector : m_selectors) {
        if (!current || selector.page != current)
            continue; // left on its own page
        // One the page no longer holds (its page cleared, say) is gone already.
        const std::vector<Graphic*>& onPage = current->GetRootGraphic()->subgraphics;
        // Only the pointer is compared here; the graphic behind it is not read until the page is
        // known to hold it, since it may have been deleted.
        if (std::find(onPage.begin(), onPage.end(), selector.graphic) == onPage.end())
            continue;
        // The frame is read before the selector goes.
        const paint::RectF frame = selector.graphic->frame;
        current->GetRootGraphic()->RemoveGraphics(selector.graphic);
        delete selector.graphic;
        // Without a view the selector is still gone from the page, but it yields no range.
        if (!view)
            continue;
        view->Invalidate(false);
        if (const std::optional<RECT> range = RangeOf(frame))
            m_ranges.push_back(*range);
    }
    m_selectors.clear();
}

std::optional<RECT> COcrAttributeSelectPanel::RangeOf(const paint::RectF& frame)
{
    // The casts cut off fractions. A frame at (10.5, 20.25) sized 100.75 by 50.5 becomes left 10,
    // top 20, right 110, bottom 70; a height of 0.5 becomes 0 and gives no range.
    const int left = int(frame.X), top = int(frame.Y);
    const int width = int((frame.X + frame.Width) - frame.X);
    const int height = int((frame.Y + frame.Height) - frame.Y);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return RECT{left, top, left + width, top + height};
}

void COcrAttributeSelectPanel::ClearRanges()
{
    RemoveRangeSelectors();
    // Needed after the call above, which may just have filled m_ranges from the selectors it
    // removed.
    m_ranges.clear();
    if (GetSafeHwnd())
        m_btnStart.EnableWindow(false);
}

// Answers only while CaptureRanges is at work; at other times an empty result tells the caller
// that no range is being cut out.
std::optional<RECT> COcrAttributeSelectPanel::RangeToCapture() const
{
    if (!m_bCapture)
        return std::nullopt;
    return m_captureRect;
}

void COcrAttributeSelectPanel::AddRangeImage(QImage picture)
{
    m_rangeImages.push_back(std::move(picture));
}

// Ties the busy flag to the host's closing, so that the two cannot drift apart.
void COcrAttributeSelectPanel::SetBusy(bool on)
{
    m_bBusy = on;
    m_host.SetClosable(!on);
}

void COcrAttributeSelectPanel::StartOcr()
{
    if (m_bBusy)
        return;
    SetMode(StartMode);
    SetBusy(true);
    // Fills m_ranges from the selectors, so it has to come before the test for an empty list.
    RemoveRangeSelectors();
    SetRangeMode(false);
    if (m_ranges.empty()) {
        SetBusy(false);
        return;
    }
    CaptureRanges();
    // When RunOcr returns true the worker is running and the panel stays busy until RunFinished.
    // When it returns false nothing was started, so the run is wound up here.
    if (!RunOcr())
        FinishRun();
}

void COcrAttributeSelectPanel::CaptureRanges()
{
    m_bCapture = true;
    CQuorNoteView* view = m_host.PaneView();
    if (view && view->page)
        for (const RECT& range : m_ranges) {
            // Set before each call, because RangeToCapture() hands out this one rectangle while
            // m_bCapture is on.
            m_captureRect = range;
            view->InsertPageImage(0);
        }
    m_ranges.clear();
    m_bCapture = false;
}

bool COcrAttributeSelectPanel::RunOcr()
{
    if (m_rangeImages.empty())
        return false;
    // Created at the first run and kept, so later runs use the plug-ins already loaded.
    if (!m_pRegistry)
        m_pRegistry = std::make_unique<OCR::PluginRegistry>((m_installFolder / "TessPluginRelease").string());
    const std::vector<OCR::Plugin*> plugins = m_pRegistry->GetPlugins();
    if (plugins.empty())
        return false;
    OCR::Interface* engine = plugins.front()->CreateInstance();
    if (!engine)
        return false;

    std::vector<QImage> pictures;
    // All conversion is done before the progress window opens or the worker starts, so one failed
    // picture can end the run with nothing to undo. Null pictures are merely skipped.
    for (const QImage& image : m_rangeImages) {
        if (image.isNull())
            continue;
        QImage bits = OcrPicture::MakeOneBitPicture(image);
        if (bits.isNull() || bits.format() != QImage::Format_Mono)
            return false; // a run that ends early writes nothing
        pictures.push_back(std::move(bits));
    }

    if (!m_progress.GetSafeHwnd())
        m_progress.Create(m_host.MainWindow());
    m_progress.SetWindowPos(nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_progress.ResetProgress(int(pictures.size()));
    m_progress.LoadTexts();
    m_progress.ShowWindow(SW_SHOW);
    engine->callback = &m_progress;

    // Copied here because it comes from the check state of the dialog's buttons, which the worker
    // should not read.
    const std::string language = m_language.LanguageCode();
    // The engine reads on a thread of its own, so the board keeps painting; only this run
    // touches the engine instance.
    m_worker = std::thread([this, engine, language, pictures = std::move(pictures)] {
        std::vector<std::string> texts;
        for (const QImage& bits : pictures) {
            // The row length is passed separately because QImage pads its rows: one bit per pixel
            // and 33 pixels need 5 bytes, but a row that QImage allocates takes 8.
            engine->Recognize(uint32_t(bits.width()), uint32_t(bits.height()), bits.constBits(), 1,
                int32_t(bits.bytesPerLine()), language.c_str());
            const char* text = engine->GetText();
            // Copied before the next Recognize call. A null result becomes an empty text, so every
            // picture keeps its place in the list.
            texts.emplace_back(text ? text : "");
        }
        UiThread::Post(m_relay.get(), [this, texts = std::move(texts)] { RunFinished(texts); });
    });
    return true;
}

void COcrAttributeSelectPanel::RunFinished(std::vector<std::string> texts)
{
    // Posting was the worker's last act, so the wait is short. The join is required: assigning a
    // new thread to m_worker while it is still joinable would terminate the program.
    if (m_worker.joinable())
        m_worker.join();
    WriteResult(OcrPicture::JoinTexts(texts));
    if (m_progress.GetSafeHwnd())
        m_progress.DestroyWindow();
    FinishRun();
}

// The common end of finished and failed runs. The pictures are dropped so that the next run does
// not read them again, and the start button stays off until another selector is added.
void COcrAttributeSelectPanel::FinishRun()
{
    SetBusy(false);
    ReleaseRangeImages();
    if (GetSafeHwnd())
        m_btnStart.EnableWindow(false);
}

std::filesystem::path COcrAttributeSelectPanel::ResultFile() const
{
    return m_host.DocumentsFolder() / "OCRExtractedText.txt";
}

void COcrAttributeSelectPanel::WriteResult(const std::string& text)
{
    const std::filesystem::path path = ResultFile();
    std::error_code error;
    // The error_code form does not throw, so a file that is not there yet does no harm.
    std::filesystem::remove(path, error);
    QFile file(QString::fromStdU16String(path.u16string()));
    // When the file cannot be opened, nothing is shown to the user either; the caller goes on to
    // finish the run as usual.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(text.data(), qint64(text.size()));
    file.close();
    m_host.OpenTextFile(path);
}
