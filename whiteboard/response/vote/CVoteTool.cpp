/*
 * Keeps a record for each student pen the receiver lists and runs votes over these records.
 * Reports enter through OnReceiverReport: a status restarts the pen's watchdog, an acknowledgement
 * takes the pen out of its group's mask, and an answer changes the count and the answering order.
 * A vote is started or stopped group by group, six pen ids at a time, with the host's timer ticks
 * repeating a command or moving m_nCursor on. A run clears the old votes only when it begins with
 * the cursor at 1, and the masks expect the records in ascending order of pen id.
 */
#include "whiteboard/response/vote/CVoteTool.h"

#include "platform/hid/Clock.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/vote/VoteToolHost.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCountTries = 6;
constexpr DWORD kEntryReadMs = 200;
constexpr int kIdsPerRead = 4;
constexpr int kGroupSize = 6;

} // namespace

PenTable ReadReceiverPenTable(VoteReceiver& receiver, hid::Clock& clock)
{
    PenTable table;
    for (int attempt = 0; attempt < kCountTries; ++attempt) {
        BYTE count = 0;
        // The count byte is signed, so 0xFF reads as -1. It becomes 0 below, like a failed read,
        // and leads to another try, up to six in all.
        const int read = receiver.GetEntryNumInTable(&count) ? int(static_cast<signed char>(count)) : 0;
        table.entryCount = std::max(read, 0);
        if (table.entryCount > 0)
            break;
    }
    // The ids are kept together: a zero byte is no pen and takes no place.
    const int listed = table.entryCount;
    int stored = 0;
    for (int start = 0; start < listed;) {
        // The wait comes before every read, so a table of 10 pens read four at a time costs three
        // waits, 600 ms.
        clock.Sleep(kEntryReadMs);
        BYTE count = 0;
        DWORD ids = 0;
        receiver.EnumerateEntry(BYTE(start), &count, &ids);
        // A read that gives nothing would be asked again for ever.
        const int got = std::min<int>(count, kIdsPerRead);
        if (got == 0)
            break;
        for (int i = 0; i < got; ++i) {
            // The ids are packed with the first in the lowest byte: 0x00030201 with a count of 4
            // gives pens 1, 2 and 3, and the zero is skipped.
            if (const BYTE id = BYTE(ids >> (8 * i)); id != 0)
                table.ids[size_t(stored++)] = id;
        }
        start += got;
    }
    // From here on the count means ids really stored, which may be fewer than the receiver
    // announced.
    table.entryCount = stored;
    return table;
}

CVoteTool::CVoteTool(VoteReceiver& receiver, hid::Clock& clock, TimerHost& timers, VoteToolHost& host)
    : m_receiver(receiver)
    , m_clock(clock)
    , m_timers(timers)
    , m_host(host)
{
}

CVoteTool::~CVoteTool() = default;

void CVoteTool::ReadPenTable()
{
    SetPenTable(ReadReceiverPenTable(m_receiver, m_clock));
}

void CVoteTool::SetPenTable(const PenTable& table)
{
    m_table = table;
    m_nEntryCount = table.entryCount;
    // The two counts can differ: m_nEntryCount is what the table lists, m_nPenCount what received
    // a record. Ids 1, 2 and one above kMaxPenId give 3 and 2.
    m_nPenCount = 0;
    for (int k = 0; k < m_nEntryCount && m_nPenCount < kMaxPens; ++k) {
        const BYTE id = table.ids[size_t(k)];
        // The records, the groups and the panels' per-pen tables hold student pens only.
        if (id > kMaxPenId) {
            std::fprintf(
                stderr, "boardapp: the receiver lists pen %d, which is no student pen; it is left out\n", id);
            continue;
        }
        PenRecord& record = m_records[size_t(m_nPenCount++)];
        record = PenRecord();
        record.penId = id;
        record.link = kBound;
    }
    // Otherwise records beyond m_nPenCount keep their old contents, so a search has to stop at
    // that count.
    if (m_nEntryCount == 0)
        m_records.fill(PenRecord());
    ReloadPenNames();
}

void CVoteTool::ReloadPenNames()
{
    for (int k = 0; k < m_nPenCount; ++k) {
        PenRecord& record = m_records[size_t(k)];
        int count = 0;
        const QString name = m_host.StudentNameByPen(record.penId, &count);
        record.nameKnown = count > 0 ? 1 : 0;
        // A pen without a student loses its earlier name instead of keeping a stale one.
        record.name = count > 0 ? name : QString();
    }
}

// Returns m_nPenCount, not -1, for an unknown pen; callers must compare with it before they use
// the index.
int CVoteTool::FindPenIndex(int pen) const
{
    for (int k = 0; k < m_nPenCount; ++k) {
        if (m_records[size_t(k)].penId == pen)
            return k;
    }
    return m_nPenCount;
}

void CVoteTool::OnReceiverReport(const PenReport& report)
{
    switch (report.kind) {
    case ReceiverEventKind::PenMotion:
        if (m_host.SelectorActive())
            m_host.DrawWithStudentPen(report);
        break;
    case ReceiverEventKind::PenStatus:
        OnPenStatus(report);
        break;
    case ReceiverEventKind::MouseMode:
        m_host.OnMouseModeReport(report);
        break;
    case ReceiverEventKind::VotingAnswer:
        OnVotingReport(report);
        break;
    case ReceiverEventKind::TailButton:
        if (report.pen == 0)
            m_host.TeacherTailButton();
        else
            m_host.StudentTailButton(report.pen);
        break;
    default:
        break;
    }
}

void CVoteTool::OnPenStatus(const PenReport& report)
{
    // Pen in the low byte, battery from bit 16: 196613 is 0x00030005, pen 5 with battery 3.
    const int pen = int(report.lParam & 0xFF);
    const int battery = int((report.lParam >> 16) & 0xFF);
    const int index = FindPenIndex(pen);
    if (index == m_nPenCount)
        return;
    RestartPenWatchdog(pen);
    PenRecord& record = m_records[size_t(index)];
    record.link = kReporting;
    record.alive = 1;
    // Other values leave the last known level in place. A battery of -2 arrives as 254 and is
    // ignored this way.
    if (battery >= 1 && battery <= 3)
        record.battery = BYTE(battery);
    // Flag 0x01 makes this happen once per pen until a new run clears the flags. A pen that
    // reports during a vote is thus sent the current control without waiting for its group.
    if (m_host.StatusPanelVisible() && report.penStatus != 4 && !(record.flags & 0x01)) {
        record.flags = 0x01;
        if (m_control == kSingleAnswer || m_control == kMultipleAnswer)
            SendVotingControl(BYTE(pen), m_control);
    }
    m_host.PenChanged(index);
}

void CVoteTool::RestartPenWatchdog(int pen)
{
    // Killing and setting again moves the deadline, so the watchdog fires only after a full period
    // without a status.
    m_timers.KillTimer({pen, kWatchdog});
    m_timers.SetTimer({pen, kWatchdog}, kWatchdogMs, [this, pen] { OnPenWatchdog(pen); });
}

void CVoteTool::OnPenWatchdog(int pen)
{
    m_timers.KillTimer({pen, kWatchdog});
    const int index = FindPenIndex(pen);
    if (index == m_nPenCount)
        return;
    PenRecord& record = m_records[size_t(index)];
    // A reporting pen is lost after one silent period. A pen can be kBound here because binding or
    // a new table reset its link while the timer ran; it gets a second period.
    if (record.link == kReporting)
        record.link = kLost;
    else if (record.link == kBound)
        m_timers.SetTimer({pen, kWatchdog2}, kWatchdogMs, [this, pen] { OnPenWatchdog2(pen); });
    record.alive = 0;
    m_host.PenChanged(index);
}

void CVoteTool::OnPenWatchdog2(int pen)
{
    m_timers.KillTimer({pen, kWatchdog2});
    const int index = FindPenIndex(pen);
    if (index == m_nPenCount)
        return;
    PenRecord& record = m_records[size_t(index)];
    // A pen that reported meanwhile has alive at 1 and stays. One that is still kBound is left as
    // it is.
    if (record.link == kReporting && record.alive == 0) {
        record.link = kLost;
        m_host.PenChanged(index);
    }
}

void CVoteTool::OnReceiverLost()
{
    for (int k = 0; k < m_nPenCount; ++k)
        m_records[size_t(k)].alive = 0;
}

int CVoteTool::LastPenId() const
{
    // The last record stands for the highest id. With no pens the result is 0, which ends a group
    // run at its first group.
    return m_nPenCount > 0 ? m_records[size_t(m_nPenCount - 1)].penId : 0;
}

// Bits of the group's pens that have not acknowledged yet. Group 2 covers pens 7 to 12, so 7 and 9
// outstanding give 1 + 4 = 5. The loop stops at the first higher id, hence the need for ascending
// records.
int CVoteTool::GroupMask(int group) const
{
    int mask = 0;
    for (int k = 0; k < m_nPenCount; ++k) {
        const PenRecord& record = m_records[size_t(k)];
        if (record.penId > kGroupSize * group)
            break;
        if (record.penId >= kGroupSize * group - 5 && record.acknowledgedControl == 0)
            mask |= 1 << ((record.penId - 1) % kGroupSize);
    }
    return mask;
}

void CVoteTool::StartGroupVoting(BYTE control)
{
    m_control = control;
    if (control == kSingleAnswer || control == kMultipleAnswer)
        m_bGroupVotingBusy = 1;
    // Ticks call this method again for later groups, so the clearing is tied to the first one;
    // otherwise each group would wipe earlier acknowledgements and answers.
    if (m_nCursor == 1) {
        m_nAnswered = 0;
        m_answerOrder.clear();
        for (int k = 0; k < m_nPenCount; ++k) {
            PenRecord& record = m_records[size_t(k)];
            record.acknowledgedControl = 0;
            record.flags = 0;
            // Stopping a vote keeps the answers, so they can still be shown.
            if (control != kStop)
                record.answer = 0;
        }
    }
    for (;;) {
        if (const int mask = GroupMask(m_nCursor)) {
            SendGroupCommand(m_nCursor, mask);
            return;
        }
        // Groups with nobody outstanding are passed over without a command. If the last pen is 14,
        // group 2 ends at 12 and the run goes on, while group 3 ends at 18 and finishes it.
        if (kGroupSize * m_nCursor >= LastPenId()) {
            FinishGroupVoting(control);
            return;
        }
        ++m_nCursor;
    }
}

void CVoteTool::SendGroupCommand(int group, int mask)
{
    m_receiver.SetGroupVotingControl(m_control, BYTE(group), BYTE(mask), m_choices);
    // Every group starts its own tick count, so each gets the same number of tries.
    m_nTicks = 0;
    for (int attempt = 0; attempt < kGroupTimerAttempts; ++attempt) {
        if (m_host.StartGroupTimer()) {
            m_bGroupTimer = true;
            return;
        }
    }
    // Without a timer no tick would ever move the run on: it ends here, once.
    m_bGroupVotingBusy = 0;
    m_host.ShowTimerError(0);
}

void CVoteTool::OnGroupVotingTick()
{
    // A tick already on its way when the timer was killed.
    if (!m_bGroupTimer)
        return;
    ++m_nTicks;
    if (m_nTicks < 2) {
        // The first tick repeats the command for pens still silent, with the mask worked out
        // afresh. If all have answered, the run moves on early.
        if (const int mask = GroupMask(m_nCursor)) {
            m_receiver.SetGroupVotingControl(m_control, BYTE(m_nCursor), BYTE(mask), m_choices);
            return;
        }
        m_host.KillGroupTimer();
        m_bGroupTimer = false;
        if (kGroupSize * m_nCursor >= LastPenId()) {
            FinishGroupVoting(m_control);
            return;
        }
        ++m_nCursor;
        StartGroupVoting(m_control);
        return;
    }
    // The second tick gives the group up, so one silent pen cannot hold up the others.
    m_host.KillGroupTimer();
    m_bGroupTimer = false;
    ++m_nCursor;
    // If the last pen is 10, leaving group 2 gives 12 > 10 and ends the run here. If it is 12,
    // StartGroupVoting finds group 3 empty and finishes instead.
    if (kGroupSize * m_nCursor - kGroupSize > LastPenId()) {
        FinishGroupVoting(m_control);
        return;
    }
    StartGroupVoting(m_control);
}

void CVoteTool::FinishGroupVoting(BYTE control)
{
    if (control == kSingleAnswer || control == kMultipleAnswer) {
        m_bGroupVotingBusy = 0;
        m_host.GroupStartFinished();
        return;
    }
    if (control == kStop) {
        // Going idle makes RecordAnswer refuse late answers. After a start m_control keeps its
        // value, because answers are accepted by it.
        m_control = kIdle;
        m_host.GroupStopFinished();
    }
}

void CVoteTool::SendVotingControl(BYTE pen, BYTE control)
{
    m_receiver.VotingControl(pen, control, m_choices);
}

void CVoteTool::OnVotingReport(const PenReport& report)
{
    const BYTE mode = report.votingMode;
    if (mode >= 1 && mode <= 3) {
        // An acknowledgement of another control, such as a late one from the previous vote, must
        // not take the pen out of the current mask.
        if (mode != m_control)
            return;
        const int index = FindPenIndex(report.pen);
        if (index == m_nPenCount)
            return;
        m_records[size_t(index)].acknowledgedControl = mode;
        m_records[size_t(index)].flags |= 0x10;
    } else if (mode == 7) {
        RecordAnswer(report.pen, report.votingNumber);
    }
}

void CVoteTool::RecordAnswer(int pen, BYTE number)
{
    if (m_control == kIdle || m_control == kStop)
        return;
    const int choices = m_host.VotePageChoices();
    if (choices <= 0)
        return;
    // Choice k is bit k, counted from 1. With four choices the highest valid number is 16 for a
    // single answer and 2 + 4 + 8 + 16 = 30 for several.
    int highest = 0;
    if (m_host.VotePageMultipleAnswer()) {
        for (int k = 1; k <= choices; ++k)
            highest += 1 << k;
    } else {
        highest = 1 << choices;
    }
    // The bits of choices above the question's are dropped.
    if (number > highest && choices <= 5) {
        for (int s = 5; s >= choices; --s) {
            // 2 << s is the bit of choice s + 1. With four choices, 50 = 32 + 16 + 2 loses 32 and
            // becomes 18, choices 1 and 4.
            if (number >= (2 << s))
                number = BYTE(number - (2 << s));
        }
    }
    const int index = FindPenIndex(pen);
    if (index == m_nPenCount)
        return;
    PenRecord& record = m_records[size_t(index)];
    const BYTE old = record.answer;
    record.answer = number;
    if (old == 0 && number != 0) {
        ++m_nAnswered;
        m_answerOrder.push_back(record);
    } else if (number != old) {
        // A changed answer moves the pen to the end of the order, and a 0 withdraws it from order
        // and count. Repeating the same answer keeps its place.
        ForgetAnswerOrderOf(record.penId);
        if (number == 0)
            --m_nAnswered;
        else
            m_answerOrder.push_back(record);
    }
    m_host.AnswersChanged(index, ProgressLevel());
}

void CVoteTool::ForgetAnswerOrderOf(BYTE pen)
{
    std::erase_if(m_answerOrder, [pen](const PenRecord& entry) { return entry.penId == pen; });
}

int CVoteTool::ProgressLevel() const
{
    // Whole quarters, rounded down: 5 answers of 12 entries give 20 / 12 = 1. The check avoids a
    // division by zero for an empty table.
    return m_nEntryCount > 0 ? m_nAnswered * 4 / m_nEntryCount : 0;
}

void CVoteTool::OnBindStarted()
{
    // Goes over the whole array, beyond m_nPenCount too.
    for (PenRecord& record : m_records) {
        record.alive = 0;
        record.link = kBound;
    }
}

void CVoteTool::StartBindPoll()
{
    // The group run counts its ticks in the same field, so starting a poll resets that count as
    // well.
    m_nTicks = 0;
    m_timers.SetTimer({0, kBindPoll}, kBindPollMs, [this] { OnBindPollTimer(); });
}

void CVoteTool::OnBindPollTimer()
{
    ++m_nTicks;
    BYTE a = 0, b = 0;
    if (m_receiver.QueryStatus(&a, &b) && a == 1 && b == 1) {
        // Stopped before the slow table read, so the poll does not ask again once binding is done.
        m_timers.KillTimer({0, kBindPoll});
        m_clock.Sleep(kEntryReadMs);
        ReadPenTable();
        m_host.PenTableChanged();
    }
    // The tenth tick is the last, whether or not the receiver has reported success.
    if (m_nTicks > 9)
        m_timers.KillTimer({0, kBindPoll});
}
