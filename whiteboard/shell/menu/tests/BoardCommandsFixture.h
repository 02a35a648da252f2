#pragma once
// A started whiteboard with its documents, views and menu panel, offscreen, on a document of
// four pages; message boxes answer from the test's list and are recorded.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/base/AtomicFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <deque>

class BoardCommandsFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override
    {
        if (app_) {
            DiscardChanges(*app_);
            app_->ExitInstance();
        }
        app_.reset();
        SetMessageBoxPresenter({});
        std::filesystem::current_path(previousFolder_);
        AppFixture::TearDown();
    }

    CMainFrame& Frame() const { return *app_->GetMainFrame(); }
    CMenuDialog& Panel() const { return *app_->GetMenuDialog(); }
    CQuorNoteDoc& Document() const { return *Frame().GetActiveDocument(); }
    LxDocument& Model() const { return *Document().lxDocument; }
    CQuorNoteView* View() const
    {
        IPaneView* pane = Frame().GetCurrentPaneView();
        return pane ? pane->GetBoardView() : nullptr;
    }
    Canvas& Page() const { return *View()->page; }
    // A menu command, as a chosen item of a drop-down sends it.
    void Command(UINT id) { Panel().SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    void ShowPage(int index) { View()->SetCurrentCanvas(index); }
    int UndoSteps() const { return int(Model().undoList.UndoCount()); }

    std::unique_ptr<CQuorNoteApp> app_;
    QStringList messages;
    std::deque<int> answers;
    std::filesystem::path previousFolder_;
};
