#pragma once
// The library's media preview: a Windows Media video (two readers, one for the picture and one
// for the sound), an AVI clip, a flash video through the program's preview flash reader, or a
// sound with five pictures in turn. A 100 ms timer moves the seek slider; pause keeps the
// video area's last picture; the steps go 30 seconds or 500 frames; the volume slider sets the
// program's own sound level through a mixer opened with the control and closed with it, and
// nothing is set until the teacher moves it.

#include "canvas/media/CGdiPainter2.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/CWavePlayer.h"
#include "platform/audio/Mixer.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSliderCtrl.h"
#include "platform/ui/CStatic.h"
#include "support/aviplayer/ZynAviPlayer.h"
#include "whiteboard/library/views/LibraryHeaderButtons.h"
#include "whiteboard/library/views/MediaPreviewRules.h"

#include <QImage>
#include <array>
#include <memory>

class FlashReader;
namespace paint {
class Bitmap;
}

class CVideoPreviewCustomControl : public CDialog {
public:
    static constexpr UINT IDC_SEEK = 8005, IDC_VOLUME_BUTTON = 8006, IDC_BACKWARD = 8007, IDC_FORWARD = 8008,
                          IDC_PLAY = 8009, IDC_VIDEO = 8010, IDC_VOLUME = 8011, IDC_TITLE = 8012;
    static constexpr UINT_PTR kProgressTimer = 100, kAviTimer = 1000, kPausedTimer = 10000;
    enum PlayState { NotStarted = 0, Playing = 1, Paused = 2 };

    // The library window's size; the class manager's page gives a larger one.
    static constexpr QSize kLibraryWindow{232, 163};

    explicit CVideoPreviewCustomControl(QString installFolder, QSize size = kLibraryWindow);
    ~CVideoPreviewCustomControl() override;

    // Created hidden at (x, y) of parent, of its size.
    bool CreateView(CWnd* parent, int x, int y);
    void Preview(const QString& path);
    // Tells the parent WM_LIBRARY_CLOSE_MEDIA, then stops what plays.
    void Close();
    // What the library window does on WM_LIBRARY_CLOSE_MEDIA: the video area back to its full
    // width, the volume slider hidden, both Windows Media readers stopped and closed.
    void ResetAfterClose();

    // The program-wide flash reader of previews; the window and the shell release it too.
    static FlashReader& PreviewFlashReader();
    static bool& PreviewFlashReleased();
    static void ReleasePreviewFlash();

    void OnPlayPause();
    void OnStepForward();
    void OnStepBack();
    void OnVolumeButton();

    MediaPreview::Kind Kind() const { return m_kind; }
    PlayState State() const { return m_state; }
    const QString& FileName() const { return m_strName; }
    CSliderCtrl& SeekSlider() { return m_seek; }
    CSliderCtrl& VolumeSlider() { return m_volume; }
    CWnd& VideoArea();
    const QImage& PausedPicture() const { return m_paused; }
    CWMReader& SoundReader() { return m_soundReader; }
    ZynAviPlayer& AviPlayer() { return m_avi; }
    bool HasMixer() const { return m_pMixer != nullptr; }
    // Ticks of the progress timer, for tests that drive it.
    void OnProgress();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { }
    void OnCancel() override { }

private:
    class Area;
    bool StartWindowsMedia();
    bool StartAvi();
    bool StartFlash();
    bool StartSound();
    void Pause();
    void Resume();
    void Stop();
    void Rewind(bool pauseAfter);
    void StepBy(bool forward);
    void StartReadersAt(uint64_t time);
    void OnSeek();
    void OnVolume(int position);
    void ShowControlBar(bool shown);
    void ShowPlayPictures(bool playing);
    void Tell(const char16_t* key, const char16_t* english);
    void SendFlashMouse(UINT message, UINT flags, POINT point);
    uint64_t Duration() const;
    QString Picture(const QString& name) const;
    // The video area across the whole width, between the title and the control bar.
    RECT FullArea() const;

    QString m_strInstallFolder;
    QSize m_size;
    QString m_strPath;
    QString m_strName;
    LibraryHeaderButtons m_header;
    CHoverPNGButton m_btnVolume, m_btnBackward, m_btnForward, m_btnPlay;
    CSliderCtrl m_seek;
    CSliderCtrl m_volume;
    CStatic m_title;
    std::unique_ptr<Area> m_pArea;
    std::array<QImage, 5> m_soundPictures;
    int m_nSoundPicture = 0;
    QImage m_paused;
    MediaPreview::Kind m_kind = MediaPreview::Kind::None;
    ZynAviPlayer m_avi;
    // The sinks outlive the readers, which close them as they go.
    CWavePlayer m_wave;
    CGdiPainter2 m_painter;
    CWMReader m_videoReader{1};
    CWMReader m_soundReader{0};
    PlayState m_state = NotStarted;
    std::unique_ptr<audio::Mixer> m_pMixer;
    std::unique_ptr<paint::Bitmap> m_pFlashFrame;
};
