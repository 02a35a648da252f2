#pragma once
// A view on an offscreen window over a document of two pages, for the edit, arrange and
// context-menu commands; the host answers as the current view and records what it was asked.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/ui/Clipboard.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ClipboardGraphics.h"
#include "whiteboard/view/view/ViewContextMenus.h"
#include "whiteboard/view/view/ViewHost.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace edittest {

// The desktop clipboard, refusing to open for as many reads as asked.
class TestClipboard : public Clipboard {
public:
    bool Read(ClipboardContent& content) override
    {
        if (failedReads > 0) {
            --failedReads;
            return false;
        }
        return Clipboard::Desktop().Read(content);
    }
    bool Write(const ClipboardContent& content) override { return Clipboard::Desktop().Write(content); }

    int failedReads = 0;
};

// Tells the document which view is the current one, for the page commands that show pages.
class EditDocumentHost : public QuietDocumentHost {
public:
    DocumentView* CurrentView() override { return currentView; }
    DocumentView* currentView = nullptr;
};

class EditHost : public QuietViewHost {
public:
    Clipboard& DesktopClipboard() override { return clipboard; }
    bool IsCurrentView(const CQuorNoteView*) override { return true; }
    void ShowTopmostMessage(const QString& text) override { messages.push_back(text); }
    UINT TrackContextMenu(MenuTree& menu, POINT, CQuorNoteView*) override
    {
        shown = &menu;
        return choose;
    }
    bool VoteRunning() override { return voteRunning; }
    bool ChooseBackgroundPicture(BackgroundPictureChoice& choice) override
    {
        if (!backgroundChoice)
            return false;
        choice = *backgroundChoice;
        return true;
    }
    bool IsPageClient(CNetWorkPanel*) override { return pageClient; }
    bool SendEraseCommandToServer(CNetWorkPanel*, int kind) override
    {
        eraseKinds.push_back(kind);
        return eraseGoesToServer;
    }
    void ShowMessage(const QString& text, const QString& title) override
    {
        messages.push_back(title + ": " + text);
    }
    void SyncPageBrowser(CQuorNoteView*) override { ++browserSyncs; }
    bool DesktopAnnotationMode() override { return desktopMode; }
    CQuorNoteView* CurrentPaneView() override { return currentPane; }
    bool SingleFlashSelected() override { return singleFlashSelected && singleFlashSelected(); }

    TestClipboard clipboard;
    std::optional<BackgroundPictureChoice> backgroundChoice;
    bool pageClient = false;
    bool eraseGoesToServer = false;
    bool desktopMode = false;
    std::vector<int> eraseKinds;
    int browserSyncs = 0;
    std::vector<QString> messages;
    MenuTree* shown = nullptr;
    UINT choose = 0;
    bool voteRunning = false;
    CQuorNoteView* currentPane = nullptr;
    std::function<bool()> singleFlashSelected;
};

inline paint::Image* Filled(uint32_t color, int w = 32, int h = 24)
{
    auto* picture = new paint::Bitmap(w, h);
    paint::Graphics g(picture);
    g.FillRectangle(paint::SolidBrush(paint::Color(color)), paint::RectF(0, 0, float(w), float(h)));
    return picture;
}

class EditFixture : public ::testing::Test {
protected:
    EditFixture()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        doc.OnNewDocument();
        doc.OnNewPage();
        doc.OnNewPage();
        frame.CreateEx(0, "EditTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        // The program's command registry runs the context menu's and the keys' edit commands on
        // the current view; here that is this one.
        host.runCommand = [this](UINT id) { return view.RunEditCommand(id); };
        SelectedGraphics.clear();
        ClipboardGraphics.clear();
        ClipboardGraphicsText.clear();
        // A peer of the cross-program test pastes what the other copy left there.
        if (!std::getenv("SUITE_CLIPBOARD_PEER"))
            Clipboard::Desktop().Write({});
    }
    ~EditFixture() override
    {
        SelectedGraphics.clear();
        ClipboardGraphics.clear();
    }

    Canvas* Page(int i) { return doc.lxDocument->GetCanvas(i); }
    std::vector<Graphic*>& Children(int i = 0) { return Page(i)->rootGraphic->subgraphics; }
    CUndoList& History() { return doc.lxDocument->undoList; }
    // A picture graphic of the frame on the page.
    Graphic* Picture(float x, float y, float w = 40, float h = 30, int page = 0)
    {
        auto* g = new ImageGraphic(x, y, w, h, Filled(0xFF00FF00));
        Page(page)->rootGraphic->AddSubgraphic(g);
        return g;
    }
    void Select(std::initializer_list<Graphic*> graphics) { SelectedGraphics.assign(graphics); }
    Graphic* Camera(float x, float y)
    {
        auto* camera = new DoCamGraphic(x, y, 120, 90, &frames, live.get(), SRC_TYPE_4_3);
        Page(0)->rootGraphic->AddSubgraphic(camera);
        return camera;
    }

    // The camera's frames outlive the document, as the program's frame source does.
    Subject frames;
    std::unique_ptr<paint::Image> live{Filled(0xFF0000FF)};
    EditDocumentHost docHost;
    EditHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

} // namespace edittest
