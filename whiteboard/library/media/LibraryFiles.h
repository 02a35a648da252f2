#pragma once
// The whiteboard's own files inserted from the resource library or dropped on a view: a single
// graphic (.kbg) onto the view's page, and every page of a document (.kbx) after the view's
// page. UI thread only.

#include "platform/base/WinTypes.h"

#include <QString>
#include <functional>

class Canvas;
class CQuorNoteView;

// The graphic of the file at the point, as one undo step "Insert Graphic"; a question or choice
// only where the page takes it. False when the file does not load, holds no graphic, or the page
// mirrors another computer's; nothing is said then.
bool InsertGraphicFile(CQuorNoteView& view, const QString& path, POINT at);

// The file's pages in their order after the view's page, each put in by insertAfterCurrent
// (which shows the page it inserted); then the first of them is shown. False when the file
// gives no page.
bool InsertDocumentPages(
    CQuorNoteView& view, const QString& path, const std::function<bool(Canvas*)>& insertAfterCurrent);
