/*
 * Runs the launcher strip and the four views beneath it. One button table feeds the dialog
 * template, the command handlers, the pictures and the checked state, and ShowView makes one view
 * visible at a time. OnInitDialog creates the views up front, hidden and at the same place, so
 * switching only shows and hides windows. There are two ways out, the close button and the
 * whiteboard's release message; both end in EndProgram, which sets m_bEnded so that a later
 * request does nothing.
 */
#include "manager/CClassmanagerDlg.h"

#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"
#include "manager/CClassManagement2.h"
#include "manager/CClassReport.h"
#include "manager/CClassmanagerApp.h"
#include "manager/CResourceManagementDlg.h"
#include "manager/CStudentReport.h"
#include "manager/ClassDatabaseFiles.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WindowRegion.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <QRegion>

namespace {

const QString kMainFolder = QStringLiteral("ToolBarDialogImage\\ManagementImage\\Main\\");
const QString kTitle = QStringLiteral("Management System");
// How long the vote panel may take to take the answer; it waits for our reply meanwhile.
constexpr DWORD kAnswerTimeoutMs = 10000;

// A view of 1 to 4 is the number ShowView takes; 0 marks a button that opens no view and gets its
// own handler.
struct StripButton {
    UINT id;
    const char* picture;
    POINT place;
    const char16_t* tooltipKey;
    const char16_t* tooltip;
    int view;
};
// The row order is also the index order in m_buttons: rows 0 to 5 fill the first six elements, and
// the seventh is the hidden button.
constexpr StripButton kStripButtons[] = {
    {CClassmanagerDlg::IDC_CLASS_MANAGEMENT, "ClassManagement", {10, 20}, u"ClassManagement",
        u"Class Management", 1},
    {CClassmanagerDlg::IDC_CLASS_REPORT, "ClassLearn", {69, 20}, u"ClassLearingReport",
        u"Class Learning Report", 2},
    {CClassmanagerDlg::IDC_STUDENT_REPORT, "StudentLearn", {128, 20}, u"StudentLearingReport",
        u"Student Learning Report", 3},
    {CClassmanagerDlg::IDC_MY_LIBRARY, "MyLibrary", {187, 20}, u"MyLibrary", u"MyLibrary", 4},
    {CClassmanagerDlg::IDC_MINIMIZE, "Minimize", {735, 0}, u"Minimize", u"Minimize", 0},
    {CClassmanagerDlg::IDC_CLOSE, "classmanager-Close", {765, 0}, u"Close", u"Close", 0},
};

// The 795 by 630 size holds until OnPaint fits the window to the background picture. The buttons
// start as 1 by 1 rectangles, and OnInitDialog moves them to their places from the table.
DialogTemplate mainTemplate()
{
    DialogTemplate t;
    t.title = kTitle;
    t.rect = RECT{0, 0, 795, 630};
    t.style = WS_POPUP;
    for (const StripButton& button : kStripButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back(
        {CClassmanagerDlg::IDC_HIDDEN, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

// Joins the bytes in pairs, low byte first, so the payload needs no particular alignment: 41 00 42
// 00 00 00 gives "AB".
QString CopyDataFolderPath(std::span<const BYTE> payload)
{
    QString path;
    // Testing at + 1 against the size, rather than at against size() - 1, keeps an empty payload
    // from wrapping the unsigned value round.
    for (size_t at = 0; at + 1 < payload.size(); at += 2) {
        const char16_t unit = char16_t(payload[at] | (payload[at + 1] << 8));
        if (unit == 0)
            break;
        path.append(QChar(unit));
    }
    return path;
}

CClassmanagerDlg::CClassmanagerDlg(CClassmanagerApp& app)
    : CDialog(mainTemplate())
    , m_app(app)
{
    // The bound is 522 bytes, which is 261 UTF-16 units.
    SetCopyDataBound(kCopyDataBytes);
    for (const StripButton& button : kStripButtons) {
        // The view number is captured by value, so each handler keeps the number of its own row.
        if (button.view > 0)
            AddCommandHandler(button.id, [this, view = button.view] { ShowView(view); });
    }
    AddCommandHandler(IDC_MINIMIZE, [this] { ShowWindow(SW_MINIMIZE); });
    AddCommandHandler(IDC_CLOSE, [this] { OnCloseButton(); });
    AddCommandHandler(IDC_HIDDEN, [] {});
}

CClassmanagerDlg::~CClassmanagerDlg()
{
    // The application holds a plain pointer to the editor. It is cleared here because the editor
    // itself is destroyed just after this body, with the other members.
    m_app.m_pClassEditor = nullptr;
}

void CClassmanagerDlg::DoDataExchange()
{
    // Ties each control to the element with its row's index. The background is loaded here too,
    // since OnInitDialog needs its size for centring.
    for (size_t i = 0; i < std::size(kStripButtons); ++i)
        DDX_Control(kStripButtons[i].id, m_buttons[i]);
    DDX_Control(IDC_HIDDEN, m_buttons.back());
    m_background = QImage(m_app.InstallPath(kMainFolder + QStringLiteral("Management-Background.png")));
}

// Finds a button by its view number. A number that is not in the table yields the hidden button,
// so callers always get a valid reference.
CHoverPNGButton& CClassmanagerDlg::ViewButton(int view)
{
    for (size_t i = 0; i < std::size(kStripButtons); ++i)
        if (kStripButtons[i].view == view)
            return m_buttons[i];
    return m_buttons.back();
}

BOOL CClassmanagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Once, before any library preview decodes a document.
    CodingObject::RegisterRunTimeClasses();
    Graphic::GraphicInit();
    SetWindowText(kTitle);
    const SIZE screen = GetScreenSize();
    const RECT placed = GetWindowRect();
    // Centres by the picture's size, not the window's, because the window takes that size only at
    // the first paint. A 795 by 630 picture on a 1920 by 1080 screen goes to 562, 225. Without a
    // picture the window's own size is used.
    const int width = m_background.isNull() ? placed.right - placed.left : m_background.width();
    const int height = m_background.isNull() ? placed.bottom - placed.top : m_background.height();
    SetWindowPos(nullptr, (screen.cx - width) / 2, (screen.cy - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    m_buttons.back().ShowWindow(SW_HIDE);
    // Hidden and disabled, so this button cannot be clicked; its command handler is empty as well.
    m_buttons.back().EnableWindow(false);
    for (size_t i = 0; i < std::size(kStripButtons); ++i) {
        const StripButton& button = kStripButtons[i];
        const QString stem = kMainFolder + QLatin1String(button.picture);
        m_buttons[i].LoadPNG(m_app.InstallPath(stem + QStringLiteral("-Normal.png")), 'o');
        m_buttons[i].LoadPNG(m_app.InstallPath(stem + QStringLiteral("-Select.png")), 'q');
        m_buttons[i].MoveTo(button.place.x, button.place.y);
        m_buttons[i].SetTooltip(LocalText(u"Management", button.tooltipKey, button.tooltip));
        // Only the view buttons can stay checked; minimize and close act once.
        m_buttons[i].m_bCheckMode = button.view > 0;
    }

    m_pClassEditor = std::make_unique<CClassManagement2>(m_app);
    // Published before Create, so the editor can already be reached through the application object
    // while it is being built.
    m_app.m_pClassEditor = m_pClassEditor.get();
    m_pClassEditor->Create(this);
    m_pClassEditor->SetWindowPos(nullptr, 10, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pClassEditor->ShowWindow(SW_HIDE);
    m_pClassReport = std::make_unique<CClassReport>(m_app);
    m_pClassReport->Create(this);
    m_pClassReport->SetWindowPos(nullptr, 10, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pClassReport->ShowWindow(SW_HIDE);
    m_pStudentReport = std::make_unique<CStudentReport>(m_app);
    m_pStudentReport->Create(this);
    m_pStudentReport->SetWindowPos(nullptr, 10, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pStudentReport->ShowWindow(SW_HIDE);
    m_pLibraryManager = std::make_unique<CResourceManagementDlg>(m_app);
    m_pLibraryManager->Create(this);
    m_pLibraryManager->SetWindowPos(nullptr, 10, 55, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pLibraryManager->ShowWindow(SW_HIDE);

    SetWindowText(kTitle);
    // Comes last because ShowView reads all four view pointers and sets the checked buttons.
    ShowView(1);
    return TRUE;
}

// Hides the other views before showing the chosen one, as all four occupy the same place. A number
// outside 1 to 4 changes nothing.
void CClassmanagerDlg::ShowView(int view)
{
    // Slot 0 is empty so that view numbers index the array directly.
    CWnd* const views[] = {
        nullptr, m_pClassEditor.get(), m_pClassReport.get(), m_pStudentReport.get(), m_pLibraryManager.get()};
    CWnd* shown = view >= 1 && view <= 4 ? views[view] : nullptr;
    if (!shown)
        return;
    for (CWnd* other : views)
        if (other && other != shown)
            other->ShowWindow(SW_HIDE);
    // The editor may have changed the classes since the report was last shown.
    if (view == 2 && m_nView != 2)
        m_pClassReport->LoadClassList();
    // Like the class list, the students are reloaded only on arrival from another view; pressing
    // the button of the view already shown keeps what it displays. m_nView must therefore still
    // hold the old number here.
    if (view == 3 && m_nView != 3)
        m_pStudentReport->ReloadStudents();
    shown->ShowWindow(SW_SHOW);
    // The focus is set after the view has been shown, since a hidden window cannot usefully take
    // it.
    if (view == 4)
        m_pLibraryManager->CollectionControl().Tree().SetFocus();
    m_nView = view;
    for (int other = 1; other <= 4; ++other) {
        ViewButton(other).m_bChecked = other == view;
        ViewButton(other).Invalidate();
    }
    Invalidate();
}

BOOL CClassmanagerDlg::OnEraseBkgnd(QPainter&)
{
    // Reports the background as erased, because OnPaint draws the picture over the whole window
    // and a separate erase would only flicker.
    return TRUE;
}

void CClassmanagerDlg::OnPaint(QPainter& dc)
{
    if (m_background.isNull())
        return;
    dc.drawImage(0, 0, m_background);
    const RECT placed = GetWindowRect();
    // Fits the window to the picture and rounds its corners with the first paint. Both calls can
    // cause another paint; the size and region tests then fail, which ends the cycle.
    if (placed.right - placed.left != m_background.width()
        || placed.bottom - placed.top != m_background.height() || !HasWindowRgn()) {
        SetWindowPos(nullptr, 0, 0, m_background.width(), m_background.height(),
            SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        SetWindowRgn(RoundRectRegion(0, 0, m_background.width(), m_background.height(), 15, 15), true);
    }
}

LRESULT CClassmanagerDlg::OnNcHitTest(POINT)
{
    // The borderless strip is dragged by its body.
    return HTCAPTION;
}

void CClassmanagerDlg::OnClose()
{
    OnCloseButton();
}

// Code 444 asks for the database and ends the program; any other code is read as a library folder
// message.
BOOL CClassmanagerDlg::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (data->dwData == kSaveAndRelease) {
        // Once the program is ending, a repeated request is acknowledged without saving or closing
        // a second time.
        if (m_bEnded)
            return TRUE;
        // A payload of any length asks for a save and an answer. The answer goes out only after
        // CloseDatabase, so the receiver does not hear of the release while the editor is still
        // using the database. With no payload the editor just closes its database, and nothing is
        // sent.
        if (data->cbData != 0) {
            m_pClassEditor->Model().m_bSaved = true;
            m_pClassEditor->SaveToDatabase();
            m_pClassEditor->CloseDatabase();
            SendReleasedToVotePanel();
        } else {
            m_pClassEditor->CloseDatabase();
        }
        // The application's factories are still open at this point; Run closes them when DoModal
        // has returned.
        CloseChildWindows();
        return TRUE;
    }
    const auto* bytes = static_cast<const BYTE*>(data->lpData);
    // A null data pointer is read as zero bytes and so gives an empty path.
    m_strLibraryFolder = CopyDataFolderPath(std::span<const BYTE>(bytes, bytes ? data->cbData : 0));
    if (m_pLibraryManager)
        m_pLibraryManager->OnLibraryFolderChanged(m_strLibraryFolder);
    return TRUE;
}

void CClassmanagerDlg::SendReleasedToVotePanel()
{
    // The panel is looked up by its window title; if none is found, no answer is sent.
    if (const auto panel = FindWindowEndpoint(std::nullopt, u"VotePanelDlg"))
        SendCopyDataFlag(*panel, kReleased, false, GetSafeHwnd(), kAnswerTimeoutMs);
}

void CClassmanagerDlg::OnCloseButton()
{
    if (m_bEnded)
        return;
    // The editor goes first, while the factories are still open, because closing its file may
    // involve a save. If it refuses, nothing has been closed yet and the program carries on.
    m_pClassEditor->OnFileClose();
    if (!m_pClassEditor->m_bMayClose)
        return;
    m_app.CloseFactories();
    RemoveManagementDatabasePath(m_app.m_szDocumentsFolder);
    EndProgram();
}

void CClassmanagerDlg::CloseChildWindows()
{
    EndProgram();
}

void CClassmanagerDlg::EndProgram()
{
    // Set before anything is hidden, so that a close request arriving from here on returns at
    // once.
    m_bEnded = true;
    if (m_pClassEditor)
        m_pClassEditor->ShowWindow(SW_HIDE);
    if (m_pClassReport)
        m_pClassReport->ShowWindow(SW_HIDE);
    if (m_pStudentReport)
        m_pStudentReport->ShowWindow(SW_HIDE);
    if (m_pLibraryManager)
        m_pLibraryManager->ShowWindow(SW_HIDE);
    // The views are destroyed with the dialog once the modal run has returned.
    EndDialog(IDOK);
}
