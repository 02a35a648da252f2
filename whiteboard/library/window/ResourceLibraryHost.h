#pragma once
// What the resource library window needs of the whiteboard: the current page takes a file,
// and the views of a library document's pages and the previews of media and pictures.

#include "whiteboard/library/views/LibraryViewHost.h"

#include <QString>
#include <vector>

class ResourceLibraryHost {
public:
    virtual ~ResourceLibraryHost() = default;

    // Into the current page; nothing when no page is shown.
    virtual void InsertFile(const QString& path) = 0;
    virtual void ShowDocumentPages(const QString& path) = 0;
    virtual void PreviewMedia(const QString& path) = 0;
    virtual void PreviewPicture(const QString& path) = 0;
    // The page's selected graphics, kept when something is dropped on the item view.
    virtual std::vector<KeptGraphic> GraphicsToKeep() = 0;
};
