/*
 * Runs the quit in three stages: hide the frames and panels and put the save questions, close the
 * secondary frames one at a time, then release the rest. The exiting flag goes up before any frame
 * is hidden or asked, so a Run entered meanwhile can end with AlreadyExiting; both ways of
 * refusing take it down again. The list of secondary frames is fetched once and serves both frame
 * stages, which lets a refusal show again just the frames that still exist.
 */
#include "whiteboard/shell/app/ExitSequence.h"

ExitSequence::Result ExitSequence::Run(Asking asking)
{
    host_.ClosePenToolWindows();
    if (host_.IsExiting())
        return Result::AlreadyExiting;
    if (asking == Asking::None)
        host_.WriteBackupCopies();
    host_.SwitchOffCustomTeacherPenButton();
    host_.SetExiting(true);
    const std::vector<ExitFrame*> frames = host_.SecondaryFrames();
    for (ExitFrame* frame : frames)
        frame->Hide();
    host_.HidePanelsExceptMenu();
    if (asking == Asking::User && !AskFramesToClose(frames, host_.FirstFrame()))
        return Result::Refused;
    // With Asking::None this stage skips the close routine and so cannot refuse.
    if (!CloseSecondaryFrames(frames, asking))
        return Result::Refused;
    ReleaseEverything();
    return Result::Ended;
}

// The first frame's document is a lesson like any other: it is asked too, after the others.
bool ExitSequence::AskFramesToClose(const std::vector<ExitFrame*>& frames, ExitFrame* first)
{
    std::vector<ExitFrame*> asked = frames;
    if (first)
        asked.push_back(first);
    for (ExitFrame* frame : asked) {
        if (frame->AskToClose())
            continue;
        frame->ShowNormalInFront();
        frame->ClearClosingFromExit();
        host_.SetExiting(false);
        host_.RestoreFloatingPanels();
        // A refusing first frame is not in this list, so then every secondary frame is shown
        // again.
        ShowFrames(frames, frame);
        return false;
    }
    return true;
}

bool ExitSequence::CloseSecondaryFrames(const std::vector<ExitFrame*>& frames, Asking asking)
{
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        ExitFrame& frame = **it;
        frame.ShowNormalInFront();
        // Remembered so that a refusal reopens a file only if one was closed here.
        const bool heldFile = frame.CloseDocumentFile();
        if (asking == Asking::User && !frame.RunCloseRoutine()) {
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
        // The entry in frames dangles from here on; a later refusal therefore shows only the
        // frames from it + 1.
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
    // The pens go back to answer mode while the receiver's thread still takes commands.
    host_.EndStudentPenInput();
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
