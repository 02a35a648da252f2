#pragma once
// The floating panel that plays, pauses, stops, seeks and sets the volume of the video that is
// active on the current page: an AVI clip through the item's own player (progress in frames,
// volume on the player's sound device), a Windows Media file through the item's two readers
// (progress in per mille, volume on the program's own output level). Flash items only move the
// panel's own controls. One panel lives for the whole run; it is only shown and hidden.
//
// The view shows it under a selected video item with the item's progress, play state and
// volume already set (PrimeFor); the menu panel's pen buttons call its commands while it shows.
// Every command first takes the current page; without an active video it hides the panel.

#include "platform/audio/Mixer.h"
#include "whiteboard/pages/VideoCtrlPanelHost.h"
#include "whiteboard/pages/VideoCtrlPanelRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

class VideoGraphic;

class CVideoCtrlPanel : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 7410;
    enum : UINT {
        IDC_PLAY_PAUSE = 7411,
        IDC_STOP = 7412,
        IDC_MUTE = 7413,
        IDC_VOLUME_DOWN = 7414,
        IDC_VOLUME_UP = 7415,
        IDC_PROGRESS = 7416,
        IDC_VOLUME = 7417,
    };
    // Timer 0 follows an AVI clip, timer 100 a Windows Media file; kSeekTimer restarts the
    // readers once a drag of the progress slider rests.
    static constexpr UINT_PTR kAviTimer = 0, kMediaTimer = 100, kSeekTimer = 101;
    static constexpr UINT kFollowMs = 100, kSeekRestMs = 500;
    using PlayState = VideoCtrlRules::PlayState;

    CVideoCtrlPanel(std::filesystem::path installFolder, VideoCtrlPanelHost& host);
    ~CVideoCtrlPanel() override;

    // Made hidden, owned by the application.
    bool CreatePanel(CWnd* parent);
    // What the view sets before it shows the panel under video (file type 0 or 1): the progress
    // range and position, the volume slider from the AVI player's level, the play state and the
    // play/pause picture.
    void PrimeFor(VideoGraphic& video);
    // Layered (alpha 192, white as the colour key), placed at the screen point without changing
    // the z-order, shown, its timer 0 started.
    void ShowAt(POINT screen);
    // The layered style off, then hidden; nothing when hidden already.
    void HidePanel();

    void OnPlayPause();
    void OnStop();
    void OnMute();
    void OnVolumeDown();
    void OnVolumeUp();
    // The releases of the sliders' captures (NM_RELEASEDCAPTURE).
    void OnProgressReleased();
    void OnVolumeReleased();
    // A scroll message of either slider.
    void OnHScroll(UINT code, CWnd* bar);

    PlayState State() const { return m_nPlayState; }
    bool Muted() const { return m_bMute; }
    std::optional<int> RememberedVolume() const { return m_nRememberedVolume; }
    bool HasMixer() const { return m_pMixer != nullptr; }
    CMySliderControl& ProgressSlider() { return m_progress; }
    CMySliderControl& VolumeSlider() { return m_volume; }
    CHoverPNGButton& PlayPauseButton() { return m_btnPlayPause; }
    // The file names of the play/pause and mute buttons' current pictures.
    const QString& PlayPausePicture() const { return m_strPlayPausePicture; }
    const QString& MutePicture() const { return m_strMutePicture; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { }
    void OnCancel() override { }

private:
    // The common entry check: the current page's active video, or null (the panel then hides
    // when a page is current).
    VideoGraphic* ActiveVideo(Canvas** page = nullptr);
    bool ReopenMedia(VideoGraphic& video);
    void PlayPauseAvi(VideoGraphic& video);
    void PlayPauseMedia(VideoGraphic& video);
    void SeekAvi(VideoGraphic& video);
    void SeekMedia(VideoGraphic& video);
    void RestartMediaAfterSeek();
    void FollowAvi(VideoGraphic& video);
    void FollowMedia(VideoGraphic& video);
    void SetVolumeFromButton(std::optional<int> (*step)(int));
    bool WriteMixer(int level);
    void ShowPlayPicture(bool playing);
    void ShowMutePicture(bool muted);
    void LoadButton(CHoverPNGButton& button, const QString& picture, POINT place);
    void ReportMissingFile(VideoGraphic& video);
    QString Picture(const QString& name) const;

    std::filesystem::path m_installFolder;
    VideoCtrlPanelHost& m_host;
    CHoverPNGButton m_btnPlayPause;
    CHoverPNGButton m_btnStop;
    CHoverPNGButton m_btnMute;
    CHoverPNGButton m_btnVolumeDown;
    CHoverPNGButton m_btnVolumeUp;
    CMySliderControl m_progress;
    CMySliderControl m_volume;
    QString m_strPlayPausePicture;
    QString m_strMutePicture;

    PlayState m_nPlayState = VideoCtrlRules::Stopped;
    // Unset until the panel first sets a level.
    std::optional<int> m_nRememberedVolume;
    bool m_bMute = false;
    std::unique_ptr<audio::Mixer> m_pMixer;
    bool m_bInitialised = false;
};
