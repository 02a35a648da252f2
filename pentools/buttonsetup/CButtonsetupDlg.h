#pragma once
// The button setup dialog: six function boxes, the profile list, and the legend box. Each
// change goes through the model; Apply, OK and Cancel hand the assignment to the tray
// launcher ("DongleReceiver"), the whiteboard ("CMenuDialog" "boardapp") and a running legend,
// and write CurrentSetting.ini. Other programs find the window by its localised title
// "Button Setting".

#include "pentools/buttonsetup/ButtonSetupModel.h"
#include "pentools/buttonsetup/ProfileDatabase.h"
#include "pentools/common/PenToolFolders.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QStringList>
#include <array>

class CButtonsetupDlg : public CDialog {
public:
    enum : UINT {
        IDC_SHOW_LEGEND = 1001,
        IDC_MODE_TITLE = 1002,
        IDC_MODE_TYPE = 1003,
        IDC_CUSTOMIZED = 1004,
        IDC_SETTING = 1005,
        IDC_PROFILE = 1007,
        IDC_SAVE = 1008,
        IDC_SAVE_AS = 1009,
        IDC_DELETE = 1010,
        IDC_FUNCTION_FIRST = 1017, // to 1022, buttons 0 to 5
        IDC_APPLY = 1024,
        IDC_PICTURE_FIRST = 1025, // to 1030
        IDC_PRODUCT = 1031,
    };

    // legendRunning: a buttonlegend process was found at start.
    CButtonsetupDlg(PenToolFolders folders, bool legendRunning);
    ~CButtonsetupDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    const ButtonSetupModel& Model() const { return model_; }
    bool LegendBoxChecked() const { return showLegend_.GetCheck() == BST_CHECKED; }

protected:
    void DoDataExchange() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;
    void OnPaint(QPainter& dc) override;

private:
    void LoadTexts();
    void LoadFunctionNames();
    void SendButtonFunctions();
    void WriteCurrentSetting();
    void StoreLegendChoice();
    void SendToLegend(uint64_t code, int32_t value);

    void OnSelectProfile();
    void OnEditProfileName();
    void OnChangeFunction(int button);
    void OnSaveAs();
    void OnSave();
    void OnDelete();
    void OnApply();
    void OnShowLegend();

    // The controls as the model says: the profile box, the six function boxes, the buttons.
    void ShowProfileBox();
    void ShowFunctionBoxes();
    void ShowButtonStates();
    void LoadPictures();

    PenToolFolders folders_;
    bool legendRunning_ = false;
    ButtonSetupModel model_;
    ProfileDatabase database_;
    QStringList functionNames_;

    CButton showLegend_;
    CStaticTrans modeTitle_;
    CStaticTrans modeType_;
    CStaticTrans customized_;
    CStaticTrans setting_;
    CComboBox profileBox_;
    std::array<CComboBox, kPenButtonCount> functionBoxes_;
    std::array<CHoverPNGButton, kPenButtonCount> pictures_;
    CHoverPNGButton product_;
};
