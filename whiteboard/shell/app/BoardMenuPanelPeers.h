#pragma once
// The menu panel's peers that the running board has: normal mode with the transparency panel
// put away, and the capture panel. The rest still say they are not built.

#include "whiteboard/shell/menu/MenuPanelPeers.h"

class CQuorNoteApp;

class BoardMenuPanelPeers : public PendingMenuPanelPeers {
public:
    explicit BoardMenuPanelPeers(CQuorNoteApp& app)
        : app_(app)
    {
    }

    void EnterNormalMode() override;
    void ShowCapturePanel() override;

private:
    CQuorNoteApp& app_;
};
