#pragma once
// A pen receiver without hardware, for the tests of everything that talks to the receiver.
//
// It shows two interfaces, as the receiver does on Linux:
//   "sim:receiver/0" with the raw-input collections: page 0xFF03 usage 0x50 (pen motion,
//                    report 2) and page 0xFF04 usage 0x80 (events, report 5);
//   "sim:receiver/1" with the command collections: page 0xFF04 usage 0x60 (replies, input
//                    report 3) and page 0xFF05 usage 0x70 (commands, output report 4);
//   "sim:receiver/2" with the receiver's mouse: page 1 usage 2, report 1 (buttons, dx, dy).
// Every report is 8 bytes, report id included. A command written to report 4 is answered in
// input report 3 (readable ReplyDelay ms later on the receiver's fake clock; until then a
// read returns the previous reply, and before the first reply a read fails); the events a command causes
// (mouse mode, pen echo, pen version, pen status, student-teacher) wait until DeliverPending. Raw reports
// from a test go to the raw-input hub at once.
//
// Drive it from one thread (the test's); it takes no locks.
//
// Use:
//   hid::SimulatedReceiver receiver(hid::ReceiverModel::Second);
//   hid::RecordingPointer pointer;
//   hid::ScopedHidServices use(receiver.Services(&pointer));
//   ... open the receiver as the programs do, send commands ...
//   receiver.Play("motion 0 5 -3 1\nevent 0x11 4 0x05 0x02");

#include "platform/hid/FakeClock.h"
#include "platform/hid/HidBackend.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/RawInputHub.h"
#include "platform/hid/SimulatedFirmware.h"

#include <deque>
#include <map>

namespace hid {

class SimulatedReceiver : public HidBackend {
public:
    static constexpr const char* kInputPath = "sim:receiver/0";
    static constexpr const char* kCommandPath = "sim:receiver/1";
    static constexpr const char* kMousePath = "sim:receiver/2";
    static constexpr WORD kVendorId = 0x2A5C;
    static constexpr WORD kProductId = 0x0206;

    struct Command {
        DWORD time = 0;
        ReceiverReport report{};
    };

    // SUITE_SIMULATED_RECEIVER=1 asks a program to use one in place of the system's receiver.
    static bool Requested();
    // With SUITE_SIMULATED_RECEIVER_SCRIPT=<file>, a receiver made by the process plays that
    // file (Play's lines) once it is opened: at the first command read or written after its
    // pen reports are read. So end-to-end tests drive pens in a real program.
    static constexpr const char* kScriptVariable = "SUITE_SIMULATED_RECEIVER_SCRIPT";
    // With SUITE_SIMULATED_RECEIVER_LOG=<file>, every command written to the receiver is added
    // to that file as a line of eight hexadecimal bytes ("04 10 00 01 01 0c 0c 00"), so that an
    // end-to-end test sees what a real program told its receiver.
    static constexpr const char* kLogVariable = "SUITE_SIMULATED_RECEIVER_LOG";
    // SUITE_SIMULATED_RECEIVER_MODEL=1 or 2 chooses the model; else the program's fallback.
    static ReceiverModel RequestedModel(ReceiverModel fallback);

    explicit SimulatedReceiver(ReceiverModel model = ReceiverModel::First);
    ~SimulatedReceiver() override;

    // This receiver as the process's HID services (pointer may be null: nothing is injected).
    HidServices Services(PointerInjector* pointer);
    FakeClock& Clock() { return clock_; }
    RawInputHub& RawInput() { return rawInput_; }
    SimulatedReceiverState& State() { return state_; }

    // Another HID interface, listed before the receiver's or after them.
    enum class ListedAt { BeforeReceiver, AfterReceiver };
    void AddForeignInterface(const std::string& path, std::vector<BYTE> descriptor, ListedAt place);
    // Pulled out: its interfaces vanish, opened ones fail, removal notices go out.
    void Unplug();
    void Plug();

    void SetReplyDelay(DWORD milliseconds) { replyDelay_ = milliseconds; }
    void SetSilent(bool silent) { silent_ = silent; }
    void SetWritesFail(bool fail) { writesFail_ = fail; }
    // The next n commands are answered with their code but a wrong first parameter.
    void AnswerWithWrongParameter(int commands) { wrongAnswers_ = commands; }

    // Commands written (report 4 as sent) and the reads of report 3, since the last clear.
    const std::vector<Command>& Commands() const { return commands_; }
    int ReplyReads() const { return replyReads_; }
    void ClearLog();

    // Raw reports, as the receiver sends them while pens are used.
    void Emit(const std::vector<BYTE>& report, const char* path = kInputPath);
    void EmitPenMotion(BYTE pen, int dx, int dy, BYTE buttons);
    void EmitEvent(BYTE subCode, BYTE pen, BYTE b3 = 0, BYTE b4 = 0, BYTE b5 = 0, BYTE b6 = 0);
    // Input of the receiver's mouse collection, which a plugged receiver sends first.
    void EmitMouse(int dx, int dy, BYTE buttons);
    // One report a line: "motion <pen> <dx> <dy> [buttons]", "event <sub-code> <pen> [b3..b6]",
    // "mouse <dx> <dy> [buttons]", "report <bytes...>", "wait <ms>", "unplug", "plug", "bind <pens...>"
    // (the pens join the table of bound pens), "deliver" (DeliverPending); numbers decimal or
    // 0x-hex; '#' starts a comment. "hold <bytes...>" keeps the lines after it until the
    // program writes a command that starts with those bytes, and plays them then (so a test
    // orders its presses after what it told the program). Stops at the first bad line and says
    // which in *error.
    bool Play(const std::string& script, std::string* error = nullptr);
    // Sends the events the commands so far have caused.
    void DeliverPending();
    size_t PendingEvents() const { return pendingEvents_.size(); }

    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidInterface> Open(const std::string& path) override;
    void StartReading(const std::string& path, HidReportSink& sink) override;
    bool WatchRemoval(const std::string& path, HidReportSink& sink) override;

    // Called by the interfaces this receiver opened.
    bool Write(const std::string& path, int generation, const BYTE* report, size_t length);
    bool Read(const std::string& path, int generation, BYTE* report, size_t length);

private:
    struct PendingReply {
        DWORD readyAt = 0;
        ReceiverReport report{};
    };

    bool IsPresent(const std::string& path) const;
    bool PlayLine(const std::string& line);
    // Out of the raw-input hub's call, on the thread that drives the receiver.
    void PlayOpenScriptWhenDue();
    void PromoteReadyReplies();

    FakeClock clock_;
    RawInputHub rawInput_;
    SimulatedReceiverState state_;
    SimulatedFirmware firmware_;
    std::vector<HidInterfaceInfo> before_;
    std::vector<HidInterfaceInfo> own_;
    std::vector<HidInterfaceInfo> after_;
    bool plugged_ = true;
    int generation_ = 0;
    std::map<std::string, HidReportSink*> reading_;
    std::map<std::string, HidReportSink*> watched_;
    DWORD replyDelay_ = 5;
    bool silent_ = false;
    bool writesFail_ = false;
    int wrongAnswers_ = 0;
    std::vector<Command> commands_;
    int replyReads_ = 0;
    std::deque<PendingReply> pendingReplies_;
    ReceiverReport currentReply_{};
    std::vector<ReceiverReport> pendingEvents_;
    std::string openScript_;
    std::string logFile_;
    bool openScriptDue_ = false;
    bool openScriptPlayed_ = false;
    // The lines after a "hold", and the command start they wait for.
    std::string heldScript_;
    std::vector<BYTE> heldUntil_;
    bool heldScriptDue_ = false;
};

} // namespace hid
