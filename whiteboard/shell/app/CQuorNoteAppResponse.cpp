// Classroom response in the running whiteboard: the class database holder opened at start.
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"

void CQuorNoteApp::OpenClassDatabase()
{
    m_pManagementDB = std::make_unique<CManagementDB>(m_strDocumentsFolder);
    m_pManagementDB->OpenCurrent();
}
