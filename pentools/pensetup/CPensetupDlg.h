#pragma once
// The teacher-pen setting of the second pen model: Mouse Mode (the three buttons have fixed
// mouse functions) or Presenter Mode (they follow the program in front), the pointer speed, and
// the second pen's legend. Apply and OK store the mode, tell the programs that act on the pen's
// buttons whether automatic switching is on, switch the legend along and set the speed. Only a
// second-model receiver can be set. Found by the localised title "Teacher Pen Setting".

#include "pentools/common/PenToolFolders.h"
#include "pentools/common/ReceiverSession.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSliderCtrl.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <array>

class CPensetupDlg : public CDialog {
public:
    enum : UINT {
        IDC_SHOW_LEGEND = 1001,
        IDC_MODE_LABEL = 1004,
        IDC_APPLY = 1024,
        IDC_PEN = 1031,
        IDC_MOTION_ICON = 1032,
        IDC_RIGHT_CLICK = 1033,
        IDC_SCROLL_UP = 1034,
        IDC_SCROLL_DOWN = 1035,
        IDC_MODE_PICTURE = 1036,
        IDC_SPEED = 1037,
        IDC_MODE = 1038,
        IDC_PRESENTER_TITLE = 1039,
        IDC_PRESENTER_TEXT = 1040,
        IDC_MOTION = 2000,
        IDC_SLOW = 2001,
        IDC_FAST = 2002,
        IDC_LEGEND_TEXT = 2003,
    };

    explicit CPensetupDlg(PenToolFolders folders);
    ~CPensetupDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool PresenterMode() const { return presenter_; }
    int SpeedPosition() const { return speed_.GetPos(); }
    bool LegendBoxChecked() const { return showLegend_.GetCheck() == BST_CHECKED; }
    ReceiverSession& Receiver() { return receiver_; }

protected:
    void DoDataExchange() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;
    void OnPaint(QPainter& dc) override;

private:
    void LoadTexts();
    void ShowModeView();
    // Closes the dialog with a message: no receiver, or not the second model.
    bool OpenReceiver();
    void OnModeChosen();
    void OnApply();
    void OnShowLegend();
    void SendAutoSwitch();

    PenToolFolders folders_;
    ReceiverSession receiver_{hid::ReceiverModel::Second};
    bool secondModel_ = false;
    bool presenter_ = true;
    bool closing_ = false;

    CComboBox mode_;
    CSliderCtrl speed_;
    CButton showLegend_;
    CHoverPNGButton pen_;
    CHoverPNGButton modePicture_;
    CHoverPNGButton motionIcon_;
    std::array<CStaticTrans, 10> labels_;
};
