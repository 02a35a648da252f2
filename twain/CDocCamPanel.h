#pragma once
// The camera window: a skinned panel whose left part shows the live picture and whose right
// part holds the camera controls (CameraControls says what they do), with short on-screen
// messages over the picture, a full-screen mode with a small restore panel, and the about box.
// Its frames: two live buffers the camera thread decodes into by turns, the current one that
// the painter and the transfers read, and the lock that guards the swap. The object, with its
// frames, also serves an enabling without the window.

#include "camera/sdk/SampleGrabberCallback.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/WinTypes.h"
#include "support/skin/ZynButton.h"
#include "support/skin/ZynPanel.h"
#include "support/skin/ZynSlider.h"
#include "twain/CameraControls.h"

#include <QString>
#include <array>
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

// The source's panel base: the two refreshes the application calls with its controller.
class CBasePanel : public ZynPanel {
public:
    virtual void OnInitialUpdate(ZynDocCamController* controller);
    virtual void OnUpdate(ZynDocCamController* controller);
};

// The small panel of full-screen mode: its one button restores the camera window.
class CCancelPanel : public CWnd {
public:
    static constexpr UINT kRestoreCommand = 60161;
    static constexpr int kSide = 44;

    explicit CCancelPanel(CWnd& mainWindow);
    BOOL Create();

protected:
    int OnCreate() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void cancelFullScreen();

    CWnd& m_mainWindow;
    ZynButton m_restore;
};

// The about box: product line, legal notice, the maker's address as a link, OK and Update.
void ShowAbout();

class CDocCamPanel : public CBasePanel, private CameraControlsView {
public:
    // The window's timers: the refresh of messages and controls, and the repaint of new frames.
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT_PTR kFrameTimer = 2;
    static constexpr int kMinWidth = 270;
    static constexpr int kMinHeight = 150;
    static constexpr int kOsdTicks = 20;
    static constexpr RECT kControlColumn{585, 28, 1024, 768};

    CDocCamPanel();
    ~CDocCamPanel() override;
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
    // Set by the camera thread when the high-quality capture button may come back.
    std::atomic<int> m_bHQReady{0};

    // Creates the window from its skin (the picture by the system language), owned by the
    // application's window when it names one; false when it cannot be created.
    BOOL CreateCameraWindow(HWND owner);
    // Puts the window's controls in step with the camera once it is shown.
    void ShowCameraWindow(ZynDocCamController* controller);
    void OnInitialUpdate(ZynDocCamController* controller) override;
    void OnUpdate(ZynDocCamController* controller) override;
    void OnUpdate2(ZynDocCamController* controller);
    void ConfigUpdate(ZynDocCamController* controller);
    int OnIdle(DWORD now);

    // The text of the on-screen message on show and its rectangle at the bottom right of the
    // video area: 13 pixels a byte of its UTF-16 text that is not zero, and 10 more.
    QString OsdText();
    static RECT OsdRect(const QString& text, const RECT& video);
    int OsdMessage() const { return m_osdMessage; }
    // From the camera's thread: a key pressed on the camera that the source does not follow.
    void ShowKeyNotSupported() { ShowOsd(kOsdButtonNoEffect, kOsdTicks); }
    int OsdTicks() const { return m_osdTicks; }
    CWnd* Control(WORD id);
    CCancelPanel* CancelPanel() { return m_pCancelPanel.get(); }

protected:
    int OnCreateWindow() override;
    void OnDraw(QPainter& dc, const RECT& rect) override;
    void OnPaint(QPainter& dc) override;
    void OnMoveWindow(int x, int y) override;
    void OnDestroyWindow() override;
    int OnButtonEvent(UINT commandId) override;
    void OnChangeSize(UINT type) override;
    void OnTimerEvent(UINT_PTR id) override;

private:
    // CameraControlsView.
    bool IsEnabled(WORD id) override;
    void Enable(WORD id, bool enabled) override;
    void Show(WORD id, bool shown) override;
    int CheckState(WORD id) override;
    void SetCheck(WORD id, int state) override;
    void SetRange(WORD id, int minimum, int maximum) override;
    int Position(WORD id) override;
    void SetPosition(WORD id, int position) override;
    void SetSeparator(WORD id, int value) override;
    void SetTip(WORD id, const QString& text) override;
    void InvalidateControls() override;
    void InvalidateVideo() override;
    int Osd() override;
    void ShowOsd(int message, int ticks) override;
    bool IsMinimized() override;
    void Maximize() override;
    void ShowAbout() override;
    void After(int milliseconds, std::function<void()> then) override;

    void ShowControls(bool shown);
    void DrawOsd(QPainter& dc, const RECT& video);

    std::unique_ptr<CFrameBuffer> m_still;
    CameraControls m_controls;
    std::array<ZynButton, 16> m_buttons;
    ZynSlider m_brightnessSlider;
    ZynSlider m_zoomLevel;
    QString m_osdBrightnessText;
    QString m_osdFrozenText;
    QString m_osdButtonNoEffectText;
    std::atomic<int> m_osdMessage{0};
    std::atomic<int> m_osdTicks{0};
    std::unique_ptr<CCancelPanel> m_pCancelPanel;
    int m_framesPainted = 0;
};
