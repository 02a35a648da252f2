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
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <deque>

class BoardCommandsFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const std::u16string image = std::filesystem::path(BOARDAPP_IMAGE_DIR).u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, image.c_str(), DWORD((image.size() + 1) * 2));
        ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", ""));
        Set("SUITE_LANGID", "0x0C09");
        previousFolder_ = std::filesystem::current_path();
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            if (answers.empty())
                return int(IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        app_ = std::make_unique<CQuorNoteApp>(std::make_unique<DocumentShellServices>());
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        // The screen-grab question stays away unless a test asks for it.
        app_->m_askConfig.Set(AskConfig::AskCaptureBkGnd, false);
        for (int i = 0; i < 3; ++i)
            Document().OnNewPage();
        ASSERT_EQ(Model().count, 4);
        ASSERT_NE(View(), nullptr);
    }
    void TearDown() override
    {
        if (app_)
            app_->ExitInstance();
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
