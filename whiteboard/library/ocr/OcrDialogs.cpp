/*
 * Holds the windows around an OCR run: language choice, progress and tips. The language dialog
 * stores its choice only in the check state of its buttons, and LanguageCode() derives the
 * engine's code from it. The progress dialog takes the engine's calls and posts them to the UI
 * thread, where the bar and its counters are changed. The tips dialog hides itself when closed and
 * reports the answer through the callback given to its constructor.
 */
#include "whiteboard/library/ocr/OcrDialogs.h"

#include "platform/ui/TextFit.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/toolpanels/ToolPanelButtons.h"

#include <QPainter>

namespace {

QString text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

// The key serves both to look up the translated name and as the text shown when there is none; y
// is the top of the button in the dialog.
struct Language {
    const char16_t* key;
    const char* code;
    int y;
};
// The position in this table is the index used everywhere: button id IDC_ENGLISH + i, m_radios[i]
// and the value passed to Choose(). The ids must therefore run without gaps in this order.
constexpr Language kLanguageTable[CSelectLanguageDlg::kLanguages]
    = {{u"English", "eng", 43}, {u"French", "fra", 64}, {u"Italian", "ita", 85}, {u"German", "deu", 107},
        {u"Spanish", "spa", 129}, {u"Dutch", "nld", 150}};
constexpr int kRadioLeft = 50, kRadioWidth = 120, kRadioHeight = 20;

DialogTemplate languageTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 180, 185};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.controls.push_back(
        {CSelectLanguageDlg::IDC_LANGUAGE, ControlKind::Static, RECT{20, 12, 140, 34}, {}, {}, {}});
    // BS_CHECKBOX does not change its own check on a click. Choose() sets all the buttons instead,
    // which makes them act as one radio group.
    for (int i = 0; i < CSelectLanguageDlg::kLanguages; ++i)
        t.controls.push_back({UINT(CSelectLanguageDlg::IDC_ENGLISH + i), ControlKind::Button,
            RECT{kRadioLeft, kLanguageTable[i].y, kRadioLeft + kRadioWidth,
                kLanguageTable[i].y + kRadioHeight},
            {}, {}, {}, BS_CHECKBOX});
    t.controls.push_back(
        {CSelectLanguageDlg::IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

const ToolPanelButton kLanguageClose
    = {CSelectLanguageDlg::IDC_CLOSE, "Common\\Close", "-Normal", "-Select", u"Close", u"Close", {145, 0}};

} // namespace

void OcrRadioButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect area(0, 0, item->rcItem.Width(), item->rcItem.Height());
    // An invalid colour means that nothing is filled and what is already behind the button stays
    // visible.
    if (m_background.isValid())
        dc.fillRect(area, m_background);
    dc.setRenderHint(QPainter::Antialiasing);
    // Centres the circle by whole units: in a button 20 high, (20 - 13) / 2 is 3, so it runs from
    // 3.5 to 15.5. The half unit puts the thin outline on the middle of a pixel.
    const QRectF circle(0.5, (area.height() - 13) / 2 + 0.5, 12, 12);
    dc.setPen(QColor(0x33, 0x33, 0x33));
    dc.setBrush(Qt::white);
    dc.drawEllipse(circle);
    if (GetCheck() == BST_CHECKED) {
        dc.setBrush(Qt::black);
        // Taking 3.5 off each side of the 12 wide circle leaves a dot 5 wide.
        dc.drawEllipse(circle.adjusted(3.5, 3.5, -3.5, -3.5));
    }
    dc.setPen((item->itemState & ODS_DISABLED) ? QColor(0x83, 0x83, 0x83) : QColor(Qt::black));
    // The circle ends at 12.5, so a text starting at 17 keeps a small gap.
    TextFit::Draw(dc, area.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
}

CSelectLanguageDlg::CSelectLanguageDlg(std::filesystem::path installFolder)
    : CLxBaseDialog(languageTemplate())
    , m_installFolder(std::move(installFolder))
{
    // The index is captured by value; a reference to the loop variable would dangle by the time a
    // button is clicked.
    for (int i = 0; i < kLanguages; ++i)
        AddCommandHandler(UINT(IDC_ENGLISH + i), [this, i] { Choose(i); });
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
}

CSelectLanguageDlg::~CSelectLanguageDlg() = default;

bool CSelectLanguageDlg::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        ToolPanelPicture(m_installFolder, QStringLiteral("OCRPanel\\OCR_Multiple Language-Background.png")));
    SetRoundRegion();
    return true;
}

void CSelectLanguageDlg::DoDataExchange()
{
    DDX_Control(IDC_LANGUAGE, m_language);
    for (int i = 0; i < kLanguages; ++i)
        DDX_Control(UINT(IDC_ENGLISH + i), m_radios[size_t(i)]);
    DDX_Control(IDC_CLOSE, m_btnClose);
}

BOOL CSelectLanguageDlg::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (int i = 0; i < kLanguages; ++i)
        m_radios[size_t(i)].m_background = ControlBackground(UINT(IDC_ENGLISH + i));
    LoadToolPanelButton(m_btnClose, kLanguageClose, m_installFolder);
    LoadTexts();
    // Has to come after the controls are bound, because Choose() skips buttons without a window.
    // It makes the first row, English, the initial choice.
    Choose(0);
    return TRUE;
}

// Gives some of the rows a tint. For other ids the colour is invalid, which
// OcrRadioButton::DrawItem takes as no fill.
QColor CSelectLanguageDlg::ControlBackground(UINT id)
{
    if (id == 9001 || id == 9003 || id == 9005)
        return QColor(224, 233, 165);
    return {};
}

void CSelectLanguageDlg::LoadTexts()
{
    constexpr const char16_t* section = u"CSelectLanguageDlg";
    SetToolPanelTooltip(m_btnClose, kLanguageClose, section);
    if (m_language.GetSafeHwnd())
        m_language.SetWindowText(text(section, u"Language", u"Language"));
    for (int i = 0; i < kLanguages; ++i)
        if (m_radios[size_t(i)].GetSafeHwnd())
            m_radios[size_t(i)].SetWindowText(text(section, kLanguageTable[i].key, kLanguageTable[i].key));
}

// Sets every button on each call, so the old choice is cleared together with the new one being
// set. An index outside the table leaves none checked.
void CSelectLanguageDlg::Choose(int index)
{
    for (int i = 0; i < kLanguages; ++i)
        if (m_radios[size_t(i)].GetSafeHwnd())
            m_radios[size_t(i)].SetCheck(i == index ? BST_CHECKED : BST_UNCHECKED);
}

// Returns -1 when no button is checked, which is also the case before the dialog has been created.
int CSelectLanguageDlg::Chosen() const
{
    for (int i = 0; i < kLanguages; ++i)
        if (m_radios[size_t(i)].GetSafeHwnd() && m_radios[size_t(i)].GetCheck() == BST_CHECKED)
            return i;
    return -1;
}

// Falls back to English when nothing is chosen, so the caller gets a usable code even if the
// dialog was never opened.
const char* CSelectLanguageDlg::LanguageCode() const
{
    const int chosen = Chosen();
    return chosen < 0 ? "eng" : kLanguageTable[chosen].code;
}

namespace {

DialogTemplate progressTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 320, 120};
    t.style = WS_POPUP | WS_CAPTION;
    t.title = QStringLiteral("Processing");
    t.controls = {
        {COcrExtractingProgressDlg::IDC_WAIT_ONE, ControlKind::Static, RECT{16, 12, 304, 34}, {}, {}, {}},
        {COcrExtractingProgressDlg::IDC_WAIT_TWO, ControlKind::Static, RECT{16, 38, 304, 60}, {}, {}, {}}};
    return t;
}

} // namespace

COcrExtractingProgressDlg::COcrExtractingProgressDlg()
    : CDialog(progressTemplate())
    , m_relay(std::make_unique<QObject>())
{
}

COcrExtractingProgressDlg::~COcrExtractingProgressDlg() = default;

void COcrExtractingProgressDlg::DoDataExchange()
{
    DDX_Control(IDC_WAIT_ONE, m_waitOne);
    DDX_Control(IDC_WAIT_TWO, m_waitTwo);
}

BOOL COcrExtractingProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dialog table knows no progress bar: it is made here.
    m_progress.Create(WS_VISIBLE, RECT{16, 72, 304, 96}, this, IDC_PROGRESS);
    // The bar shows a percentage of the whole run, not of a single picture; ShowProgress does the
    // scaling.
    m_progress.SetRange(0, 100);
    LoadTexts();
    return TRUE;
}

void COcrExtractingProgressDlg::LoadTexts()
{
    constexpr const char16_t* section = u"COcrExtractingProgressDlg";
    SetWindowText(text(section, u"Processing", u"Processing"));
    if (m_waitOne.GetSafeHwnd())
        m_waitOne.SetWindowText(text(section, u"WaitMessageOne", u"This Action might Take a moment."));
    if (m_waitTwo.GetSafeHwnd())
        m_waitTwo.SetWindowText(text(section, u"WaitMessageTwo", u"Please wait..."));
}

// Must be called before each run with the number of pictures, since both counters feed the
// calculation in ShowProgress.
void COcrExtractingProgressDlg::ResetProgress(int total)
{
    m_total = total;
    m_done = 0;
    if (m_progress.GetSafeHwnd())
        m_progress.SetPos(0);
}

// May be called on the thread that runs the engine, so the controls are not touched here; the
// value is copied into the call posted to the UI thread.
void COcrExtractingProgressDlg::OnProgress(int32_t value)
{
    UiThread::Post(m_relay.get(), [this, value] { ShowProgress(value); });
}

void COcrExtractingProgressDlg::OnStepDone()
{
    UiThread::Post(m_relay.get(), [this] { StepDone(); });
}

void COcrExtractingProgressDlg::ShowProgress(int value)
{
    // A total of 0 would divide by zero below. It also makes values that arrive after the last
    // step harmless, because StepDone sets the total back to 0.
    if (m_total == 0 || !m_progress.GetSafeHwnd())
        return;
    // Each picture gets an equal share of the bar. With 3 pictures, 1 done and a value of 60 this
    // is 33 * 1 + 20 = 53. Integer division stops the last picture at 66 + 33 = 99.
    m_progress.SetPos((100 / m_total) * m_done + value / m_total);
}

void COcrExtractingProgressDlg::StepDone()
{
    ++m_done;
    if (m_done == m_total) {
        // Sets the full 100 outright, as the rounded shares may add up to less.
        if (m_progress.GetSafeHwnd())
            m_progress.SetPos(100);
        m_done = m_total = 0;
    }
}

namespace {

DialogTemplate tipsTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 440, 330};
    t.style = WS_POPUP | WS_CAPTION;
    t.exStyle = WS_EX_TOPMOST;
    // BS_AUTOCHECKBOX lets the box keep its own tick, so it needs no handler and is simply read in
    // OnOK.
    t.controls = {{COcrTipsDlg::IDC_TEXT, ControlKind::Static, RECT{14, 12, 426, 250}, {}, {}, {}},
        {COcrTipsDlg::IDC_DONT_SHOW, ControlKind::Button, RECT{14, 262, 426, 284}, {}, {}, {},
            BS_AUTOCHECKBOX},
        {IDOK, ControlKind::Button, RECT{336, 292, 426, 318}, {}, {}, {}}};
    return t;
}

} // namespace

COcrTipsDlg::COcrTipsDlg(std::function<void(bool, bool)> closed)
    : CDialog(tipsTemplate())
    , m_closed(std::move(closed))
{
}

COcrTipsDlg::~COcrTipsDlg() = default;

void COcrTipsDlg::DoDataExchange()
{
    DDX_Control(IDC_TEXT, m_text);
    DDX_Control(IDC_DONT_SHOW, m_dontShow);
}

BOOL COcrTipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layered style has to be on the window before its opacity can be set. 150 of 255 is about
    // 59 percent, so the page stays visible through the tips.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, 150, LWA_ALPHA);
    LoadTexts();
    return TRUE;
}

void COcrTipsDlg::LoadTexts()
{
    constexpr const char16_t* section = u"COcrTipsDlg";
    // This and the next text are named variables because text() receives only a raw pointer into
    // them; they must live until it has made its copy.
    const QString two = QStringLiteral("2.Enlarge the image or use the Zoom in function of camviewer "
                                       "Option Panel to enlarge the image until texts are larger than"
                                       "reference text \"Please enlarge the text larger than the reference "
                                       "text in this line and align the underscore line.\""
                                       "and align the underscore by orientate the image or document.");
    const QString three = QStringLiteral("3.Please don't include graphics, layout and other special "
                                         "symbols inside the range selector.");
    const QString tips
        = text(section, u"OneTips", u"1.Please adjust the Range Selector to select the target texts.")
        + QStringLiteral("\r\n\r\n")
        + text(section, u"TwoTips", reinterpret_cast<const char16_t*>(two.utf16()))
        + QStringLiteral("\r\n\r\n")
        + text(section, u"ThreeTips", reinterpret_cast<const char16_t*>(three.utf16()))
        + QStringLiteral("\r\n\r\n");
    if (m_text.GetSafeHwnd())
        m_text.SetWindowText(tips);
    if (m_dontShow.GetSafeHwnd())
        m_dontShow.SetWindowText(text(section, u"TipsDisplayCheck", u"Do not show this message again!"));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetWindowText(text(section, u"Close", u"Close"));
}

void COcrTipsDlg::OnOK()
{
    // The window is only hidden, not destroyed, so the panel can show it again. The callback runs
    // last, when the tips are already out of sight.
    const bool dontShow = m_dontShow.GetSafeHwnd() && m_dontShow.GetCheck() == BST_CHECKED;
    ShowWindow(SW_HIDE);
    if (m_closed)
        m_closed(true, dontShow);
}

// Reports false for the box whatever its state, so a tick counts only when the tips are closed
// with OK.
void COcrTipsDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
    if (m_closed)
        m_closed(false, false);
}
