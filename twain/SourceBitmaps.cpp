/*
 * Turns a bitmap id into an opaque picture ready for a window with a cut-out shape. The id is
 * first looked up in fixed tables that give a file name in the Skin folder. The file's
 * transparency is then flattened onto the panel colour, or replaced by a key colour where little
 * of the picture shows.
 */
#include "twain/SourceBitmaps.h"

#include "twain/SourceStrings.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <array>
#include <utility>

namespace {

// Each button design's files, by the ids of its normal, hover, disabled and pressed pictures.
struct ButtonPictures {
    const char* stem;
    std::array<UINT, 4> ids;
};

// The numbers follow no common order between designs, so each row must be listed by state: 647 is
// Freeze-Normal.png and 645 is Freeze-Select.png.
constexpr ButtonPictures kButtons[] = {
    {"AutoFocus", {162, 161, 159, 160}},
    {"ZoomIn", {166, 165, 163, 164}},
    {"ZoomOut", {170, 169, 167, 168}},
    {"ZoomReset", {179, 178, 176, 177}},
    {"Freeze", {647, 648, 646, 645}},
    {"Rotate", {664, 663, 661, 662}},
    {"Mirror", {668, 667, 665, 666}},
    {"ColorMode", {174, 173, 171, 172}},
    {"AutoExposure", {655, 656, 654, 653}},
    {"AutoWhiteBalance", {651, 652, 650, 649}},
    {"Capture", {631, 632, 630, 629}},
    {"HighQuality", {675, 676, 674, 673}},
    {"Close", {635, 636, 634, 633}},
    {"About", {639, 640, 638, 637}},
    {"FullScreen", {660, 659, 657, 658}},
    {"TitleClose", {643, 644, 642, 641}},
};
// Indexed by the position of an id within its row, so the order must match that of
// ButtonPictures::ids.
constexpr const char* kStates[] = {"Normal", "Over", "Disable", "Select"};

// The face of every language: one picture serves them all.
constexpr UINT kFaces[]
    = {121, 341, 377, 395, 413, 431, 449, 467, 485, 503, 521, 539, 557, 575, 593, 611, 671, 677};

QString FileOf(UINT id)
{
    for (UINT face : kFaces)
        if (face == id)
            return QStringLiteral("Panel-Background.png");
    if (id == 175)
        return QStringLiteral("ColorModeInverted-Select.png");
    if (id == CCancelPanelPicture)
        return QStringLiteral("Restore-Normal.png");
    for (const ButtonPictures& button : kButtons)
        for (size_t state = 0; state < button.ids.size(); ++state)
            if (button.ids[state] == id)
                return QStringLiteral("%1-%2.png")
                    .arg(QLatin1String(button.stem), QLatin1String(kStates[state]));
    return {};
}

} // namespace

QImage LoadSourceBitmap(UINT id)
{
    const QString file = FileOf(id);
    if (file.isEmpty())
        return {};
    const QString path
        = QString::fromStdU16String((SourceResourceFolder() / "Skin").u16string()) + '/' + file;
    const QImage picture(path);
    if (picture.isNull())
        return {};
    // The skin's panel colour under the soft edges; what stays mostly transparent takes the key
    // colour, which the window's shape cuts out.
    QImage keyed(picture.size(), QImage::Format_RGB32);
    keyed.fill(QColor(0x2F, 0x3B, 0x4C));
    {
        QPainter painter(&keyed);
        painter.drawImage(0, 0, picture);
    }
    // Alpha is read from the loaded picture, since the flattened one has no alpha channel. A pixel
    // with alpha 127 becomes magenta, while one with 128 keeps its blend with the panel colour.
    const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if (qAlpha(alpha.pixel(x, y)) < 128)
                keyed.setPixel(x, y, qRgb(255, 0, 255));
    return keyed;
}
