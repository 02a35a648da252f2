#pragma once
// The tray launcher's screen recording panel: the time limit in large digits, Record, Pause
// and Stop, sound or mute, the frame size, the save folder and file name, and the hand-over
// of a finished recording to the whiteboard ("record2 <file>"). Created hidden at start-up,
// shown by the tray's "Record".

#include "whiteboard/camera/recordcore/CRecordPanelBase.h"

#include <QString>
#include <functional>

namespace tray {

class CVideoPanel;

class CAnnoRecPanel : public CRecordPanelBase {
public:
    enum : UINT {
        IDD = 1026,
        IDC_HOURS_UP = 1007,
        IDC_HOURS_DOWN = 1009,
        IDC_MINUTES_UP = 1012,
        IDC_MINUTES_DOWN = 1010,
        IDC_SECONDS_UP = 1008,
        IDC_SECONDS_DOWN = 1011,
        IDC_RECORD = 3100,
        IDC_STOP = 3102,
        IDC_PAUSE = 3101,
        IDC_SOUND = 3105,
        IDC_MUTE = 3108,
        IDC_EXPAND = 5028,
        IDC_COLLAPSE = 5059,
        IDC_CLOSE = 3095,
        IDC_HAND_OVER = 3103,
        IDC_RAISE = 3097,
        IDC_LOWER = 3098,
        IDC_SCREEN_RECORD = 3106,
        IDC_PAGE_RECORD = 3107,
        IDC_HIDDEN_CHECK = 3104,
    };
    static constexpr DWORD kLanguageChanged = 475;

    struct Links {
        CVideoPanel& recorder;
        RecordFolderChooser& folders;
        // "record2 <file>" to the whiteboard, or the whiteboard started with it.
        std::function<void(const QString& file)> handOver;
        // Whether the save folder lies on a CD-ROM (an optical disc's file system).
        std::function<bool(const std::filesystem::path& folder)> onOpticalDisc;
    };

    CAnnoRecPanel(Paths paths, Links links);

    // The tray's "Record": shown, expanded the first time.
    void Open();
    // Stop (3102): stops, hands the file over when the box is ticked, expands the panel. Also
    // the stop of a full disk.
    void HandOverRecording();
    // A time limit reached: the recorder stops, the controls come back, the hand-over.
    void StopAtLimit();
    // The pacing tick's time display: the fields take the shown time (hours, minutes,
    // seconds) and the changed groups are repainted from x.
    void ShowTime(int hours, int minutes, int seconds, const std::optional<RECT>& changed);
    int LimitSeconds() const { return m_nLimitSeconds; }
    // The recording's file.
    const std::filesystem::path& RecordingPath() const { return m_strPath; }

    std::vector<ShownText> ShownTexts() const override;
    void ApplyLanguage() override;

    CHoverPNGButton m_btnRaise, m_btnLower;
    CButton m_radScreen, m_radPage, m_chkHidden;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnPaint(QPainter& dc) override;
    void OnRecord() override;
    void OnStopRecording() override { HandOverRecording(); }
    std::vector<CWnd*> Inputs() override;

private:
    void StepSelected(int delta);
    // The controls as after a stop; the limit the user set shows again.
    void EndRecordingLook();

    Links m_links;
    bool m_bOpenedOnce = false;
    QImage m_logo;
};

} // namespace tray
