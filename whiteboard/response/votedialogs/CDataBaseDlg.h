#pragma once
// The class database the whiteboard uses ("DataBase"): Browse picks an existing, writable .db
// file; OK records it in CurDBPath.ini and, when the class manager runs, asks whether it
// should save its database first (777). Saving first, the dialog waits with its buttons
// disabled until the class manager's 222 reaches the menu panel, which reloads and closes the
// dialog; without an answer in ten seconds it says so and gives the buttons back. Otherwise
// the database is reloaded at once.

#include "platform/ui/CDialog.h"
#include "whiteboard/response/vote/TimerHost.h"

#include <functional>

class CManagementDB;

class CDataBaseDlg : public CDialog {
public:
    static constexpr UINT IDD = 3134;
    static constexpr UINT IDC_PATH = 407;
    static constexpr UINT IDC_BROWSE = 395;
    static constexpr UINT IDC_LOOK_IN = 0xFFFF;
    static constexpr UINT kCopyDatabaseChosen = 777;
    static constexpr int kAnswerTimer = 1;
    static constexpr DWORD kAnswerWaitMs = 10000;
    // The title the class manager's answer finds the dialog by, in every language.
    static constexpr const char16_t* kTitle = u"DataBase";

    // reload: the program's ReloadManagementDatabase. timers: the answer's 10 s wait.
    CDataBaseDlg(CManagementDB& classes, TimerHost& timers, std::function<void()> reload);
    ~CDataBaseDlg() override;

    BOOL OnInitDialog() override;
    void OnBrowse();
    // Also the close the menu panel sends once the class manager answered.
    void OnOK() override;
    void OnCancel() override;

    const QString& ChosenPath() const { return m_strChosenPath; }
    bool WaitingForAnswer() const { return m_bWaiting; }

private:
    void EnableButtons(bool enable);
    void OnAnswerTimeout();

    CManagementDB& m_classes;
    TimerHost& m_timers;
    std::function<void()> m_reload;
    QString m_strChosenPath;
    bool m_bWaiting = false;
};
