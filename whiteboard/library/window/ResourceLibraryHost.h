#pragma once
// What the resource library window needs of the whiteboard: the current page takes a file or
// a library document's page.

#include "whiteboard/library/views/LibraryViewHost.h"

#include <QString>
#include <vector>

class ResourceLibraryHost {
public:
    virtual ~ResourceLibraryHost() = default;

    // Into the current page; nothing when no page is shown.
    virtual void InsertFile(const QString& path) = 0;
    // Page (from 0) of the library document after the current page, which it then shows.
    virtual void InsertDocumentPage(const QString& document, int page) = 0;
    // The page's selected graphics, kept when something is dropped on the item view.
    virtual std::vector<KeptGraphic> GraphicsToKeep() = 0;
};
