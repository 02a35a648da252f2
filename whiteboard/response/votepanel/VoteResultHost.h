#pragma once
// What the vote result panel asks of the program: the page of the current pane and the class
// database its answers go into. UI thread.

class Canvas;
class CManagementDB;

class VoteResultHost {
public:
    virtual ~VoteResultHost() = default;

    // The page shown in the current pane; null when none is.
    virtual Canvas* CurrentPage() = 0;
    // Whether the page is still one of an open document's (a page shown before may be gone).
    virtual bool IsOpenPage(const Canvas* page) = 0;
    // Null while no class database is open.
    virtual CManagementDB* Classes() = 0;
};
