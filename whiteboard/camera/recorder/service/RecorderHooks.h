#pragma once
// What the exit and the frame pump ask of the two recorders; their owner fills it in when it
// creates them. Empty hooks: no recorder exists.

#include <functional>

class FramePumpHost;

struct RecorderHooks {
    // Each recorder that records stops.
    std::function<void()> stopRecording;
    // The recorder-busy flag: a frame is being written.
    std::function<bool()> busy;
    // The screen and page recorder as the frame pump feeds it.
    FramePumpHost* framePump = nullptr;
};
