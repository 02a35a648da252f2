#pragma once
// The voting engine: the pens bound to the receiver and what each is doing. It reads the
// receiver's pen table, keeps one record per pen, takes the receiver's reports (message 9023),
// sends a vote's control to the pens six at a time, records each pen's answer in answer order
// and watches each pen's presence. UI thread; the receiver's commands go through VoteReceiver.
//
// Group g holds pen ids 6g-5 to 6g; a pen is bit (id - 1) mod 6 of its group's mask.

#include "whiteboard/response/vote/PenRecord.h"
#include "whiteboard/response/vote/TimerHost.h"

#include <array>
#include <vector>

namespace hid {
class Clock;
}
class VoteReceiver;
class VoteToolHost;
struct PenReport;

// The receiver's table of bound pens as read: the entry count and the ids in the receiver's order.
struct PenTable {
    int entryCount = 0;
    std::array<BYTE, 256> ids{};
};

// Reads the table (six tries for the count, then four ids a read 200 ms apart on clock); a
// zero byte is no pen: it is skipped and the count is the ids read. Runs where the receiver's
// commands run.
PenTable ReadReceiverPenTable(VoteReceiver& receiver, hid::Clock& clock);

class CVoteTool {
public:
    static constexpr int kMaxPens = 99;
    static constexpr int kMaxPenId = 90;
    static constexpr DWORD kWatchdogMs = 12000;
    static constexpr DWORD kBindPollMs = 3000;
    static constexpr int kGroupTimerAttempts = 10;
    enum Control : BYTE { kIdle = 0, kSingleAnswer = 1, kMultipleAnswer = 2, kStop = 3 };
    enum Link : BYTE { kReporting = 0, kBound = 1, kLost = 2 };

    CVoteTool(VoteReceiver& receiver, hid::Clock& clock, TimerHost& timers, VoteToolHost& host);
    virtual ~CVoteTool();

    void ReadPenTable();
    // The records rebuilt from a table read elsewhere.
    void SetPenTable(const PenTable& table);
    void ReloadPenNames();
    // The pen count when absent.
    int FindPenIndex(int pen) const;

    void OnReceiverReport(const PenReport& report);
    // A run of the control over every group, from group m_nCursor (1 for a new run).
    void StartGroupVoting(BYTE control);
    void OnGroupVotingTick();
    void SendVotingControl(BYTE pen, BYTE control);
    // The bind buttons start the poll: ten polls at most, 3 s apart.
    void StartBindPoll();
    // A binding was asked for: every pen counts as bound and silent until the table is read again.
    void OnBindStarted();
    void OnBindPollTimer();
    // The receiver was lost: no pen is alive.
    void OnReceiverLost();

    int PenCount() const { return m_nPenCount; }
    const PenRecord& Record(int index) const { return m_records[size_t(index)]; }
    // The student pens' engine keeps its mouse states and flags in the records.
    PenRecord& Record(int index) { return m_records[size_t(index)]; }
    // The pen was heard from: its 12 s watchdog starts again.
    void RestartPenWatchdog(int pen);
    const std::vector<PenRecord>& AnswerOrder() const { return m_answerOrder; }
    int Answered() const { return m_nAnswered; }
    int EntryCount() const { return m_nEntryCount; }
    bool GroupVotingBusy() const { return m_bGroupVotingBusy != 0; }
    BYTE Control() const { return m_control; }

    // Set by the vote start panel before a run: the first group and the number of choices.
    int m_nCursor = 1;
    BYTE m_choices = 0;
    // The shell's own flag for its vote and Multiple Inputs commands.
    int m_bShellFlag = 0;

private:
    enum TimerKind { kWatchdog = 1, kWatchdog2 = 2, kBindPoll = 3 };

    int GroupMask(int group) const;
    int LastPenId() const;
    void SendGroupCommand(int group, int mask);
    void FinishGroupVoting(BYTE control);
    void OnPenStatus(const PenReport& report);
    void OnPenWatchdog(int pen);
    void OnPenWatchdog2(int pen);
    void OnVotingReport(const PenReport& report);
    void RecordAnswer(int pen, BYTE number);
    void ForgetAnswerOrderOf(BYTE pen);
    int ProgressLevel() const;

    VoteReceiver& m_receiver;
    hid::Clock& m_clock;
    TimerHost& m_timers;
    VoteToolHost& m_host;

    bool m_bGroupTimer = false;
    int m_nEntryCount = 0;
    PenTable m_table;
    int m_bGroupVotingBusy = 0;
    int m_nPenCount = 0;
    BYTE m_control = kIdle;
    int m_nTicks = 0;
    std::array<PenRecord, kMaxPens> m_records;
    int m_nAnswered = 0;
    std::vector<PenRecord> m_answerOrder;
};
