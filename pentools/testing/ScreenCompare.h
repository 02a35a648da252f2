#pragma once
// A real program's window on a test's X screen against the same panel drawn offscreen in the
// test: the share of pixels inside the window (its rounded edges left out) whose colour differs
// clearly, so that a test tells which of two renderings a screenshot shows.

#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>

// Xvfb, xdotool and ImageMagick's import are there.
inline bool CanGrabScreens()
{
    return std::system("command -v xdotool >/dev/null") == 0
        && std::system("command -v import >/dev/null") == 0 && VirtualScreen::Available();
}

// A panel of the test's own as it draws once its events ran.
inline QImage DrawnPicture(QWidget& panel)
{
    suitetest::PumpUntil([] { return false; }, 200);
    return panel.grab().toImage();
}

// The visible window of program's class (WM_CLASS), as `import -window` takes it.
inline QImage GrabProgramWindow(const std::string& program, const std::string& file)
{
    std::string id = xdotool("search --onlyvisible --class '^" + program + "$'");
    id = id.substr(0, id.find('\n'));
    if (id.empty() || std::system(("import -window " + id + " png:'" + file + "' 2>/dev/null").c_str()) != 0)
        return {};
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

// 0 (alike) to 1 (every pixel clearly different); 1 when the sizes differ.
inline double DifferingShare(const QImage& a, const QImage& b, int inset = 12)
{
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    int counted = 0;
    for (int row = inset; row < x.height() - inset; ++row)
        for (int column = inset; column < x.width() - inset; ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
            differing += delta > 48;
            ++counted;
        }
    return counted ? double(differing) / counted : 1.0;
}
