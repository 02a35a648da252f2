/*
 * Builds what the property tests share, from the document up to the commands under test. A test
 * adds graphics to the page, selects them through the global list, calls the commands and reads
 * the graphics, the history and the host's counters. The host is how a test controls the commands'
 * surroundings: setting its view to null takes the view away.
 */
#pragma once
// A view on an offscreen window over a one-page document, the property commands over it and
// a host that answers with that view and the tool's template and counts what it was asked.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/undo/CUndoList.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/property/PropertyChangeHost.h"
#include "whiteboard/view/property/PropertyChanges.h"
#include "whiteboard/view/property/PropertyPanelState.h"
#include "whiteboard/view/property/tests/PropertyGraphics.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <gtest/gtest.h>

namespace propertytest {

class RecordingHost : public PropertyChangeHost {
public:
    CQuorNoteView* CurrentView() override { return view; }
    GraphicTemplate* CurrentTemplate() override { return toolTemplate; }
    void SyncCurrentPage() override { ++pageSyncs; }
    void RepaintCurrentTemplateButton() override { ++templateRepaints; }
    void RefreshPanel() override { ++refreshes; }
    void BringPanelToFront() override { }

    // Both pointers are borrowed from the fixture, and a test may change them at any time.
    CQuorNoteView* view = nullptr;
    GraphicTemplate* toolTemplate = nullptr;
    int pageSyncs = 0;
    int templateRepaints = 0;
    int refreshes = 0;
};

class PropertyFixture : public ::testing::Test {
public:
    // The order matters: the classes are registered before a document is made, the page exists
    // before the view shows canvas 0, and the frame is created before the view inside it.
    PropertyFixture()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        doc.OnNewDocument();
        doc.OnNewPage();
        frame.CreateEx(0, "PropertyTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        host.view = &view;
        host.toolTemplate = &toolTemplate;
        SelectedGraphics.clear();
        ::ToolId = 0;
    }
    // Selection and tool are globals that outlive the fixture; left set, they would point the next
    // test at graphics of a document that is gone.
    ~PropertyFixture() override
    {
        SelectedGraphics.clear();
        ::ToolId = 0;
    }

    // Returns the pointer with its own type, so calls can be nested in Select() or assigned.
    template <class G> G* Add(G* g)
    {
        doc.lxDocument->GetCanvas(0)->rootGraphic->AddSubgraphic(g);
        return g;
    }
    // Replaces the old selection instead of adding to it.
    void Select(std::initializer_list<Graphic*> graphics) { SelectedGraphics.assign(graphics); }
    CUndoList& History() { return doc.lxDocument->undoList; }

    // Members are built in this order, and later ones take earlier ones: the document its host,
    // the view the document, the commands the host and the state. Keep the order when adding one.
    QuietDocumentHost docHost;
    QuietViewHost viewHost;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, viewHost};
    GraphicTemplate toolTemplate;
    RecordingHost host;
    PropertyPanelState state;
    PropertyChanges changes{host, state};
};

} // namespace propertytest
