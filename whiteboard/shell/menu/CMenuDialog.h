#pragma once
// The floating menu panel: the running whiteboard's single-instance marker (window class
// "CMenuDialog", title "boardapp") and its entry for other processes. So far it carries its
// skin and takes the document path that a second start hands over.

#include "whiteboard/shell/controls/CLxBaseDialog.h"

class CQuorNoteApp;

class CMenuDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 6466;

    explicit CMenuDialog(CQuorNoteApp& app);

    // Creates the panel over its skin picture from the install folder.
    bool CreatePanel();
    void ReloadTexts();

protected:
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

private:
    CQuorNoteApp& app_;
};
