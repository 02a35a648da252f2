/*
 * Lays out and paints a welcome page from pictures in the install folder. The constructor connects
 * the commands; OnInitDialog then loads the pictures, sizes the window to the background and
 * places the controls. ApplyFontsAndTexts sets the caption, button text and position file for the
 * language, both at the start and after a language switch. The introduction, help line and check
 * box text are not controls: OnPaint draws them, looking up the strings each time.
 */
#include "whiteboard/shell/dialogs/CSplashDlg.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/shell/dialogs/WelcomePage.h"

#include <QPainter>

namespace {

constexpr QRgb kTextGrey = 0xFF7C7C7C;
constexpr DWORD kCaptionWhite = 0xFFFFFFFF;
constexpr QSize kDefaultSize(420, 395);
// The close button's distance from the page's top and right edges.
constexpr int kCloseMargin = 6;

QFont timesNewRoman(int points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    return font;
}

DialogTemplate splashTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Welcome to Quor+");
    t.rect = RECT{0, 0, kDefaultSize.width(), kDefaultSize.height()};
    t.style = WS_POPUP | WS_CAPTION;
    // The places of the check box and the close button are provisional; OnInitDialog moves both.
    t.controls = {{CSplashDlg::IDC_CLICK, ControlKind::OwnerDrawButton, RECT{54, 323, 154, 353}, {}, {}, {}},
        {CSplashDlg::IDC_DO_NOT_SHOW, ControlKind::Button, RECT{0, 0, 13, 13}, {}, {}, {}},
        {CSplashDlg::IDC_CLOSE_PAGE, ControlKind::OwnerDrawButton, RECT{0, 0, 20, 20}, {}, {}, {}}};
    return t;
}

QString installPath(const std::filesystem::path& folder, const char* relative)
{
    return QString::fromStdU16String(folder.u16string()) + QString::fromLatin1(relative);
}

} // namespace

CSplashDlg::CSplashDlg()
    : CDialog(splashTemplate())
{
    AddCommandHandler(IDC_CLICK, [this] { OnClick(); });
    AddCommandHandler(IDC_DO_NOT_SHOW, [this] { OnDoNotShowAgain(); });
}

CSplashDlg::~CSplashDlg() = default;

void CSplashDlg::DoDataExchange()
{
    DDX_Control(IDC_CLICK, m_btnClick);
    DDX_Control(IDC_DO_NOT_SHOW, m_chkDoNotShow);
    DDX_Control(IDC_CLOSE_PAGE, m_btnClose);
}

BOOL CSplashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An auto check box flips its own mark before its command is sent, so OnDoNotShowAgain reads
    // the new state.
    m_chkDoNotShow.ModifyStyle(0, BS_AUTOCHECKBOX);
    backgroundImage = std::make_unique<QImage>(LoadSkinPicture(
        installPath(installFolder, "\\ToolBarDialogImage\\WelcomeDialog\\WelcomePage-Background.png")));
    // Without a loaded picture the default size still gives the window its extent and the close
    // button a right edge to be placed from.
    const QSize size = backgroundImage->isNull() ? kDefaultSize : backgroundImage->size();
    const RECT window = GetWindowRect();
    MoveWindow(window.left, window.top, size.width(), size.height(), true);
    m_btnClick.LoadPNG(
        installPath(installFolder, "\\ToolBarDialogImage\\WelcomeDialog\\Click-Normal.png"), 'o');
    m_btnClick.LoadPNG(
        installPath(installFolder, "\\ToolBarDialogImage\\WelcomeDialog\\Click-Select.png"), 'q');
    m_btnClick.m_nHoverStyle = 2;
    m_btnClick.MoveWindow(54, 323, m_btnClick.m_nWidth, m_btnClick.m_nHeight, true);
    m_btnClick.SetTextColor(kCaptionWhite);
    m_btnClick.SetSelectedTextColor(kCaptionWhite);
    m_btnClose.LoadPNG(
        installPath(installFolder, "\\ToolBarDialogImage\\WelcomeDialog\\Close-Normal.png"), 'o');
    m_btnClose.LoadPNG(
        installPath(installFolder, "\\ToolBarDialogImage\\WelcomeDialog\\Close-Select.png"), 'q');
    m_btnClose.m_nHoverStyle = 2;
    // With a page 420 wide and a button 20 wide, the left edge is 420 - 6 - 20 = 394.
    m_btnClose.MoveWindow(size.width() - kCloseMargin - m_btnClose.m_nWidth, kCloseMargin,
        m_btnClose.m_nWidth, m_btnClose.m_nHeight, true);
    // Only the size is taken from this rectangle. At the template's width of 13 the box ends at x
    // = 30, and OnPaint starts its text at 32, so a move here needs the same move there.
    const RECT box = m_chkDoNotShow.GetWindowRect();
    m_chkDoNotShow.MoveWindow(17, 367, box.right - box.left, box.bottom - box.top, true);
    ApplyFontsAndTexts();
    return TRUE;
}

void CSplashDlg::ApplyFontsAndTexts()
{
    SetWindowText(LocalText(u"CSplashDlg", u"WelcometoQuor+", u"Welcome to Quor+"));
    m_font = timesNewRoman(WelcomeFontSizes(languageId).caption);
    m_btnClick.m_pFont = std::make_unique<QFont>(m_font);
    m_btnClick.SetCaption(LocalText(u"CSplashDlg", u"Click", u"Click"));
    // Only the path is kept; OnPaint reads the file itself.
    controlPosFile = ControlPositionFile(installFolder, languageId);
}

// The repaint is needed because the painted texts change only when OnPaint looks them up again.
void CSplashDlg::LoadTexts()
{
    ApplyFontsAndTexts();
    Invalidate(true);
}

void CSplashDlg::OnClick()
{
    if (m_pfnOnClick)
        m_pfnOnClick();
}

// The callback gets the opposite of the mark: a checked box passes false, an unchecked one true.
void CSplashDlg::OnDoNotShowAgain()
{
    if (m_pfnOnShowFlag)
        m_pfnOnShowFlag(m_chkDoNotShow.GetCheck() != BST_CHECKED);
}

BOOL CSplashDlg::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CSplashDlg::OnPaint(QPainter& dc)
{
    // The picture is unset until OnInitDialog has loaded it. It goes first, as the texts are drawn
    // over it.
    if (backgroundImage)
        dc.drawImage(0, 0, *backgroundImage);
    const WelcomeFonts sizes = WelcomeFontSizes(languageId);
    dc.setPen(QColor::fromRgba(kTextGrey));
    dc.setFont(timesNewRoman(sizes.introduction));
    dc.drawText(QRect(10, 140, 205, 145), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
        LocalText(u"CSplashDlg", u"Quor+Intro",
            u"Quor+ turns the classroom PC into a whiteboard: write and draw over the live camera "
            u"picture and over your own pages, keep snapshots and recordings, and let the class answer "
            u"with their pens."));
    dc.setFont(timesNewRoman(sizes.helpLine));
    // The position is read from the file at each paint, so after a language switch the new path is
    // enough.
    dc.drawText(HelpLineRect(ReadViewHelpPos(controlPosFile)),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
        LocalText(u"CSplashDlg", u"ViewHelp", u"To view the Quor+ help"));
    dc.setFont(timesNewRoman(sizes.checkBoxText));
    const QFontMetrics metrics(dc.font());
    // Drawing at a point takes the baseline, so the ascent is added to put the top of the text at
    // y = 365.
    dc.drawText(QPoint(32, 365 + metrics.ascent()),
        LocalText(u"CSplashDlg", u"DonotShowAgain", u"Do not show this message again."));
}
