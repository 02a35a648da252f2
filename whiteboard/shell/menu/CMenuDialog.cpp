// The menu panel: construction, set-up, texts, and the handlers of the panel as a whole.
#include "whiteboard/shell/menu/CMenuDialog.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/shell/menu/ExportChooser.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/MenuPanelFrameHost.h"
#include "whiteboard/shell/menu/MenuPanelLayout.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"
#include "whiteboard/shell/menu/PanelMenu.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"

#include <QFont>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

namespace {

// Builds the menu panel's window from the control table MenuPanelLayout(), which set-up and every
// text reload walk again, so a control's place, picture and text keys are kept in one spot. The
// constructor registers the commands in the program's registry, CreatePanel makes and skins the
// window, and OnInitDialog loads pictures, texts and the menu tree. Clicks and menu choices then
// meet in OnCommand, which drops grayed items, takes the id ranges itself and hands the rest to
// the dialog's own handlers and then to the registry. The peers must be set before Peers() is
// first called.
constexpr UINT_PTR kTeacherPenTimer = 1;
constexpr DWORD kCaptionGrey = 0xFF7E7E7E;
constexpr DWORD kCaptionWhite = 0xFFFFFFFF;

QString panelText(const char16_t* key, const char16_t* defaultText)
{
    return LocalText(u"CMenuDialog", key, defaultText);
}

// A layout entry without a picture is the zoom box; each other entry becomes an owner-drawn
// button. The 16 by 16 rectangles are only placeholders: a control at x = 100 is created from 100
// to 116, and OnInitDialog then gives it its real size.
DialogTemplate menuTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("CMenuDialog");
    t.title = QStringLiteral("boardapp");
    t.rect = RECT{0, 0, 997, 33};
    t.style = WS_POPUP;
    // A floating panel stays above the board it works on.
    t.exStyle = WS_EX_TOPMOST;
    for (const MenuPanelControl& control : MenuPanelLayout()) {
        const bool edit = control.picture == nullptr;
        t.controls.push_back({control.id, edit ? ControlKind::Edit : ControlKind::OwnerDrawButton,
            RECT{control.x, control.y, control.x + 16, control.y + 16},
            edit ? QStringLiteral("100%") : QString(), QString(), QString(),
            edit ? WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL | ES_NUMBER : 0});
    }
    // These ids still get a window, one pixel in size, which OnInitDialog hides.
    for (UINT id : MenuId::UnusedButtons)
        t.controls.push_back(
            {id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, QString(), QString(), QString()});
    return t;
}

// Setting's defaults after a language switch read "Settings".
const char16_t* reloadDefault(const MenuPanelControl& control, const char16_t* defaultText)
{
    // Only the fallback text changes here, for caption and tooltip alike; the keys handed to
    // LocalText stay the same. First set-up uses the table's own defaults.
    return control.id == MenuId::SettingButton ? u"Settings" : defaultText;
}

} // namespace

CMenuDialog::CMenuDialog(CQuorNoteApp& app)
    : CMenuDialog(app, std::make_unique<PendingMenuPanelBoard>(app))
{
}

// The panel takes ownership of the board. The registration calls only store callbacks, so they can
// run before any window or control exists.
CMenuDialog::CMenuDialog(CQuorNoteApp& app, std::unique_ptr<MenuPanelBoard> board)
    : CLxBaseDialog(menuTemplate())
    , app_(app)
    , m_pBoard(std::move(board))
    , m_pExportChooser(std::make_unique<QtExportChooser>())
{
    m_nSnapMode = 3;
    // One byte over the buffer, so that a payload too long for it is told from one that fits.
    SetCopyDataBound(kCopyDataBufferBytes + 1);
    AddHandlers();
    AddModeHandlers();
    AddPageHandlers();
    AddInsertHandlers();
    AddSettingHandlers();
    AddFileHandlers();
}

// Defined here and not in the header, because the header only forward-declares classes held by
// unique_ptr, and deleting them needs their full definitions.
CMenuDialog::~CMenuDialog() = default;

// Takes ownership and destroys any peers set earlier, so a reference obtained from Peers() must
// not be kept across this call.
void CMenuDialog::SetPeers(std::unique_ptr<MenuPanelPeers> peers)
{
    m_pPeers = std::move(peers);
}

MenuPanelPeers& CMenuDialog::Peers() const
{
    // A panel nobody gave its peers must not pass for one whose peers do nothing.
    if (!m_pPeers) {
        std::fprintf(stderr, "boardapp: the menu panel was used before its peers were installed\n");
        std::abort();
    }
    return *m_pPeers;
}

// The background and the round region belong to an existing window, so they follow Create; when
// that fails, the result is false and no skin is applied.
bool CMenuDialog::CreatePanel()
{
    if (!Create())
        return false;
    SetBackgroundImage(QString::fromStdU16String(app_.InstallFolder().u16string())
        + QStringLiteral("\\ToolBarDialogImage\\MenuDialog\\Menu-Background.png"));
    SetRoundRegion();
    return true;
}

void CMenuDialog::AddHandlers()
{
    using namespace MenuId;
    const std::pair<UINT, void (CMenuDialog::*)()> buttons[]
        = {{FileButton, &CMenuDialog::OnFileMenu}, {EditButton, &CMenuDialog::OnEditMenu},
            {ViewButton, &CMenuDialog::OnViewMenu}, {InsertButton, &CMenuDialog::OnInsertMenu},
            {ToolsButton, &CMenuDialog::OnToolsMenu}, {VoteButton, &CMenuDialog::OnVoteMenu},
            {CameraButton, &CMenuDialog::OnCameraMenu}, {WindowButton, &CMenuDialog::OnWindowMenu},
            {SettingButton, &CMenuDialog::OnSettingMenu}, {HelpButton, &CMenuDialog::OnHelpMenu},
            {ZoomOutButton, &CMenuDialog::OnZoomOut}, {ZoomInButton, &CMenuDialog::OnZoomIn}};
    // The init-capture copies the member pointer into the lambda, so the stored handler doesn't
    // depend on the local table, which is gone when this method returns.
    for (const auto& [id, handler] : buttons)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
    // This overload with a notification code is the base dialog's, so the focus notice stays out
    // of the program-wide registry.
    AddCommandHandler(ZoomEdit, EN_SETFOCUS, [this] { OnZoomEditFocus(); });
    AddCommandHandler(ID_GROUP_VOTING_TICK, [this] { m_pBoard->OnGroupVotingTick(); });
}

// Handlers added here capture the panel itself, so it has to exist whenever the registry runs one
// of them.
void CMenuDialog::AddCommandHandler(UINT id, CommandHandler handler)
{
    app_.Commands().Add(id, std::move(handler));
}

void CMenuDialog::DoDataExchange()
{
    CHoverPNGButton* firstSix[] = {&m_btnFile, &m_btnEdit, &m_btnView, &m_btnInsert, &m_btnTools, &m_btnHelp};
    // Relies on six consecutive ids starting at FileButton, in the order of the array: FileButton
    // + 3 binds Insert, FileButton + 5 binds Help. Renumbering the ids or reordering the array
    // would attach members to the wrong buttons.
    for (UINT i = 0; i < 6; ++i)
        DDX_Control(MenuId::FileButton + i, *firstSix[i]);
    DDX_Control(MenuId::ZoomOutButton, m_btnZoomOut);
    DDX_Control(MenuId::ZoomInButton, m_btnZoomIn);
    DDX_Control(MenuId::NormalModeButton, m_btnNormalMode);
    DDX_Control(MenuId::MinimizeButton, m_btnMinimize);
    DDX_Control(MenuId::RestoreButton, m_btnRestore);
    DDX_Control(MenuId::CloseButton, m_btnClose);
    DDX_Control(MenuId::CameraButton, m_btnCamera);
    DDX_Control(MenuId::DesktopModeButton, m_btnDesktopMode);
    DDX_Control(MenuId::WindowButton, m_btnWindow);
    DDX_Control(MenuId::ZoomEdit, m_editZoom);
    DDX_Control(MenuId::SettingButton, m_btnSetting);
    DDX_Control(MenuId::FullScreenButton, m_btnFullScreen);
    DDX_Control(MenuId::VoteButton, m_btnVote);
    DDX_Control(MenuId::SinglePageButton, m_btnSinglePage);
    DDX_Control(MenuId::AddPageButton, m_btnAddPage);
    DDX_Control(MenuId::SplitWindowButton, m_btnSplitWindow);
    DDX_Control(MenuId::PreviousPageButton, m_btnPrevPage);
    DDX_Control(MenuId::NextPageButton, m_btnNextPage);
}

// Gives null for an id outside the table, the zoom box included. OnInitDialog and ReloadTexts
// dereference the result unchecked, so a new picture button in the layout needs an entry here as
// well.
CHoverPNGButton* CMenuDialog::ButtonOf(UINT id)
{
    using namespace MenuId;
    const std::pair<UINT, CHoverPNGButton*> buttons[] = {{FileButton, &m_btnFile}, {EditButton, &m_btnEdit},
        {ViewButton, &m_btnView}, {InsertButton, &m_btnInsert}, {ToolsButton, &m_btnTools},
        {HelpButton, &m_btnHelp}, {CameraButton, &m_btnCamera}, {WindowButton, &m_btnWindow},
        {SettingButton, &m_btnSetting}, {VoteButton, &m_btnVote}, {ZoomOutButton, &m_btnZoomOut},
        {ZoomInButton, &m_btnZoomIn}, {AddPageButton, &m_btnAddPage}, {PreviousPageButton, &m_btnPrevPage},
        {NextPageButton, &m_btnNextPage}, {SinglePageButton, &m_btnSinglePage},
        {NormalModeButton, &m_btnNormalMode}, {DesktopModeButton, &m_btnDesktopMode},
        {MinimizeButton, &m_btnMinimize}, {RestoreButton, &m_btnRestore},
        {FullScreenButton, &m_btnFullScreen}, {SplitWindowButton, &m_btnSplitWindow},
        {CloseButton, &m_btnClose}};
    for (const auto& [buttonId, button] : buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

BOOL CMenuDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    m_bTeacherPenSeen = 0;
    g_nPointerSpeedLevel = -1;
    LoadPenButtonFunctions();
    LoadMediaPlayerHotkeys();
    const QString install = QString::fromStdU16String(app_.InstallFolder().u16string());
    const QString pictures = install + QStringLiteral("\\ToolBarDialogImage\\MenuDialog\\Menu-");
    QFont captionFont(QStringLiteral("Times New Roman"));
    captionFont.setPointSizeF(10);
    for (const MenuPanelControl& control : MenuPanelLayout()) {
        if (!control.picture) {
            m_editZoom.SetWindowPos(nullptr, control.x, control.y, kZoomEditWidth, kZoomEditHeight,
                SWP_NOZORDER | SWP_FRAMECHANGED);
            m_editZoom.m_pfnOnEnter = [this] { OnZoomTyped(); };
            m_editZoom.SetWindowText(QStringLiteral("100%"));
            m_editZoom.SetTooltip(panelText(control.tooltipKey, control.tooltipDefault));
            // Only a click puts the caret in the box: a panel that comes to the front leaves
            // the keys to the board.
            if (auto* field = m_editZoom.GetWidget()->findChild<QLineEdit*>())
                field->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        CHoverPNGButton& button = *ButtonOf(control.id);
        const QString stem = pictures + QString::fromUtf16(control.picture);
        button.LoadPNG(stem + QStringLiteral("-Normal.png"), 'o');
        button.LoadPNG(stem + QStringLiteral("-Select.png"), 'q');
        button.m_nHoverStyle = 2;
        // Uses the button's own width and height in place of the template's placeholder size, so
        // it has to stay after the pictures are loaded.
        button.MoveWindow(control.x, control.y, button.m_nWidth, button.m_nHeight, true);
        // Buttons without a caption key show only their picture and explain themselves through the
        // tooltip. Each captioned button owns a separate copy of the font.
        if (control.captionKey) {
            button.SetTextColor(kCaptionGrey);
            button.SetSelectedTextColor(kCaptionWhite);
            button.m_pFont = std::make_unique<QFont>(captionFont);
            button.SetCaption(panelText(control.captionKey, control.captionDefault));
        }
        button.SetTooltip(panelText(control.tooltipKey, control.tooltipDefault));
        if (control.id == MenuId::VoteButton)
            button.ShowWindow(SW_SHOW);
    }
    for (UINT id : MenuId::UnusedButtons)
        if (CWnd* unused = GetDlgItem(id))
            unused->ShowWindow(SW_HIDE);
    m_strCheckPicture = CMyMenu::CheckPicture(install);
    // Starting state of the paired buttons: Desktop Mode and Restore are offered, their
    // counterparts hidden. OnUpdateState chooses between them later.
    m_btnNormalMode.ShowWindow(SW_HIDE);
    m_btnDesktopMode.ShowWindow(SW_SHOW);
    m_btnFullScreen.ShowWindow(SW_HIDE);
    m_btnRestore.ShowWindow(SW_SHOW);
    SetWindowText(QStringLiteral("boardapp"));
    LoadAndLocalizeMenu();
    // Needs the loaded menu tree, whose items receive the rules. A language switch reloads the
    // tree but doesn't add the rules again.
    AddMenuItemRules();
    return TRUE;
}

void CMenuDialog::LoadAndLocalizeMenu()
{
    // The pointer refers to a sub-menu inside the old tree, so it is cleared before the tree is
    // replaced.
    m_pDropDown = nullptr;
    m_pOwnerDrawMenu.reset();
    m_menuPanel = LoadPanelMenu();
    LocalizeMenu(m_menuPanel);
    // Forgets the states of the last drop-down. Until another one is recorded, OnCommand finds no
    // id here and drops nothing as grayed.
    m_mapItemEnabled.clear();
}

// Replaces captions, tooltips and the menu tree only; pictures, positions and the zoom percentage
// being shown are left alone.
void CMenuDialog::ReloadTexts()
{
    for (const MenuPanelControl& control : MenuPanelLayout()) {
        const QString tooltip = panelText(control.tooltipKey, reloadDefault(control, control.tooltipDefault));
        if (!control.picture) {
            m_editZoom.SetTooltip(tooltip);
            continue;
        }
        CHoverPNGButton& button = *ButtonOf(control.id);
        if (control.captionKey)
            button.SetCaption(panelText(control.captionKey, reloadDefault(control, control.captionDefault)));
        button.SetTooltip(tooltip);
    }
    LoadAndLocalizeMenu();
}

BOOL CMenuDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id, the high word a notification code: 0x01000064 gives id 100 with code
    // 0x0100.
    const UINT id = LOWORD(DWORD(wParam));
    // A menu command whose item was drawn grayed.
    if (lParam == 0)
        if (const auto item = m_mapItemEnabled.find(id); item != m_mapItemEnabled.end() && item->second == 0)
            return TRUE;
    // Both ends of this range and the two below belong to it. One handler serves a whole range and
    // is given the id to tell which entry was chosen.
    if (id >= MenuId::RecentFileFirst && id <= MenuId::RecentFileLast) {
        OnRecentFile(id);
        return TRUE;
    }
    if (id >= MenuId::WindowItemFirst && id <= MenuId::WindowItemLast) {
        OnWindowItem(id);
        return TRUE;
    }
    if (id >= MenuId::LanguageFirst && id <= MenuId::LanguageLast) {
        OnLanguage(id);
        return TRUE;
    }
    // The dialog's own handlers come first, among them the zoom box's focus notice, which is told
    // apart by its code; the registry is asked by id alone.
    if (CLxBaseDialog::OnCommand(wParam, lParam))
        return TRUE;
    // The panel's own rules decided: a chosen item was drawn enabled, a clicked button is enabled.
    if (app_.Commands().RunDecided(id) != CommandRegistry::Outcome::NoHandler)
        return TRUE;
    // Enter and Escape can send these without any handler being meant for them, so they are
    // reported as not handled and leave no message on stderr.
    if (id == IDOK || id == IDCANCEL)
        return FALSE;
    // Each command of the voting, library and page-browser work has its stand-in's handler.
    std::fprintf(stderr, "boardapp: command %u of the menu panel has no handler\n", id);
    return TRUE;
}

// A sighting of the teacher pen lasts only until the next tick of its timer; the pen has to report
// again to set the flag. The speed level goes back to unknown on each call, whether or not the
// flag was set.
void CMenuDialog::OnTimer(UINT_PTR id)
{
    if (id == kTeacherPenTimer && m_bTeacherPenSeen)
        m_bTeacherPenSeen = 0;
    g_nPointerSpeedLevel = -1;
}

void CMenuDialog::OnReceiverReport(const PenReport& report)
{
    m_pBoard->OnReceiverReport(report);
}

// The timer is stopped and the board told that the receiver is gone before the base class carries
// out its own part of the destruction.
void CMenuDialog::OnDestroy()
{
    KillTimer(kTeacherPenTimer);
    m_pBoard->OnReceiverLost();
    CLxBaseDialog::OnDestroy();
}
