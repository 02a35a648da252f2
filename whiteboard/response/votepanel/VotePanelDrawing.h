#pragma once
// What the vote panels draw alike: Times New Roman texts, pictures of the install folder, the
// pen cells of their grids and the grid's scroll bar.

#include "platform/base/WinTypes.h"

#include <QFont>
#include <QString>
#include <filesystem>

class CHoverPNGButton;
class CScrollBar;
class QImage;
class QPainter;
struct PenRecord;

QFont TimesFont(int points);
// relative: a picture path with backslashes ("\\ToolBarDialogImage\\...") under the install folder.
QString InstallPicturePath(const std::filesystem::path& installFolder, const QString& relative);
// A skinned button's pictures: stem + "-Normal.png" (normal) and stem + "-Select.png" (selected),
// stem relative to the install folder as above.
void LoadButtonPictures(
    CHoverPNGButton& button, const std::filesystem::path& installFolder, const QString& stem);
// A pen's cell at origin: its face (heard from or silent), translucent blue once it answered
// when answers show, and its number on a black disc.
void DrawPenCell(QPainter& dc, POINT origin, const PenRecord& pen, const QImage& heard, const QImage& silent,
    bool showAnswer);
// The grid's scroll bar for pens: shown with its rows' range beyond thirty pens, else hidden;
// scroll is kept inside the range. True when it shows.
bool ShowPenScrollBar(CScrollBar& bar, int pens, int& scroll);
