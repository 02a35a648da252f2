// Classroom response in the running whiteboard: the class database holder opened at start and
// the voting engine over the pen receiver's thread.
#include "canvas/document/Canvas.h"
#include "platform/hid/Clock.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/GroupVotingTimer.h"
#include "whiteboard/response/vote/HidVoteReceiver.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/vote/VoteToolHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <mutex>

namespace {

// This limit covers both the wait for a receiver command and the message sent to the management
// program's window.
constexpr DWORD kReceiverWaitMs = 5000;
constexpr UINT kPenTableChanged = 350;
constexpr int kFreehandTool = 2;
constexpr int kEraserTool = 200;

// The vote's receiver commands from the UI thread: each runs on the receiver's thread and is
// waited for with a limit (a command that did not run in time counts as failed).
class DialogVoteReceiver : public VoteReceiver {
public:
    explicit DialogVoteReceiver(CQuorNoteApp& app)
        : app_(app)
    {
    }
    int GetEntryNumInTable(BYTE* count) override
    {
        return Run([](VoteReceiver& rx, Out& out) { return rx.GetEntryNumInTable(&out.a); }, count);
    }
    // Both outputs are written whatever happens. After a failure they are zero, so the caller does
    // not read stale values.
    int EnumerateEntry(BYTE start, BYTE* count, DWORD* ids) override
    {
        Out out;
        const int result = RunInto(
            [start](VoteReceiver& rx, Out& o) { return rx.EnumerateEntry(start, &o.a, &o.ids); }, out);
        *count = out.a;
        *ids = out.ids;
        return result;
    }
    BYTE SetGroupVotingControl(BYTE control, BYTE group, BYTE mask, BYTE choices) override
    {
        // This command has no output bytes, so the Out only satisfies RunInto. The result travels
        // as an int and is narrowed back to a byte; a failed command gives 0.
        Out out;
        return BYTE(
            RunInto([=](VoteReceiver& rx,
                        Out&) { return int(rx.SetGroupVotingControl(control, group, mask, choices)); },
                out));
    }
    int VotingControl(BYTE pen, BYTE control, BYTE choices) override
    {
        Out out;
        return RunInto([=](VoteReceiver& rx, Out&) { return rx.VotingControl(pen, control, choices); }, out);
    }
    int QueryStatus(BYTE* a, BYTE* b) override
    {
        Out out;
        const int result = RunInto([](VoteReceiver& rx, Out& o) { return rx.QueryStatus(&o.a, &o.b); }, out);
        *a = out.a;
        *b = out.b;
        return result;
    }
    int BindingRequest(BYTE pen) override
    {
        Out out;
        return RunInto([pen](VoteReceiver& rx, Out&) { return rx.BindingRequest(pen); }, out);
    }
    int StartVoting() override
    {
        Out out;
        return RunInto([](VoteReceiver& rx, Out&) { return rx.StartVoting(); }, out);
    }

private:
    // The zero defaults are what callers receive when a command fails.
    struct Out {
        BYTE a = 0, b = 0;
        DWORD ids = 0;
    };
    // Carries a result from the receiver's thread to the waiting one. It is shared and not on the
    // caller's stack, because a command that exceeds the limit may still finish after the caller
    // has returned.
    struct Box {
        std::mutex mutex;
        int result = 0;
        Out out;
    };
    // For commands with a single output byte. The byte is overwritten even on failure, then with
    // 0.
    template <typename Command> int Run(Command command, BYTE* single)
    {
        Out out;
        const int result = RunInto(command, out);
        *single = out.a;
        return result;
    }
    // Sends the command to the receiver's thread and waits for its result. Without a receiver
    // dialog it returns 0 at once and leaves the given Out at its defaults. Suppose a command
    // needs 6 seconds: Send gives up after 5, the caller gets 0 and zeros, and the late result
    // goes into a box that only the closure still holds.
    template <typename Command> int RunInto(Command command, Out& out)
    {
        CHID_DIALOG* dialog = app_.GetReceiverDialog();
        if (!dialog)
            return 0;
        auto box = std::make_shared<Box>();
        // The closure holds copies of everything it uses. Commands passed in must likewise capture
        // by value, as those above do, since a reference to the caller's locals could outlive
        // them.
        const bool ran = dialog->Send(
            [dialog, box, command] {
                HidVoteReceiver receiver(dialog->Receiver());
                Out got;
                const int result = command(receiver, got);
                // The lock is taken only to store the finished result. Holding it while the
                // command runs would make a caller whose wait has expired block on the same mutex
                // below.
                std::lock_guard lock(box->mutex);
                box->result = result;
                box->out = got;
            },
            kReceiverWaitMs);
        std::lock_guard lock(box->mutex);
        // The answer from Send decides, not the contents of the box: a result that arrives between
        // the timeout and this lock is still dropped, so values and return code agree.
        out = ran ? box->out : Out{};
        return ran ? box->result : 0;
    }

    CQuorNoteApp& app_;
};

// What the engine asks of the running board; the panels of the vote to come wait in the
// voting stand-in.
class BoardVoteToolHost : public VoteToolHost {
public:
    explicit BoardVoteToolHost(CQuorNoteApp& app)
        : app_(app)
        , groupTimer_(clock_, app.m_bClosing, [&app] {
            // Each tick reaches the menu dialog as a command message; with no menu dialog the tick
            // is dropped.
            if (CMenuDialog* menu = app.GetMenuDialog())
                menu->SendMessage(WM_COMMAND, ID_GROUP_VOTING_TICK, 0);
        })
    {
    }

    int VotePageChoices() override
    {
        const Canvas* page = app_.VotePage();
        // Zero choices means that there is no vote page.
        return page ? page->votingTable.choiceCount : 0;
    }
    // The page's second voting field (named singleAnswer in the page) is 1 when several
    // answers count: the archive writes question type 1 for it.
    bool VotePageMultipleAnswer() override
    {
        const Canvas* page = app_.VotePage();
        return page && page->votingTable.singleAnswer != 0;
    }
    QString StudentNameByPen(int pen, int* count) override
    {
        CManagementDB* database = app_.GetManagementDB();
        // The count is set here as well, so the caller has a valid number beside the empty name
        // when no database exists.
        if (!database) {
            *count = 0;
            return {};
        }
        return database->GetStudentNameByPen(pen, count);
    }
    bool StartGroupTimer() override { return groupTimer_.Start(); }
    void KillGroupTimer() override { groupTimer_.Kill(); }
    void ShowTimerError(int result) override
    {
        MessageBox(app_.GetMenuDialog(), QStringLiteral("Set Timer Error: %1").arg(result),
            QStringLiteral("boardapp"), MB_OK);
    }
    bool StatusPanelVisible() override
    {
        const BoardVotePanels* panels = app_.GetVotePanels();
        return panels && panels->StatusPanelVisible();
    }
    void AnswersChanged(int index, int progressLevel) override
    {
        // The vote panels are created after the engine that calls this host, so this and the other
        // notices must cope with their absence.
        if (BoardVotePanels* panels = app_.GetVotePanels())
            panels->AnswersChanged(index, progressLevel);
    }
    void PenChanged(int index) override
    {
        if (BoardVotePanels* panels = app_.GetVotePanels())
            panels->PenChanged(index);
        // The engine reports a record index, but the student panels work with pen ids, so the
        // index is translated through the engine's own record.
        if (StudentPenPanels* pens = app_.GetStudentPens(); pens && app_.GetVoteTool())
            pens->PenChanged(app_.GetVoteTool()->Record(index).penId);
    }
    void PenTableChanged() override
    {
        if (BoardVotePanels* panels = app_.GetVotePanels())
            panels->PenTableChanged();
        if (StudentPenPanels* pens = app_.GetStudentPens())
            pens->PenTableChanged();
        // The management program is looked up anew each time, first its main window and then the
        // child that takes the notice. If either is absent the notice is skipped, and the panels
        // here have already been updated.
        const auto manager = FindWindowEndpoint(std::nullopt, u"Management System");
        if (!manager)
            return;
        if (const auto speed = FindChildWindowEndpoint(*manager, u"devicemanagerPointerSpeedReceiver")) {
            // Passed as the sender; 0 when there is no menu dialog.
            const WPARAM sender = app_.GetMenuDialog() ? WPARAM(app_.GetMenuDialog()->GetSafeHwnd()) : 0;
            SendCopyDataFlag(*speed, kPenTableChanged, false, sender, kReceiverWaitMs);
        }
    }
    void GroupStartFinished() override
    {
        if (BoardVotePanels* panels = app_.GetVotePanels())
            panels->GroupStartFinished();
    }
    void GroupStopFinished() override
    {
        if (BoardVotePanels* panels = app_.GetVotePanels())
            panels->GroupStopFinished();
    }
    // A pen on a student panel draws.
    bool SelectorActive() override
    {
        return app_.GetStudentPens() && app_.GetStudentPens()->Engine().AnyPen();
    }
    void DrawWithStudentPen(const PenReport& report) override
    {
        if (StudentPenPanels* pens = app_.GetStudentPens())
            pens->Engine().DrawWithStudentPen(report);
    }
    void OnMouseModeReport(const PenReport& report) override
    {
        if (StudentPenPanels* pens = app_.GetStudentPens())
            pens->Engine().OnMouseModeReport(report);
    }
    // Switches between pen and eraser: tool 2 goes to the eraser, tool 200 back to freehand. With
    // any other tool selected the button does nothing.
    void TeacherTailButton() override
    {
        CDYNTOOLVIEW* toolBar = app_.GetToolBar();
        if (!toolBar)
            return;
        if (ToolId == kFreehandTool)
            toolBar->SelectEraser();
        else if (ToolId == kEraserTool)
            toolBar->SelectFreehand();
    }
    void StudentTailButton(BYTE pen) override
    {
        if (StudentPenPanels* pens = app_.GetStudentPens())
            pens->TailButton(pen);
    }

private:
    CQuorNoteApp& app_;
    // Must stay declared before the timer. Members are constructed in declaration order, and the
    // timer is given this clock in its constructor.
    hid::SystemClock clock_;
    GroupVotingTimer groupTimer_;
};

} // namespace

// Builds the response parts in order of dependence: the engine is constructed over the receiver,
// timers and host, so these three come first, and the panels that show its state follow.
void CQuorNoteApp::CreateClassroomResponse()
{
    m_pManagementDB = std::make_unique<CManagementDB>(m_strDocumentsFolder);
    m_pManagementDB->OpenCurrent();
    m_pVoteReceiver = std::make_unique<DialogVoteReceiver>(*this);
    m_pVoteTimers = std::make_unique<QtTimerHost>();
    m_pVoteToolHost = std::make_unique<BoardVoteToolHost>(*this);
    // Static, so it outlives this function and stays valid for the engine constructed with it.
    static hid::SystemClock clock;
    m_pVoteTool = std::make_unique<CVoteTool>(*m_pVoteReceiver, clock, *m_pVoteTimers, *m_pVoteToolHost);
    // Set only once the engine exists, because the handler uses it without a test. The class
    // opened above therefore does not go through this handler.
    m_pManagementDB->OnClassSelected = [this] { m_pVoteTool->ReloadPenNames(); };
    m_pVotePanels = std::make_unique<BoardVotePanels>(*this);
    m_pVotePanels->Create();
    m_pStudentPens = std::make_unique<StudentPenPanels>(*this);
    m_pStudentPens->Create();
}
