#pragma once
// What the library item view needs of the program it lives in: the whiteboard inserts a file
// into its current page; the class manager previews it instead. Documents to open and items to
// preview go to the view's parent window as private messages (LibraryMessages.h).

#include <QImage>
#include <QString>
#include <string>
#include <vector>

// A graphic of the program's page kept as a library item: its single-graphic document, moved
// to 0,0, and its 64 by 64 thumbnail (null when none could be drawn).
struct KeptGraphic {
    std::string document;
    QImage thumbnail;
};

class LibraryViewHost {
public:
    virtual ~LibraryViewHost() = default;

    // The graphics of the page's selection, in order, that a drop on the view keeps; the class
    // manager has no page and keeps none.
    virtual std::vector<KeptGraphic> GraphicsToKeep() = 0;

    // A double-clicked item that is not a document to open.
    virtual void InsertFile(const QString& path) = 0;
    // Page (from 0) of a library document after the program's current page.
    virtual void InsertDocumentPage(const QString& document, int page) = 0;
    // Whether a drag of an item or a document's page out of the views starts (the class
    // manager's views have none).
    virtual bool ItemsDragOut() const = 0;
};
