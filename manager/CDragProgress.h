#pragma once
// The progress dialog of a file import: what is being copied, how many files are left, and a
// bar the importer moves through m_nPercent. It ends itself on the first timer tick at 100
// percent, or on Cancel, which an importer reads in m_bDone.

#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"

#include <atomic>

// A plain horizontal progress bar over a range.
class CProgressBar : public CWnd {
public:
    void SetRange(int lower, int upper);
    void SetPos(int position);
    int GetPos() const { return m_nPos; }

protected:
    void OnPaint(QPainter& dc) override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

class CDragProgress : public CDialog {
public:
    static constexpr UINT IDD = 1057;
    static constexpr UINT IDC_ACTION = 1037;
    static constexpr UINT IDC_LEFT = 1061;
    static constexpr UINT IDC_PROGRESS = 1050;
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kTimerMs = 100;

    CDragProgress();

    // Written by the importer's thread while the dialog runs.
    std::atomic<int> m_nPercent = 0;
    std::atomic<bool> m_bDone = false;

    // "Copy <file>" and the count of files still to come.
    void SetProgressText(const QString& action, int filesLeft);
    // The texts the two fields show.
    QString ActionText() const;
    QString LeftText() const;
    int BarPosition() const { return m_bar.GetPos(); }

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    void DoDataExchange() override;
    void OnTimer(UINT_PTR id) override;

private:
    CStatic m_action;
    CStatic m_left;
    CProgressBar m_bar;
};
