#pragma once
// What the voting engine asks of the program: the vote page's question, the group timer, the
// panels that show the pens and the vote, and the tools the tail buttons switch. UI thread.

#include "platform/base/WinTypes.h"

#include <QString>

struct PenReport;

class VoteToolHost {
public:
    virtual ~VoteToolHost() = default;

    // The vote page's number of choices and whether several answers count.
    virtual int VotePageChoices() = 0;
    virtual bool VotePageMultipleAnswer() = 0;
    // The student holding the pen in the selected class ("No Record" and count 0 for none).
    virtual QString StudentNameByPen(int pen, int* count) = 0;

    // The 300 ms group-voting timer, whose ticks come back as OnGroupVotingTick (command 8182):
    // false when it could not be started.
    virtual bool StartGroupTimer() = 0;
    virtual void KillGroupTimer() = 0;
    // "Set Timer Error: %d" on the menu panel.
    virtual void ShowTimerError(int result) = 0;

    // The vote status panel shows and its pen rows follow the answers.
    virtual bool StatusPanelVisible() = 0;
    virtual void AnswersChanged(int recordIndex, int progressLevel) = 0;
    // The selector, the student panel, the vote panel and the status panel that show the pen.
    virtual void PenChanged(int recordIndex) = 0;
    // The pen table was read again after a binding: the grids redraw and the class manager's
    // pointer-speed window is told (350).
    virtual void PenTableChanged() = 0;

    // A start run sent its control to every group: the vote panel hides, and unless its
    // count-down runs, voting starts.
    virtual void GroupStartFinished() = 0;
    // A stop run did: the status panel hides, voting mode ends, and the page's result or the
    // vote panel shows.
    virtual void GroupStopFinished() = 0;

    // Student pens as mice and drawing tools.
    virtual bool SelectorActive() = 0;
    virtual void DrawWithStudentPen(const PenReport& report) = 0;
    virtual void OnMouseModeReport(const PenReport& report) = 0;
    // The tail buttons: the teacher pen switches the board's pen and eraser, a student pen its
    // panel's.
    virtual void TeacherTailButton() = 0;
    virtual void StudentTailButton(BYTE pen) = 0;
};
