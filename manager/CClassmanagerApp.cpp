/*
 * Starts the class manager, runs its main dialog and releases the databases afterwards. Run stores
 * the two folders, PrepareDatabase settles the database and its working copy, and OpenFactories
 * attaches two factories to each file. The dialog and its views then reach the factories, the
 * paths and the pictures through this one object, so it has to outlive them. The order is fixed:
 * the working copy needs an existing database, and the factories need both files.
 */
#include "manager/CClassmanagerApp.h"

#include "classdb/DBException.h"
#include "classdb/DbMessage.h"
#include "manager/CClassmanagerDlg.h"
#include "manager/ClassDatabaseFiles.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A template lets the class and report factories share one error path. Catching the exception here
// means that one failed Open does not keep the remaining factories from being tried.
template <typename Factory> void OpenFactory(Factory& factory, const QString& path)
{
    try {
        factory.Open(path, QString::fromUtf16(kClassConnectionName));
    } catch (const DataAccess::DBException&) {
        // The file went away since it was chosen; the factory stays closed, as for a file
        // that cannot be opened.
    }
}

// Has no owner window, because it runs before the main dialog exists.
void ShowStartError(const QString& text)
{
    MessageBox(nullptr, text, LocalText(u"Management", u"Management System", u"Management System"),
        MB_OK | MB_ICONERROR);
}

} // namespace

// The factories are created here but opened only in OpenFactories, so the open and close code can
// use the pointers without null tests.
CClassmanagerApp::CClassmanagerApp()
    : m_pClassFactoryWork(DataAccess::NewFactoryDLLClassSQLite())
    , m_pClassFactoryFile(DataAccess::NewFactoryDLLClassSQLite())
    , m_pReportFactoryWork(DataAccess::NewFactoryDLLLearnReportSQLite())
    , m_pReportFactoryFile(DataAccess::NewFactoryDLLLearnReportSQLite())
{
}

CClassmanagerApp::~CClassmanagerApp() = default;

QString CClassmanagerApp::InstallPath(const QString& relative) const
{
    // The folder and the name are simply joined, then every backslash is turned: "C:/Board/" with
    // "Main\a.png" gives "C:/Board/Main/a.png".
    QString path = m_szInstallFolder + relative;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool CClassmanagerApp::PrepareDatabase()
{
    const ClassDatabaseChoice choice = ChooseClassDatabase(m_szDocumentsFolder);
    m_strClassDBPath = choice.databasePath;
    m_strWorkDBPath = choice.workingCopyPath;
    // Creation is tried only when the file is missing, so an existing database is left as it is.
    if (!QFileInfo::exists(m_strClassDBPath) && !CreateClassDatabase(m_strClassDBPath)) {
        ShowStartError(LocalText(u"Management", u"CreateDBError", u"The class database could not be created:")
            + QLatin1Char('\n') + m_strClassDBPath);
        return false;
    }
    if (!MakeWorkingCopy(m_strClassDBPath, m_strWorkDBPath)) {
        ShowStartError(LocalText(u"Management", u"WorkCopyError",
                           u"The working copy of the class database could not be made:")
            + QLatin1Char('\n') + m_strWorkDBPath);
        return false;
    }
    OpenFactories();
    return true;
}

void CClassmanagerApp::OpenFactories()
{
    OpenFactory(*m_pClassFactoryWork, m_strWorkDBPath);
    OpenFactory(*m_pClassFactoryFile, m_strClassDBPath);
    OpenFactory(*m_pReportFactoryWork, m_strWorkDBPath);
    OpenFactory(*m_pReportFactoryFile, m_strClassDBPath);
}

void CClassmanagerApp::CloseFactories()
{
    m_pClassFactoryWork->Close();
    m_pClassFactoryFile->Close();
    m_pReportFactoryWork->Close();
    m_pReportFactoryFile->Close();
}

// Returns 0 after a normal run and also for a second copy, and 1 when PrepareDatabase fails.
int CClassmanagerApp::Run(const QString& installFolder, const QString& documentsFolder)
{
    // A second start ends silently, leaving the first undisturbed.
    NamedMutex mutex(u"Quor+ Class Management System");
    // If the mutex could not be made, the test is skipped and the program starts anyway.
    if (mutex.IsValid() && mutex.AlreadyExists())
        return 0;
    m_szInstallFolder = installFolder;
    // InstallPath adds no separator of its own, so the folder must end with one.
    if (!m_szInstallFolder.endsWith(QLatin1Char('/')))
        m_szInstallFolder += QLatin1Char('/');
    m_szDocumentsFolder = documentsFolder;
    QDir().mkpath(m_szDocumentsFolder);
    // Set before PrepareDatabase, so that database messages raised while the files are opened
    // already reach the user.
    DataAccess::SetMessageHandler([](const QString& text, const QString&) { AfxMessageBox(text); });
    if (!PrepareDatabase())
        return 1;
    // Written only once the database is ready; the dialog's close button removes the entry again.
    WriteManagementDatabasePath(m_szDocumentsFolder, m_strClassDBPath);
    {
        // The inner block destroys the dialog and its views before the factories they use are
        // closed.
        CClassmanagerDlg dialog(*this);
        dialog.DoModal();
        dialog.DestroyWindow();
    }
    // After the close button this is the second Close on each factory; after a close asked for by
    // the whiteboard it is the first.
    CloseFactories();
    return 0;
}
