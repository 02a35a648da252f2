/*
 * Lets the user choose another class database file and switches the program over to it. OnBrowse
 * only remembers a path; OnOK checks the file, records it through m_classes and then either calls
 * m_reload at once or waits for the class manager. While m_bWaiting is set, the next OnOK means
 * that the answer has come, and OnAnswerTimeout or OnCancel takes the record back. The wait, the
 * timer and the disabled buttons therefore have to start and end together.
 */
#include "whiteboard/response/votedialogs/CDataBaseDlg.h"

#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/votedialogs/DialogPlace.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The class manager gets this long to take the 777 notice itself.
constexpr DWORD kNoticeWaitMs = 10000;

DialogTemplate databaseTemplate()
{
    DialogTemplate t;
    t.title = QString::fromUtf16(CDataBaseDlg::kTitle);
    t.rect = RECT{0, 0, 600, 104};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {{CDataBaseDlg::IDC_LOOK_IN, ControlKind::Static, RECT{16, 20, 86, 40},
                      QStringLiteral("Look in:"), {}, {}},
        {CDataBaseDlg::IDC_PATH, ControlKind::Edit, RECT{90, 16, 486, 42}, {}, {}, {},
            ES_AUTOHSCROLL | ES_READONLY},
        {CDataBaseDlg::IDC_BROWSE, ControlKind::Button, RECT{496, 16, 584, 42}, QStringLiteral("Browse"), {},
            {}},
        {IDOK, ControlKind::Button, RECT{404, 62, 484, 88}, QStringLiteral("OK"), {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{496, 62, 584, 88}, QStringLiteral("Cancel"), {}, {}}};
    return t;
}

QString databaseText(const char16_t* key)
{
    return LocalText(u"CDataBaseDlg", key, key);
}

QString boxCaption()
{
    return QStringLiteral("boardapp");
}

} // namespace

CDataBaseDlg::CDataBaseDlg(CManagementDB& classes, TimerHost& timers, std::function<void()> reload)
    : CDialog(databaseTemplate())
    , m_classes(classes)
    , m_timers(timers)
    , m_reload(std::move(reload))
{
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
}

CDataBaseDlg::~CDataBaseDlg()
{
    // The timer's callback holds this dialog's address, so it must not outlive the dialog.
    m_timers.KillTimer({0, kAnswerTimer});
}

BOOL CDataBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOnScreen(*this, SIZE{Template().rect.right, Template().rect.bottom});
    GetDlgItem(IDC_LOOK_IN)->SetWindowText(databaseText(u"Look in:"));
    GetDlgItem(IDOK)->SetWindowText(databaseText(u"OK"));
    GetDlgItem(IDCANCEL)->SetWindowText(databaseText(u"Cancel"));
    GetDlgItem(IDC_BROWSE)->SetWindowText(databaseText(u"Browse"));
    GetDlgItem(IDC_PATH)->SetWindowText(m_classes.CurrentPath());
    return TRUE;
}

void CDataBaseDlg::OnBrowse()
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Open;
    request.owner = this;
    request.filters = QStringLiteral("Zel Database (*.db)|*.db||");
    request.defaultExtension = QStringLiteral("db");
    request.initialFolder = QString::fromStdU16String((m_classes.Folder() / "Management").u16string());
    request.fileMustExist = true;
    request.hideReadOnly = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(request);
    if (!chosen)
        return;
    const QFileInfo file(chosen->path);
    // The class manager and the votes write into the database: a file marked read-only, or
    // one this user may not write, is refused.
    const QByteArray name = QFile::encodeName(file.absoluteFilePath());
    struct stat status { };
    // The file is refused when no write bit is set for anyone, or when this user has no write
    // access. Mode 0444 masked with 0222 gives 0 and is refused by the first test, even for root,
    // for whom access would succeed.
    if (::stat(name.constData(), &status) == 0
        && ((status.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)) {
        MessageBox(nullptr, QStringLiteral("This File is Read Only!"), boxCaption(), MB_OK);
        return;
    }
    // Nothing is recorded yet; a Cancel after Browse leaves the current database as it was.
    m_strChosenPath = file.absoluteFilePath();
    GetDlgItem(IDC_PATH)->SetWindowText(m_strChosenPath);
}

void CDataBaseDlg::EnableButtons(bool enable)
{
    GetDlgItem(IDC_BROWSE)->EnableWindow(enable);
    GetDlgItem(IDOK)->EnableWindow(enable);
}

void CDataBaseDlg::OnOK()
{
    // The user's OK button is disabled during the wait, so an OK arriving now is the menu panel's
    // close. It must not run the steps below again, or the class manager would be asked twice.
    if (m_bWaiting) {
        // The class manager answered and the menu panel reloaded.
        m_timers.KillTimer({0, kAnswerTimer});
        m_bWaiting = false;
        EndDialog(IDOK);
        return;
    }
    EnableButtons(false);
    // No file was picked, so there is nothing to record or reload.
    if (m_strChosenPath.isEmpty()) {
        EndDialog(IDOK);
        return;
    }
    // Refused before anything is recorded: the class manager would be told of a file that
    // never opens.
    if (CManagementDB::CheckDatabaseFile(m_strChosenPath) != CManagementDB::OpenResult::Opened) {
        MessageBox(this, databaseText(u"This file is not a class database."), boxCaption(), MB_OK);
        EnableButtons(true);
        return;
    }
    // The record is written before the notice goes out, so the class manager can already find the
    // new path when it takes the message.
    m_classes.ChooseDatabase(m_strChosenPath);
    if (const auto manager = FindWindowEndpoint(std::nullopt, u"Management System")) {
        if (const auto classManagement = FindChildWindowEndpoint(*manager, u"ClassManagement")) {
            const bool save
                = MessageBox(this,
                      LocalText(u"CVotePanel", u"Do you want to save current database in Class Management?",
                          u"Do you want to save current database in Class Management?"),
                      boxCaption(), MB_OKCANCEL)
                == IDOK;
            // Sent for either answer: the flag says whether to save first, and wParam carries this
            // dialog's window handle. kNoticeWaitMs limits the sending, while kAnswerWaitMs below
            // limits the wait for the later answer.
            SendCopyDataFlag(
                *classManagement, kCopyDatabaseChosen, save, WPARAM(GetSafeHwnd()), kNoticeWaitMs);
            if (save) {
                m_bWaiting = true;
                m_timers.SetTimer({0, kAnswerTimer}, kAnswerWaitMs, [this] { OnAnswerTimeout(); });
                return;
            }
        }
    }
    // Reached when the class manager or its child window is not found, or when the user declined
    // the save; nobody will answer, so the reload happens here.
    m_reload();
    EndDialog(IDOK);
}

void CDataBaseDlg::OnAnswerTimeout()
{
    m_timers.KillTimer({0, kAnswerTimer});
    // A timeout that arrives after the wait has ended must not undo the record.
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    // Nothing was reopened: the record names the open database again.
    m_classes.ForgetChosenDatabase();
    MessageBox(this, databaseText(u"The class management program did not answer."), boxCaption(), MB_OK);
    // m_strChosenPath is kept, so pressing OK again repeats the whole attempt with the same file.
    EnableButtons(true);
}

void CDataBaseDlg::OnCancel()
{
    m_timers.KillTimer({0, kAnswerTimer});
    // Only a pending wait leaves a record that names a database not yet loaded; in other states
    // there is nothing to take back.
    if (m_bWaiting) {
        m_bWaiting = false;
        m_classes.ForgetChosenDatabase();
    }
    EndDialog(IDCANCEL);
}
