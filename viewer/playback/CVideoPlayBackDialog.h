#pragma once
// The playback window (template 154): a skinned top-level window of its own in the task bar,
// with rounded corners, that plays AVI clips in its video area, shows an opened picture or the
// still the camera just took, and keeps that still as a file when the user asks on Close. It
// paints its own frame, title and progress bar (click to seek, or drag the thumb), has the
// transport buttons (stop, five seconds back, play/pause, five seconds on), a volume slider
// (0 to 65535, the player's own output level), full screen and the 4:3 corner resize.
//
// One per run: created hidden at start-up, then only shown and hidden.

#include "viewer/CornerDrag.h"
#include "viewer/playback/CProgressBarThumb.h"
#include "viewer/playback/CVideoPlayBackView.h"
#include "viewer/playback/PlaybackRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

namespace paint {
class Bitmap;
}

namespace viewer {

// What the playback window asks of the program.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    // The file a running recording writes; empty while none runs.
    virtual std::filesystem::path RecordingFile() = 0;
    // The main dialog's Help command.
    virtual void ShowHelp() = 0;
    // The owner of the save question.
    virtual CWnd* QuestionOwner() = 0;
    // The still left the window, kept or not: the next single still may be taken.
    virtual void StillClosed() = 0;
};

class CVideoPlayBackDialog : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 154,
        IDC_START = 140,
        IDC_CLOSE = 1000,
        IDC_MINIMIZE = 1001,
        IDC_REWIND = 1019,
        IDC_STOP = 1071,
        IDC_FORWARD = 1073,
        IDC_ABOUT = 1074,
        IDC_FULLSCREEN = 1076,
        IDC_VOLUME = 1087,
        IDC_RESTORE = 1088,
    };
    enum Mode : int { Hidden = -1, Picture = 0, ClipOpen = 1, ClipEnded = 2 };

    CVideoPlayBackDialog(std::filesystem::path skinFolder, PlaybackHost& host);
    ~CVideoPlayBackDialog() override;

    // Created hidden and rounded, without an owner.
    bool CreatePlayback();
    void ApplyLanguage();

    // Ways in. A clip: false when it cannot be opened (the user is told) or is the file being
    // recorded. Opening anything closes what was shown first.
    bool OpenClip(const QString& path);
    void ShowPicture(const QString& path);
    // The camera's still, shown until Close keeps it under fileName or drops it.
    void ShowStill(std::unique_ptr<paint::Bitmap> still, const QString& fileName, const QString& title);
    void ShowTransportControls(int command);

    // The commands.
    void OnStart();
    void OnStop();
    void OnRewind();
    void OnForward();
    // Also the window system's close.
    void OnClose() override;
    void OnFullScreen();
    void OnRestore();
    void OnVolume();

    // From the view's timer: the clip played to its end; it still plays.
    void ClipReachedEnd();
    void RepaintBar();
    // From the thumb: pressed, dragged to x of the window's client area, released.
    void OnThumbPress();
    void OnThumbDrag(int x);
    void OnThumbRelease();

    bool IsPlaying() const { return m_view.m_player.IsPlaying() != 0; }
    ZynAviPlayer& Player() { return m_view.m_player; }
    CVideoPlayBackView& View() { return m_view; }
    CProgressBarThumb& Thumb() { return m_thumb; }

    int m_nMode = Hidden;
    int m_bReopen = 0;
    QString m_strPath;
    int m_bStill = 0;
    QString m_strStillTitle;
    int m_bFullScreen = 0;
    RECT m_rcSaved{};
    int m_nBarTop = kBarTop;
    int m_nBarWidth = kBarWidth;
    POINT m_ptThumb = kThumbRest;
    int m_nHit = 0;
    CornerDrag m_corner;
    // The screen x the window's size follows from.
    POINT m_ptLastScreen{};
    // Set while the save question shows, so a second Close does nothing.
    int m_bAsking = 0;
    // A still that came while the question showed; it shows once the question is answered.
    struct WaitingStill {
        std::unique_ptr<paint::Bitmap> still;
        QString fileName, title;
    };
    std::optional<WaitingStill> m_waitingStill;

    CHoverPNGButton m_btnAbout;
    CHoverPNGButton m_btnMinimize;
    CHoverPNGButton m_btnFullScreen;
    CHoverPNGButton m_btnClose;
    CHoverPNGButton m_btnStop;
    CHoverPNGButton m_btnRewind;
    CHoverPNGButton m_btnStart;
    CHoverPNGButton m_btnForward;
    CHoverPNGButton m_btnRestore;
    CMySliderControl m_sliderVolume;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    QString SkinPath(const QString& relative) const;
    // The play button's pictures: pause while playing, play otherwise.
    void ShowPausePictures(bool pause);
    void CloseClip();
    bool RefusedWhileRecording(const QString& path);
    void PlaceThumb();
    void KeepOrDropStill();
    void SaveStill();
    void SeekTo(UINT frame);
    void ResizeBy(POINT screenPoint);
    void PaintFrame(QPainter& painter, int width, int height);
    void PaintTitle(QPainter& painter);
    void PaintBar(QPainter& painter);

    std::filesystem::path m_skinFolder;
    PlaybackHost& m_host;
    CVideoPlayBackView m_view;
    CProgressBarThumb m_thumb;
};

} // namespace viewer
