/*
 * Shows a warning whose picture, texts and controls are placed from a layout file chosen by
 * language. OnInitDialog reads the layout into m_layout and moves the controls; OnPaint and
 * ShownTexts later use the same m_layout for the texts that are drawn rather than held in
 * controls. OnYes reports the ticked check box through m_pfnOnDoNotAskAgain, which the owner sets
 * before the user can answer.
 */
#include "whiteboard/response/votedialogs/CVotingWarningDialog.h"

#include "support/strings/LocalText.h"
#include "whiteboard/response/votedialogs/DialogPlace.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/shell/dialogs/WelcomePage.h"

#include <QPainter>

namespace {

constexpr uint64_t kJapanese = 1041;
constexpr const char16_t* kSection = u"CVotingWarningDialog";
const QString kIcons = QStringLiteral("\\ToolBarDialogImage\\Icons\\");

DialogTemplate warningTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Warning");
    t.rect = RECT{0, 0, 440, 210};
    t.style = WS_POPUP | WS_CAPTION;
    // The 1 by 1 rectangles are placeholders that OnInitDialog moves to the layout's places. The
    // places of Yes and No are real ones and stay in force for languages other than Japanese.
    t.controls
        = {{CVotingWarningDialog::IDC_FLASH, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}},
            {CVotingWarningDialog::IDC_DO_NOT_SHOW, ControlKind::Button, RECT{20, 140, 36, 156}, {}, {}, {},
                BS_AUTOCHECKBOX},
            {CVotingWarningDialog::IDC_LINK, ControlKind::Static, RECT{0, 0, 1, 1}, {}, {}, {}},
            {IDOK, ControlKind::Button, RECT{240, 170, 320, 196}, QStringLiteral("Yes"), {}, {}},
            {IDCANCEL, ControlKind::Button, RECT{336, 170, 416, 196}, QStringLiteral("No"), {}, {}}};
    return t;
}

QString warningText(const char16_t* key, const char16_t* english)
{
    return LocalText(kSection, key, english);
}

QRect box(const RECT& r)
{
    return QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
}

QFont timesPoints(int points)
{
    return TimesFont(points);
}

// One painted text: a pointer to the layout member that holds its rectangle, its lookup key, its
// English wording and its size in points. The pointer to member lets the table be constant
// although the rectangles are read at run time.
struct DrawnText {
    RECT VotingWarningLayout::*place;
    const char16_t* key;
    const char16_t* english;
    int points;
};
// The first row's key and English wording differ, so a change to the wording must leave the key
// alone.
constexpr DrawnText kDrawnTexts[] = {
    {&VotingWarningLayout::message,
        u"QuorPen is not detected. Connect the QuorPen cradle via USB connection.",
        u"Interactive Pen is not detected. Connect the Interactive Pen cradle via USB connection.", 10},
    {&VotingWarningLayout::moreInfo, u"For more info, visit", u"For more info, visit", 10},
    {&VotingWarningLayout::checkBoxText, u"Do not show this message again.",
        u"Do not show this message again.", 9},
};

void moveKeepingSize(CWnd& control, const RECT& place)
{
    // SWP_NOSIZE makes the two zeros for the size ignored, and SWP_NOZORDER does the same for the
    // null window.
    control.SetWindowPos(nullptr, int(place.left), int(place.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void moveAndSize(CWnd& control, const RECT& place)
{
    // A RECT holds edges but MoveWindow takes a width and a height: 20, 170, 100, 196 becomes a
    // control of 80 by 26 at 20, 170.
    control.MoveWindow(
        int(place.left), int(place.top), int(place.right - place.left), int(place.bottom - place.top), true);
}

} // namespace

VotingWarningLayout ReadVotingWarningLayout(const std::filesystem::path& file)
{
    const auto read
        = [&file](const char16_t* key) { return ReadControlPosition(file, u"VotingWarningDialog", key); };
    VotingWarningLayout layout;
    layout.frame = read(u"FrameSize");
    layout.checkBox = read(u"CheckBoxPos");
    layout.flashButton = read(u"FlashBtnPos");
    layout.link = read(u"WebStaticPos");
    layout.yes = read(u"YesBtnPos");
    layout.no = read(u"NoBtnPos");
    layout.message = read(u"DrawString1");
    layout.moreInfo = read(u"DrawString2");
    layout.checkBoxText = read(u"CheckBoxString");
    return layout;
}

CVotingWarningDialog::CVotingWarningDialog(std::filesystem::path installFolder, uint64_t languageId)
    : CDialog(warningTemplate())
    , m_installFolder(std::move(installFolder))
    , m_languageId(languageId)
{
    // Routes the Yes button to OnYes, so that the tick is looked at before the dialog ends.
    AddCommandHandler(IDOK, [this] { OnYes(); });
}

CVotingWarningDialog::~CVotingWarningDialog() = default;

// Ties the three members to the template's controls; OnInitDialog moves them and so needs them
// bound first.
void CVotingWarningDialog::DoDataExchange()
{
    DDX_Control(IDC_FLASH, m_btnFlash);
    DDX_Control(IDC_DO_NOT_SHOW, m_chkDoNotShow);
    DDX_Control(IDC_LINK, m_link);
}

BOOL CVotingWarningDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A picture that fails to load leaves m_logo null, and OnPaint then skips it.
    m_logo.load(InstallPicturePath(m_installFolder, kIcons + QStringLiteral("icon_quorpenlogo.png")));
    SetWindowText(warningText(u"Warning", u"Warning"));
    GetDlgItem(IDOK)->SetWindowText(warningText(u"Yes", u"Yes"));
    GetDlgItem(IDCANCEL)->SetWindowText(warningText(u"No", u"No"));
    m_layoutFile = ControlPositionFile(m_installFolder, m_languageId);
    m_layout = ReadVotingWarningLayout(m_layoutFile);
    // The frame's size, in the middle of the screen; without one the template's size, so
    // that the warning still shows.
    const RECT frame
        = m_layout.frame.right > m_layout.frame.left && m_layout.frame.bottom > m_layout.frame.top
        ? m_layout.frame
        : Template().rect;
    CentreOnScreen(*this, SIZE{frame.right - frame.left, frame.bottom - frame.top});
    moveKeepingSize(m_chkDoNotShow, m_layout.checkBox);
    moveKeepingSize(m_btnFlash, m_layout.flashButton);
    m_btnFlash.LoadPNG(InstallPicturePath(m_installFolder, kIcons + QStringLiteral("icon_flash.png")), 'o');
    moveAndSize(m_link, m_layout.link);
    const QString site = warningText(u"WebSite", u"https://boardapp.example");
    m_link.SetWindowText(site);
    m_link.SetURL(site);
    // The whole 64-bit value is compared, so 1041 with a variant in the upper half does not match
    // and keeps the template's button places.
    if (m_languageId == kJapanese) {
        moveAndSize(*GetDlgItem(IDOK), m_layout.yes);
        moveAndSize(*GetDlgItem(IDCANCEL), m_layout.no);
    }
    m_btnFlash.ShowWindow(SW_HIDE);
    return TRUE;
}

void CVotingWarningDialog::OnYes()
{
    // The callback is optional, so it is tested before the call; an unset one makes the tick have
    // no effect.
    if (m_chkDoNotShow.GetCheck() == BST_CHECKED && m_pfnOnDoNotAskAgain)
        m_pfnOnDoNotAskAgain();
    EndDialog(IDOK);
}

// Gives the painted texts with the table, fonts, rectangles and alignment that OnPaint uses. A
// change to one of the two methods must be made in the other, or the reported texts no longer
// match the screen.
std::vector<ShownText> CVotingWarningDialog::ShownTexts() const
{
    std::vector<ShownText> shown;
    for (const DrawnText& drawn : kDrawnTexts)
        shown.push_back(TextFit::Fit(warningText(drawn.key, drawn.english), timesPoints(drawn.points),
            box(m_layout.*drawn.place), Qt::AlignLeft | Qt::AlignTop));
    return shown;
}

void CVotingWarningDialog::OnPaint(QPainter& dc)
{
    // The base paints first, so that the logo and the texts land on top of it.
    CDialog::OnPaint(dc);
    if (!m_logo.isNull())
        dc.drawImage(20, 20, m_logo);
    dc.setPen(Qt::black);
    for (const DrawnText& drawn : kDrawnTexts) {
        dc.setFont(timesPoints(drawn.points));
        TextFit::Draw(dc, box(m_layout.*drawn.place), Qt::AlignLeft | Qt::AlignTop,
            warningText(drawn.key, drawn.english));
    }
}
