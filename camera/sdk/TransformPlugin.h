#pragma once
// The video transform filter's plug-in, loaded once by absolute path from the camera SDK's
// own folder (the program's), never from the current folder or the search path.

namespace camtransform {
class VideoTransformFilter;
}

// A new filter (freed by its Release), or null when the plug-in is missing or refuses.
camtransform::VideoTransformFilter* createVideoTransform();
