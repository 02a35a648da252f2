#pragma once
// The button legend: the six receiver buttons with the names of their functions on a grey
// rounded panel. The program makes two windows of this class: the hidden window titled
// "buttonlegend", the only one other programs find, and the panel, which every message that
// reaches the hidden window acts on. After each show or hide the button setup window is told.

#include "pentools/common/ButtonFunctions.h"
#include "pentools/common/LegendPanel.h"
#include "pentools/common/PenToolFolders.h"
#include "platform/ui/CButton.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QStringList>
#include <array>

class CButtonlegendDlg : public CLegendPanel {
public:
    enum : UINT {
        IDC_AUTO_HIDE = 1002,
        IDC_OTHER_SETTINGS = 1004,
        IDC_HIDE = 1005,
        IDC_TITLE = 1018,
        IDC_AUTO_HIDE_TEXT = 1019,
    };
    static constexpr std::array<UINT, kPenButtonCount> kPictureIds = {1020, 1021, 1022, 1024, 1025, 1026};
    static constexpr std::array<UINT, kPenButtonCount> kNameIds = {1007, 1009, 1011, 1013, 1015, 1017};
    static constexpr int kShown = 5;
    static constexpr int kHidden = 0;

    // The panel: panel is null. The hidden window: panel is the panel it acts on.
    CButtonlegendDlg(PenToolFolders folders, CButtonlegendDlg* panel = nullptr);
    ~CButtonlegendDlg() override;

    BOOL OnInitDialog() override;

    const ButtonAssignment& Functions() const { return functions_; }
    int ShowCommand() const { return showCommand_; }
    // The names the six labels show: a number that names no function shows as the first.
    QStringList ShownNames() const;

protected:
    void DoDataExchange() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;
    void OnCancel() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnTimer(UINT_PTR id) override;

private:
    CButtonlegendDlg& Panel() { return panel_ ? *panel_ : *this; }
    void LoadTexts();
    void Show(int command);
    void NotifySetupWindow();
    void Relabel();
    void OnOtherSettings();

    PenToolFolders folders_;
    CButtonlegendDlg* panel_ = nullptr;
    ButtonAssignment functions_ = kDefaultAssignment;
    int showCommand_ = kShown;
    QString setupTitle_;
    QStringList functionNames_;

    std::array<CHoverPNGButton, kPenButtonCount> pictures_;
    std::array<CStaticTrans, kPenButtonCount> names_;
    CStaticTrans title_;
    CStaticTrans autoHideText_;
    CButton autoHide_;
};
