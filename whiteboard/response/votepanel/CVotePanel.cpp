/*
 * Edits the voting table of the current page and starts the vote on it. The constructor ties
 * command ids to handlers, OnInitDialog loads the pictures and creates the combos, and
 * UpdateControls then brings the page's values into the controls; from there the handlers write
 * each change straight back through m_pPage, which may be null. A start runs from OnStartVote to
 * ContinueStart, either directly or after a wait that ends with the class manager's answer or the
 * timer, with m_waitState deciding whether such an event still counts. Pages, pens, classes and
 * the receiver are reached through m_host.
 */
#include "whiteboard/response/votepanel/CVotePanel.h"

#include "canvas/document/Canvas.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/response/votepanel/VotePanelHost.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr COLORREF kPanelColour = 0x323232;
constexpr DWORD kLabelColour = 0xFF7E7E7E;
constexpr DWORD kStartTextColour = 0xFFFFFFFF;
constexpr int kWidth = 215, kHeight = 540;
const QString kFolder = QStringLiteral("\\ToolBarDialogImage\\VotePanel\\");
// A letter's index is the style number kept in the page, so the order must not change.
const QChar kStyleLetters[4] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D')};

struct PictureButton {
    UINT id;
    const char* picture; // under VotePanel; null for the shared Close
    POINT place;
};
// Entry i describes m_buttons[i]: the constructor, DoDataExchange, OnInitDialog and Button all
// pair the two by index. A new button needs only a row here and its handler, but Close has to stay
// last while Button falls back to the last entry.
constexpr PictureButton kPictureButtons[] = {
    {CVotePanel::IDC_ANONYMOUS, "Voting-AnonymousButton", {27, 265}},
    {CVotePanel::IDC_NAMED, "Voting-NamingTypeButton", {121, 265}},
    {CVotePanel::IDC_TRUE_FALSE, "Voting-TorFChoice", {27, 318}},
    {CVotePanel::IDC_MULTIPLE_CHOICE, "Voting-MultiChoice", {123, 318}},
    {CVotePanel::IDC_INDICATOR, "Voting-IndicatorPopupA", {27, 387}},
    {CVotePanel::IDC_COUNTDOWN, "Voting-CountdownPopupA", {122, 387}},
    {CVotePanel::IDC_START, "Voting-Start", {149, 476}},
    {CVotePanel::IDC_BIND, "Bind-Button", {18, 505}},
    {CVotePanel::IDC_CLOSE, nullptr, {195, 0}},
};

// Where the drawn labels stand (under their buttons, before the choices combo).
struct Label {
    const char16_t* key;
    RECT rect;
};
// The key is also the English text: OnPaint and ShownTexts pass it for both, so rewording a key
// here changes the lookup as well.
constexpr Label kLabels[] = {
    {u"Anonymous", {18, 300, 112, 316}},
    {u"Display Name", {112, 300, 212, 316}},
    {u"True or False :", {18, 353, 112, 369}},
    {u"Multiple Choice", {112, 353, 212, 369}},
    {u"Indicator", {18, 432, 112, 448}},
    {u"Countdown", {112, 432, 212, 448}},
    {u"No. of Choices :", {18, 452, 112, 470}},
};

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("VotePanelDlg");
    t.rect = RECT{0, 0, kWidth, kHeight};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The picture buttons start as unit squares; OnInitDialog moves them to their places from the
    // table. The check box below has its final rectangle already.
    for (const PictureButton& button : kPictureButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back({CVotePanel::IDC_COUNTDOWN_ON, ControlKind::Button, RECT{196, 398, 212, 414}, {}, {},
        {}, BS_AUTOCHECKBOX});
    return t;
}

QString text(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CVotePanel", key, english);
}

QRect labelBox(const Label& label)
{
    return QRect(label.rect.left, label.rect.top, label.rect.right - label.rect.left,
        label.rect.bottom - label.rect.top);
}

} // namespace

CVotePanel::CVotePanel(std::filesystem::path installFolder, VotePanelHost& host, TimerHost& timers)
    : CLxBaseDialog(panelTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_timers(timers)
    , m_buttons(std::size(kPictureButtons))
{
    AddCommandHandler(IDC_ANONYMOUS, [this] { OnShowNames(0); });
    AddCommandHandler(IDC_NAMED, [this] { OnShowNames(1); });
    AddCommandHandler(IDC_SINGLE_ANSWER, [this] { OnSingleAnswer(); });
    AddCommandHandler(IDC_TRUE_FALSE, [this] { OnTrueFalse(); });
    AddCommandHandler(IDC_MULTIPLE_CHOICE, [this] { OnMultipleChoice(); });
    AddCommandHandler(IDC_INDICATOR, [this] { ShowStyleMenu(IDC_INDICATOR, 0); });
    AddCommandHandler(IDC_COUNTDOWN, [this] { ShowStyleMenu(IDC_COUNTDOWN, 1); });
    // The command id carries the style: ID_INDICATOR_A + 2 = 7515 calls OnIndicatorStyle(2), style
    // C. The menu items appended below use the same sum, so both loops must keep to the same four
    // ids.
    for (int style = 0; style < 4; ++style) {
        AddCommandHandler(ID_INDICATOR_A + UINT(style), [this, style] { OnIndicatorStyle(style); });
        AddCommandHandler(ID_COUNTDOWN_A + UINT(style), [this, style] { OnCountdownStyle(style); });
    }
    AddCommandHandler(IDC_COUNTDOWN_ON, [this] { OnCountdownOn(); });
    AddCommandHandler(IDC_START, [this] { OnStartVote(); });
    AddCommandHandler(IDC_BIND, [this] { OnBind(); });
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
    // The item's index is stored as it is, so in spite of the field's name 1 means several answers
    // and 0 a single one. No selection (-1) counts as 0.
    AddCommandHandler(IDC_ANSWER_KIND, CBN_SELCHANGE, [this] {
        if (m_pPage)
            m_pPage->votingTable.singleAnswer = std::max(m_cbAnswerKind.GetCurSel(), 0);
    });
    AddCommandHandler(IDC_CHOICES, CBN_SELCHANGE, [this] {
        if (m_pPage)
            m_pPage->votingTable.choiceCount = static_cast<signed char>(std::max(m_cbChoices.GetCurSel(), 0));
    });
    AddCommandHandler(IDC_CLASS, CBN_SELCHANGE, [this] { OnClassChosen(); });
    // The order of the two popups matters: Indicator is submenu 0 and Countdown is 1, and
    // OnInitDialog and ShowStyleMenu use these numbers as indexes into m_styleMenus.
    MenuTree& indicators = m_menu.AppendPopup(QStringLiteral("Indicator"));
    MenuTree& countdowns = m_menu.AppendPopup(QStringLiteral("Countdown"));
    for (int style = 0; style < 4; ++style) {
        indicators.Append(ID_INDICATOR_A + UINT(style), QString(kStyleLetters[style]));
        countdowns.Append(ID_COUNTDOWN_A + UINT(style), QString(kStyleLetters[style]));
    }
}

CVotePanel::~CVotePanel() = default;

QString CVotePanel::InstallPath(const QString& relative) const
{
    return InstallPicturePath(m_installFolder, relative);
}

bool CVotePanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(InstallPath(kFolder + QStringLiteral("VotePanel-Background.png")));
    SetRoundRegion();
    return true;
}

CHoverPNGButton& CVotePanel::Button(UINT id)
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        if (kPictureButtons[i].id == id)
            return m_buttons[i];
    // An id that is not in the table gets the last button, Close, instead of an invalid reference.
    return m_buttons.back();
}

void CVotePanel::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        DDX_Control(kPictureButtons[i].id, m_buttons[i]);
    DDX_Control(IDC_COUNTDOWN_ON, m_chkCountDown);
}

void CVotePanel::LoadButton(UINT id, const QString& stem)
{
    CHoverPNGButton& button = Button(id);
    LoadButtonPictures(button, m_installFolder, stem);
    button.Invalidate(true);
}

BOOL CVotePanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (size_t i = 0; i < std::size(kPictureButtons); ++i) {
        const PictureButton& button = kPictureButtons[i];
        LoadButton(button.id,
            button.picture ? kFolder + QLatin1String(button.picture)
                           : QStringLiteral("\\ToolBarDialogImage\\Common\\Close"));
        m_buttons[i].MoveTo(button.place.x, button.place.y);
    }
    // These four show a setting by staying pressed. They form two pairs, and nothing here links
    // the halves: the handlers set both through SetPressed.
    for (UINT id : {IDC_ANONYMOUS, IDC_NAMED, IDC_TRUE_FALSE, IDC_MULTIPLE_CHOICE})
        Button(id).m_bCheckMode = TRUE;
    for (UINT id : {IDC_START, IDC_BIND}) {
        CHoverPNGButton& button = Button(id);
        button.m_pFont = std::make_unique<QFont>(TimesFont(9));
        button.SetTextColor(kStartTextColour);
    }
    Button(IDC_START).SetSelectedTextColor(kLabelColour);
    // Grey would vanish on the pressed picture's light face.
    Button(IDC_BIND).SetSelectedTextColor(kStartTextColour);
    m_cbAnswerKind.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{18, 476, 140, 496}, this, IDC_ANSWER_KIND);
    m_cbChoices.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{122, 451, 172, 471}, this, IDC_CHOICES);
    m_cbClass.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{18, 10, 190, 30}, this, IDC_CLASS);
    m_scrollBar.Create(SBS_VERT, RECT{196, 37, 212, 242}, this, IDC_SCROLL);
    // The number of choices: an item's index is its number (none and one are not offered).
    for (int n = 0; n <= 6; ++n)
        m_cbChoices.AddString(n < 2 ? QString() : QString::number(n));
    // Pass 0 prepares the indicator menu and pass 1 the count-down menu, each with one picture per
    // style letter. The menu gets a pointer to the picture vector, which is therefore a member and
    // is filled completely before it is handed over.
    for (int style = 0; style < 2; ++style) {
        std::vector<QImage>& pictures = m_styleMenuPictures[size_t(style)];
        for (const QChar letter : kStyleLetters) {
            const QString stem = style == 0 ? QStringLiteral("Voting-IndicatorPopup")
                                            : QStringLiteral("Voting-CountdownPopup");
            pictures.emplace_back(InstallPath(kFolder + stem + letter + QStringLiteral("-Normal.png")));
        }
        CImageMenu& menu = m_styleMenus[size_t(style)];
        menu.SetBackgroundImage(InstallPath(kFolder + QStringLiteral("Voting-SelectMenu.png.png")));
        menu.SetImageList(&pictures);
        // The picture of style A sets the size for all four items; if it could not be loaded, 60 x
        // 20 is used.
        menu.m_nItemWidth = pictures.front().isNull() ? 60 : pictures.front().width();
        menu.m_nItemHeight = pictures.front().isNull() ? 20 : pictures.front().height();
        menu.Attach(m_menu.GetSubMenu(style));
        menu.MakeOwnerDraw();
    }
    m_penAlive.load(InstallPath(kFolder + QStringLiteral("Number_f2.png")));
    m_penSilent.load(InstallPath(kFolder + QStringLiteral("Number_f5.png")));
    // These calls fill the combos and set captions, so they have to follow the creation of the
    // controls above.
    LoadTexts();
    ReloadClasses();
    UpdateReceiverButtons();
    return TRUE;
}

void CVotePanel::LoadTexts()
{
    // Refilling the combo drops its selection, so the index is taken first and put back
    // afterwards. On the first call nothing is selected and -1 becomes 0, the single answer.
    const int kind = m_cbAnswerKind.GetCurSel();
    m_cbAnswerKind.ResetContent();
    m_cbAnswerKind.AddString(text(u"Single Answer", u"Single Answer"));
    m_cbAnswerKind.AddString(text(u"Multiple Answer", u"Multiple Answer"));
    m_cbAnswerKind.SetCurSel(std::max(kind, 0));
    Button(IDC_ANONYMOUS).SetTooltip(text(u"Anonymous", u"Anonymous"));
    Button(IDC_NAMED).SetTooltip(text(u"Display Name", u"Display Name"));
    Button(IDC_INDICATOR).SetTooltip(text(u"Indicator", u"Indicator"));
    Button(IDC_COUNTDOWN).SetTooltip(text(u"Countdown", u"Countdown"));
    Button(IDC_TRUE_FALSE).SetTooltip(text(u"True or False", u"True or False"));
    Button(IDC_MULTIPLE_CHOICE).SetTooltip(text(u"Multiplechoice", u"Multiple Choice"));
    m_chkCountDown.SetTooltip(text(u"Countdown", u"Countdown"));
    Button(IDC_START).SetCaption(text(u"Start", u"Start"));
    Button(IDC_BIND).SetCaption(text(u"Bind", u"Bind"));
    Invalidate(false);
}

// Starts over with no class: the database's selection is cleared together with the combo, so that
// both agree on the first item. Use FillClassCombo to keep the current class.
void CVotePanel::ReloadClasses()
{
    m_cbClass.ResetContent();
    m_cbClass.AddString(text(u"No Selection", u"No Selection"));
    if (CManagementDB* classes = m_host.Classes()) {
        for (const QString& name : classes->GetClassNames())
            m_cbClass.AddString(name);
        classes->SelectClass(-1);
    }
    m_cbClass.SetCurSel(0);
}

// Refills the names and keeps the current class selected. Without a database, without a current
// class, or when the class is no longer found, it falls back to ReloadClasses, which clears the
// selection.
void CVotePanel::FillClassCombo()
{
    CManagementDB* classes = m_host.Classes();
    if (!classes || classes->CurrentClass() == -1) {
        ReloadClasses();
        return;
    }
    const int index = classes->FindClassIndex(classes->CurrentClass());
    if (index < 0) {
        ReloadClasses();
        return;
    }
    m_cbClass.ResetContent();
    m_cbClass.AddString(text(u"No Selection", u"No Selection"));
    for (const QString& name : classes->GetClassNames())
        m_cbClass.AddString(name);
    // "No Selection" takes item 0, so the class with index 2 stands at item 3.
    m_cbClass.SetCurSel(index + 1);
}

void CVotePanel::OnClassChosen()
{
    CManagementDB* classes = m_host.Classes();
    if (!classes)
        return;
    const int chosen = m_cbClass.GetCurSel();
    // Brings the current class to the combo's numbering, where 0 is no class, so that choosing the
    // same item again does not select the class a second time.
    const int current
        = classes->CurrentClass() == -1 ? 0 : classes->FindClassIndex(classes->CurrentClass()) + 1;
    if (chosen == current)
        return;
    // With three classes, item 3 selects index 2; item 0, no selection or an item beyond the list
    // selects -1, no class.
    classes->SelectClass(chosen > 0 && chosen <= int(classes->GetClassNames().size()) ? chosen - 1 : -1);
}

// Brings the panel in line with the host's current page. During a vote it does nothing, so the
// buttons that OnStartVote disabled stay disabled and m_pPage stays the page being voted on.
void CVotePanel::UpdateControls()
{
    if (m_host.VoteRunning())
        return;
    m_pPage = m_host.CurrentPage();
    EnableSettings(m_pPage != nullptr);
    // What the last start disabled comes back with the panel.
    Button(IDC_CLOSE).EnableWindow(true);
    // Start and Bind depend on the receiver and not on the page, so they are set even when there
    // is no page.
    UpdateReceiverButtons();
    if (!m_pPage)
        return;
    UpdateScrollBar();
    // This has to come after EnableSettings, which enables everything: LoadPageSettings disables
    // the two combos again for a true-or-false question and the style button when the count-down
    // is off.
    LoadPageSettings();
}

void CVotePanel::EnableSettings(bool enable)
{
    for (UINT id :
        {IDC_ANONYMOUS, IDC_NAMED, IDC_TRUE_FALSE, IDC_MULTIPLE_CHOICE, IDC_INDICATOR, IDC_COUNTDOWN})
        Button(id).EnableWindow(enable);
    for (CWnd* control : {static_cast<CWnd*>(&m_cbAnswerKind), static_cast<CWnd*>(&m_cbChoices),
             static_cast<CWnd*>(&m_chkCountDown)})
        control->EnableWindow(enable);
}

void CVotePanel::SetPressed(UINT id, bool pressed)
{
    CHoverPNGButton& button = Button(id);
    button.m_bChecked = pressed ? TRUE : FALSE;
    button.Invalidate(true);
}

void CVotePanel::LoadPageSettings()
{
    m_pPage = m_host.CurrentPage();
    if (!m_pPage)
        return;
    const VotingTable& v = m_pPage->votingTable;
    SetPressed(IDC_ANONYMOUS, v.showNames == 0);
    SetPressed(IDC_NAMED, v.showNames != 0);
    m_cbAnswerKind.SetCurSel(v.singleAnswer != 0 ? 1 : 0);
    m_cbChoices.SetCurSel(std::clamp<int>(v.choiceCount, 0, 6));
    const bool choice = v.hasAnswer != 0;
    SetPressed(IDC_TRUE_FALSE, !choice);
    SetPressed(IDC_MULTIPLE_CHOICE, choice);
    m_cbAnswerKind.EnableWindow(choice);
    m_cbChoices.EnableWindow(choice);
    // The two style handlers also write to the page, so a stored style outside 0 to 3 is corrected
    // there: 9 becomes 3. The number of choices above is clamped for the combo only, and the page
    // keeps its value.
    OnIndicatorStyle(std::clamp<int>(v.responseCounterType, 0, 3));
    OnCountdownStyle(std::clamp<int>(v.countdownIndicatorType, 0, 3));
    m_chkCountDown.SetCheck(v.needCountdown == 1 ? BST_CHECKED : BST_UNCHECKED);
    Button(IDC_COUNTDOWN).EnableWindow(v.needCountdown == 1);
}

void CVotePanel::UpdateReceiverButtons()
{
    const bool present = m_host.ReceiverPresent();
    Button(IDC_START).EnableWindow(present);
    Button(IDC_BIND).EnableWindow(present);
}

void CVotePanel::OnShowNames(int show)
{
    if (m_pPage)
        m_pPage->votingTable.showNames = show;
    SetPressed(IDC_ANONYMOUS, show == 0);
    SetPressed(IDC_NAMED, show != 0);
}

void CVotePanel::OnSingleAnswer()
{
    if (m_pPage)
        m_pPage->votingTable.singleAnswer = 0;
    m_cbAnswerKind.SetCurSel(0);
}

void CVotePanel::OnTrueFalse()
{
    // Puts the button back to what the page holds before anything is decided, because the return
    // below leaves the settings of a page of kind 2 as they are.
    SetPressed(IDC_TRUE_FALSE, !m_pPage || m_pPage->votingTable.hasAnswer == 0);
    if (!m_pPage || m_pPage->votingTable.kind == 2)
        return;
    VotingTable& v = m_pPage->votingTable;
    // True or false is stored as one answer out of two choices. The combos are set to the same
    // values and then locked, so they cannot drift from the page.
    v.hasAnswer = 0;
    v.singleAnswer = 0;
    v.choiceCount = 2;
    m_cbAnswerKind.SetCurSel(0);
    m_cbChoices.SetCurSel(2);
    m_cbAnswerKind.EnableWindow(false);
    m_cbChoices.EnableWindow(false);
    SetPressed(IDC_TRUE_FALSE, true);
    SetPressed(IDC_MULTIPLE_CHOICE, false);
}

void CVotePanel::OnMultipleChoice()
{
    SetPressed(IDC_MULTIPLE_CHOICE, !m_pPage || m_pPage->votingTable.hasAnswer != 0);
    if (!m_pPage || m_pPage->votingTable.kind == 2)
        return;
    // The answer kind and the number of choices are taken from the page as they stand. Coming from
    // true or false that means a single answer and 2 choices, as OnTrueFalse overwrote the earlier
    // values.
    VotingTable& v = m_pPage->votingTable;
    v.hasAnswer = 1;
    m_cbAnswerKind.EnableWindow(true);
    m_cbChoices.EnableWindow(true);
    m_cbAnswerKind.SetCurSel(v.singleAnswer != 0 ? 1 : 0);
    m_cbChoices.SetCurSel(std::clamp<int>(v.choiceCount, 0, 6));
    SetPressed(IDC_TRUE_FALSE, false);
    SetPressed(IDC_MULTIPLE_CHOICE, true);
}

// The style indexes kStyleLetters and must be 0 to 3; the menu ids and the clamp in
// LoadPageSettings keep to that. The button's own picture shows the choice: style 2 loads
// "Voting-IndicatorPopupC".
void CVotePanel::OnIndicatorStyle(int style)
{
    if (m_pPage)
        m_pPage->votingTable.responseCounterType = static_cast<signed char>(style);
    LoadButton(IDC_INDICATOR, kFolder + QStringLiteral("Voting-IndicatorPopup") + kStyleLetters[style]);
}

void CVotePanel::OnCountdownStyle(int style)
{
    if (m_pPage)
        m_pPage->votingTable.countdownIndicatorType = static_cast<signed char>(style);
    LoadButton(IDC_COUNTDOWN, kFolder + QStringLiteral("Voting-CountdownPopup") + kStyleLetters[style]);
}

void CVotePanel::OnCountdownOn()
{
    const bool on = m_chkCountDown.GetCheck() == BST_CHECKED;
    if (m_pPage)
        m_pPage->votingTable.needCountdown = on ? 1 : 0;
    Button(IDC_COUNTDOWN).EnableWindow(on);
}

void CVotePanel::ShowStyleMenu(UINT button, int submenu)
{
    const RECT place = Button(button).GetWindowRect();
    // Opens the menu at the button's lower left corner with the panel as its owner; the chosen
    // item comes back as one of the style commands registered in the constructor.
    m_styleMenus[size_t(submenu)].TrackPopupMenu(place.left, place.bottom, this);
}

void CVotePanel::OnStartVote()
{
    Canvas* current = m_host.CurrentPage();
    // A page whose kind is still 0 becomes kind 1 before voting mode begins; other kinds are kept.
    if (current && current->votingTable.kind == 0)
        current->votingTable.kind = 1;
    m_host.SetVoteMode(1);
    // The page to vote on is asked for only after voting mode is set, and it is this page, not the
    // current one from above, that the rest of the start uses.
    Canvas* page = m_host.VotePage();
    if (!page) {
        MessageBox(this, QStringLiteral("Canvas is NULL! "), QStringLiteral("boardapp"), MB_OK);
        // Nothing to vote on: voting mode ends here, not with a stop that never comes.
        m_host.SetVoteMode(0);
        return;
    }
    m_pPage = page;
    // Keeps a second start, a bind or a change of these settings from coming in while the vote is
    // being set up. UpdateControls enables the buttons again once the host reports no running
    // vote.
    for (UINT id : {IDC_CLOSE, IDC_START, IDC_ANONYMOUS, IDC_NAMED, IDC_MULTIPLE_CHOICE, IDC_INDICATOR,
             IDC_COUNTDOWN, IDC_BIND})
        Button(id).EnableWindow(false);
    m_chkCountDown.EnableWindow(false);
    const VoteStart start = VoteStartOf(page->votingTable);
    CVoteTool& tool = m_host.VoteTool();
    // Kept in a member because ContinueStart may run much later, from the timer or from the
    // manager's answer.
    m_control = start.control;
    tool.m_nCursor = 1;
    tool.m_choices = start.choices;
    m_waitState = StartWait::None;
    if (const auto manager = FindWindowEndpoint(std::nullopt, u"Management System")) {
        const bool save = MessageBox(this,
                              text(u"Do you want to save current database in Class Management?",
                                  u"Do you want to save current database in Class Management?"),
                              QStringLiteral("boardapp"), MB_OKCANCEL)
            == IDOK;
        // The state is set before the message goes out, so that an answer finds the panel waiting.
        // The manager is told in either case, with the user's choice as the flag.
        m_waitState = StartWait::Waiting;
        SendCopyDataFlag(*manager, kCopyAskManager, save, WPARAM(GetSafeHwnd()), kStartWaitMs);
        if (save) {
            // The start pauses here for at most 10 seconds. OnCopyData or OnStartTimer picks it up
            // again through OnManagerAnswer; if the user declined to save, there is nothing to
            // wait for and the start goes on at once.
            m_timers.SetTimer({0, kStartTimer}, kStartWaitMs, [this] { OnStartTimer(); });
            return;
        }
    }
    ContinueStart();
}

// Sends the vote through the tool and, if the page asks for it, runs the count-down. The page is
// fetched again because time may have passed since OnStartVote; without a page or a count-down the
// work ends after StartGroupVoting.
void CVotePanel::ContinueStart()
{
    CVoteTool& tool = m_host.VoteTool();
    Canvas* page = m_host.VotePage();
    tool.StartGroupVoting(m_control);
    if (!page || page->votingTable.needCountdown != 1)
        return;
    // The panel and the floating panels are hidden before the count-down covers the screen. Only
    // the floating ones are brought back here; this panel stays hidden. The flag is true just
    // while RunCountDown is running, so CountDownRunning tells others about that span.
    ShowWindow(SW_HIDE);
    m_bCountDownRunning = true;
    m_host.HideFloatingPanels();
    m_host.RunCountDown(*page);
    m_bCountDownRunning = false;
    m_host.RestoreFloatingPanels();
    // The count-down took time, so the conditions are checked afresh: the tool must have finished
    // its group voting, the receiver must still be there, and the control must be one of the two
    // answer kinds.
    if (!tool.GroupVotingBusy() && m_host.ReceiverPresent()
        && (tool.Control() == CVoteTool::kSingleAnswer || tool.Control() == CVoteTool::kMultipleAnswer))
        m_host.StartVoting();
}

void CVotePanel::OnStartTimer()
{
    // Stopping the timer first makes it fire once per start. Whether the start still goes on is
    // decided by the wait state, not by the timer.
    m_timers.KillTimer({0, kStartTimer});
    const StartWaitStep step = OnWaitTimeout(m_waitState);
    m_waitState = step.state;
    if (step.proceed)
        OnManagerAnswer();
}

// Common path for an answer and for a timeout. The classes are loaded again before the pens are
// read and the vote is sent, so that the start works with what the manager has saved by then.
void CVotePanel::OnManagerAnswer()
{
    if (CManagementDB* classes = m_host.Classes())
        classes->LoadClasses();
    ReadPenTable();
    ContinueStart();
}

void CVotePanel::ReadPenTable()
{
    // Without a receiver the table is not read, but the scroll bar and the grid are still
    // refreshed from the records the tool already has.
    if (m_host.ReceiverPresent())
        m_host.VoteTool().ReadPenTable();
    UpdateScrollBar();
    Invalidate(false);
}

BOOL CVotePanel::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    if (!data)
        return FALSE;
    if (data->dwData == kCopyManagerAnswer) {
        // The timer goes first, so that a timeout cannot continue the same start again. An answer
        // that the wait state does not expect changes nothing more, yet counts as handled.
        m_timers.KillTimer({0, kStartTimer});
        // The :: is needed: the member function of the same name would hide the free function that
        // steps the wait state.
        const StartWaitStep step = ::OnManagerAnswer(m_waitState);
        m_waitState = step.state;
        if (step.proceed)
            OnManagerAnswer();
        return TRUE;
    }
    if (data->dwData == kCopyPensChanged) {
        ReadPenTable();
        return TRUE;
    }
    return CLxBaseDialog::OnCopyData(from, data);
}

void CVotePanel::OnBind()
{
    CVoteTool& tool = m_host.VoteTool();
    std::vector<BYTE> bound;
    for (int k = 0; k < tool.PenCount(); ++k)
        bound.push_back(tool.Record(k).penId);
    const int pen = LowestFreePen(bound);
    // Pen number 0 stands for no free number, so it can never be a pen to bind.
    if (pen == 0) {
        MessageBox(this, QStringLiteral("Full!"), QStringLiteral("boardapp"), MB_OK);
        return;
    }
    // The tool is told and polling begins only after the host has accepted the bind; otherwise it
    // would poll for a bind that was never started.
    if (!m_host.BindPen(BYTE(pen)))
        return;
    tool.OnBindStarted();
    tool.StartBindPoll();
}

void CVotePanel::UpdateScrollBar()
{
    if (ShowPenScrollBar(m_scrollBar, m_host.VoteTool().PenCount(), m_nScroll))
        InvalidateRect(PenGrid::kArea, false);
}

// Line and page codes both move by one step, and position counts only for the thumb codes. Other
// codes keep the current value, which is still clamped, so the position also fits after the number
// of pens has shrunk.
void CVotePanel::Scroll(UINT code, int position)
{
    const int pens = m_host.VoteTool().PenCount();
    int next = m_nScroll;
    if (code == SB_LINEUP || code == SB_PAGEUP)
        --next;
    else if (code == SB_LINEDOWN || code == SB_PAGEDOWN)
        ++next;
    else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
        next = position;
    m_nScroll = PenGrid::ClampScroll(next, pens);
    UpdateScrollBar();
}

LRESULT CVotePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        Scroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        // The sign of the wheel's high word gives the direction and its size is ignored: 120 and
        // 240 both move up one step. The message is consumed even when the grid has nothing to
        // scroll.
        if (m_scrollBar.IsWindowVisible() && PenGrid::Scrolls(m_host.VoteTool().PenCount()))
            Scroll(short(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

// Font, box and alignment must match those in OnPaint, or the reported texts would differ from the
// drawn ones.
std::vector<ShownText> CVotePanel::ShownTexts() const
{
    std::vector<ShownText> shown;
    for (const Label& label : kLabels)
        shown.push_back(TextFit::Fit(
            text(label.key, label.key), TimesFont(10), labelBox(label), Qt::AlignLeft | Qt::AlignVCenter));
    return shown;
}

void CVotePanel::InvalidatePenCell(int index)
{
    InvalidateRect(PenGrid::CellRect(index, m_nScroll), false);
}

void CVotePanel::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    dc.setFont(TimesFont(10));
    dc.setPen(QColor::fromRgba(kLabelColour));
    for (const Label& label : kLabels)
        TextFit::Draw(dc, labelBox(label), Qt::AlignLeft | Qt::AlignVCenter, text(label.key, label.key));
    dc.setFont(TimesFont(10));
    const CVoteTool& tool = m_host.VoteTool();
    dc.save();
    // The loop below goes through all pens, including those scrolled out of view; the clip keeps
    // their cells from being drawn over the labels and controls. Saving and restoring the painter
    // ends both the clip and the antialiasing with the grid.
    dc.setClipRect(QRect(PenGrid::kArea.left, PenGrid::kArea.top, PenGrid::kArea.right - PenGrid::kArea.left,
        PenGrid::kArea.bottom - PenGrid::kArea.top));
    dc.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < tool.PenCount(); ++k)
        DrawPenCell(dc, PenGrid::CellOrigin(k, m_nScroll), tool.Record(k), m_penAlive, m_penSilent, false);
    dc.restore();
}
