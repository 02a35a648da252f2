// The whiteboard's own files from the library on a view's page: a single graphic at the point as
// one undo step, and a document's pages after the shown page in their order; files that do not
// load leave the document as it was.
#include "whiteboard/library/media/LibraryFiles.h"

#include "canvas/graphics/GraphicArchive.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/undo/CUndoData.h"
#include "platform/base/AtomicFile.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Adds a temporary folder to the edit fixture. Archives are written there and then read back
// through the code under test, so the tests go through real files.
class LibraryFilesTest : public edittest::EditFixture {
protected:
    std::string File(const char* name) const
    {
        return folder.filePath(QString::fromUtf8(name)).toStdString();
    }
    // EXPECT rather than ASSERT, since a function that returns a value cannot hold a fatal
    // assertion; a failed write is reported and the test goes on.
    QString Written(const char* name, const std::string& bytes)
    {
        EXPECT_TRUE(writeFileAtomically(File(name), bytes));
        return QString::fromStdString(File(name));
    }
    QStringList Titles()
    {
        QStringList titles;
        for (int i = 0; i < doc.lxDocument->count; ++i)
            titles << Page(i)->title;
        return titles;
    }
    // As the page browser puts a page in: after the shown page, which it then shows.
    bool InsertAfterShown(Canvas* page)
    {
        LxDocument& model = *doc.lxDocument;
        const int at = view.pageIndex + 1;
        // The list and model.count are separate, so both must grow together: Titles() loops up to
        // count and would miss the last page otherwise.
        model.canvases.insert(model.canvases.begin() + at, CCanvasData{page, nullptr});
        ++model.count;
        page->document = &model;
        view.SetCurrentCanvas(at);
        return true;
    }

    QTemporaryDir folder;
};

TEST_F(LibraryFilesTest, AGraphicFileLandsAtThePointAsOneUndoStep)
{
    // Drawn at the origin, so the frame expected below, (200, 150, 80, 40), shows both that the
    // graphic moved to the point and that its size was kept.
    RectGraphic shape(0, 0, 80, 40);
    const QString kept = Written("QuorGraphic1.kbg", GraphicArchive::SingleGraphicText(&shape));
    // The baseline for two checks: one step more after the insertion, and the same count again at
    // the end, once the step is undone and the files that do not load have added none.
    const size_t steps = History().UndoCount();

    ASSERT_TRUE(InsertGraphicFile(view, kept, POINT{200, 150}));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->frame, paint::RectF(200, 150, 80, 40));
    ASSERT_EQ(History().UndoCount(), steps + 1);
    EXPECT_EQ(History().GetTopUndoData()->tip, QStringLiteral("Insert Graphic"));
    view.OnEditUndo();
    EXPECT_TRUE(Children().empty());

    for (const char* damaged : {"<kov_graphic_doc", "no archive at all"}) {
        EXPECT_FALSE(InsertGraphicFile(view, Written("damaged.kbg", damaged), POINT{10, 10})) << damaged;
        EXPECT_TRUE(Children().empty());
    }
    EXPECT_FALSE(InsertGraphicFile(view, QString::fromStdString(File("missing.kbg")), POINT{10, 10}));
    EXPECT_EQ(History().UndoCount(), steps);
}

TEST_F(LibraryFilesTest, ADocumentsPagesFollowTheShownPageInTheirOrder)
{
    CQuorNoteDoc other{docHost};
    other.OnNewDocument();
    other.OnNewPage();
    other.OnNewPage();
    for (int i = 0; i < other.lxDocument->count; ++i)
        other.lxDocument->GetCanvas(i)->title = QString(QChar(u'A' + i));
    const QString lesson = QString::fromStdString(File("lesson.kbx"));
    ASSERT_TRUE(other.OnSaveDocument(lesson));
    for (int i = 0; i < doc.lxDocument->count; ++i)
        Page(i)->title = QStringLiteral("own%1").arg(i);
    // Taken after the pages are renamed, so it serves both as the unchanged state after the broken
    // file and as the base of the expected order.
    const QStringList own = Titles();
    const auto insert = [this](Canvas* page) { return InsertAfterShown(page); };

    EXPECT_FALSE(InsertDocumentPages(view, Written("broken.kbx", "<kbx/>"), insert));
    EXPECT_EQ(Titles(), own);

    ASSERT_TRUE(InsertDocumentPages(view, lesson, insert));
    QStringList expected = own;
    // Going from last to first at the fixed index 1 gives the right order: with A, B and C the
    // list grows as C, then B C, then A B C, all behind the first own page.
    for (int i = other.lxDocument->count - 1; i >= 0; --i)
        expected.insert(1, QString(QChar(u'A' + i)));
    EXPECT_EQ(Titles(), expected);
    EXPECT_EQ(view.pageIndex, 1) << "the first page put in is shown";
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
