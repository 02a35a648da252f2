#pragma once
// The pointer speed tool of the first receiver model: Slow, Normal and Fast, the pressed one
// shown sunken. It opens without a receiver too (the speed is then left alone); the whiteboard
// finds it by its localised title "Pointer Setting".

#include "pentools/common/PenToolFolders.h"
#include "pentools/common/ReceiverSession.h"
#include "pentools/pointerspeed/COwnerDrawBtn.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <array>
#include <optional>

class CPointerspeedDlg : public CDialog {
public:
    enum : UINT {
        IDC_APPLY = 1000,
        IDC_SLOW = 1001,
        IDC_NORMAL = 1002,
        IDC_FAST = 1003,
        IDC_CURSOR = 1008,
    };

    explicit CPointerspeedDlg(PenToolFolders folders);
    ~CPointerspeedDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool ReceiverPresent() const { return receiverPresent_; }
    // 1 Slow, 2 Normal, 3 Fast once a button was clicked.
    std::optional<int> ChosenSpeed() const { return chosen_; }
    // The button shown pressed (1 to 3), or nothing.
    std::optional<int> PressedButton() const;
    ReceiverSession& Receiver() { return receiver_; }

protected:
    void DoDataExchange() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;
    void OnPaint(QPainter& dc) override;

private:
    void LoadTexts();
    void Choose(int speed);
    void Press(std::optional<int> button);
    void OnApply();

    PenToolFolders folders_;
    ReceiverSession receiver_{hid::ReceiverModel::First};
    bool receiverPresent_ = false;
    std::optional<int> chosen_;

    std::array<COwnerDrawBtn, 3> speeds_;
    CHoverPNGButton cursor_;
};
