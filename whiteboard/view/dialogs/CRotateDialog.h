#pragma once
// The Free Rotate dialog: the angle typed (at most 3 characters) goes to the selection of the
// current pane's view on OK, and the dialog stays open; Cancel hides it. One for the run,
// made hidden at start and shown by the menu panel.

#include "platform/ui/CEdit.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <functional>

class CQuorNoteView;

class CRotateDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 3111, IDC_ANGLE = 5035;

    CRotateDialog();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The view of the main frame's current pane; unset when there is no main frame, and OK
    // does nothing then.
    std::function<CQuorNoteView*()> m_pfnCurrentView;
    // After a rotation: the page browser and the property panel follow the selection.
    std::function<void(CQuorNoteView*)> m_pfnRotated;

    CEdit& AngleEdit() { return m_angle; }

protected:
    void DoDataExchange() override;

private:
    CEdit m_angle;
};
