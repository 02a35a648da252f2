#pragma once
// The class manager's application object: one copy runs, it works on a copy of the class
// database that the whiteboard names (or its own default), tells the whiteboard which database
// it has, and runs the main dialog "Management System" until that closes.

#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"

#include <QString>
#include <memory>

class CClassManagement2;

class CClassmanagerApp {
public:
    CClassmanagerApp();
    ~CClassmanagerApp();

    // The install folder, ending with a separator: the prefix of every skin picture path.
    QString m_szInstallFolder;
    // <Documents>/boardapp, without a final separator.
    QString m_szDocumentsFolder;
    QString m_strClassDBPath;
    QString m_strWorkDBPath;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_pClassFactoryWork;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_pClassFactoryFile;
    std::unique_ptr<DataAccess::CFactoryLearnReportResource> m_pReportFactoryWork;
    std::unique_ptr<DataAccess::CFactoryLearnReportResource> m_pReportFactoryFile;
    // The class editor, owned by the main dialog while it runs.
    CClassManagement2* m_pClassEditor = nullptr;

    // The path of a picture under the install folder, given as the skin names it
    // ("ToolBarDialogImage\ManagementImage\...").
    QString InstallPath(const QString& relative) const;

    // Chooses the database, makes its working copy and opens the four factories; false, after
    // telling the user, when there is no database or no working copy to work on.
    bool PrepareDatabase();
    // Opens the four factories on the database file and its working copy, which must exist.
    void OpenFactories();
    void CloseFactories();

    // The whole start-up after the shared program start: false when the program must end at
    // once (a second copy, or no database to work on). Runs the main dialog when it may start.
    int Run(const QString& installFolder, const QString& documentsFolder);
};
