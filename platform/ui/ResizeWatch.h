#pragma once
// A window's WM_SIZE as a callback: called after every resize of the widget, for as long as the
// widget lives.

#include <functional>

class QWidget;

void WatchResize(QWidget* widget, std::function<void()> onResize);
