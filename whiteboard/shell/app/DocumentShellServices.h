#pragma once
// The shell services with the whiteboard's document behind them: start-up's new document is a
// real one with its first page. The rest stays pending until its part is built.

#include "whiteboard/shell/app/PendingShellServices.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"

class DocumentShellServices : public PendingShellServices {
public:
    DocumentShellServices();

    void NewDocument() override;

    CQuorNoteDoc& Document() { return m_document; }

private:
    DocumentHost m_host;
    CQuorNoteDoc m_document;
};
