/*
 * Lets the engine run without hardware, threads or real time: the test scripts the answers in
 * public fields, calls the engine, then compares what was recorded. Commands and events are kept
 * as text in call order, so one list comparison checks both content and sequence. Timers move only
 * inside Advance, on the calling thread. The group timer is just a flag here, so the test must
 * deliver each group tick itself.
 */
#pragma once
// The voting engine's test doubles: a receiver that records its commands, window timers on a
// manual clock, and a host that records what the engine asks of the program.
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/vote/VoteToolHost.h"

#include <QString>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace votefakes {

class RecordingReceiver : public VoteReceiver {
public:
    int GetEntryNumInTable(BYTE* count) override
    {
        ++countReads;
        // Call n gets answer n and later calls repeat the last one, so {0, -1, 6} gives 0, 255 (-1
        // as a byte), 6, 6. The list must not be empty: size() - 1 would wrap.
        const size_t at = std::min(countAnswers.size() - 1, size_t(countReads - 1));
        *count = BYTE(countAnswers[at]);
        return 1;
    }
    int EnumerateEntry(BYTE start, BYTE* count, DWORD* ids) override
    {
        reads.push_back(start);
        *count = 0;
        *ids = 0;
        // The first id goes in the lowest byte: {3, 0, 5, 9} from 0 gives 0x09050003 and count 4,
        // the zero byte counted. A start at or past the end gives count 0.
        for (size_t i = 0; i < 4 && start + i < table.size(); ++i) {
            *ids |= DWORD(table[start + i]) << (8 * i);
            ++*count;
        }
        return 1;
    }
    BYTE SetGroupVotingControl(BYTE control, BYTE group, BYTE mask, BYTE choices) override
    {
        commands.push_back("group " + std::to_string(control) + " " + std::to_string(group) + " mask "
            + std::to_string(mask) + " of " + std::to_string(choices));
        return 0;
    }
    int VotingControl(BYTE pen, BYTE control, BYTE choices) override
    {
        commands.push_back(
            "pen " + std::to_string(pen) + " " + std::to_string(control) + " of " + std::to_string(choices));
        return 1;
    }
    int QueryStatus(BYTE* a, BYTE* b) override
    {
        // With bindAfter 3 the third query is the first to give 1 in both; the default outlasts
        // the engine's ten polls.
        ++queries;
        *a = *b = queries >= bindAfter ? 1 : 0;
        return 1;
    }
    int BindingRequest(BYTE pen) override
    {
        commands.push_back("bind " + std::to_string(pen));
        return 1;
    }
    int StartVoting() override
    {
        commands.push_back("start");
        return 1;
    }

    std::vector<int> countAnswers{0};
    std::vector<BYTE> table; // the bytes the table reads give, zeros included
    int countReads = 0;
    std::vector<int> reads;
    std::vector<std::string> commands;
    int queries = 0;
    int bindAfter = 1000;
};

// Window timers on a manual clock: Advance fires the due ones in time order.
class ManualTimerHost : public TimerHost {
public:
    void SetTimer(TimerKey key, DWORD periodMs, std::function<void()> fire) override
    {
        // The first tick comes a full period from now; a key set again loses its old due time.
        timers_[key] = Timer{now_ + periodMs, periodMs, std::move(fire)};
    }
    void KillTimer(TimerKey key) override { timers_.erase(key); }
    void Advance(DWORD ms)
    {
        const DWORD end = now_ + ms;
        for (;;) {
            // Searched afresh after each tick, since a tick may set or kill timers; of two due at
            // once the lower key goes first.
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end())
                break;
            now_ = next->second.due;
            // Moved on before the call: the tick may erase or replace this entry.
            next->second.due += next->second.period;
            auto fire = next->second.fire; // the timer may go in its own tick
            fire();
        }
        now_ = end;
    }
    size_t Count() const { return timers_.size(); }

private:
    struct Timer {
        DWORD due;
        DWORD period;
        std::function<void()> fire;
    };
    DWORD now_ = 0;
    std::map<TimerKey, Timer> timers_;
};

class RecordingHost : public VoteToolHost {
public:
    int VotePageChoices() override { return choices; }
    bool VotePageMultipleAnswer() override { return multiple; }
    // Only pen 3 has a student, so a test can see both a name kept and none.
    QString StudentNameByPen(int pen, int* count) override
    {
        *count = pen == 3 ? 1 : 0;
        return pen == 3 ? QStringLiteral("Lee Ann;") : QStringLiteral("No Record");
    }
    bool StartGroupTimer() override
    {
        // Failed tries count too.
        ++timerStarts;
        if (timerFails)
            return false;
        groupTimer = true;
        return true;
    }
    void KillGroupTimer() override { groupTimer = false; }
    void ShowTimerError(int result) override { events.push_back("timer error " + std::to_string(result)); }
    bool StatusPanelVisible() override { return statusPanel; }
    void AnswersChanged(int, int progress) override { this->progress = progress; }
    void PenChanged(int) override { }
    void PenTableChanged() override { events.push_back("pen table changed"); }
    void GroupStartFinished() override { events.push_back("start finished"); }
    void GroupStopFinished() override { events.push_back("stop finished"); }
    bool SelectorActive() override { return false; }
    void DrawWithStudentPen(const PenReport&) override { }
    void OnMouseModeReport(const PenReport&) override { }
    void TeacherTailButton() override { events.push_back("teacher tail"); }
    void StudentTailButton(BYTE pen) override { events.push_back("student tail " + std::to_string(pen)); }

    int choices = 4;
    bool multiple = false;
    bool statusPanel = false;
    bool timerFails = false;
    bool groupTimer = false;
    int timerStarts = 0;
    // Stays -1 until the engine first reports progress.
    int progress = -1;
    std::vector<std::string> events;
};

} // namespace votefakes
