// The quit routine's order, recorded step by step over a host and frames that answer as
// each case asks.
#include "whiteboard/shell/app/ExitSequence.h"

#include <gmock/gmock.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A frame whose answers are fixed at construction and whose calls land in the log as "name: step",
// so one log shows how the steps of several frames and the host interleave.
class RecordedFrame : public ExitFrame {
public:
    RecordedFrame(Log& log, std::string name, bool agrees, bool closes, bool holdsFile)
        : log_(log)
        , name_(std::move(name))
        , agrees_(agrees)
        , closes_(closes)
        , holdsFile_(holdsFile)
    {
    }
    void Hide() override { Note("hide"); }
    void Show() override { Note("show"); }
    void ShowNormalInFront() override { Note("show normal in front"); }
    // The comma operator records the question before giving the answer, so a refusal leaves its
    // step in the log too. CloseDocumentFile and RunCloseRoutine work the same way.
    bool AskToClose() override { return Note("ask to close"), agrees_; }
    void ClearClosingFromExit() override { Note("clear closing from exit"); }
    // The result says whether a file was held. In TheCloseRoutineRefuses it is true for C, and the
    // expected log then has "C: reopen document file".
    bool CloseDocumentFile() override { return Note("close document file"), holdsFile_; }
    void ReopenDocumentFile() override { Note("reopen document file"); }
    bool RunCloseRoutine() override { return Note("close routine"), closes_; }
    void Repaint() override { Note("repaint"); }

    const std::string& Name() const { return name_; }

private:
    void Note(const char* what) { log_.push_back(name_ + ": " + what); }

    // Held by reference and shared with the host, so the log must outlive both. The tests declare
    // it before the host for that reason.
    Log& log_;
    std::string name_;
    bool agrees_;
    bool closes_;
    bool holdsFile_;
};

// The host side of the recording: it owns the frames, notes its steps without a name prefix, and
// keeps real state only for the exiting flag.
class RecordedHost : public ExitHost {
public:
    explicit RecordedHost(Log& log)
        : log_(log)
    {
    }
    void ClosePenToolWindows() override { Note("close pen tool windows"); }
    // Answers without a note, so the expected steps don't depend on how often the flag is read.
    bool IsExiting() override { return exiting; }
    // Stores the flag as well as noting it, because a later Run on the same host reads it back
    // through IsExiting.
    void SetExiting(bool on) override
    {
        exiting = on;
        Note(on ? "exiting" : "not exiting");
    }
    void SwitchOffCustomTeacherPenButton() override { Note("custom teacher pen button off"); }
    void HidePanelsExceptMenu() override { Note("hide panels but the menu"); }
    void RestoreFloatingPanels() override { Note("restore panels"); }
    // Hands out plain pointers in the order the frames were added; ownership stays with the host.
    std::vector<ExitFrame*> SecondaryFrames() override
    {
        std::vector<ExitFrame*> copy;
        for (auto& frame : frames)
            copy.push_back(frame.get());
        return copy;
    }
    // Null unless the case called SetFirstFrame. Cases without one expect no "A" steps at all.
    ExitFrame* FirstFrame() override { return first.get(); }
    void WriteBackupCopies() override { Note("write backup copies"); }
    void EndStudentPenInput() override { Note("end student pen input"); }
    void PutReceiverInStandby() override { Note("receiver standby"); }
    // Only notes the step. The object stays in frames, so pointers already handed out remain valid
    // after the "destroy" entry. The cast holds because the host hands out nothing but
    // RecordedFrame objects.
    void RemoveAndDestroyFrame(ExitFrame& frame) override
    {
        Note("destroy " + static_cast<RecordedFrame&>(frame).Name());
    }
    void ReleasePlugIns() override { Note("release plug-ins"); }
    void StopRecorders() override { Note("stop recorders"); }
    void EndReceiverThread() override { Note("end receiver thread"); }
    void KillPanelTimer() override { Note("kill panel timer"); }
    void SetClosing() override { Note("closing"); }
    void DestroyFirstFrame() override { Note("destroy first frame"); }
    void WriteAskConfig() override { Note("write AskConfig.ini"); }
    void WaitForCameraFrame() override { Note("wait for camera frame"); }
    void WaitForRecorder() override { Note("wait for recorder"); }
    void DeleteCameraController() override { Note("delete camera"); }
    void WriteProfileSettings() override { Note("write profile settings"); }
    void DestroyPanels() override { Note("destroy panels"); }
    void StopFramePump() override { Note("stop frame pump"); }
    void ReleaseMutexAndQuit() override { Note("release mutex, quit"); }

    void AddFrame(const char* name, bool agrees, bool closes = true, bool holdsFile = false)
    {
        frames.push_back(std::make_unique<RecordedFrame>(log_, name, agrees, closes, holdsFile));
    }

    // The frame named "A" varies only in its answer to the close question. The expected logs
    // contain no close routine for it; its end shows up as the host's "destroy first frame".
    void SetFirstFrame(bool agrees)
    {
        first = std::make_unique<RecordedFrame>(log_, "A", agrees, true, false);
    }

    bool exiting = false;
    // Each frame is allocated separately, so its address doesn't change when the vector grows.
    std::vector<std::unique_ptr<RecordedFrame>> frames;
    std::unique_ptr<RecordedFrame> first;

private:
    void Note(const std::string& what) { log_.push_back(what); }
    Log& log_;
};

// The tail of every run that ends. "end student pen input" stands here as well as after each
// closed secondary frame, so a run with two such frames logs it three times.
const Log kReleaseSteps{"release plug-ins", "restore panels", "stop recorders", "end student pen input",
    "end receiver thread", "kill panel timer", "closing", "destroy first frame", "write AskConfig.ini",
    "wait for camera frame", "wait for recorder", "delete camera", "write profile settings", "destroy panels",
    "stop frame pump", "release mutex, quit"};

// Concatenates the parts in the order given. For OnlyTheFirstFrame that is 3 start steps, 1 panel
// step and 16 release steps, 20 entries in all.
Log joined(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One row of the table. frames is a plain function pointer, so the set-up lambdas can't capture
// anything; asking comes last so that rows using the default can leave it out.
struct ExitCase {
    const char* name;
    void (*frames)(RecordedHost&);
    ExitSequence::Result result;
    Log steps;
    ExitSequence::Asking asking = ExitSequence::Asking::User;
};

// The start of a run that may ask the user. The case without questions spells out its own start,
// since there the backup copies come between the first two of these steps.
const Log kStart{"close pen tool windows", "custom teacher pen button off", "exiting"};

class ExitOrderTest : public ::testing::TestWithParam<ExitCase> { };

TEST_P(ExitOrderTest, StepsRunInTheirOrder)
{
    Log log;
    RecordedHost host(log);
    GetParam().frames(host);
    EXPECT_EQ(ExitSequence(host).Run(GetParam().asking), GetParam().result);
    // Compares the whole log, so a missing, extra or swapped step fails the case.
    EXPECT_THAT(log, ::testing::ElementsAreArray(GetParam().steps));
    // The flag must stay set after an ended run and be cleared after a refused one.
    EXPECT_EQ(host.exiting, GetParam().result == ExitSequence::Result::Ended);
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(Frames, ExitOrderTest,
    ::testing::Values(ExitCase{"OnlyTheFirstFrame", [](RecordedHost&) {}, ExitSequence::Result::Ended,
                          joined({kStart, {"hide panels but the menu"}, kReleaseSteps})},
        ExitCase{"TwoSecondaryFramesAgree",
            [](RecordedHost& host) {
                // B holds a file but its close routine succeeds, so no "reopen document file" is
                // expected.
                host.AddFrame("B", true, true, true);
                host.AddFrame("C", true);
            },
            ExitSequence::Result::Ended,
            joined({kStart,
                {"B: hide", "C: hide", "hide panels but the menu", "B: ask to close", "C: ask to close",
                    "B: show normal in front", "B: close document file", "B: close routine",
                    "end student pen input", "receiver standby", "destroy B", "C: show normal in front",
                    "C: close document file", "C: close routine", "end student pen input", "receiver standby",
                    "destroy C"},
                kReleaseSteps})},
        // Its user cancelled the save question: everything comes back and the program runs on.
        ExitCase{"TheSecondFrameRefusesWhenAsked",
            [](RecordedHost& host) {
                host.AddFrame("B", true);
                // C's refusal stops the asking, so D isn't asked and no document file has been
                // closed yet. C is brought to the front on its own, which is why only B and D get
                // a plain "show".
                host.AddFrame("C", false);
                host.AddFrame("D", true);
            },
            ExitSequence::Result::Refused,
            joined({kStart,
                {"B: hide", "C: hide", "D: hide", "hide panels but the menu", "B: ask to close",
                    "C: ask to close", "C: show normal in front", "C: clear closing from exit", "not exiting",
                    "restore panels", "B: show", "D: show"}})},
        // The close routine refuses after an earlier frame has gone: that one stays gone.
        ExitCase{"TheCloseRoutineRefuses",
            [](RecordedHost& host) {
                host.AddFrame("B", true);
                // C agrees when asked but its close routine fails while it holds a file, so the
                // file must be reopened. B is already destroyed and gets no "show", although this
                // host would still list it. Here D is shown before the panels return, the reverse
                // of a refusal during the asking.
                host.AddFrame("C", true, false, true);
                host.AddFrame("D", true);
            },
            ExitSequence::Result::Refused,
            joined({kStart,
                {"B: hide", "C: hide", "D: hide", "hide panels but the menu", "B: ask to close",
                    "C: ask to close", "D: ask to close", "B: show normal in front", "B: close document file",
                    "B: close routine", "end student pen input", "receiver standby", "destroy B",
                    "C: show normal in front", "C: close document file", "C: close routine",
                    "C: reopen document file", "not exiting", "D: show", "restore panels", "C: repaint"}})},
        // The board's own lesson is asked for too, after the other frames.
        ExitCase{"TheFirstFrameIsAskedLast",
            [](RecordedHost& host) {
                host.SetFirstFrame(true);
                host.AddFrame("B", true);
            },
            ExitSequence::Result::Ended,
            joined({kStart,
                {"B: hide", "hide panels but the menu", "B: ask to close", "A: ask to close",
                    "B: show normal in front", "B: close document file", "B: close routine",
                    "end student pen input", "receiver standby", "destroy B"},
                kReleaseSteps})},
        ExitCase{"TheFirstFrameRefuses",
            [](RecordedHost& host) {
                // The refusal comes after B has agreed but before anything is closed, so B only
                // needs showing again.
                host.SetFirstFrame(false);
                host.AddFrame("B", true);
            },
            ExitSequence::Result::Refused,
            joined({kStart,
                {"B: hide", "hide panels but the menu", "B: ask to close", "A: ask to close",
                    "A: show normal in front", "A: clear closing from exit", "not exiting", "restore panels",
                    "B: show"}})},
        // A signal: the copies come first, nobody is asked, and no frame can refuse.
        ExitCase{"TheSessionEndsWithoutQuestions",
            [](RecordedHost& host) {
                host.SetFirstFrame(false);
                // Both answers are set to refuse, so the run could not end if either were heeded.
                // The file is still closed, but the log has neither a question nor a close
                // routine.
                host.AddFrame("B", false, false, true);
            },
            ExitSequence::Result::Ended,
            joined({{"close pen tool windows", "write backup copies", "custom teacher pen button off",
                        "exiting", "B: hide", "hide panels but the menu", "B: show normal in front",
                        "B: close document file", "end student pen input", "receiver standby", "destroy B"},
                kReleaseSteps}),
            ExitSequence::Asking::None}),
    [](const auto& info) { return std::string(info.param.name); });

// The pen tool windows are closed before the flag is checked, so that single step is expected even
// when the call does nothing else.
TEST(ExitSequenceTest, ASecondCallWhileExitingReturnsAtOnce)
{
    Log log;
    RecordedHost host(log);
    host.exiting = true;
    EXPECT_EQ(ExitSequence(host).Run(), ExitSequence::Result::AlreadyExiting);
    EXPECT_EQ(log, Log{"close pen tool windows"});
}

TEST(ExitSequenceTest, AfterARefusalTheNextExitRunsAgain)
{
    Log log;
    RecordedHost host(log);
    // The refusal must clear the host's exiting flag; otherwise the second Run would return
    // AlreadyExiting instead of Ended.
    host.AddFrame("B", false);
    ASSERT_EQ(ExitSequence(host).Run(), ExitSequence::Result::Refused);
    // Without the refusing frame the next run can finish, and emptying the log makes the final
    // check speak for that run alone.
    host.frames.clear();
    log.clear();
    EXPECT_EQ(ExitSequence(host).Run(), ExitSequence::Result::Ended);
    EXPECT_EQ(log.back(), "release mutex, quit");
}

} // namespace
