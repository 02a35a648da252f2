#pragma once
// FLV videos and SWF movies on the whiteboard's pages: inserting one into the current page as a
// video item with its own (invisible) playback window, each as one undo step; attaching the
// playback of an existing item again; passing the view's mouse and key messages to the movie
// under the pointer; and releasing the movies of a page no view shows any more.
//
// The playback goes through the document library's flash host, which needs the outside flash
// plug-in; without it an insertion says "Can not open the file!" and inserts nothing. The
// functions reach the running program through the host installed with SetFlashMediaHost;
// without one they do nothing. UI thread only.

#include "platform/base/WinTypes.h"

#include <QString>

class Canvas;
class CQuorNoteView;
class CWnd;
class VideoGraphic;

class FlashMediaHost {
public:
    virtual ~FlashMediaHost() = default;
    virtual bool HasMainFrame() = 0;
    // The main frame's current view; null without one.
    virtual CQuorNoteView* CurrentView() = 0;
    // The folder the FLV player movie lies under ("FlvVideoPlayer\FlvPlayer.swf").
    virtual QString InstallFolder() = 0;
    // Warning 8169 before an object that stays on this computer goes on a shared page: true
    // when the user goes on.
    virtual bool AskBeforeLocalObject() = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // The main frame's last inserted media item.
    virtual void RememberLastInserted(VideoGraphic* video) = 0;
    // Whether a view of the document other than current shows the page at that index.
    virtual bool OtherViewShowsPage(CQuorNoteView* current, int pageIndex) = 0;
};

void SetFlashMediaHost(FlashMediaHost* host);

// What the forwarding remembers for the program: the last converted movie position, whether the
// pointer is over a movie, and whether a mouse message went to a movie (the view then leaves
// the cursor alone).
struct FlashForwarding {
    LPARAM lastPosition = 0;
    bool pointerOverMovie = false;
    bool messageSentToMovie = false;
};
FlashForwarding& FlashForwardingState();

// Insert into the current view's page; at is used when usePosition is set, else the page's
// insertion offset. True when the item was inserted.
bool InsertVideoFile(const QString& path, POINT at, bool usePosition);
bool InsertFlashFile(const QString& path, POINT at, bool usePosition);
// (Re)starts the playback of an existing FLV or SWF item of the page; the focus goes back to
// focusWindow afterwards.
void AttachFlashGraphic(CWnd* focusWindow, Canvas* page, VideoGraphic* video);

// The view's flash item that takes input: the one selected video item, when it is also the
// page's active video and an FLV or SWF; null otherwise.
VideoGraphic* ActiveFlashGraphic(CQuorNoteView* view);
// Passes focus, cursor and key messages, and the double clicks and middle button on the movie,
// to the active flash item; true when the message went to it.
bool OnFlashMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, CQuorNoteView* view);
// Whether the client point (x low, y high) lies on the active item's movie; stores the point
// in the movie's pixels.
bool HitTestFlashGraphic(LPARAM point, CQuorNoteView* view);
// One mouse event to the active item's movie when the point is on it; true when it went.
bool ForwardMouseToFlash(CQuorNoteView* view, UINT message, WPARAM flags, int x, int y);
// Exactly one selected item, an FLV or SWF, with the pointer last over its movie.
bool IsSingleFlashSelected();

// Releases the plug-in instances and playback windows of the page's FLV and SWF items, unless
// another view of the document shows the page.
void ReleasePageMedia(int pageIndex);
// Whether the item's playback is released (after ReleasePageMedia, before AttachFlashGraphic).
bool IsFlashReleased(const VideoGraphic& video);
