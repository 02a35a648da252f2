/*
 * Turns a view's percentage into the neighbouring zoom step, typed text into a percentage, and a
 * new factor into the page's zoom and scroll positions. ApplyZoom is the one function here that
 * changes anything, and it works through the ZoomView it is given; the others are plain
 * arithmetic.
 */
#include "whiteboard/shell/menu/ZoomControl.h"

#include "whiteboard/shell/menu/ZoomView.h"

#include <algorithm>

namespace ZoomControl {

namespace {

// The percentage as the buttons compare it: through a 32-bit factor and back.
float comparablePercent(int percent)
{
    return float(float(percent / 100.0) * 100);
}

int firstStepAtLeast(float z)
{
    // Callers have already turned away values above 400, so some step matches and the index stays
    // inside the table.
    const auto at
        = std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [z](int step) { return float(step) >= z; });
    return int(at - kZoomSteps.begin());
}

} // namespace

int StepDownIndex(int percent)
{
    const float z = comparablePercent(percent);
    if (z < kMinPercent)
        return 0;
    if (z > kMaxPercent)
        return int(kZoomSteps.size()) - 1;
    // At 100 the first step reached is index 3, so the result is 2, which is 75 %; at 25 it stays
    // 0.
    return std::max(firstStepAtLeast(z) - 1, 0);
}

int StepUpIndex(int percent)
{
    const float z = comparablePercent(percent);
    if (z < kMinPercent)
        return 0;
    if (z > kMaxPercent)
        return int(kZoomSteps.size()) - 1;
    return std::min(firstStepAtLeast(z) + 1, int(kZoomSteps.size()) - 1);
}

int TypedPercent(const QString& text, float pageZoom)
{
    QString number = text;
    const int percentSign = text.indexOf(QLatin1Char('%'));
    // A sign at index 0 or 1 is not cut here, but the digit scan below stops at it anyway: "5%"
    // reads as 5 and is clamped to 25.
    if (text.indexOf(QLatin1Char('%'), 2) >= 2)
        number = text.left(percentSign);
    else if (text.isEmpty())
        number = QString::number(int(pageZoom * 100));
    // The whole number at the start, as atoi reads it: 0 without a leading digit.
    const QString trimmed = number.trimmed();
    int length = 0;
    if (length < trimmed.size() && (trimmed[length] == u'+' || trimmed[length] == u'-'))
        ++length;
    // At most ten characters, sign included, so the number fits a long long.
    while (length < trimmed.size() && trimmed[length].isDigit() && length < 10)
        ++length;
    bool ok = false;
    const long long n = trimmed.left(length).toLongLong(&ok);
    const long long value = ok ? n : 0;
    return int(std::clamp<long long>(value, kMinPercent, kMaxPercent));
}

QString PercentText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

int ScrollAfterZoom(float pageExtent, int clientExtent, int scrollPosition, double oldZoom, double newZoom)
{
    if (int(pageExtent * newZoom - clientExtent) <= 0)
        return 0;
    const int centre = scrollPosition + clientExtent / 2;
    // With a client of 800, scroll 200 and zoom 1 to 2, the centre 600 becomes 1200 and the scroll
    // position 800.
    return int(newZoom * centre / oldZoom - clientExtent / 2);
}

bool ApplyZoom(ZoomView& view, double factor)
{
    const float old = view.PageZoom();
    if (factor == double(old))
        return false;
    view.SetPageZoom(float(factor));
    const SIZE client = view.ClientSize();
    const POINT scroll = view.ScrollPosition();
    view.SetZoomPercent(int(factor * 100));
    // The scroll sizes follow the zoom percentage, so that is set first, and the new range must
    // exist before the position is moved into it.
    view.UpdateScrollSizes();
    view.SetScrollPosition(POINT{ScrollAfterZoom(view.PageWidth(), client.cx, scroll.x, old, factor),
        ScrollAfterZoom(view.PageHeight(), client.cy, scroll.y, old, factor)});
    view.UpdateScrollSizes();
    return true;
}

} // namespace ZoomControl
