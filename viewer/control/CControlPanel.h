#pragma once
// The viewer's main control panel (resource 142): fifteen picture buttons docked under the
// main dialog that record, capture stills, open pictures and clips, print the live picture,
// open the sharing controls and the capture settings, start region capture and pick the
// annotation tool; below them one sub-panel at a time (the camera buttons, the three
// annotation panels, the sharing controls). The panel draws nothing itself: its background
// and shape change with the sub-panel shown.

#include "platform/base/WinTypes.h"
#include "viewer/control/ControlPanelRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <QString>
#include <array>
#include <filesystem>
#include <optional>

class CVideoPanel;
namespace paint {
class Graphics;
}

namespace viewer {

class CCaptureDialog;

// The five sub-panels, in the panel's order.
enum class SubPanel { Camera, Line, Shape, Eraser, Network };
inline constexpr int kSubPanels = 5;

// What the panel asks of the rest of the viewer.
class ControlPanelHost {
public:
    virtual ~ControlPanelHost() = default;

    // The gates: a local or remote camera picture exists; CanAnnotateLiveImage.
    virtual bool CameraPictureExists() = 0;
    virtual bool CanAnnotate() = 0;

    // The current tool id (-1 none, 1 line, 2 freehand, 3 text, 4 shape, 9 region capture,
    // 200 eraser) and the live view's cursor.
    virtual int CurrentTool() = 0;
    virtual void SetCurrentTool(int id) = 0;
    virtual void UseArrowCursor() = 0;
    // An annotation tool was picked with its sub-panel shown (ShowSubPanel's kinds 2 to 6):
    // the tool id, tool 4's shape kind, the line panel's delete tooltip, the shape panel's
    // delete button and the cursor follow it.
    virtual void AnnotationToolChosen(int kind) = 0;
    // The font dialog over owner, from initial; nothing when cancelled.
    virtual std::optional<ChosenFont> ChooseTextFont(const ChosenFont& initial, CWnd* owner) = 0;
    // The text tool's template takes the chosen style; the keyboard goes to the live view.
    virtual void SetTextStyle(const TextStyle& style) = 0;

    // A sub-panel made as a hidden child of the panel; null when it cannot be made.
    virtual CLxBaseDialog* CreateSubPanel(SubPanel which, CWnd& panel) = 0;

    // The windows: the main dialog's and the live view's screen rectangles, full screen.
    virtual RECT MainDialogRect() = 0;
    virtual RECT LiveViewRect() = 0;
    virtual bool LiveViewFullScreen() = 0;
    // The recording clock of the main dialog's top border repainted.
    virtual void RepaintRecordingClock() = 0;

    // Printing: the shown picture's zoom source stretched into 1024 x 768 (taken under the
    // shown-picture lock); a null picture when none is shown.
    virtual QImage LivePicture() = 0;

    // Recording.
    virtual CVideoPanel* Recorder() = 0;
    // The recording resolution is 1024 x 768 and the camera adapts to motion: the camera
    // changes its mode for the recording.
    virtual bool RecordingChangesCameraMode() = 0;
    virtual bool EnoughSpaceToRecord(const std::filesystem::path& folder) = 0;
    // The recording clock's limit in seconds (0: none).
    virtual void SetRecordingTimeLimit(int seconds) = 0;
    // Where the save dialog opens: the capture settings' folder.
    virtual QString RecordingFolder() = 0;
    // The clip the playback window plays; empty when none plays.
    virtual QString PlayingClip() = 0;
    // The control panel's recording flag, which the main dialog's Close reads.
    virtual void SetRecordingFlag(bool on) = 0;
    // The recording panel comes up with the clock of the recording of file just started.
    virtual void ShowRecordPanel(const QString& file) = 0;

    // Stills, by the capture settings' mode (0 continuous, 1 single, 2 high quality).
    virtual int CaptureMode() = 0;
    virtual bool CapturePending() = 0;
    virtual bool PlaybackShowsClip() = 0;
    virtual bool RemoteCameraShown() = 0;
    virtual bool LocalCameraRunning() = 0;
    // A single still of the local camera, and of the remote one (its reply decoded within the
    // bytes received).
    virtual void CaptureSingleStill() = 0;
    virtual void CaptureRemoteStill() = 0;
    virtual bool SeriesRunning() = 0;
    // Starts the series (its names set before its first still) or stops it.
    virtual void StartSeries() = 0;
    virtual void StopSeries() = 0;
    // The camera's high-quality still (Set3MCapture); the capture-pending flag set.
    virtual void CaptureHighQuality() = 0;

    // Opening: the playback window closes what it shows, opens a clip or shows a picture.
    virtual void ClosePlayback() = 0;
    virtual void OpenClip(const QString& path) = 0;
    virtual void ShowPicture(const QString& path) = 0;

    // The "Advanced settings" dialog, modal.
    virtual void OpenSettings() = 0;
};

class CControlPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 142,
        IDC_CAMERA = 140,
        IDC_RECORD = 1003,
        IDC_CAPTURE = 1004,
        IDC_OPEN = 1005,
        IDC_PRINT = 1006,
        IDC_NETWORK = 1007,
        IDC_SETTING = 1008,
        IDC_FREEHAND = 1009,
        IDC_LINE = 1010,
        IDC_RECTANGLE = 1011,
        IDC_ELLIPSE = 1012,
        IDC_TEXT = 1014,
        IDC_CLIP = 1015,
        IDC_ERASER = 1016,
        IDC_EXTEND = 1017,
    };
    static constexpr int kButtons = 15;
    static constexpr POINT kSubPanelPlace{28, 91};
    // ShowSubPanel's kinds.
    enum Kind { CameraKind = 1, FreehandKind, LineKind, RectangleKind, EllipseKind, EraserKind };

    CControlPanel(std::filesystem::path skinFolder, ControlPanelHost& host, CCaptureDialog& capture);
    ~CControlPanel() override;

    // Made owned by the main dialog, docked at its bottom-left corner and shown.
    bool CreatePanel(CWnd* mainDialog);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void ApplyLanguage();

    void OnDoccam();
    void OnRecord();
    void OnCapture();
    void OnOpen();
    void OnPrint();
    void OnNetwork();
    void OnSetting();
    void OnFreehand();
    void OnLine();
    void OnRectangle();
    void OnEllipse();
    void OnText();
    void OnClip();
    void OnEraser();
    void OnExtend();

    void ShowSubPanel(int kind);
    void ClearButtonStates();
    // The refresh timer's run.
    void UpdateButtonStates();
    // The docking callback of every hit test.
    void DockToMainDialog();
    // The main dialog moved: a docked panel follows its bottom-left corner.
    void FollowMainDialog();
    // Full screen began: the panel goes to the screen's corner; it ended: back where it was.
    void EnterFullScreen();
    void LeaveFullScreen();
    // Whoever ends a recording sets the Record button back to "Start Recording".
    void RecordingEnded();
    // The live picture drawn onto a printable area of that size at (0, 0).
    void PrintLivePicture(paint::Graphics& graphics, SIZE printable);

    CHoverPNGButton& Button(UINT id);
    CLxBaseDialog* SubPanelWindow(SubPanel which) const { return m_subPanels[size_t(which)]; }

    std::array<CHoverPNGButton, kButtons> m_buttons;
    int m_bExpanded = 1;
    int m_bDocked = 1;
    int m_bRecording = 0;
    QString m_strRecordFolder;
    ChosenFont m_textFont;
    bool m_bTextFontSet = false;
    int m_bPanelReady = 0;
    QString m_strRecordFile;
    RECT m_rcBeforeFullScreen{};

protected:
    void DoDataExchange() override;

private:
    void ReleaseTools();
    void SetSelected(UINT id, bool selected);
    void SetPanelPictures(const char* background, const char* shape);
    void HideSubPanels();
    void ShowOnly(SubPanel which);
    void ChooseAnnotationTool(UINT id, int kind);
    void StartRecording();
    void StopRecording();
    void SetExtendPictures(const char* stem);
    QString SkinPath(const char* relative) const;

    std::filesystem::path m_skinFolder;
    ControlPanelHost& m_host;
    CCaptureDialog& m_capture;
    std::array<CLxBaseDialog*, kSubPanels> m_subPanels{};
    bool m_bInTextCommand = false;
    bool m_bInFullScreen = false;
};

} // namespace viewer
