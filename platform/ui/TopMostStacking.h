#pragma once

class QWidget;

// A top-most window stays above every other window, as the programs expect. A window manager
// keeps that promise; on an X display without one, raising or mapping a plain window covers the
// top-most ones, so they are raised again above it, in the order they already had among
// themselves.
void KeepTopMostWindowsAbove(const QWidget& raised);
