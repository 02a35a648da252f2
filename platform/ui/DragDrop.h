#pragma once
// Drag and drop out of a window: one registered format's bytes, offered under the format's
// MIME type (ClipboardFormats.h) so that the suite's drop targets in this or another process
// know it. DoDragDrop runs the drag to its end, as the system's drag loop does.
// The drop side: a window that called CWnd::RegisterDropTarget gets the drag's data in its
// OnDragEnter to OnDrop handlers and reads the formats with the calls at the end.

#include "platform/base/WinTypes.h"

#include <QByteArray>
#include <functional>
#include <memory>

class QMimeData;
class QWidget;

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;

// The data of a drag: bytes under the format's MIME type; null for a format never registered.
std::unique_ptr<QMimeData> MakeDragData(UINT format, const QByteArray& bytes);

// Drags the bytes from source; answers the effect the drop target chose, DROPEFFECT_NONE when
// the drag was cancelled or could not start.
DWORD DoDragDrop(QWidget* source, UINT format, const QByteArray& bytes, DWORD okEffects);

// Tests put their own drag loop here (it gets the data and the allowed effects), so that no
// drag waits for a pointer; null restores Qt's.
using DragLoop = std::function<DWORD(QWidget* source, const QMimeData& data, DWORD okEffects)>;
void SetDragLoopForTests(DragLoop loop);

// Whether the drag offers the registered format.
bool HasDragFormat(const QMimeData& data, UINT format);
// The file path a drag carries under the format: UTF-16 text up to its first NUL (a trailing
// odd byte is dropped); empty when the drag lacks the format. The drag comes from any program
// of the user's: the path names nothing checked yet.
QString DragDataPath(const QMimeData& data, UINT format);
// A path as such a drag carries it, NUL-terminated.
QByteArray DragPathBytes(const QString& path);
