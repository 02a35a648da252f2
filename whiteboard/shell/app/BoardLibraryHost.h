#pragma once
// The whiteboard as the resource library window's host: the chosen item goes on the current
// page, a library document's page after it; and as the host of the pages' FLV and SWF items,
// which it installs for its life.

#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/library/window/ResourceLibraryHost.h"

class CQuorNoteApp;

class BoardLibraryHost : public ResourceLibraryHost, public FlashMediaHost {
public:
    explicit BoardLibraryHost(CQuorNoteApp& app);
    ~BoardLibraryHost() override;
    void InsertFile(const QString& path) override;
    void InsertDocumentPage(const QString& document, int page) override;
    std::vector<KeptGraphic> GraphicsToKeep() override;

    bool HasMainFrame() override;
    CQuorNoteView* CurrentView() override;
    QString InstallFolder() override;
    bool AskBeforeLocalObject() override;
    void ShowMessage(const QString& text) override;
    void RememberLastInserted(VideoGraphic* video) override;
    bool OtherViewShowsPage(CQuorNoteView* current, int pageIndex) override;

private:
    CQuorNoteApp& app_;
};
