#pragma once
// What the whiteboard document reads of the running program: the values every new page is
// built with, the locks it shares with the camera and sharing code, and the current frame,
// page and tool. The program fills every operation; each call runs on the UI thread.

#include "platform/base/CriticalSection.h"

#include <vector>

class CDrawReallyVisitor;
class CTool;
class CWnd;
class Canvas;
class Subject;
namespace paint {
class Image;
}

class CQuorNoteDoc;

// What the page operations need of the view of the current pane.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual CQuorNoteDoc* ViewedDocument() const = 0;
    // -1 while the view shows no page.
    virtual int PageIndex() const = 0;
    virtual void SetPageIndex(int index) = 0;
    // Locked on its page in a split layout: the page may not go.
    virtual bool PingMode() const = 0;
    // Shows the page at index as its observer, redrawn in full.
    virtual void ShowPage(int index) = 0;
    // Off its page's observer list.
    virtual void DetachFromPage() = 0;
    virtual void RedrawAll() = 0;
};

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // A blank page is built with these three, exactly as the archive builds the pages it reads.
    virtual Subject* LiveImage() = 0;
    virtual paint::Image* LiveImagePicture() = 0;
    virtual const wchar_t* InstallFolder() = 0;
    virtual CDrawReallyVisitor* DecorationDrawer() = 0;

    // The page list against the sharing threads and saving.
    virtual CriticalSection& DocumentLock() = 0;
    // The shared current page; taken before the document lock when both are needed.
    virtual CriticalSection& CameraLock() = 0;
    // The page the recorder and the camera code follow; read and written under the camera lock.
    virtual Canvas* SharedCurrentPage() = 0;
    virtual void SetSharedCurrentPage(Canvas*) = 0;

    virtual bool HasCurrentFrame() = 0;
    virtual Canvas* GetCurrentCanvas() = 0;
    // The tool chosen on the tool bar.
    virtual int ToolId() = 0;
    // Every selected graphic announces a change, then the selection is empty.
    virtual void FlushChangedGraphics() = 0;
    // The owner of the document's message boxes; null for none.
    virtual CWnd* MainWindow() = 0;
    // The view of the current pane; null for none.
    virtual DocumentView* CurrentView() = 0;
    // The page the page browser shows as current, after which pages are inserted; -1 for none.
    virtual int PageBrowserCurrentIndex() = 0;
    virtual bool VoteRunning() = 0;
    // The tool of student pen 0..5, its pen number set; null while the program has none.
    virtual CTool* StudentPenTool(int) = 0;
    // The eraser panel's size buttons; none selected until the panel exists.
    struct EraserSizeButtons {
        bool small = false, medium = false, large = false;
    };
    virtual EraserSizeButtons EraserSizes() = 0;
    // The always-on-top panels a modal question is shown beneath otherwise.
    virtual std::vector<CWnd*> TopmostPanels() = 0;
    // Pages came or went: the page browser's thumbnails, the panes and the menu panel follow.
    virtual void PagesChanged() = 0;
    // In a split layout, before the deleted page leaves the document: the other panes leave it
    // for the replacement (null when none is left) or follow the page indices down.
    virtual void PanesLeavePage(Canvas* replacement, Canvas* deleted) = 0;
    // In a split layout, when the document got its first page again: every pane shows it.
    virtual void PanesShowFirstPage() = 0;
    // A page of the document is about to leave it (page null: every page, the model goes):
    // whatever shares it stops first, since its threads read the page.
    virtual void PageSharingEnds(CQuorNoteDoc&, Canvas* /*page*/) = 0;
};
