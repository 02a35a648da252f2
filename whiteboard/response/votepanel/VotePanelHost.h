#pragma once
// What the vote start panel asks of the program: the current page and voting mode, the vote
// tool and the receiver, the class database, the floating panels around the count-down and the
// start of voting. UI thread.

#include "platform/base/WinTypes.h"

class Canvas;
class CManagementDB;
class CVoteTool;

class VotePanelHost {
public:
    virtual ~VotePanelHost() = default;

    // The page of the current pane; null without one.
    virtual Canvas* CurrentPage() = 0;
    // Voting mode on records the current page as the vote page; off leaves voting mode.
    virtual void SetVoteMode(int mode) = 0;
    virtual Canvas* VotePage() = 0;
    virtual bool VoteRunning() = 0;

    virtual bool ReceiverPresent() = 0;
    virtual CVoteTool& VoteTool() = 0;
    // The receiver's binding request for a new pen number: false when it refused.
    virtual bool BindPen(BYTE pen) = 0;
    // Null while no class database is open.
    virtual CManagementDB* Classes() = 0;

    virtual void HideFloatingPanels() = 0;
    virtual void RestoreFloatingPanels() = 0;
    // The five seconds before the vote, modal, for the vote page.
    virtual void RunCountDown(const Canvas& page) = 0;
    // The receiver starts the vote and the status panel shows.
    virtual void StartVoting() = 0;
};
