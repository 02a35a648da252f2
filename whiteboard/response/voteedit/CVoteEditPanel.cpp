/*
 * Runs a pop-up dialog that edits the voting question of one canvas page at a time. LoadPage
 * copies the page's votingTable into m_loaded and fills the controls from it. Option handlers then
 * write straight into the page's table, while question, points, choices and ticks stay in the
 * controls until Apply gathers them for ApplyQuestion. The m_loaded snapshot therefore has three
 * uses: HasChanges compares against it, Apply passes it on as the earlier state, and OnCancel puts
 * it back. Whatever switches page must apply first and load afterwards, because loading overwrites
 * both controls and snapshot.
 */
#include "whiteboard/response/voteedit/CVoteEditPanel.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/voteedit/QuestionApply.h"
#include "whiteboard/response/voteedit/VoteEditHost.h"
#include "whiteboard/response/voteedit/VoteEditRules.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace {

// Alpha is the top byte, as OnPaint hands this to QColor::fromRgba: opaque, with 126 in each
// colour channel.
constexpr DWORD kGrey = 0xFF7E7E7E;
const QString kFolder = QStringLiteral("\\ToolBarDialogImage\\VoteEditPanel\\");
const QString kVotePanelFolder = QStringLiteral("\\ToolBarDialogImage\\VotePanel\\");
// Indexed by the style number kept in the page, 0 to 3; the letter completes picture file names
// and menu entries, so style 2 uses the pictures ending in C.
const QChar kStyleLetters[4] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D')};

// One row per picture button. A row's index is also the index of its control in m_buttons, which
// is how Button and DoDataExchange pair them.
struct PictureButton {
    UINT id;
    // Also null for the indicator and countdown buttons, whose picture depends on the chosen style
    // and is loaded by OnIndicatorType and OnCountdownType.
    const char* picture; // under VoteEditPanel; null for the shared Close
    // First position, in dialog pixels. OnToggleExpand later moves Close, Cancel and OK, so
    // changing those three here alone has no lasting effect.
    POINT place;
};
constexpr PictureButton kPictureButtons[] = {
    {CVoteEditPanel::IDC_CLOSE, nullptr, {195, 0}},
    {CVoteEditPanel::IDC_PREVIOUS, "Voting-PreviousPageButton", {20, 17}},
    {CVoteEditPanel::IDC_NEXT, "Voting-NextPageButton", {37, 17}},
    {CVoteEditPanel::IDC_EXPAND, "Voting-ExpandButton", {216, 111}},
    {CVoteEditPanel::IDC_ADD_CHOICE, "Voting-AddChoiceButton", {39, 382}},
    {CVoteEditPanel::IDC_REMOVE_CHOICE, "Voting-RemoveChoiceButton", {23, 382}},
    {CVoteEditPanel::IDC_ADD, "Voting-AddButton", {11, 405}},
    {CVoteEditPanel::IDC_CANCEL, "Voting-CancelButton", {81, 405}},
    {CVoteEditPanel::IDC_OK, "Voting-OkButton", {151, 405}},
    {CVoteEditPanel::IDC_ANONYMOUS, "Voting-AnonymousButton", {240, 59}},
    {CVoteEditPanel::IDC_DISPLAY_NAME, "Voting-NamingTypeButton", {334, 59}},
    {CVoteEditPanel::IDC_TRUE_FALSE, "Voting-TrueFalse", {241, 112}},
    {CVoteEditPanel::IDC_MULTIPLE_CHOICE, "Voting-MultiChoiceButton", {335, 112}},
    {CVoteEditPanel::IDC_INDICATOR, nullptr, {237, 179}},
    {CVoteEditPanel::IDC_COUNTDOWN, nullptr, {338, 179}},
};

// The labels drawn when expanded (Times New Roman 10 pt, grey), and "Point" always.
struct Label {
    // Serves as both the lookup key and the English text, since the drawing code passes it to
    // text() twice.
    const char16_t* key;
    RECT rect;
};
constexpr Label kExpandedLabels[] = {
    {u"Anonymous", {240, 43, 330, 58}},
    {u"Display Name", {334, 43, 424, 58}},
    {u"True or False :", {240, 90, 320, 108}},
    {u"Indicator", {240, 161, 330, 177}},
    {u"Countdown", {352, 161, 424, 177}},
};
constexpr Label kPointLabel = {u"Point", {20, 112, 150, 129}};

// Picture buttons start as 1 by 1 rectangles and get their place in OnInitDialog. The 232 by 436
// size is the collapsed one.
DialogTemplate editorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Vote Edit Panel");
    t.rect = RECT{0, 0, 232, 436};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (const PictureButton& button : kPictureButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    // An auto check box flips its own state before its command arrives, so OnCountdownCheck reads
    // the new state and must not toggle it again.
    t.controls.push_back({CVoteEditPanel::IDC_COUNTDOWN_ON, ControlKind::Button, RECT{336, 162, 350, 176}, {},
        {}, {}, BS_AUTOCHECKBOX});
    return t;
}

QString text(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CVoteEditPanel", key, english);
}

// Converts edges to origin and size: {20, 112, 150, 129} becomes a box at (20, 112), 130 wide and
// 17 high.
QRect box(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

// Wires commands and builds the style menus; no control exists yet, so anything that touches one
// belongs in OnInitDialog. m_buttons gets its full length here because the later binding goes by
// index.
CVoteEditPanel::CVoteEditPanel(std::filesystem::path installFolder, VoteEditHost& host)
    : CDialog(editorTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_buttons(std::size(kPictureButtons))
{
    AddCommandHandler(IDC_EXPAND, [this] { OnToggleExpand(); });
    AddCommandHandler(IDC_INDICATOR, [this] { ShowStyleMenu(0); });
    AddCommandHandler(IDC_COUNTDOWN, [this] { ShowStyleMenu(1); });
    // Relies on the four ids of each group being consecutive: ID_INDICATOR_A + 2 leads to
    // OnIndicatorType(2). The style is captured by value, so each handler keeps its own number.
    for (int style = 0; style < 4; ++style) {
        AddCommandHandler(ID_INDICATOR_A + UINT(style), [this, style] { OnIndicatorType(style); });
        AddCommandHandler(ID_COUNTDOWN_A + UINT(style), [this, style] { OnCountdownType(style); });
    }
    AddCommandHandler(IDC_ANONYMOUS, [this] { OnAnonymous(); });
    AddCommandHandler(IDC_DISPLAY_NAME, [this] { OnDisplayName(); });
    AddCommandHandler(IDC_SINGLE_CHOICE, [this] { OnSingleChoice(); });
    AddCommandHandler(IDC_TRUE_FALSE, [this] { OnTrueFalse(); });
    AddCommandHandler(IDC_MULTIPLE_CHOICE, [this] { OnMultipleChoice(); });
    AddCommandHandler(IDC_PREVIOUS, [this] { OnPreviousPage(); });
    AddCommandHandler(IDC_NEXT, [this] { OnNextPage(); });
    // Close shares the Cancel handler, so closing the dialog drops the current page's unapplied
    // edits.
    AddCommandHandler(IDC_CLOSE, [this] { OnCancel(); });
    AddCommandHandler(IDC_CANCEL, [this] { OnCancel(); });
    AddCommandHandler(IDC_OK, [this] { OnOK(); });
    AddCommandHandler(IDC_COUNTDOWN_ON, [this] { OnCountdownCheck(); });
    AddCommandHandler(IDC_REMOVE_CHOICE, [this] { OnRemoveChoice(); });
    AddCommandHandler(IDC_ADD_CHOICE, [this] { OnAddChoice(); });
    AddCommandHandler(IDC_ADD, [this] { OnAddQuestionPage(); });
    // The answer kind is taken once the drop-down closed on a choice.
    AddCommandHandler(IDC_ANSWER_KIND, CBN_SELCHANGE, [this] { OnAnswerKind(); });
    // Only the label column reacts: a click on its header switches between letters and numbers.
    AddNotifyHandler(LVN_COLUMNCLICK, IDC_CHOICES, [this](NMHDR* header, LRESULT*) {
        if (reinterpret_cast<NMITEMACTIVATE*>(header)->iSubItem == 1)
            OnLabelHeaderClick();
    });
    AddNotifyHandler(NM_CLICK, IDC_CHOICES,
        [this](NMHDR* header, LRESULT*) { OnChoiceClick(*reinterpret_cast<NMITEMACTIVATE*>(header)); });
    // The order of these two popups matters: ShowStyleMenu takes submenu 0 for the indicator and 1
    // for the countdown.
    MenuTree& indicators = m_menu.AppendPopup(QStringLiteral("Indicator"));
    MenuTree& countdowns = m_menu.AppendPopup(QStringLiteral("Countdown"));
    for (int style = 0; style < 4; ++style) {
        indicators.Append(
            ID_INDICATOR_A + UINT(style), QStringLiteral("IndicatorType") + kStyleLetters[style]);
        countdowns.Append(
            ID_COUNTDOWN_A + UINT(style), QStringLiteral("CountDownType") + kStyleLetters[style]);
    }
}

CVoteEditPanel::~CVoteEditPanel() = default;

QString CVoteEditPanel::InstallPath(const QString& relative) const
{
    return InstallPicturePath(m_installFolder, relative);
}

// Finds the control through the id's row in kPictureButtons. An id without a row yields the first
// button, Close, so a new picture button needs its row before other code asks for it.
CHoverPNGButton& CVoteEditPanel::Button(UINT id)
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        if (kPictureButtons[i].id == id)
            return m_buttons[i];
    return m_buttons.front();
}

void CVoteEditPanel::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        DDX_Control(kPictureButtons[i].id, m_buttons[i]);
    DDX_Control(IDC_COUNTDOWN_ON, m_chkCountdown);
}

// Takes a path stem below the install folder. It can be called again at any time to swap pictures,
// as style changes and expanding do, hence the forced redraw.
void CVoteEditPanel::LoadButton(UINT id, const QString& stem)
{
    CHoverPNGButton& button = Button(id);
    LoadButtonPictures(button, m_installFolder, stem);
    button.Invalidate(true);
}

// Order matters here: bind the buttons, create the other controls, fill in the texts, then load
// the page, and set the layout last, as each step uses what the earlier ones made.
BOOL CVoteEditPanel::OnInitDialog()
{
    // In MFC the base call runs the data exchange that binds m_buttons to their windows, so it
    // comes before any use of them.
    CDialog::OnInitDialog();
    SetWindowText(QStringLiteral("Vote Edit Panel"));
    m_background.load(InstallPath(kFolder + QStringLiteral("VoteEditPanel-Background.png")));
    m_expandedBackground.load(InstallPath(kFolder + QStringLiteral("VoteEditPanel-Expand-Background.png")));
    for (size_t i = 0; i < std::size(kPictureButtons); ++i) {
        const PictureButton& button = kPictureButtons[i];
        if (button.id == IDC_CLOSE)
            LoadButton(button.id, QStringLiteral("\\ToolBarDialogImage\\Common\\Close"));
        else if (button.picture)
            LoadButton(button.id, kFolder + QLatin1String(button.picture));
        m_buttons[i].MoveTo(button.place.x, button.place.y);
    }
    // Gives both style buttons a first picture before a page is loaded. LoadPage repeats the calls
    // with the page's styles, but a style outside 0 to 3 is ignored there and the A picture stays.
    OnIndicatorType(0);
    OnCountdownType(0);
    // These four work as two pairs, anonymous or named and true/false or multiple choice;
    // SetPressed marks one of a pair and releases the other.
    for (UINT id : {IDC_ANONYMOUS, IDC_DISPLAY_NAME, IDC_TRUE_FALSE, IDC_MULTIPLE_CHOICE})
        Button(id).m_bCheckMode = TRUE;
    for (UINT id : {IDC_ADD, IDC_CANCEL, IDC_OK}) {
        CHoverPNGButton& button = Button(id);
        button.m_pFont = std::make_unique<QFont>(TimesFont(9));
        button.SetTextColor(kGrey);
        button.SetSelectedTextColor(kGrey);
    }
    m_editQuestion.Create(WS_VISIBLE | ES_MULTILINE, RECT{18, 41, 212, 109}, this, IDC_QUESTION);
    m_editPoints.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{155, 110, 211, 129}, this, IDC_POINTS);
    m_choices.Create(
        WS_VISIBLE | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{18, 131, 212, 379}, this, IDC_CHOICES);
    // The row check boxes mark the correct answers, and Apply reads them as such.
    m_choices.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // Column 0 has no text and leaves room for the check box, column 1 shows the label and column
    // 2 the editable choice. Together they take 190 of the list's 194 pixels.
    m_choices.InsertColumnTrait(0, QString(), LVCFMT_LEFT, 20, 0, std::make_unique<CGridColumnTraitText>());
    m_choices.InsertColumnTrait(
        1, QStringLiteral("A"), LVCFMT_CENTER, 25, 1, std::make_unique<CGridColumnTraitText>());
    m_choices.InsertColumnTrait(2, QString(), LVCFMT_LEFT, 145, 2, std::make_unique<CGridColumnTraitEdit>());
    // Wide enough for "Multiple Answer": it starts left of the choice button's column.
    m_cbAnswerKind.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{322, 88, 428, 108}, this, IDC_ANSWER_KIND);
    m_cbAnswerKind.SetFont(TimesFont(9));
    // The outer index matches ShowStyleMenu's argument and the inner one the style number. An
    // unreadable file still adds a null image, so each list has four entries.
    for (int style = 0; style < 2; ++style)
        for (const QChar letter : kStyleLetters)
            m_menuPictures[size_t(style)].emplace_back(InstallPath(kVotePanelFolder
                + (style == 0 ? QStringLiteral("Voting-IndicatorMenu")
                              : QStringLiteral("Voting-CountdownMenu"))
                + letter + QStringLiteral(".PNG")));
    // Must precede LoadPage, which selects an entry in the answer kind box that is filled here.
    LoadTexts();
    m_pDocument = m_host.Document();
    if (m_pDocument && m_pDocument->count > 0) {
        // The host's index is forced into the document's range: with 3 pages, an index of 5
        // becomes 2 and -1 becomes 0.
        m_nPageIndex = std::clamp(m_host.CurrentPageIndex(), 0, m_pDocument->count - 1);
        LoadPage();
    } else {
        // A document with no pages is treated like none at all, so later code needs just the null
        // check.
        m_pDocument = nullptr;
        for (UINT id : {IDC_PREVIOUS, IDC_NEXT, IDC_ADD, IDC_ADD_CHOICE, IDC_REMOVE_CHOICE})
            Button(id).EnableWindow(false);
    }
    // Starting from 0 makes the toggle below open the dialog in its expanded form.
    m_nExpanded = 0;
    OnToggleExpand();
    return TRUE;
}

// Can be run again to refresh the texts: it empties and refills the answer kind box but keeps the
// selection.
void CVoteEditPanel::LoadTexts()
{
    // An empty box reports -1, which the later max turns into entry 0, Single Answer.
    const int kind = m_cbAnswerKind.GetCurSel();
    m_cbAnswerKind.ResetContent();
    m_cbAnswerKind.AddString(text(u"Single Answer", u"Single Answer"));
    m_cbAnswerKind.AddString(text(u"Multiple Answer", u"Multiple Answer"));
    m_cbAnswerKind.SetCurSel(std::max(kind, 0));
    Button(IDC_PREVIOUS).SetTooltip(text(u"PreviousPage", u"Previous Page"));
    Button(IDC_NEXT).SetTooltip(text(u"NextPage", u"Next Page"));
    Button(IDC_ADD_CHOICE).SetTooltip(text(u"Addachoice", u"Add A Choice"));
    Button(IDC_REMOVE_CHOICE).SetTooltip(text(u"Removeselectedchoice", u"Remove Selected Choice"));
    Button(IDC_ANONYMOUS).SetTooltip(text(u"Anonymous", u"Anonymous"));
    Button(IDC_DISPLAY_NAME).SetTooltip(text(u"Display Name", u"Display Name"));
    Button(IDC_TRUE_FALSE).SetTooltip(text(u"True or False", u"True or False"));
    Button(IDC_MULTIPLE_CHOICE).SetTooltip(text(u"Multiplechoice", u"Multiple Choice"));
    Button(IDC_INDICATOR).SetTooltip(text(u"Indicator", u"Indicator"));
    Button(IDC_COUNTDOWN).SetTooltip(text(u"Countdown", u"Countdown"));
    Button(IDC_ADD).SetCaption(text(u"Add", u"Add"));
    Button(IDC_CANCEL).SetCaption(text(u"Cancel", u"Cancel"));
    Button(IDC_OK).SetCaption(text(u"Ok", u"Ok"));
    Invalidate(false);
}

void CVoteEditPanel::SetPressed(UINT id, bool pressed)
{
    CHoverPNGButton& button = Button(id);
    button.m_bChecked = pressed ? TRUE : FALSE;
    button.Invalidate(true);
}

// Labels just the new row. Callers append at the end; an insert in the middle would also need
// Relabel for the rows below it.
void CVoteEditPanel::InsertChoiceRow(int row, const QString& choice)
{
    // Without a page, labels follow type 1, whose column header is "A"; type 0 has "1".
    const int numberType = m_pPage ? m_pPage->votingTable.choiceNumberType : 1;
    m_choices.InsertItem(row, QString());
    m_choices.SetItemText(row, 1, ChoiceLabel(row, numberType));
    m_choices.SetItemText(row, 2, choice);
}

// Labels come from row positions and are not stored with the choices, so this must run after a row
// is removed or the numbering type changes.
void CVoteEditPanel::Relabel()
{
    const int numberType = m_pPage ? m_pPage->votingTable.choiceNumberType : 1;
    m_choices.SetColumnTitle(1, numberType ? QStringLiteral("A") : QStringLiteral("1"));
    for (int row = 0; row < m_choices.GetItemCount(); ++row)
        m_choices.SetItemText(row, 1, ChoiceLabel(row, numberType));
}

void CVoteEditPanel::ClearTicks()
{
    for (int row = 0; row < m_choices.GetItemCount(); ++row)
        m_choices.SetCheck(row, false);
}

int CVoteEditPanel::TickCount() const
{
    int ticks = 0;
    for (int row = 0; row < m_choices.GetItemCount(); ++row)
        ticks += m_choices.GetCheck(row) ? 1 : 0;
    return ticks;
}

// Having no page counts as multiple choice. Adding stops at kMaxChoices rows and removing at zero;
// in true/false mode both are off.
void CVoteEditPanel::UpdateChoiceButtons()
{
    const bool choices = !m_pPage || m_pPage->votingTable.hasAnswer != 0;
    const int rows = m_choices.GetItemCount();
    Button(IDC_ADD_CHOICE).EnableWindow(choices && rows < kMaxChoices);
    Button(IDC_REMOVE_CHOICE).EnableWindow(choices && rows > 0);
}

// Expects m_nPageIndex to be within the document. It replaces all that the controls hold, so edits
// worth keeping must be applied beforehand.
void CVoteEditPanel::LoadPage()
{
    if (!m_pDocument)
        return;
    Button(IDC_PREVIOUS).EnableWindow(m_nPageIndex > 0);
    Button(IDC_NEXT).EnableWindow(m_nPageIndex < m_pDocument->count - 1);
    m_pPage = m_pDocument->GetCanvas(m_nPageIndex);
    if (!m_pPage)
        return;
    // Taken before the handlers below run, because they write into the same table. Cancel can then
    // bring back the exact values the page had.
    m_loaded = m_pPage->votingTable;
    VotingTable& v = m_pPage->votingTable;
    m_editQuestion.SetWindowText(v.question);
    m_editPoints.SetWindowText(QString::number(v.points));
    m_choices.DeleteAllItems();
    // Bounds the loop so that a stored count above kMaxChoices cannot index past m_loadedChoices.
    const int count = std::clamp<int>(v.choiceCount, 0, kMaxChoices);
    for (int i = 0; i < count; ++i) {
        // The list shows a choice without the label its graphic's text once carried; the page
        // keeps its text as it is.
        m_loadedChoices[size_t(i)] = StripChoicePrefix(v.answers[i]);
        InsertChoiceRow(i, m_loadedChoices[size_t(i)]);
    }
    Relabel();
    for (int j = 0; j < count; ++j)
        m_choices.SetCheck(j, v.correctAnswers[j] != 0);
    // Despite its name, a nonzero singleAnswer means several answers may be correct: it selects
    // entry 1, Multiple Answer.
    m_cbAnswerKind.SetCurSel(v.singleAnswer != 0 ? 1 : 0);
    // The click handlers are reused to set the buttons. The question type comes after rows and
    // ticks are in place, since OnTrueFalse may trim both.
    if (v.showNames != 0)
        OnDisplayName();
    else
        OnAnonymous();
    if (v.hasAnswer != 0)
        OnMultipleChoice();
    else
        OnTrueFalse();
    // Only the value 1 counts as countdown on; any other number leaves the box unticked and the
    // style button disabled.
    m_chkCountdown.SetCheck(v.needCountdown == 1 ? BST_CHECKED : BST_UNCHECKED);
    Button(IDC_COUNTDOWN).EnableWindow(v.needCountdown == 1);
    OnIndicatorType(v.responseCounterType);
    OnCountdownType(v.countdownIndicatorType);
}

void CVoteEditPanel::OnAnonymous()
{
    if (m_pPage)
        m_pPage->votingTable.showNames = 0;
    SetPressed(IDC_ANONYMOUS, true);
    SetPressed(IDC_DISPLAY_NAME, false);
}

void CVoteEditPanel::OnDisplayName()
{
    if (m_pPage)
        m_pPage->votingTable.showNames = 1;
    SetPressed(IDC_ANONYMOUS, false);
    SetPressed(IDC_DISPLAY_NAME, true);
}

// Reduces the question to at most two rows and one correct answer. Rows are not added when there
// are fewer than two.
void CVoteEditPanel::OnTrueFalse()
{
    SetPressed(IDC_TRUE_FALSE, true);
    SetPressed(IDC_MULTIPLE_CHOICE, false);
    m_cbAnswerKind.EnableWindow(false);
    m_cbAnswerKind.SetCurSel(0);
    if (m_pPage) {
        m_pPage->votingTable.hasAnswer = 0;
        m_pPage->votingTable.singleAnswer = 0;
    }
    // Counted before rows are cut: with rows 0 and 3 ticked, both ticks go, whereas counting
    // afterwards would find one and leave row 0 ticked.
    if (TickCount() > 1)
        ClearTicks();
    // Deleting from the end leaves the first two rows at their positions, so their labels stay
    // right without Relabel.
    while (m_choices.GetItemCount() > 2)
        m_choices.DeleteItem(m_choices.GetItemCount() - 1);
    Button(IDC_ADD_CHOICE).EnableWindow(false);
    Button(IDC_REMOVE_CHOICE).EnableWindow(false);
}

// Rows cut by OnTrueFalse do not come back here. The answer kind is read from the page, where
// OnTrueFalse left 0, so switching there and back ends on Single Answer.
void CVoteEditPanel::OnMultipleChoice()
{
    SetPressed(IDC_TRUE_FALSE, false);
    SetPressed(IDC_MULTIPLE_CHOICE, true);
    m_cbAnswerKind.EnableWindow(true);
    if (m_pPage) {
        m_pPage->votingTable.hasAnswer = 1;
        m_cbAnswerKind.SetCurSel(m_pPage->votingTable.singleAnswer != 0 ? 1 : 0);
    }
    UpdateChoiceButtons();
}

// The box's index is the stored value, 0 for one answer and 1 for several. On a switch to one
// answer, a lone tick survives but two or more are all cleared.
void CVoteEditPanel::OnAnswerKind()
{
    const int kind = std::max(m_cbAnswerKind.GetCurSel(), 0);
    if (m_pPage)
        m_pPage->votingTable.singleAnswer = kind;
    if (kind == 0 && TickCount() > 1)
        ClearTicks();
}

void CVoteEditPanel::OnSingleChoice()
{
    if (m_pPage)
        m_pPage->votingTable.singleAnswer = 0;
    if (TickCount() > 1)
        ClearTicks();
}

void CVoteEditPanel::OnCountdownCheck()
{
    const bool on = m_chkCountdown.GetCheck() == BST_CHECKED;
    if (m_pPage)
        m_pPage->votingTable.needCountdown = on ? 1 : 0;
    Button(IDC_COUNTDOWN).EnableWindow(on);
}

// Keeps at most one tick in single answer and true/false mode, by clearing the others before the
// list sets the new one.
void CVoteEditPanel::OnChoiceClick(const NMITEMACTIVATE& click)
{
    if (m_pPage && m_pPage->votingTable.singleAnswer == 1 && m_pPage->votingTable.hasAnswer == 1)
        return;
    UINT flags = 0;
    // With row 1 ticked, a click on row 3's box clears row 1 and the list then ticks row 3. A
    // click on a box already ticked clears nothing here, so the list just unticks it.
    const int row = m_choices.HitTest(click.ptAction, &flags);
    // One correct answer: the tick about to be set replaces any other.
    if (row >= 0 && (flags & LVHT_ONITEMSTATEICON) && !m_choices.GetCheck(row))
        ClearTicks();
}

void CVoteEditPanel::OnLabelHeaderClick()
{
    if (!m_pPage)
        return;
    m_pPage->votingTable.choiceNumberType = m_pPage->votingTable.choiceNumberType ? 0 : 1;
    Relabel();
}

// The menu is a member, so it outlives this call and is released when the next one replaces it.
// Items take the size of the first picture, or 76 by 49 if that failed to load.
void CVoteEditPanel::ShowStyleMenu(int submenu)
{
    m_pPopupMenu = std::make_unique<CImageMenu>();
    const std::vector<QImage>& pictures = m_menuPictures[size_t(submenu)];
    m_pPopupMenu->SetImageList(&pictures);
    m_pPopupMenu->m_nItemWidth = pictures.front().isNull() ? 76 : pictures.front().width();
    m_pPopupMenu->m_nItemHeight = pictures.front().isNull() ? 49 : pictures.front().height();
    m_pPopupMenu->Attach(m_menu.GetSubMenu(submenu));
    m_pPopupMenu->MakeOwnerDraw();
    // The menu opens at the dialog's lower left corner, whichever style button was pressed.
    const RECT window = GetWindowRect();
    m_pPopupMenu->TrackPopupMenu(window.left, window.bottom, this);
}

// The range check guards the index into kStyleLetters, as LoadPage passes in whatever number the
// page holds. The page is updated at once; Cancel restores the old style from m_loaded.
void CVoteEditPanel::OnIndicatorType(int style)
{
    if (style < 0 || style > 3)
        return;
    if (m_pPage)
        m_pPage->votingTable.responseCounterType = static_cast<signed char>(style);
    LoadButton(
        IDC_INDICATOR, kVotePanelFolder + QStringLiteral("Voting-IndicatorPopup") + kStyleLetters[style]);
}

void CVoteEditPanel::OnCountdownType(int style)
{
    if (style < 0 || style > 3)
        return;
    if (m_pPage)
        m_pPage->votingTable.countdownIndicatorType = static_cast<signed char>(style);
    LoadButton(
        IDC_COUNTDOWN, kVotePanelFolder + QStringLiteral("Voting-CountdownPopup") + kStyleLetters[style]);
}

// Appends a row reading "Answer", or nothing at the limit. The closing update then disables the
// add button once kMaxChoices rows are reached.
void CVoteEditPanel::OnAddChoice()
{
    const int rows = m_choices.GetItemCount();
    if (rows < kMaxChoices)
        InsertChoiceRow(rows, QStringLiteral("Answer"));
    if (m_pPage && m_pPage->votingTable.hasAnswer == 0) {
        Button(IDC_ADD_CHOICE).EnableWindow(false);
        Button(IDC_REMOVE_CHOICE).EnableWindow(false);
        return;
    }
    UpdateChoiceButtons();
}

// Acts on the selected row, not the ticked ones. The rows below move up, so Relabel gives the next
// choice the label of the one removed.
void CVoteEditPanel::OnRemoveChoice()
{
    const int selected = m_choices.GetSelectedItem();
    if (selected < 0 || selected >= m_choices.GetItemCount())
        return;
    m_choices.DeleteItem(selected);
    Button(IDC_REMOVE_CHOICE).EnableWindow(m_choices.GetItemCount() > 0);
    Button(IDC_ADD_CHOICE).EnableWindow(true);
    Relabel();
}

// Typed values are read from the controls and options from the page's table, because handlers have
// already written the options there. Without a page nothing counts as changed.
bool CVoteEditPanel::HasChanges() const
{
    if (!m_pPage)
        return false;
    const VotingTable& page = m_pPage->votingTable;
    const VotingTable& loaded = m_loaded;
    // Points are compared as parsed numbers, so different typing that parses to the same value is
    // no change.
    if (m_editQuestion.GetWindowText() != loaded.question || page.choiceNumberType != loaded.choiceNumberType
        || ParsePoints(m_editPoints.GetWindowText()) != page.points
        || m_choices.GetItemCount() != loaded.choiceCount)
        return true;
    // Compares with the stripped texts that were shown, not with loaded.answers; otherwise a
    // stored label prefix would look like an edit.
    for (int i = 0; i < m_choices.GetItemCount() && i < kMaxChoices; ++i)
        if (m_choices.GetItemText(i, 2) != m_loadedChoices[size_t(i)]
            || m_choices.GetCheck(i) != (loaded.correctAnswers[i] != 0))
            return true;
    return page.showNames != loaded.showNames || page.singleAnswer != loaded.singleAnswer
        || page.hasAnswer != loaded.hasAnswer || page.needCountdown != loaded.needCountdown
        || page.countdownIndicatorType != loaded.countdownIndicatorType
        || page.responseCounterType != loaded.responseCounterType;
}

// Collects the typed values and hands them over with the page. It leaves m_loaded as it was, so a
// caller must then reload the page or end the dialog.
void CVoteEditPanel::Apply()
{
    if (!m_pPage)
        return;
    // A text still being typed in the list counts.
    m_choices.EndEdit(true);
    QuestionEdit edit;
    edit.question = m_editQuestion.GetWindowText();
    edit.points = m_editPoints.GetWindowText();
    for (int row = 0; row < m_choices.GetItemCount() && row < kMaxChoices; ++row)
        edit.choices.push_back({m_choices.GetItemText(row, 2), m_choices.GetCheck(row)});
    // The page's table already holds the new options at this point, so the state before editing
    // can only come from m_loaded.
    ApplyQuestion(m_host.Undo(), *m_pPage, m_loaded, edit, m_installFolder);
}

// An index outside the document does nothing, not even save, which lets OnPreviousPage pass -1
// from the first page. Edits applied here stay even if the dialog is cancelled later, as OnCancel
// restores just the page then loaded.
void CVoteEditPanel::MoveToPage(int index)
{
    if (!m_pDocument || index < 0 || index >= m_pDocument->count)
        return;
    if (HasChanges())
        Apply();
    m_nPageIndex = index;
    LoadPage();
}

void CVoteEditPanel::OnPreviousPage()
{
    MoveToPage(m_nPageIndex - 1);
}

void CVoteEditPanel::OnNextPage()
{
    MoveToPage(m_nPageIndex + 1);
}

// Moves the edit to a new page: options travel in a copy of the table, while question, points and
// choices are still in the controls, where Apply picks them up.
void CVoteEditPanel::OnAddQuestionPage()
{
    if (!m_pDocument || !m_pPage)
        return;
    m_host.BringFrameToFront();
    const int before = m_host.CurrentPageIndex();
    const int after = m_host.InsertPageAfterCurrent();
    m_choices.EndEdit(true);
    // What was typed goes onto the new page; the edited page keeps what it was loaded with.
    const VotingTable kept = m_pPage->votingTable;
    m_pPage->votingTable = m_loaded;
    // If the host's index rose, say from 2 to 3, the new page is 3. If it stayed at 2, the page
    // after it is used, provided the document has one; failing that, the host's index is used.
    if (before < after)
        m_nPageIndex = after;
    else if (before + 1 < m_pDocument->count)
        m_nPageIndex = before + 1;
    else
        m_nPageIndex = after;
    Canvas* page = m_pDocument->GetCanvas(m_nPageIndex);
    if (!page)
        return;
    // Read before the table is overwritten, so that Apply receives the new page's own earlier
    // state and not that of the page just left.
    const VotingTable loadedThere = page->votingTable;
    page->votingTable = kept;
    m_pPage = page;
    m_loaded = loadedThere;
    for (int i = 0; i < kMaxChoices; ++i)
        m_loadedChoices[size_t(i)] = StripChoicePrefix(loadedThere.answers[i]);
    Apply();
    // Reloading makes the snapshot match what was applied and updates the previous and next
    // buttons for the new position.
    LoadPage();
}

// A page whose kind is not 2 is applied even if nothing was edited; with kind 2, only real changes
// are.
void CVoteEditPanel::OnOK()
{
    if (m_pPage && (m_pPage->votingTable.kind != 2 || HasChanges()))
        Apply();
    m_host.BringFrameToFront();
    EndDialog(1);
}

// Putting back the whole table undoes the options written during editing; typed texts not yet
// applied never reached the page. The result is 1, the same as for OK, so it does not tell the two
// apart.
void CVoteEditPanel::OnCancel()
{
    if (m_pPage)
        m_pPage->votingTable = m_loaded;
    EndDialog(1);
}

// Size follows the background picture, with 432 or 232 by 436 as the fallback. The options on the
// right start at x 237, beyond the collapsed width, so they are hidden there.
void CVoteEditPanel::OnToggleExpand()
{
    const bool expand = m_nExpanded == 0;
    const QImage& background = expand ? m_expandedBackground : m_background;
    const int width = background.isNull() ? (expand ? 432 : 232) : background.width();
    const int height = background.isNull() ? 436 : background.height();
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Button(IDC_CLOSE).MoveTo(expand ? 413 : 194, 0);
    Button(IDC_CANCEL).MoveTo(expand ? 295 : 81, 405);
    Button(IDC_OK).MoveTo(expand ? 365 : 151, 405);
    const QString suffix = expand ? QStringLiteral("Expand") : QString();
    LoadButton(IDC_PREVIOUS, kFolder + QStringLiteral("Voting-PreviousPageButton") + suffix);
    LoadButton(IDC_NEXT, kFolder + QStringLiteral("Voting-NextPageButton") + suffix);
    LoadButton(IDC_EXPAND, kFolder + QStringLiteral("Voting-ExpandButton") + suffix);
    for (UINT id :
        {IDC_ANONYMOUS, IDC_DISPLAY_NAME, IDC_TRUE_FALSE, IDC_MULTIPLE_CHOICE, IDC_INDICATOR, IDC_COUNTDOWN})
        Button(id).ShowWindow(expand ? SW_SHOW : SW_HIDE);
    m_cbAnswerKind.ShowWindow(expand ? SW_SHOW : SW_HIDE);
    m_chkCountdown.ShowWindow(expand ? SW_SHOW : SW_HIDE);
    m_nExpanded = expand ? 1 : 0;
    // GDI regions leave out their right and bottom edges, so one is added: a 432 by 436 window
    // gets a region reaching 433 and 437. It must follow the resize because it uses the new size.
    SetWindowRgn(RoundRectRegion(0, 0, width + 1, height + 1, 15, 15), true);
    Invalidate(false);
}

// Reporting the caption for every point lets Windows drag this borderless pop-up by its
// background.
LRESULT CVoteEditPanel::OnNcHitTest(POINT)
{
    return HTCAPTION;
}

// Repeats the labels OnPaint draws, with the same keys, boxes, font and alignment; a change to one
// must be made in the other.
std::vector<ShownText> CVoteEditPanel::ShownTexts() const
{
    std::vector<ShownText> shown;
    if (m_nExpanded)
        for (const Label& label : kExpandedLabels)
            shown.push_back(TextFit::Fit(text(label.key, label.key), TimesFont(10), box(label.rect),
                Qt::AlignLeft | Qt::AlignVCenter));
    shown.push_back(TextFit::Fit(text(kPointLabel.key, kPointLabel.key), TimesFont(10), box(kPointLabel.rect),
        Qt::AlignLeft | Qt::AlignVCenter));
    return shown;
}

// Without a picture the fill covers the expanded size in both states, and the window clips the
// excess when collapsed.
void CVoteEditPanel::OnPaint(QPainter& dc)
{
    const QImage& background = m_nExpanded ? m_expandedBackground : m_background;
    if (!background.isNull())
        dc.drawImage(0, 0, background);
    else
        dc.fillRect(QRect(0, 0, 432, 436), QColor(0xdc, 0xdc, 0xdc));
    dc.setFont(TimesFont(10));
    dc.setPen(QColor::fromRgba(kGrey));
    if (m_nExpanded)
        for (const Label& label : kExpandedLabels)
            TextFit::Draw(dc, box(label.rect), Qt::AlignLeft | Qt::AlignVCenter, text(label.key, label.key));
    // "Point" is drawn in black and in both states, unlike the grey labels above.
    dc.setPen(Qt::black);
    TextFit::Draw(
        dc, box(kPointLabel.rect), Qt::AlignLeft | Qt::AlignVCenter, text(kPointLabel.key, kPointLabel.key));
}
