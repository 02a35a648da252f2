#pragma once
// The camera window's frames: two live buffers the camera thread decodes into by turns, the
// current one that the painter and the transfers read, and the lock that guards the swap. The
// window itself (skin, controls, painting) is still to come; the frames already serve the
// transfers, which take whatever frame the window would show.

#include "camera/sdk/SampleGrabberCallback.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <memory>
#include <mutex>

class CFrameBuffer : public ZynFrameBuffer {
public:
    // The part of the picture the window stretches into its video area.
    RECT m_srcRect{};
    // 1 while the painter (or a transfer) reads this buffer; set under the frame lock.
    std::atomic<int> m_bDrawing{0};
};

class CDocCamPanel;

// Receives the stills a camera hands over outside its live frames; it lives with the panel.
class CLxDoccamFrameGrabCallback final : public SampleGrabberCallback {
public:
    explicit CLxDoccamFrameGrabCallback(CDocCamPanel& panel)
        : panel_(panel)
    {
    }
    long SampleCB(double sampleTime, void* sample) override;
    // The still as a JPEG: decoded, made the current frame and announced; 0 when it does not
    // decode.
    long BufferCB(double sampleTime, unsigned char* buffer, long length) override;

private:
    CDocCamPanel& panel_;
};

class CDocCamPanel {
public:
    CDocCamPanel();
    ~CDocCamPanel();
    CDocCamPanel(const CDocCamPanel&) = delete;
    CDocCamPanel& operator=(const CDocCamPanel&) = delete;

    // The live buffer that is not the current frame.
    CFrameBuffer* SpareFrame();
    // Makes the frame current once the painter has let go of the one before (the lock held
    // meanwhile); a still buffer of the panel's own is released once it stops being current.
    void MakeCurrent(CFrameBuffer* frame);
    // Takes over a still decoded outside the live buffers and makes it current.
    void MakeStillCurrent(std::unique_ptr<CFrameBuffer> still);
    bool HasCurrentPicture();

    // Runs read on the current frame marked as being drawn, so that no swap lets the camera
    // thread write it meanwhile.
    template <typename Read> auto ReadCurrentFrame(Read read)
    {
        CFrameBuffer* frame;
        {
            std::lock_guard lock(m_frameLock);
            frame = m_pCurrentFrame.load(std::memory_order_relaxed);
            frame->m_bDrawing = 1;
        }
        struct Clear {
            CFrameBuffer* frame;
            ~Clear() { frame->m_bDrawing = 0; }
        } clear{frame};
        return read(*frame);
    }

    CFrameBuffer m_liveFrame1;
    CFrameBuffer m_liveFrame2;
    CFrameBuffer m_rotateFrame;
    std::atomic<CFrameBuffer*> m_pCurrentFrame;
    std::mutex m_frameLock;
    std::atomic<int> m_bInCallback{0};
    std::atomic<int> m_framesShown{0};
    std::atomic<int> m_bHQPending{0};
    CLxDoccamFrameGrabCallback m_grabCallback{*this};

private:
    std::unique_ptr<CFrameBuffer> m_still;
};
