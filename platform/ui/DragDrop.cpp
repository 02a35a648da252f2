/*
 * Starts drags that carry one registered format and reads such data back at the drop. The format
 * number becomes a MIME type on both sides, so source and target match by name. Paths travel as
 * zero-terminated UTF-16, low byte first, which DragPathBytes writes and DragDataPath reads.
 */
#include "platform/ui/DragDrop.h"

#include "platform/ui/ClipboardFormats.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace {

DragLoop& testLoop()
{
    static DragLoop loop;
    return loop;
}

// Effects other than copy and move are dropped; DoDragDrop refuses a request that has neither.
Qt::DropActions ActionsOf(DWORD effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

} // namespace

std::unique_ptr<QMimeData> MakeDragData(UINT format, const QByteArray& bytes)
{
    const QString type = ClipboardFormatMimeType(format);
    if (type.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

DWORD DoDragDrop(QWidget* source, UINT format, const QByteArray& bytes, DWORD okEffects)
{
    std::unique_ptr<QMimeData> data = MakeDragData(format, bytes);
    if (!data || !source || !(okEffects & (DROPEFFECT_COPY | DROPEFFECT_MOVE)))
        return DROPEFFECT_NONE;
    // An installed loop replaces the real drag and only borrows the data, which is freed on
    // return.
    if (testLoop())
        return testLoop()(source, *data, okEffects);
    // The drag owns its data and is deleted by Qt once the drag is over.
    auto* drag = new QDrag(source);
    drag->setMimeData(data.release());
    switch (drag->exec(ActionsOf(okEffects), Qt::MoveAction)) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

void SetDragLoopForTests(DragLoop loop)
{
    testLoop() = std::move(loop);
}

bool HasDragFormat(const QMimeData& data, UINT format)
{
    const QString type = ClipboardFormatMimeType(format);
    return !type.isEmpty() && data.hasFormat(type);
}

QString DragDataPath(const QMimeData& data, UINT format)
{
    if (!HasDragFormat(data, format))
        return QString();
    const QByteArray bytes = data.data(ClipboardFormatMimeType(format));
    QString path;
    // Two bytes make one unit: 41 00 42 00 00 00 gives "AB". Without a terminator the data is read
    // to its end, and an odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        path.append(QChar(unit));
    }
    return path;
}

QByteArray DragPathBytes(const QString& path)
{
    QByteArray bytes;
    // Room for the terminator too: "AB" takes (2 + 1) * 2 = 6 bytes.
    bytes.reserve((path.size() + 1) * 2);
    for (const QChar c : path) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}
