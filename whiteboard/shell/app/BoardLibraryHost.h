#pragma once
// The whiteboard as the resource library window's host: the chosen item goes on the current
// page, a library document's page after it.

#include "whiteboard/library/window/ResourceLibraryHost.h"

class CQuorNoteApp;

class BoardLibraryHost : public ResourceLibraryHost {
public:
    explicit BoardLibraryHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    void InsertFile(const QString& path) override;
    void InsertDocumentPage(const QString& document, int page) override;
    std::vector<KeptGraphic> GraphicsToKeep() override;

private:
    CQuorNoteApp& app_;
};
