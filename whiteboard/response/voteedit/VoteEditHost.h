#pragma once
// What the question editor needs of the running board: the document of the current pane's
// view and its page, its history, a new page after the current one and the view's frame.

class LxDocument;
struct UndoContext;

class VoteEditHost {
public:
    virtual ~VoteEditHost() = default;
    // The document the current pane shows, null when it shows no page.
    virtual LxDocument* Document() = 0;
    virtual int CurrentPageIndex() = 0;
    virtual UndoContext& Undo() = 0;
    // A blank page after the current one, grown to the window; the index the view shows then.
    virtual int InsertPageAfterCurrent() = 0;
    virtual void BringFrameToFront() = 0;
};
