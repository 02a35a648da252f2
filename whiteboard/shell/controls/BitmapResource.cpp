/*
 * Maps bitmap ids to file paths for the whole process and reads the picture from its file on each
 * load, optionally recoloured to the system colours. Ids have to be registered before they are
 * loaded.
 */
#include "whiteboard/shell/controls/BitmapResource.h"

#include "platform/ui/SystemColors.h"

#include <map>

namespace {

std::map<UINT, QString>& resources()
{
    // Built on first use, so registering works even from another file's static initialiser.
    static std::map<UINT, QString> map;
    return map;
}

// COLORREF keeps red in the low byte, QRgb in the third: 0x000000FF becomes 0xFFFF0000.
QRgb rgbOf(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

void RegisterBitmapResource(UINT id, const QString& path)
{
    // Registering an id again replaces its path.
    resources()[id] = path;
}

QImage LoadBitmapResource(UINT id)
{
    const auto found = resources().find(id);
    return found == resources().end() ? QImage() : QImage(found->second);
}

QImage CreateMappedBitmap(UINT id)
{
    QImage bitmap = LoadBitmapResource(id);
    if (bitmap.isNull())
        return bitmap;
    const std::pair<QRgb, QRgb> mapping[] = {{qRgb(0, 0, 0), rgbOf(GetSysColor(COLOR_BTNTEXT))},
        {qRgb(128, 128, 128), rgbOf(GetSysColor(COLOR_BTNSHADOW))},
        {qRgb(192, 192, 192), rgbOf(GetSysColor(COLOR_BTNFACE))},
        {qRgb(255, 255, 255), rgbOf(GetSysColor(COLOR_BTNHIGHLIGHT))}};
    const auto mapped = [&](QRgb colour) {
        for (const auto& [from, to] : mapping) {
            // Alpha is left out of the comparison, and the first match returns, so a mapped colour
            // is not mapped again.
            if ((colour & 0xFFFFFF) == (from & 0xFFFFFF))
                return to;
        }
        return colour;
    };
    // A palette picture keeps its depth: only its colour table changes.
    if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Mono
        || bitmap.format() == QImage::Format_MonoLSB) {
        QList<QRgb> table = bitmap.colorTable();
        for (QRgb& colour : table)
            colour = mapped(colour);
        bitmap.setColorTable(table);
        return bitmap;
    }
    const QImage::Format format = bitmap.format();
    // Four bytes a pixel let a scan line be read as QRgb.
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x)
            row[x] = mapped(row[x]);
    }
    // A 24-bit picture, for example, goes back to its format; a 32-bit one stays RGB32.
    return bitmap.depth() == QImage(1, 1, format).depth() ? bitmap : bitmap.convertToFormat(format);
}
