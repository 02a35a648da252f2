#pragma once
// The vote panels of the running board: the vote start panel with its count-down, made hidden
// at start-up, opened from the tool bar's voting button and the Vote menu, and the path a vote
// takes from the pens' start to its stop.

#include <memory>

class CChooseClassDialog;
class CQuorNoteApp;
class CVotePanel;
class CQuorNoteView;
class CVoteResultPanel;
class CVoteStatusPanel;
class TimerHost;
class VotePanelHost;
class VoteResultHost;
class VoteStatusHost;

class BoardVotePanels {
public:
    explicit BoardVotePanels(CQuorNoteApp& app);
    ~BoardVotePanels();

    // The panel, hidden, and the Vote menu's Vote Panel, Start and Stop.
    void Create();
    CVotePanel* VotePanel() const { return m_pVotePanel.get(); }
    CVoteStatusPanel* StatusPanel() const { return m_pStatusPanel.get(); }
    bool StatusPanelVisible() const;
    CVoteResultPanel* ResultPanel() const { return m_pResultPanel.get(); }
    // After each answer: the status panel's pen row, rank marks, indicator and counter.
    void AnswersChanged(int index, int progressLevel);
    // A page or tool change, or the receiver gone: a running vote ends keeping nothing.
    void EndRunningVote();
    // The view shows another page: a running vote of another page ends, the result panel follows.
    void PageShown(const CQuorNoteView* view);
    // The status panel and a shown result panel follow the current pane's page.
    void RefreshVotePanels();
    // The page's result mark was clicked: its result shows.
    void ShowCurrentPageResult();
    // The status and result panels' texts in the language now chosen.
    void LoadTexts();

    // The tool bar's voting button and the Vote menu's Vote Panel: true when the panel shows.
    bool Open();
    // The Vote menu's Edit Vote Page: the question editor on the current pane's document, when
    // no vote runs (VoteEditor.cpp).
    void EditQuestions();
    // The Vote menu's Start: the panel's Start on the current page.
    void StartFromMenu();
    // The Vote menu's Stop: the status panel's Stop.
    void StopVote();

    // The engine sent the start to every group: unless the count-down runs, voting starts.
    void GroupStartFinished();
    // The engine sent the stop to every group.
    void GroupStopFinished();
    // The receiver starts taking answers; the vote counts as running.
    void StartVoting();
    // The receiver opened or went.
    void ReceiverChanged();

    // The class dialogs and the receiver warning (VoteDialogs.cpp).
    // The class chooser the first time in a run; true once the teacher confirmed it with OK.
    bool ChooseClassOnce();
    // The Setting menu's DataBase.
    void RunDatabaseDialog();
    // The database chosen last opened again, and every window that lists classes refilled.
    void ReloadManagementDatabase();
    // The class manager opened another database (already open here) or changed the classes.
    void DatabaseChanged();
    void ClassesChanged();
    // The voting button without a receiver: the warning while "AskCradleFlag" is on.
    void WarnWithoutReceiver();
    // Whether some open document holds a question page still open for answers; and every
    // question page of the open documents closed, as when the class its answers belong to
    // changes (the result panel's Save & Close follows).
    bool HasQuestionPage() const;
    void LockAllQuestionPages();
    // A pen's state changed; the pen table was read again.
    void PenChanged(int index);
    void PenTableChanged();

private:
    void ShowCentred();

    CQuorNoteApp& m_app;
    std::unique_ptr<TimerHost> m_pTimers;
    std::unique_ptr<VotePanelHost> m_pHost;
    std::unique_ptr<CVotePanel> m_pVotePanel;
    std::unique_ptr<VoteStatusHost> m_pStatusHost;
    std::unique_ptr<CVoteStatusPanel> m_pStatusPanel;
    std::unique_ptr<VoteResultHost> m_pResultHost;
    std::unique_ptr<CVoteResultPanel> m_pResultPanel;
    CChooseClassDialog* m_pOpenChooser = nullptr; // while it runs
    bool m_bClassConfirmed = false;
};
