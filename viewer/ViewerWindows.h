#pragma once
// The viewer's windows and camera: the hidden window other programs' messages reach, the main
// dialog, the camera controller with its camera panel, side panels and sharing panel, and the
// recorder. The application object reaches them as its ViewerParts.

#include "viewer/ViewerParts.h"

#include <memory>

namespace viewer {

class CCamviewerApp;

std::unique_ptr<ViewerParts> MakeViewerWindows(CCamviewerApp& app);

} // namespace viewer
