#pragma once
// What the whiteboard document reads of the running program: the values every new page is
// built with, the locks it shares with the camera and sharing code, and the current frame,
// page and tool. The program fills it; each call runs on the UI thread. The defaults stand
// for a program with no frame, no camera and no panels.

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
    virtual Subject* LiveImage() { return nullptr; }
    virtual paint::Image* LiveImagePicture() { return nullptr; }
    virtual const wchar_t* InstallFolder() { return L""; }
    virtual CDrawReallyVisitor* DecorationDrawer() { return nullptr; }

    // The page list against the sharing threads and saving.
    virtual CriticalSection& DocumentLock() { return documentLock_; }
    // The shared current page; taken before the document lock when both are needed.
    virtual CriticalSection& CameraLock() { return cameraLock_; }
    // The page the recorder and the camera code follow; read and written under the camera lock.
    virtual Canvas* SharedCurrentPage() { return nullptr; }
    virtual void SetSharedCurrentPage(Canvas*) { }

    virtual bool HasCurrentFrame() { return false; }
    virtual Canvas* GetCurrentCanvas() { return nullptr; }
    // The tool chosen on the tool bar.
    virtual int ToolId() { return 0; }
    // Every selected graphic announces a change, then the selection is empty.
    virtual void FlushChangedGraphics() { }
    // The owner of the document's message boxes; null for none.
    virtual CWnd* MainWindow() { return nullptr; }
    // The view of the current pane; null for none.
    virtual DocumentView* CurrentView() { return nullptr; }
    // The page the page browser shows as current, after which pages are inserted; -1 for none.
    virtual int PageBrowserCurrentIndex() { return -1; }
    virtual bool VoteRunning() { return false; }
    // The tool of student pen 0..5, its pen number set; null while the program has none.
    virtual CTool* StudentPenTool(int) { return nullptr; }
    // The eraser panel's size buttons; none selected until the panel exists.
    struct EraserSizeButtons {
        bool small = false, medium = false, large = false;
    };
    virtual EraserSizeButtons EraserSizes() { return {}; }
    // The always-on-top panels a modal question is shown beneath otherwise.
    virtual std::vector<CWnd*> TopmostPanels() { return {}; }
    // Pages came or went: the page browser's thumbnails, the panes and the menu panel follow.
    virtual void PagesChanged() { }
    // A page of the document is about to leave it (page null: every page, the model goes):
    // whatever shares it stops first, since its threads read the page.
    virtual void PageSharingEnds(CQuorNoteDoc&, Canvas* /*page*/) { }

private:
    CriticalSection documentLock_;
    CriticalSection cameraLock_;
};
