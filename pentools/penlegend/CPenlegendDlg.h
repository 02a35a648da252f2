#pragma once
// The second pen's legend ("Stelk buttonlegend"): the pen with its three buttons, labelled for
// the kind of program in front. In automatic mode it looks at the front window once a second
// and when it loses activation; the teacher-pen setting switches the mode and is told whether
// the legend is shown. Its panel hides at the screen edge and drags like the button legend.

#include "pentools/common/LegendPanel.h"
#include "pentools/common/PenToolFolders.h"
#include "pentools/penlegend/ForegroundKind.h"
#include "platform/ui/CButton.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <QMetaObject>
#include <array>

class CPenlegendDlg : public CLegendPanel {
public:
    enum : UINT {
        IDC_AUTO_HIDE = 1002,
        IDC_OTHER_SETTINGS = 1004,
        IDC_CLOSE = 1005,
        IDC_THIRD_BUTTON = 1007,
        IDC_SECOND_BUTTON = 1009,
        IDC_FIRST_BUTTON = 1011,
        IDC_AUTO_HIDE_TEXT = 1019,
        IDC_PEN = 1020,
    };
    static constexpr UINT_PTR kDetectTimer = 2000;
    static constexpr int kShown = 5;

    explicit CPenlegendDlg(PenToolFolders folders);
    ~CPenlegendDlg() override;

    BOOL OnInitDialog() override;

    ForegroundKind Kind() const { return kind_; }
    bool Automatic() const { return automatic_; }
    int ShowCommand() const { return showCommand_; }

protected:
    void DoDataExchange() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;
    void OnCancel() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnTimer(UINT_PTR id) override;

private:
    void LoadTexts();
    void Relabel();
    void DetectForeground();
    bool OwnWindowInFront(uint32_t window) const;
    void NotifyTeacherPenWindow(int command);
    void EndProgram();

    PenToolFolders folders_;
    int showCommand_ = kShown;
    QString teacherPenTitle_;
    ForegroundKind kind_ = ForegroundOther;
    bool automatic_ = false;
    QMetaObject::Connection activation_;

    CHoverPNGButton pen_;
    CHoverPNGButton close_;
    std::array<CStaticTrans, 3> labels_; // first, second, third button
    CStaticTrans autoHideText_;
    CButton autoHide_;
};
