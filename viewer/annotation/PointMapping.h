#pragma once
// Where a point of the live view lies on the annotation page: the view's stretch, the digital
// zoom and the picture's turn undone. A plain function of the values the frame path and the
// camera hold at the moment of the press.

#include "platform/base/WinTypes.h"

namespace viewer {

struct PointMappingInputs {
    enum class Source { None, LocalCamera, RemoteCamera };
    int viewWidth = 0, viewHeight = 0; // the live view's window
    int width = 0, height = 0; // the live picture
    float zoom = 1; // the digital zoom ratio
    int margin = 0; // the frame path's annotation margin
    bool turnedModel = false; // the camera model whose whole picture is turned after composing
    int displayedWidth = 0; // the width of the picture shown
    Source source = Source::None;
    // The local camera's rotation index, or the remote camera's reported one.
    int rotation = 0;
};

// The page point of a view point. A zoom of 0, or a view of no size, gives the page's centre.
POINT MapViewPointToPage(const PointMappingInputs& in, POINT view);

} // namespace viewer
