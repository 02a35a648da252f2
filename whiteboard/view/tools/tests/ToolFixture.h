#pragma once
// A document with one page shown in an offscreen view, the program's side of the tools played by
// a host that records what the tools tell it, and mouse gestures sent through the window system.

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/tests/ToolTestPage.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toolfixture {

constexpr uint32_t White = 0xFFFFFFFF;

class CountingViewHost : public QuietViewHost {
public:
    void Painted() override { ++paints; }
    void PageObjectsChanged(CQuorNoteView*) override { ++objectChanges; }
    bool RemoteAnnotationAllowed(CNetWorkPanel*) override { return annotationAllowed; }
    void SendEraserCommand(CNetWorkPanel*, const std::string& path) override { erased.push_back(path); }
    std::atomic<int> paints{0};
    int objectChanges = 0;
    bool annotationAllowed = false;
    std::vector<std::string> erased;
};

class RecordingToolHost : public QuietToolHost {
public:
    RecordingToolHost()
    {
        for (int tool = 1; tool <= 5; ++tool)
            table.rows[tool] = DefaultTemplates(tool);
        table.rows[22] = DefaultTemplates(22);
    }
    GraphicTemplateTable* Templates() override { return &table; }
    int CurrentTemplateIndex() override { return templateIndex; }
    bool OcrRangeSelect() override { return ocr; }
    void AddOcrRange(Graphic* range, CQuorNoteView*) override { ocrRanges.push_back(range); }
    uint32_t TickCount() override { return now; }
    void SelectionChanged(size_t selected) override { lastSelection = int(selected); }
    StudentPenStyle StudentPen(int pen) override
    {
        const auto found = pens.find(pen);
        return found == pens.end() ? StudentPenStyle{} : found->second;
    }
    void HideFloatingPanels() override { ++hides; }
    void RestoreFloatingPanels() override { ++restores; }
    void ActivateMainWindow() override { ++activations; }
    int EraserPanelWidth() override { return eraserPanelWidth; }

    GraphicTemplateTable table;
    int templateIndex = 0;
    bool ocr = false;
    std::vector<Graphic*> ocrRanges;
    uint32_t now = 100000;
    int lastSelection = -1;
    std::map<int, StudentPenStyle> pens;
    int hides = 0, restores = 0, activations = 0;
    int eraserPanelWidth = 0;
};

class ToolViewTest : public ::testing::Test {
protected:
    ToolViewTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // A message box here is a failure to see, not a window to wait for.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            return 1;
        });
        doc.OnNewDocument();
        doc.OnNewPage();
        frame.CreateEx(0, "ToolTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        // The program's command registry runs the shortcut keys' edit commands on the current
        // view; here that is this one.
        viewHost.runCommand = [this](UINT id) { return view.RunEditCommand(id); };
        docHost.current = Page();
        AutoSelect = 0;
        SelectedGraphics.clear();
    }
    ~ToolViewTest() override
    {
        SelectedGraphics.clear();
        ToolId = 0;
        LastMouseFlags = 0;
        SetMessageBoxPresenter({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }

    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    std::vector<Graphic*>& Children() { return Page()->rootGraphic->subgraphics; }
    CUndoList& History() { return doc.lxDocument->undoList; }
    // An empty page with no history, for the next case of a table.
    void ClearPage()
    {
        History().ClearUndo();
        History().ClearRedo();
        SelectedGraphics.clear();
        for (Graphic* g : Children())
            delete g;
        Children().clear();
    }
    QWidget* Widget() { return view.GetWidget(); }
    // The client point of a page point at the view's zoom and scroll position.
    QPoint Client(int x, int y)
    {
        view.ComputePageOrigin();
        POINT p{x, y};
        view.CanvasToClient(p);
        return QPoint(p.x, p.y);
    }
    QPoint Client(QPoint page) { return Client(page.x(), page.y()); }
    void Paint()
    {
        const int before = viewHost.paints;
        Widget()->update();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return viewHost.paints > before; }));
    }
    void Settle()
    {
        suitetest::PumpUntil([] { return false; }, 30);
    }
    // What the window shows, not only the back buffer.
    uint32_t Shown(QPoint client) { return Widget()->grab().toImage().pixel(client) | 0xFF000000; }

    // A press, moves and a release with the mouse, through the window system; the modifiers
    // are held all the way.
    void Draw(const std::vector<QPoint>& pagePoints, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(Widget(), Qt::LeftButton, keys, Client(pagePoints[0]));
        for (size_t i = 1; i < pagePoints.size(); ++i) {
            QMouseEvent move(QEvent::MouseMove, Client(pagePoints[i]),
                Widget()->mapToGlobal(Client(pagePoints[i])), Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(Widget(), &move);
        }
        QTest::mouseRelease(Widget(), Qt::LeftButton, keys, Client(pagePoints.back()));
    }
    // The document saved and its file opened by another document: the graphics it read back
    // onto its first page, or none when it could not be saved or opened.
    std::vector<Graphic*> SavedAndOpened()
    {
        const QString path = savedFolder.filePath("saved.kbx");
        if (!doc.OnSaveDocument(path))
            return {};
        // The saved file stays held by its document; its bytes are opened by another.
        const QString copy = savedFolder.filePath("copy.kbx");
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            return {};
        opened = std::make_unique<CQuorNoteDoc>(openedHost);
        opened->OnNewDocument();
        if (opened->OnOpenDocument(copy) != TRUE)
            return {};
        return opened->lxDocument->GetCanvas(0)->rootGraphic->subgraphics;
    }
    static std::vector<QPoint> Line(QPoint from, QPoint to, int steps = 12)
    {
        std::vector<QPoint> points;
        for (int i = 0; i <= steps; ++i)
            points.push_back(from + (to - from) * i / steps);
        return points;
    }

    QStringList messages;
    RecordingToolHost tools;
    PageHost docHost;
    CountingViewHost viewHost;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, viewHost};
    QTemporaryDir savedFolder;
    PageHost openedHost;
    std::unique_ptr<CQuorNoteDoc> opened;
};

} // namespace toolfixture
