#pragma once
// The pointer setup: a slider for the teacher pen's pointer speed on either receiver model
// (three positions on the first, four on the second), put by the receiver's first report.

#include "pentools/common/PenToolFolders.h"
#include "pentools/common/ReceiverSession.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSliderCtrl.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <array>

class CPointersetupDlg : public CDialog {
public:
    enum : UINT {
        IDC_APPLY = 1024,
        IDC_MOTION_ICON = 1032,
        IDC_SPEED = 1037,
        IDC_MOTION = 2000,
        IDC_SLOW = 2001,
        IDC_FAST = 2002,
    };

    explicit CPointersetupDlg(PenToolFolders folders);
    ~CPointersetupDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int SpeedPosition() const { return speed_.GetPos(); }
    int SpeedPositions() const { return speed_.GetRangeMax(); }
    ReceiverSession& Receiver() { return receiver_; }

protected:
    void DoDataExchange() override;
    void OnClose() override;
    void OnPaint(QPainter& dc) override;

private:
    void LoadTexts();
    void OnFirstSpeed(BYTE speed);
    void OnApply();
    void SetSpeed(BYTE speed);

    PenToolFolders folders_;
    ReceiverSession receiver_{hid::ReceiverModel::First};
    bool secondModel_ = false;

    CSliderCtrl speed_;
    CHoverPNGButton motionIcon_;
    std::array<CStaticTrans, 3> labels_; // Motion, Slow, Fast
};
