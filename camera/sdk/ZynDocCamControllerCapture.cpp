// Starting and stopping capture, and the frame and still callbacks.

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/ChannelFrameThread.h"
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"

namespace {

ChannelFrameThread& frameThread()
{
    // The thread object lives in the shared state and is created on first use, so every caller
    // here gets the same one and a callback set before capture starts is still there afterwards.
    CamlinkState& state = camlinkState();
    if (!state.frameThread)
        state.frameThread = std::make_unique<ChannelFrameThread>();
    return *state.frameThread;
}

// The channel's frame thread first, then its reader; refused from the frame callback.
int stopChannel(UsbCommandChannel& channel)
{
    // A refusal returns before the reader is touched, so the reader keeps running and the caller
    // gets 0.
    if (!frameThread().Stop())
        return 0;
    // A channel that is not capturing has nothing to stop and still counts as success.
    if (channel.IsCapturing())
        channel.StopReader();
    return 1;
}

} // namespace

int ZynDocCamController::StartCapture()
{
    // An open command channel takes precedence in this class; the video device is used only
    // without one.
    CamlinkState& state = camlinkState();
    if (state.channel) {
        UsbCommandChannel& channel = *state.channel;
        // A running reader counts as started, and the short circuit keeps a second one from being
        // started.
        const bool started = channel.IsCapturing() || channel.StartReader();
        IncrementalUpdate();
        // The capture state is asked again because the frame thread is of use only with a live
        // reader. If the thread cannot start, the reader is stopped too, so no capture is left
        // half started.
        if (channel.IsCapturing() && !frameThread().IsRunning() && !frameThread().Start(channel)) {
            channel.StopReader();
            return 0;
        }
        return started ? 1 : 0;
    }
    // This check must pass before videoDevice is dereferenced.
    if (!IsCurrentDevice())
        return 0;
    ZynVideoDevice& video = *state.videoDevice;
    // The flag is only ever set here; a later start with another format does not clear it.
    if (video.GetCurrentColorFormat() == ColFmtH264)
        m_h264 = true;
    return video.StartCapture();
}

int ZynDocCamController::StopCapture()
{
    CamlinkState& state = camlinkState();
    if (state.channel)
        return stopChannel(*state.channel);
    if (!IsCurrentDevice())
        return 0;
    return state.videoDevice->StopCapture();
}

int ZynDocCamController::Stop()
{
    CamlinkState& state = camlinkState();
    if (state.channel)
        return stopChannel(*state.channel);
    if (!IsCurrentDevice())
        return 0;
    return state.videoDevice->Stop();
}

int ZynDocCamController::IsStopped()
{
    CamlinkState& state = camlinkState();
    // A result of 0 does not prove that capture runs: it is also the answer when there is no
    // current device.
    if (state.channel)
        return state.channel->IsCapturing() ? 0 : 1;
    if (!IsCurrentDevice())
        return 0;
    return state.videoDevice->IsStopped();
}

int ZynDocCamController::SetCallbackFunction(FrameCallback callback)
{
    CamlinkState& state = camlinkState();
    if (state.channel) {
        // This works before StartCapture too, since frameThread() creates the thread object if
        // needed.
        frameThread().SetCallback(callback);
        return 1;
    }
    if (!IsCurrentDevice())
        return 0;
    return state.videoDevice->SetCallbackFunction(callback);
}

void ZynDocCamController::SetPicturesWanted(bool wanted)
{
    if (UsbCommandChannel* channel = camlinkState().channel.get())
        channel->SetPicturesWanted(wanted);
}

void ZynDocCamController::SetEveryFrameWanted(bool wanted)
{
    if (UsbCommandChannel* channel = camlinkState().channel.get())
        channel->SetEveryFrameWanted(wanted);
}

int ZynDocCamController::SetStillImageCallback(SampleGrabberCallback* callback)
{
    if (camlinkState().channel || !IsCurrentDevice())
        return 0;
    return int(camlinkState().videoDevice->SetCallback(callback, 1));
}
