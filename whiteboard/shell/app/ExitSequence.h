#pragma once
// The whiteboard's quit routine as its steps in order, over what the program offers them
// (ExitHost). Every frame is asked, the secondary ones first and the first frame last, and
// each may refuse, which ends the routine with the program running on; after the last refusal
// point every step runs, and a wait that runs out is logged by the host and does not stop the
// steps after it. An exit the session asks for (a signal) cannot wait for answers: it writes
// the backup copies of the modified documents first and asks nothing.

#include <vector>

// A main frame other than the first, as the exit sees it.
class ExitFrame {
public:
    virtual ~ExitFrame() = default;

    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void ShowNormalInFront() = 0;
    // The frame's close handling, told that the exit asks; false when its user cancelled.
    virtual bool AskToClose() = 0;
    virtual void ClearClosingFromExit() = 0;
    // Closes the document file the frame holds open; false when it held none.
    virtual bool CloseDocumentFile() = 0;
    virtual void ReopenDocumentFile() = 0;
    // The frame close routine; false when it refused.
    virtual bool RunCloseRoutine() = 0;
    virtual void Repaint() = 0;
};

class ExitHost {
public:
    virtual ~ExitHost() = default;

    virtual void ClosePenToolWindows() = 0;
    virtual bool IsExiting() = 0;
    virtual void SetExiting(bool exiting) = 0;
    // Off only while the tray does not hold the receiver and it is of the second model.
    virtual void SwitchOffCustomTeacherPenButton() = 0;
    virtual void HidePanelsExceptMenu() = 0;
    virtual void RestoreFloatingPanels() = 0;
    // A copy of the open frames but the first, in creation order.
    virtual std::vector<ExitFrame*> SecondaryFrames() = 0;
    // The first frame, asked after the others; null when there is none.
    virtual ExitFrame* FirstFrame() = 0;
    // The backup copy of every modified document, before an exit without questions.
    virtual void WriteBackupCopies() = 0;
    // The student pens on panels go back to answer mode (after each frame, and once more
    // before the receiver's thread ends).
    virtual void EndStudentPenInput() = 0;
    virtual void PutReceiverInStandby() = 0;
    // Leaves the frame list and goes; the frame is not used again.
    virtual void RemoveAndDestroyFrame(ExitFrame& frame) = 0;

    virtual void ReleasePlugIns() = 0;
    virtual void StopRecorders() = 0;
    virtual void EndReceiverThread() = 0;
    virtual void KillPanelTimer() = 0;
    virtual void SetClosing() = 0;
    virtual void DestroyFirstFrame() = 0;
    virtual void WriteAskConfig() = 0;
    virtual void WaitForCameraFrame() = 0;
    virtual void WaitForRecorder() = 0;
    virtual void DeleteCameraController() = 0;
    virtual void WriteProfileSettings() = 0;
    virtual void DestroyPanels() = 0;
    virtual void StopFramePump() = 0;
    virtual void ReleaseMutexAndQuit() = 0;
};

class ExitSequence {
public:
    enum class Result {
        Ended, // every step ran; the event loop ends with exit code 0
        AlreadyExiting,
        Refused, // a secondary frame stays open: the program runs on
    };

    enum class Asking {
        User, // the user ends the program: every frame asks its save question
        None, // the session ends it: backup copies instead of questions
    };

    explicit ExitSequence(ExitHost& host)
        : host_(host)
    {
    }
    Result Run(Asking asking = Asking::User);

private:
    bool AskFramesToClose(const std::vector<ExitFrame*>& frames, ExitFrame* first);
    bool CloseSecondaryFrames(const std::vector<ExitFrame*>& frames, Asking asking);
    void ShowFrames(const std::vector<ExitFrame*>& frames, const ExitFrame* except);
    void ReleaseEverything();

    ExitHost& host_;
};
