#pragma once
// What the camera recording panel and its screen-recording twin share: the digit display with
// its up and down buttons, Record, Pause, Stop, Sound and Mute, the resolution choice, the save
// folder and file name, expanding and collapsing, and the checks before a start. Each twin
// gives its control ids and pictures (Look) and its own start, stop and timer steps.

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/camera/recordcore/PanelRecorder.h"
#include "whiteboard/camera/recordcore/RecordTime.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CVideoPanel;
class RecPanelHost;

class CRecordPanelBase : public CLxBaseDialog, public ShowsTexts {
public:
    enum : UINT {
        IDC_RES_LARGE = 1022,
        IDC_RES_MIDDLE = 1023,
        IDC_RES_SMALL = 1024,
        IDC_SAVE_FOLDER = 421,
        IDC_BROWSE = 5068,
        IDC_FILE_NAME = 407,
    };
    enum Resolution { Large, Middle, Small };

    struct Paths {
        std::filesystem::path installFolder;
        std::filesystem::path settingsFolder; // holds the user's SystemSetting.ini
        std::filesystem::path documentsFolder; // the user's Documents
    };

    struct Look {
        UINT record, pause, stop, sound, mute;
        POINT recordAt, pauseAt, soundAt;
        UINT hoursUp, hoursDown, minutesUp, minutesDown, secondsUp, secondsDown;
        int upY, downY;
        UINT expand, collapse, close, shortcut;
        UINT hiddenHours, hiddenMinutes, hiddenSeconds;
        const char16_t* fileName; // at start
        const char16_t* shortcutKey;
        const char16_t* folderKey; // of [Record]
        const char16_t* folderDefault; // under Documents
        const char* expandedBackground;
        const char* collapsedBackground;
        int digitY;
        int separatorDx;
        int hoursRepaintX;
        // The "Add shortcut to a new page" box, below the record buttons.
        RECT shortcutRect{15, 140, 135, 158};
        // Where each group's tens digit stands (hours, minutes, seconds) and its units after it.
        std::array<int, 3> digitXs{20, 56, 92};
        int unitsDx = 16;
    };

    // extra: the twin's own controls beside the shared ones.
    CRecordPanelBase(const Look& look, Paths paths, PanelRecorder& recorder, RecordFolderChooser& folders,
        std::vector<DialogControl> extra = {});
    ~CRecordPanelBase() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    RecordTime m_time;
    QString m_strSaveFolder;
    std::filesystem::path m_strPath; // the recording's file
    bool m_bExpanded = true;

    CHoverPNGButton m_btnRecord, m_btnPause, m_btnStop, m_btnSound, m_btnMute;
    std::array<CHoverPNGButton, 6> m_btnSteps; // hours up, down, minutes up, down, seconds up, down
    CHoverPNGButton m_btnExpand, m_btnCollapse, m_btnClose, m_btnBrowse;
    CButton m_chkShortcut;
    std::array<CButton, 3> m_radResolution;
    CEdit m_editFolder, m_editFileName;
    std::array<CEdit, 3> m_editHidden; // hours, minutes, seconds

    Resolution ChosenResolution() const { return m_resolution; }
    bool IsRecording() const;
    // Both panels: Pause toggles the recorder's pause.
    void OnPause();
    void OnCollapse();
    void OnExpand();
    // The file name field holds none of the forbidden characters; else says so and stays.
    void OnClosePanel();
    virtual void ApplyLanguage();
    // "The name <name> cannot be used..." of the Close button (and of the capture panels).
    static void ShowNameRefused(const QString& name);

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnPaint(QPainter& dc) override;

    virtual void OnRecord() = 0;
    // Beside each resolution radio its name and size, in font; a 16:9 picture has its own
    // sizes and no names.
    void AddResolutionRows(std::vector<ShownText>& texts, const QFont& font, bool wide) const;
    // A black text with its top-left corner at (x, y), in a box to the panel's right edge.
    void AddText(std::vector<ShownText>& texts, int x, int y, const QString& text, const QFont& font) const;
    // The recorder starts on path; a seam for the tests of a start that fails.
    virtual bool StartRecorder(const std::filesystem::path& path);

    // Start steps both twins take.
    bool RefuseForSpace();
    bool RefuseForName();
    void ApplyResolutionToRecorder();
    std::optional<std::filesystem::path> PathFor(const QString& name);
    void ShowRecordingControls(bool recording);
    void SetInputsEnabled(bool enabled);
    virtual std::vector<CWnd*> Inputs();
    void RepaintDigits(int fromX = 18);
    void ResetDigits();
    // The elapsed or remaining time on the display, and the stop at the limit.
    void ShowElapsed();
    virtual void OnStopRecording() = 0;

    QString FileNameText() const;
    std::filesystem::path SettingsFile() const;
    void LoadSaveFolder();
    void OnBrowse();
    void ChooseResolution(Resolution resolution);
    void SetSound(bool on);
    void SelectGroupOfEdit(int group);
    static QString Text(const char16_t* section, const char16_t* key, const char16_t* english);
    QString Picture(const char* relative) const;

    // A recorder the panel made for itself, for the reference below.
    CRecordPanelBase(const Look& look, Paths paths, std::unique_ptr<PanelRecorder> recorder,
        RecordFolderChooser& folders, std::vector<DialogControl> extra);

    const Look& m_look;
    Paths m_paths;

private:
    std::unique_ptr<PanelRecorder> m_pOwnRecorder;

protected:
    PanelRecorder& m_recorder;
    RecordFolderChooser& m_folders;
    Resolution m_resolution = Middle;
    int m_nLimitSeconds = 0; // of the recording that runs

private:
    std::array<QImage, 11> m_digits; // 0..9 and the separator
};

// The whiteboard's recording panels: the application's recorder, the recorded video put on
// the page.
class CBoardRecordPanel : public CRecordPanelBase {
public:
    CBoardRecordPanel(const Look& look, Paths paths, CVideoPanel& recorder, RecPanelHost& host,
        std::vector<DialogControl> extra = {});

protected:
    // A running recording stops and its video goes on the page (a new one when the shortcut
    // box asks); the digits start again from zero when asked.
    void StopAndInsertRecording(bool resetDigits);

    RecPanelHost& m_host;
};
