#pragma once
// The camera status panel: labels on the left, the camera's state on the right. The
// application's timer hands it the values; the text changes only when they do.

#include "whiteboard/camera/panels/StatusPanelText.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

class CDoccamStatusPanel : public CLxBaseDialog {
public:
    enum : UINT { IDC_LABELS = 5033, IDC_VALUES = 5034 };

    CDoccamStatusPanel();
    ~CDoccamStatusPanel() override;

    bool CreatePanel(CWnd* parent);
    void ApplyLanguage();
    // Written only while the panel is visible and only when the text changes.
    void ShowValues(const statuspanel::Values& values);

    CStaticTrans m_labels;
    CStaticTrans m_values;

protected:
    void DoDataExchange() override;

private:
    QString m_strLastValues;
};
