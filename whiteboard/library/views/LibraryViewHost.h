#pragma once
// What the library item view needs of the program it lives in: the whiteboard inserts a file
// into its current page; the class manager previews it instead. Documents to open and items to
// preview go to the view's parent window as private messages (LibraryMessages.h).

#include <QString>

class LibraryViewHost {
public:
    virtual ~LibraryViewHost() = default;

    // A double-clicked item that is not a document to open.
    virtual void InsertFile(const QString& path) = 0;
    // Whether a drag of the item out of the view starts (the class manager's view has none).
    virtual bool ItemsDragOut() const = 0;
};
