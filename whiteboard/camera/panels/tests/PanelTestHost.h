/*
 * Answers the panels' questions from public fields and writes their requests back into public
 * fields, so that a test sets the scene, works a panel and then reads what it asked for. Nothing
 * here carries out an operation: counters, the last value or a list take its place. Folder, prefix
 * and busy questions have fixed empty or false answers, and a test that depends on them derives a
 * host and overrides those methods.
 */
#pragma once
// A camera panels host for the tests: a controller of the test's choosing, a situation it
// sets, and a record of the application operations and flags the panels asked for.

#include "platform/base/CriticalSection.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"

#include <string>
#include <vector>

class PanelTestHost : public CameraPanelsHost {
public:
    ZynDocCamController* Controller() override { return controller; }
    CriticalSection& ControllerLock() override { return controllerLock; }
    CameraSituation Situation() override { return situation; }
    LxTelmir::CmdClient* CommandClient() override { return client; }
    bool ApplyingRemoteInput() override { return applyingInput; }
    void RunCameraOp(CameraOp op) override { ops.push_back(op); }
    CWnd* MainWindow() override { return mainWindow; }
    bool CameraPausedShown() override { return pausedShown; }
    void SetCameraPausedShown(bool on) override { pausedShown = on; }
    void RaiseCameraRefresh() override { ++refreshes; }
    void SetRateFlag(int flag) override { rateFlag = flag; }
    void StopCameraRecording() override { ++recordingStops; }
    void InsertCameraSnapshot(bool newPage, const QImage& picture) override
    {
        // Keeps the size and not the pixels, which is enough to tell which picture was inserted.
        inserted.push_back({newPage, picture.size()});
    }
    QImage LivePicture() override { return live; }
    // Follows the live picture, so a host without one reports 0 by 0.
    SIZE DisplayedFrameSize() override { return {LONG(live.width()), LONG(live.height())}; }
    bool HighQualityFlag() override { return highQuality; }
    void SetHighQualityFlag(bool on) override { highQuality = on; }
    void SetCameraCapturing(bool on) override { capturing = on; }
    // The base path is both the record and the running state: starting stores it and stopping
    // empties it. A start with an empty path would therefore look as if nothing ran.
    bool ContinuousCaptureRunning() override { return !continuousBase.empty(); }
    void StartContinuousCapture(const std::filesystem::path& base) override { continuousBase = base; }
    void StopContinuousCapture() override { continuousBase.clear(); }
    // Reports every command as not sent.
    bool SendDocCamCommand(BYTE) override { return false; }
    bool Closing() override { return false; }
    // The same as the displayed size until a derived host gives a resolution of its own, which
    // lets a test tell the two apart.
    SIZE CaptureResolution() override { return DisplayedFrameSize(); }
    std::filesystem::path CaptureFolder() override { return {}; }
    QString CapturePrefix() override { return {}; }
    void SetLastCaptureName(const std::filesystem::path&) override { }
    // Points to a member, so the lock lives exactly as long as the host.
    CriticalSection* DocumentLock() override { return &documentLock; }
    std::filesystem::path UserSettingsFolder() override { return {}; }
    std::filesystem::path InstallFolder() override { return {}; }
    std::filesystem::path DocumentsFolder() override { return {}; }
    void SetRecorderFrameFlags(int, int, int, int) override { }
    bool SettingsBusy() override { return false; }
    bool ChooseFolder(CWnd*, std::filesystem::path&) override { return false; }

    CWnd* RecordPanel() override { return recordPanel; }
    CWnd* SharingPanel() override { return sharingPanel; }
    void SelectCameraTool() override { ++cameraToolSelected; }
    bool OnlyFirstFrame() override { return onlyFirstFrame; }
    bool PageHasCameraGraphic() override { return pageHasCameraGraphic; }
    void CameraGraphicChanged() override { ++cameraGraphicChanges; }
    void InsertDocCamGraphic() override { ++cameraGraphicsInserted; }
    bool OnSharedClientPage() override { return sharedClientPage; }
    bool DnsSdInstalled() override { return dnsSd; }
    // Keeps only the latest status and its duration in milliseconds; an earlier one is
    // overwritten.
    void ShowCameraStatus(int status, DWORD ms) override { statusShown = {status, int(ms)}; }
    void StartAutoFocus() override { ++autoFocusRuns; }

    // This and the other raw pointers are borrowed: the test owns the objects and must keep them
    // alive while a panel may ask for them. Null means there is none.
    ZynDocCamController* controller = nullptr;
    CriticalSection controllerLock;
    CWnd* recordPanel = nullptr;
    CWnd* sharingPanel = nullptr;
    int cameraToolSelected = 0;
    bool onlyFirstFrame = false;
    bool pageHasCameraGraphic = true;
    int cameraGraphicChanges = 0;
    int cameraGraphicsInserted = 0;
    bool sharedClientPage = false;
    bool dnsSd = true;
    std::pair<int, int> statusShown{0, 0};
    int autoFocusRuns = 0;
    CameraSituation situation;
    LxTelmir::CmdClient* client = nullptr;
    bool applyingInput = false;
    CWnd* mainWindow = nullptr;
    bool pausedShown = false;
    int refreshes = 0;
    // Starts at -1 so that a test can tell a flag set to 0 from one that was never set.
    int rateFlag = -1;
    int recordingStops = 0;
    // In the order asked for, repeats included.
    std::vector<CameraOp> ops;
    struct Insert {
        bool newPage;
        QSize size;
    };
    std::vector<Insert> inserted;
    QImage live;
    // Starts true, so a panel that clears it leaves a visible change.
    bool highQuality = true;
    bool capturing = false;
    std::filesystem::path continuousBase;
    CriticalSection documentLock;
};
