// The whiteboard's exit: the quit routine's steps carried out on this program's parts.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/media/FlashReader.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/ExitSequence.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

#include <cstdio>

namespace {

// The longest the exit waits for each thread or flag; one that runs out is logged and the exit
// goes on.
constexpr DWORD kWaitMs = 2000;
constexpr DWORD kPollMs = 50;
// A receiver command takes at most about 600 ms.
constexpr DWORD kReceiverCommandMs = 1500;

void waitOrSay(const std::function<bool()>& done, const char* what)
{
    if (!UiThread::WaitUntil(done, kWaitMs, kPollMs))
        std::fprintf(
            stderr, "boardapp: %s did not end within %u ms; the exit goes on\n", what, unsigned(kWaitMs));
}

class BoardExitFrame : public ExitFrame {
public:
    BoardExitFrame(CMainFrame& frame, bool first)
        : frame_(frame)
        , first_(first)
    {
    }
    CMainFrame& Frame() const { return frame_; }

    void Hide() override { frame_.ShowWindow(SW_HIDE); }
    void Show() override { frame_.ShowWindow(SW_SHOW); }
    void ShowNormalInFront() override
    {
        // The first frame is the board: it stays as large as it is and under its floating
        // panels, which a raise would cover where no window manager keeps them above it. By its
        // turn the other frames are closed, so nothing hides it.
        if (first_)
            return;
        frame_.ShowWindow(SW_SHOWNORMAL);
        frame_.BringWindowToTop();
    }
    bool AskToClose() override
    {
        frame_.m_bAgreedToClose = 0;
        frame_.m_bClosingFromExit = 1;
        frame_.SendMessage(WM_CLOSE);
        return frame_.m_bAgreedToClose != 0;
    }
    void ClearClosingFromExit() override { frame_.m_bClosingFromExit = 0; }
    // The document keeps its own file; the frame's close handling releases it.
    bool CloseDocumentFile() override { return !frame_.m_file.path.isEmpty(); }
    void ReopenDocumentFile() override { }
    bool RunCloseRoutine() override { return frame_.m_bAgreedToClose != 0; }
    void Repaint() override { frame_.Invalidate(); }

private:
    CMainFrame& frame_;
    bool first_;
};

} // namespace

// Steps whose parts the program does not have yet (layer dialogs, OCR plug-ins, vote timer,
// sharing client, the student pens' selector) are left out.
class BoardExitHost : public ExitHost {
public:
    explicit BoardExitHost(CQuorNoteApp& app)
        : app_(app)
    {
    }

    void ClosePenToolWindows() override { app_.ClosePenToolWindows(); }
    bool IsExiting() override { return app_.m_bExiting != 0; }
    void SetExiting(bool exiting) override { app_.m_bExiting = exiting ? 1 : 0; }
    void SwitchOffCustomTeacherPenButton() override
    {
        CHID_DIALOG* dialog = app_.GetReceiverDialog();
        if (!dialog || !g_bReceiverOpen || FindWindowEndpoint(std::nullopt, u"DongleReceiver"))
            return;
        dialog->Send(
            [dialog] {
                if (dialog->Receiver().HIDGetProductVersion() == 2)
                    dialog->Receiver().HIDStelkEnableCustomTPenButton(0);
            },
            kReceiverCommandMs);
    }
    void HidePanelsExceptMenu() override { app_.Panels().HidePanelsExceptMenu(); }
    void RestoreFloatingPanels() override { app_.Panels().RestoreFloatingPanels(); }
    std::vector<ExitFrame*> SecondaryFrames() override
    {
        frames_.clear();
        // The first of the list, not the active frame: that one is asked as a secondary one.
        for (CMainFrame* frame : app_.m_frames.Frames())
            if (frame != app_.m_frames.Frames().front())
                frames_.push_back(std::make_unique<BoardExitFrame>(*frame, false));
        std::vector<ExitFrame*> frames;
        for (const auto& frame : frames_)
            frames.push_back(frame.get());
        return frames;
    }
    ExitFrame* FirstFrame() override
    {
        if (app_.m_frames.Frames().empty())
            return nullptr;
        CMainFrame* first = app_.m_frames.Frames().front();
        if (!first->GetWidget())
            return nullptr;
        first_ = std::make_unique<BoardExitFrame>(*first, true);
        return first_.get();
    }
    void WriteBackupCopies() override { app_.WriteBackupCopies(); }
    void EndStudentPenInput() override
    {
        if (StudentPenPanels* pens = app_.GetStudentPens())
            pens->RecycleAllAtExit();
    }
    void PutReceiverInStandby() override
    {
        CHID_DIALOG* dialog = app_.GetReceiverDialog();
        if (dialog && g_bReceiverOpen)
            dialog->Send([dialog] { dialog->Receiver().HIDResettoStandby(); }, kReceiverCommandMs);
    }
    void RemoveAndDestroyFrame(ExitFrame& frame) override
    {
        CMainFrame& mainFrame = static_cast<BoardExitFrame&>(frame).Frame();
        app_.m_frames.Remove(&mainFrame);
        if (app_.m_pMainWnd == &mainFrame)
            app_.m_pMainWnd = app_.m_pMainFrame.get();
        // Its views leave their pages before the document with the pages goes.
        mainFrame.DestroyWindow();
        app_.m_pServices->DetachMainFrame(mainFrame);
        app_.Documents().ForgetFrame(mainFrame);
    }

    void ReleasePlugIns() override
    {
        // The library preview's flash instance goes before the library it came from.
        CVideoPreviewCustomControl::ReleasePreviewFlash();
        FlashReader::NPSWFLibraryDestructor();
    }
    void StopRecorders() override
    {
        if (app_.Recording().Hooks().stopRecording)
            app_.Recording().Hooks().stopRecording();
    }
    void EndReceiverThread() override { app_.EndReceiverThread(); }
    void KillPanelTimer() override { app_.KillPanelTimer(); }
    void SetClosing() override { app_.m_bClosing = 1; }
    void DestroyFirstFrame() override
    {
        if (app_.m_pMainFrame)
            app_.m_pMainFrame->DestroyWindow();
    }
    void WriteAskConfig() override { app_.WriteAskConfig(); }
    void WaitForCameraFrame() override
    {
        waitOrSay([this] { return app_.Camera().m_bCameraFrameBusy == 0; }, "the camera frame in progress");
    }
    void WaitForRecorder() override
    {
        if (const auto& busy = app_.Recording().Hooks().busy)
            waitOrSay([&busy] { return !busy(); }, "the recorder");
    }
    void DeleteCameraController() override
    {
        // Its destructor stops the camera.
        app_.Camera().LiveImage().SetController(nullptr);
        app_.Camera().LiveImage().WaitUntilIdle(2000);
        // Its server thread drives the camera for clients.
        app_.Camera().ReleaseCamera();
    }
    void WriteProfileSettings() override
    {
        app_.WriteProfileSettings();
        app_.Services().ExitInstance();
    }
    void DestroyPanels() override
    {
        app_.StopStudentCursorTimer();
        if (CIndicatorPanel* indicator = app_.GetIndicatorPanel())
            indicator->DestroyWindow();
        if (CCustomizedToolBar* customizer = app_.GetToolBarCustomizer())
            customizer->DestroyWindow();
        if (CDYNTOOLVIEW* bar = app_.GetToolBar())
            bar->DestroyWindow();
        if (CHintDialog* hint = app_.GetHintDialog())
            hint->DestroyWindow();
        app_.PageBrowser().DestroyWindow();
        app_.VideoPanel().DestroyWindow();
        if (app_.m_pMenuDialog)
            app_.m_pMenuDialog->DestroyWindow();
    }
    void StopFramePump() override { app_.StopFramePump(); }
    void ReleaseMutexAndQuit() override
    {
        app_.m_hMutex.reset();
        PostQuitMessage(0);
    }

private:
    CQuorNoteApp& app_;
    std::vector<std::unique_ptr<BoardExitFrame>> frames_;
    std::unique_ptr<BoardExitFrame> first_;
};

int CQuorNoteApp::ExitInstance()
{
    return RunExit(ExitSequence::Asking::User);
}

int CQuorNoteApp::EndSession()
{
    return RunExit(ExitSequence::Asking::None);
}

void CQuorNoteApp::WriteBackupCopies()
{
    // Past its questions an exit is taking the frames down.
    if (m_bClosing)
        return;
    for (CMainFrame* frame : m_frames.Frames())
        if (frame->GetWidget() && frame->WriteBackupCopy())
            std::fprintf(stderr, "boardapp: the unsaved changes of \"%s\" are in the backup folder\n",
                qPrintable(frame->GetWindowText()));
}

int CQuorNoteApp::RunExit(ExitSequence::Asking asking)
{
    BoardExitHost host(*this);
    switch (ExitSequence(host).Run(asking)) {
    case ExitSequence::Result::Ended:
        return 0;
    case ExitSequence::Result::AlreadyExiting:
        return 1;
    case ExitSequence::Result::Refused:
        break;
    }
    return kExitRefused;
}
