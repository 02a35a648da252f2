#pragma once
// The zoom arithmetic of the menu panel: the eight zoom steps, the step buttons, the typed
// percentage and the change of zoom that keeps the page point at the view's centre.

#include <QString>
#include <array>

class ZoomView;

namespace ZoomControl {

inline constexpr std::array<int, 8> kZoomSteps{25, 50, 75, 100, 125, 150, 200, 400};
inline constexpr int kMinPercent = 25;
inline constexpr int kMaxPercent = 400;

// The step index the zoom-out and zoom-in buttons go to from a view at percent.
int StepDownIndex(int percent);
int StepUpIndex(int percent);

// What the edit's text asks for: the percentage to set (clamped to 25 to 400) and to show.
// Empty text asks for the page's current zoom.
int TypedPercent(const QString& text, float pageZoom);

// "%d%%".
QString PercentText(int percent);

// Sets the zoom of the view's page to factor, keeping the page point at the view's centre.
// False when the page already has that zoom (nothing changes then).
bool ApplyZoom(ZoomView& view, double factor);

// The scroll position in one direction after a change of zoom from oldZoom to newZoom: the
// page point at the centre stays there, or 0 when the page fits the view.
int ScrollAfterZoom(float pageExtent, int clientExtent, int scrollPosition, double oldZoom, double newZoom);

} // namespace ZoomControl
