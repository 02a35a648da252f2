#include "whiteboard/shell/app/ExitSequence.h"

ExitSequence::Result ExitSequence::Run()
{
    host_.ClosePenToolWindows();
    if (host_.IsExiting())
        return Result::AlreadyExiting;
    host_.SwitchOffCustomTeacherPenButton();
    host_.SetExiting(true);
    const std::vector<ExitFrame*> frames = host_.SecondaryFrames();
    for (ExitFrame* frame : frames)
        frame->Hide();
    host_.HidePanelsExceptMenu();
    if (!AskSecondaryFramesToClose(frames) || !CloseSecondaryFrames(frames))
        return Result::Refused;
    ReleaseEverything();
    return Result::Ended;
}

bool ExitSequence::AskSecondaryFramesToClose(const std::vector<ExitFrame*>& frames)
{
    for (ExitFrame* frame : frames) {
        if (frame->AskToClose())
            continue;
        frame->ShowNormalInFront();
        frame->ClearClosingFromExit();
        host_.SetExiting(false);
        host_.RestoreFloatingPanels();
        ShowFrames(frames, frame);
        return false;
    }
    return true;
}

bool ExitSequence::CloseSecondaryFrames(const std::vector<ExitFrame*>& frames)
{
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        ExitFrame& frame = **it;
        frame.ShowNormalInFront();
        const bool heldFile = frame.CloseDocumentFile();
        if (!frame.RunCloseRoutine()) {
            if (heldFile)
                frame.ReopenDocumentFile();
            host_.SetExiting(false);
            // The frames closed before this one are gone; the rest come back.
            ShowFrames(std::vector<ExitFrame*>(it + 1, frames.end()), nullptr);
            host_.RestoreFloatingPanels();
            frame.Repaint();
            return false;
        }
        host_.EndStudentPenInput();
        host_.PutReceiverInStandby();
        host_.RemoveAndDestroyFrame(frame);
    }
    return true;
}

void ExitSequence::ShowFrames(const std::vector<ExitFrame*>& frames, const ExitFrame* except)
{
    for (ExitFrame* frame : frames)
        if (frame != except)
            frame->Show();
}

void ExitSequence::ReleaseEverything()
{
    host_.ReleasePlugIns();
    host_.RestoreFloatingPanels();
    host_.StopRecorders();
    host_.EndReceiverThread();
    host_.KillPanelTimer();
    host_.SetClosing();
    host_.DestroyFirstFrame();
    host_.WriteAskConfig();
    host_.WaitForCameraFrame();
    host_.WaitForRecorder();
    host_.DeleteCameraController();
    host_.WriteProfileSettings();
    host_.DestroyPanels();
    host_.StopFramePump();
    host_.ReleaseMutexAndQuit();
}
