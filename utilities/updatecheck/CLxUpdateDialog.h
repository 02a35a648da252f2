#pragma once
// The dialog "Software Updater": the components that have newer versions, with their release
// notes, downloads with a progress bar per row, and the reminder settings the tray launcher
// reads ("UpdatePeriod", "bCheck", "PreUpdateTime" of HKLM "Software\boardapp\General").
// Downloads run on worker threads, which post their progress (at most once a second) and their
// end to the dialog; only an installer signed with the publisher's pinned key is started.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "utilities/updatecheck/CListCtrlEx.h"
#include "utilities/updatecheck/InstallerDownload.h"
#include "utilities/updatecheck/UpdateManifest.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr UINT IDD_UPDATE_DIALOG = 135;
inline constexpr UINT IDC_UPDATE_MESSAGE = 1004;
inline constexpr UINT IDC_UPDATE_LIST = 1005;
inline constexpr UINT IDC_LAST_CHECK = 1006;
inline constexpr UINT IDC_UPDATE_PERIOD = 1008;
inline constexpr UINT IDC_UPDATE_REMIND = 1009;
inline constexpr UINT IDC_UPDATE_ALL = 1017;
inline constexpr UINT IDC_CHECK_NOW = 1025;

// The version built into this program, against which every component is compared.
inline constexpr const char* kInstalledVersion = "1.5.1.23";

DialogTemplate UpdateDialogTemplate();

class CLxUpdateDialog : public CDialog {
public:
    explicit CLxUpdateDialog(const std::filesystem::path& installFolder);
    ~CLxUpdateDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The check: the manifest downloaded and compared, the rows and the message filled.
    void RunUpdateCheck();
    // The check runs at start only where the reminder settings' key is there.
    bool ChecksAtStart() const { return m_reminderKey; }
    void OnUpdateAll();

    CListCtrlEx m_list;
    CComboBox m_comboPeriod;
    CButton m_checkRemind;

protected:
    void DoDataExchange() override;
    void OnClose() override;

private:
    static constexpr UINT WM_DOWNLOAD_PROGRESS = WM_USER + 101;
    static constexpr UINT WM_DOWNLOAD_DONE = WM_USER + 102;

    void ReadReminderSettings();
    void SaveReminderSettings();
    bool DownloadManifest();
    void ShowCheck(const UpdateCheck& check);
    void StartDownload(int row);
    void DownloadWorker(int row, UpdateRow entry);
    void OnListClick(const NMITEMACTIVATE& click);
    void OnDownloadProgress(int row, int percent);
    void OnDownloadDone(int row);
    void SetMessage(const QString& text);
    void Finish(int result);

    std::filesystem::path m_installFolder;
    std::vector<UpdateRow> m_rows;
    QString m_message;
    bool m_updateFound = false;
    bool m_remind = false;
    bool m_reminderKey = false;
    std::atomic<bool> m_cancel{false};
    std::mutex m_outcomesLock;
    std::vector<InstallerOutcome> m_outcomes; // by row, under the lock
    std::vector<std::thread> m_workers;
};
