#pragma once
// The page browser as the drop target of graphics dragged out of the board: over the thumbnail
// of another page that is not being shared, a drop moves the selected graphics there in one
// undo step "Paste". The live camera picture moves itself when the target page has none;
// voting questions and choices stay where they are. The graphics travel inside this process
// only: the system clipboard is left as the user had it.

#include "platform/base/WinTypes.h"

#include <functional>

class Canvas;
class CQuorNoteView;
class QMimeData;

class CPagebrowserDropTarget {
public:
    // The page of the slot under a screen point (-1 for none), and whether that page is shared
    // with other computers now.
    using PageAt = std::function<int(POINT screen)>;
    using SharingActive = std::function<bool(int pageIndex)>;
    using CurrentView = std::function<CQuorNoteView*()>;
    CPagebrowserDropTarget(CurrentView view, PageAt pageAt, SharingActive sharing);

    DWORD OnDragEnter(const QMimeData& data, POINT screen);
    DWORD OnDragOver(const QMimeData& data, POINT screen);
    void OnDragLeave();
    // TRUE when the drop was taken (also when it changed nothing).
    BOOL OnDrop(const QMimeData& data, POINT screen);

    int DropPageIndex() const { return m_nDropPage; }
    bool Accepting() const { return m_bAccepting; }

    // The view's selection moved to the page at targetIndex of its document: copies placed from
    // (100, 100) past the target page's scroll position, the originals taken off their page,
    // all in one undo step. False when nothing could move.
    static bool MoveSelectionTo(CQuorNoteView& view, int targetIndex);

private:
    // The effect over a point: a move over a usable slot, none elsewhere.
    DWORD EffectAt(POINT screen);

    CurrentView m_view;
    PageAt m_pageAt;
    SharingActive m_sharing;
    int m_nDropPage = -1;
    bool m_bAccepting = false;
};
