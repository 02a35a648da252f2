// Files and folders dropped on the collection tree, with drop events sent to the tree's window
// as the desktop sends them: what is taken, the folder tree with sub-collections, the progress
// count, name conflicts answered from a list, Cancel, a collection whose folder went, and the
// notices to the library manager, its collection control and the whiteboard's library window.
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "classdb/ItemRecord.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/intake/CMyDropTarget.h"
#include "manager/intake/tests/IntakeFixture.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/FileDrag.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <map>

namespace {

// Registered while the program's globals are initialised, so GoogleTest sets it up before the
// first test runs. GoogleTest owns the object; the pointer exists to make the registration happen.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

// The manager's collection list and tree, rebuilt from the database on every reload.
class Library : public DropCollections {
public:
    // Relies on rows and items running in parallel: items[i] is the tree handle of rows[i]. The
    // record is returned as a copy, so a test can go on using its ID after a reload has replaced
    // the rows.
    std::optional<CollectionRecord> RecordOfItem(HTREEITEM item) const override
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (items[i] == item)
                return rows[i];
        return std::nullopt;
    }
    HTREEITEM ItemOfCollection(int id) const override
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].GetID() == id)
                return items[i];
        // Zero stands for no item, both for an unknown ID and for a row that Reload has not placed
        // yet.
        return 0;
    }
    DataAccess::CFactoryResource* Factory() const override { return factory.get(); }

    // Replaces the rows and the tree items together, so handles taken before a reload must not be
    // used after it; tests look them up again by collection ID.
    void Reload()
    {
        rows = factory->CreateCollectionDAO()->Select(CollectionRecord());
        tree->DeleteAllItems();
        items.assign(rows.size(), 0);
        // Rows may come with a child before its parent, so passes repeat until one places nothing.
        // With the order B (under A), A (under the root), root, the first pass places the root,
        // the second A, the third B, and the fourth ends the loop.
        for (bool placed = true; placed;) {
            placed = false;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (items[i])
                    continue;
                if (rows[i].GetParentID() == -1) {
                    items[i] = tree->InsertItem(rows[i].GetTitle(), -1, -1);
                } else if (const HTREEITEM parent = ItemOfCollection(rows[i].GetParentID())) {
                    items[i] = tree->InsertItem(rows[i].GetTitle(), -1, -1, parent);
                } else {
                    // The parent has no item yet. If it never gets one, the row keeps handle 0 and
                    // the loop still ends, because placed stays false.
                    continue;
                }
                // Nested collections must be visible, since On() finds an item by hit-testing the
                // screen.
                tree->Expand(items[i], TVE_EXPAND);
                placed = true;
            }
        }
    }
    // The collection of that title under the parent ID, or nothing.
    std::optional<CollectionRecord> Find(const QString& title, int parentID) const
    {
        // The parent is compared too, because the same title can occur under different
        // collections.
        for (const CollectionRecord& row : rows)
            if (row.GetTitle() == title && row.GetParentID() == parentID)
                return row;
        return std::nullopt;
    }
    std::vector<ItemRecord> ItemsOf(int collectionID) const
    {
        // Asks the database directly, so it sees rows added since the last Reload, which rows does
        // not. Items of sub-collections are not included, as they carry their own collection's ID.
        ItemRecord query;
        query.SetCollectionID(collectionID);
        return factory->CreateItemDAO()->Select(query);
    }

    std::unique_ptr<DataAccess::CFactoryResource> factory;
    CTreeCtrl* tree = nullptr;
    std::vector<CollectionRecord> rows;
    std::vector<HTREEITEM> items;
};

// Stands in for the library manager: it rebuilds the tree when asked to reload and records the
// selections it is sent. Timer messages reach the intake through the base class.
class Manager : public intaketest::ManagerPage {
public:
    // The reload handler keeps a reference to library, which therefore has to outlive this window;
    // the fixture declares library before manager for that reason.
    explicit Manager(Library& library)
    {
        AddMessageHandler(WM_LIBMGR_RELOAD_COLLECTIONS, [&library, this](WPARAM, LPARAM) {
            ++reloads;
            library.Reload();
            return LRESULT(0);
        });
        AddMessageHandler(WM_LIBMGR_SELECT_COLLECTION, [this](WPARAM, LPARAM item) {
            // LPARAM carries the tree handle itself, so tests can compare it with
            // ItemOfCollection.
            selected.push_back(HTREEITEM(item));
            return LRESULT(0);
        });
    }
    int reloads = 0;
    std::vector<HTREEITEM> selected;
};

// The collection control: the tree at its corner, drags over it handed to the drop target.
class CollectionControl : public CWnd {
public:
    CollectionControl()
    {
        AddMessageHandler(WM_LIBMGR_SELECT_ITEM, [this](WPARAM, LPARAM item) {
            selected.push_back(HTREEITEM(item));
            return LRESULT(0);
        });
    }
    std::vector<HTREEITEM> selected;
    // Borrowed, and used by the drag handlers without a null check: it has to be set before the
    // first drag event arrives.
    CMyDropTarget* target = nullptr;

protected:
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override
    {
        // The point is passed on unchanged. The tree starts at the control's corner, so control
        // and tree coordinates are equal.
        return target->OnDragEnter(data, keyState, point);
    }
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override
    {
        return target->OnDragOver(data, keyState, point);
    }
    void OnDragLeave() override { target->OnDragLeave(); }
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override
    {
        return target->OnDrop(data, effect, point);
    }
};

// Runs real drops against a temporary SQLite library with one root collection, from the Qt events
// down to files, database rows and notices. The database, the windows, the intake and the drop
// target are built in that order, as each step uses what the earlier ones made.
class DropImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the tests independent of a sound device.
        audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
        root = dir.filePath(QStringLiteral("boardapp"));
        ASSERT_TRUE(QDir().mkpath(root));
        library.factory = DataAccess::NewFactoryDLLSQLite();
        ASSERT_TRUE(library.factory->CreateDatabase(root + QStringLiteral("/LibraryDB.db")));
        library.factory->CreateCollectionDAO()->CreateTable();
        library.factory->CreateItemDAO()->CreateTable();
        CollectionRecord top;
        top.SetDirectory(root);
        top.SetTitle(QStringLiteral("My Library"));
        top.SetLibraryRoot(root);
        // The first row of the new table gets ID 1, which Root() relies on.
        ASSERT_EQ(library.factory->CreateCollectionDAO()->Insert(top), 1);

        ASSERT_TRUE(manager.CreateEx(0, QString(), QStringLiteral("Resource Management"), WS_VISIBLE,
            RECT{0, 0, 400, 600}, nullptr, 0));
        ASSERT_TRUE(control.CreateEx(0, QString(), QStringLiteral("Collection"), WS_CHILD | WS_VISIBLE,
            RECT{2, 3, 138, 500}, &manager, 2000));
        // Placed at (0, 0) of the control; the drop points used by the tests depend on it.
        ASSERT_TRUE(
            tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 136, 497}, &control, 8001));
        library.tree = &tree;
        // Needs the tree window, because it clears and refills it. From here on the root
        // collection has an item to drop on.
        library.Reload();
        intake = std::make_unique<CLibraryIntake>(manager, dir.path(), [] {});
        manager.intake = intake.get();
        target = std::make_unique<CMyDropTarget>(tree, library, *intake, root);
        control.target = target.get();
        control.RegisterDropTarget();
        // Records the text of a box, runs onQuestion while the box counts as open, and then takes
        // the next queued answer. With the queue empty the answer is IDOK, so a test that expects
        // no question must check asked.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            asked << text;
            if (onQuestion)
                onQuestion();
            if (answers.empty())
                return int(IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ASSERT_TRUE(QDir().mkpath(In()));
    }
    void TearDown() override
    {
        // Taken apart against the order of SetUp: the control lets go of the target before it is
        // destroyed, the target goes before the intake it refers to, and child windows go before
        // their parents. The presenter is cleared because it captures this fixture.
        control.target = nullptr;
        target.reset();
        SetMessageBoxPresenter({});
        manager.intake = nullptr;
        intake.reset();
        tree.DestroyWindow();
        control.DestroyWindow();
        manager.DestroyWindow();
        audio::UseSimulatedAudio(nullptr);
    }

    // Beside the library root and not inside it, so sources and imported copies cannot be mistaken
    // for each other.
    QString In() const { return dir.filePath(QStringLiteral("in")); }
    // A collection's folder is its Directory plus its Title, here the temporary root plus "My
    // Library".
    QString MyLibrary() const { return root + QStringLiteral("/My Library"); }
    void WritePicture(const QString& path, QRgb colour = qRgb(0, 0, 200))
    {
        // A failed ASSERT leaves just this helper; the test that called it runs on, marked as
        // failed.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(intaketest::WritePicture(path, 40, 30, colour));
    }

    static std::unique_ptr<QMimeData> FilesOf(const QStringList& paths)
    {
        return suitetest::FilesDrag(paths);
    }

    // The desktop's events at a point of the tree's window: enter, move, drop. Whether the
    // drop was taken.
    bool DropAt(const QMimeData& data, QPoint at)
    {
        // The events go to the control's widget and are handled before sendEvent returns. A
        // refused drop is therefore known at once, while a taken one may still be importing.
        QWidget* widget = control.GetWidget();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }
    // Inside the tree, which is 497 high, but under its few rows, so that no item is hit.
    QPoint Below() const { return QPoint(60, 480); }
    QPoint On(HTREEITEM item) const
    {
        // Scans down one pixel at a time, so the first hit is the item's top edge; three more
        // pixels land within the row. An edge at 20 gives the point (30, 23).
        for (int y = 1; y < 490; ++y)
            if (tree.HitTest(POINT{30, y}) == item)
                return QPoint(30, y + 3);
        ADD_FAILURE() << "item not on screen";
        return QPoint();
    }
    // Drops and waits for the import and its progress window to end.
    bool DropAndWait(const QStringList& paths, QPoint at)
    {
        // Held in a local so that the dragged data lives until the import has ended.
        const auto data = FilesOf(paths);
        const bool taken = DropAt(*data, at);
        // Both conditions are needed: the import can be over while its progress window is still
        // closing. A refused drop starts neither, so the wait ends immediately.
        EXPECT_TRUE(suitetest::PumpUntil(
            [&] { return !target->IsImporting() && !target->Progress().GetWidget(); }, 30000))
            << "importing " << target->IsImporting() << " progress " << bool(target->Progress().GetWidget())
            << " done " << target->Done() << " of " << target->Total();
        return taken;
    }
    int Root() const { return 1; }

    flash::PrivateSettings settings;
    QTemporaryDir dir;
    QString root;
    Library library;
    Manager manager{library};
    CollectionControl control;
    CTreeCtrl tree;
    std::unique_ptr<CLibraryIntake> intake;
    std::unique_ptr<CMyDropTarget> target;
    QStringList asked;
    // Used up from the front, one for each box shown.
    std::deque<int> answers;
    std::function<void()> onQuestion;
};

TEST_F(DropImportTest, WhatIsTaken)
{
    const UINT format
        = RegisterClipboardFormatW(QStringLiteral("CClassmanager_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82"));
    EXPECT_EQ(format, CMyDropTarget::OwnFormat());
    // The file is never written: entering is decided from the dragged data, without looking at the
    // disk. The own format turns away the same path that is accepted without it further down.
    auto own = FilesOf({In() + QStringLiteral("/a.png")});
    own->setData(ClipboardFormatMimeType(format), QByteArray("x"));
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("hello"));
    QMimeData remote;
    // A URL that names no local file.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    const auto files = FilesOf({In() + QStringLiteral("/a.png")});

    EXPECT_EQ(target->OnDragEnter(*own, 0, POINT{5, 5}), DROPEFFECT_NONE);
    EXPECT_EQ(target->OnDragEnter(textOnly, 0, POINT{5, 5}), DROPEFFECT_NONE);
    EXPECT_EQ(target->OnDragEnter(remote, 0, POINT{5, 5}), DROPEFFECT_NONE);
    EXPECT_EQ(target->OnDragEnter(*files, 0, POINT{5, 5}), DROPEFFECT_COPY);
    EXPECT_FALSE(DropAt(textOnly, On(tree.GetRootItem())));

    // Over an item it is marked as the target; leaving takes the mark away.
    const QPoint over = On(tree.GetRootItem());
    QDragEnterEvent enter(over, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control.GetWidget(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control.GetWidget(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(tree.GetDropHilightItem(), tree.GetRootItem());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(control.GetWidget(), &leave);
    // The highlight must not outlast a drag that ends without a drop.
    EXPECT_EQ(tree.GetDropHilightItem(), HTREEITEM(0));
}

TEST_F(DropImportTest, AFolderTreeBecomesCollectionsWithTheirMaterials)
{
    CopyDataRecorder whiteboard(std::nullopt, u"Resource Library");
    // Listening has to begin before the drop, as the notices are sent in the course of the import.
    ASSERT_TRUE(whiteboard.Listening());
    WritePicture(In() + QStringLiteral("/A/B/c.png"));
    WritePicture(In() + QStringLiteral("/A/d.png"));
    WritePicture(In() + QStringLiteral("/A/Photos.2010/x.png"));
    WritePicture(In() + QStringLiteral("/A/Photos.2011/y.png"));
    // A legal file name on this platform. DroppedName keeps the backslash in the name, and the
    // name check then refuses it.
    WritePicture(In() + QStringLiteral("/A/back\\slash.png"));
    WritePicture(In() + QStringLiteral("/e.png"));

    // Below the last item: into the root collection.
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/A"), In() + QStringLiteral("/e.png")}, Below()));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    // A, B, c, d, Photos.2010, x, Photos.2011, y, back\slash, e.
    EXPECT_EQ(target->Total(), 10);
    // Folders and files both count: four folders and six files make ten. The refused name is among
    // them, so the progress still reaches its total.
    EXPECT_EQ(target->Done(), 10);

    const auto a = library.Find(QStringLiteral("A"), Root());
    ASSERT_TRUE(a);
    const auto b = library.Find(QStringLiteral("B"), a->GetID());
    ASSERT_TRUE(b);
    // Sub-folders keep their whole names, so these two do not meet.
    const auto photos2010 = library.Find(QStringLiteral("Photos.2010"), a->GetID());
    const auto photos2011 = library.Find(QStringLiteral("Photos.2011"), a->GetID());
    ASSERT_TRUE(photos2010 && photos2011);
    // Just y.png. Had the names been cut at the dot, both folders would have shared one collection
    // "Photos" with two items.
    EXPECT_EQ(library.ItemsOf(photos2011->GetID()).size(), 1u);

    const std::vector<ItemRecord> inB = library.ItemsOf(b->GetID());
    ASSERT_EQ(inB.size(), 1u);
    EXPECT_EQ(inB[0].GetTitle(), QStringLiteral("c.png"));
    // 3 is the Type of a file that opens as a picture.
    EXPECT_EQ(inB[0].GetType(), 3);
    EXPECT_EQ(inB[0].GetSize(),
        QString::fromUtf16(u"40\u2105"
                           u"30"));
    EXPECT_TRUE(QFileInfo::exists(MyLibrary() + QStringLiteral("/A/B/c.png")));
    // The thumbnail's name is the whole file name with ".png" added, hence the doubled ending.
    EXPECT_EQ(QImage(MyLibrary() + QStringLiteral("/A/B/Zel_thumbnail_tmp/c.png.png")).size(), QSize(64, 64));
    ASSERT_EQ(library.ItemsOf(a->GetID()).size(), 1u) << "the name with a backslash stays out";
    ASSERT_EQ(library.ItemsOf(Root()).size(), 1u);
    EXPECT_EQ(library.ItemsOf(Root())[0].GetTitle(), QStringLiteral("e.png"));

    // The root is selected again in the manager and in its collection control.
    ASSERT_FALSE(manager.selected.empty());
    EXPECT_EQ(manager.selected.back(), library.ItemOfCollection(Root()));
    ASSERT_FALSE(control.selected.empty());
    EXPECT_EQ(control.selected.back(), library.ItemOfCollection(Root()));
    // Four collections were created: A, B, Photos.2010 and Photos.2011.
    EXPECT_GE(manager.reloads, 4);

    // The whiteboard hears of the dropped file's collection and then reloads everything.
    const std::vector<IpcMessage> notices = whiteboard.WaitForMessages(2, 5000);
    ASSERT_EQ(notices.size(), 2u);
    // The first payload is the folder's path in UTF-16 with its terminating zero, two bytes for
    // each unit.
    const std::u16string folder = (MyLibrary()).toStdU16String() + u'\0';
    EXPECT_EQ(notices[0].payload.size(), folder.size() * 2);
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(notices[0].payload.data()), folder.size()), folder);
    ASSERT_EQ(notices[1].payload.size(), 260u);
    // The name has 20 letters, 21 units with the zero, so 42 of the 260 bytes are compared.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(notices[1].payload.data()), 21),
        std::u16string(u"QuorPlusInterProcess\0", 21));
}

TEST_F(DropImportTest, NameConflictsAreAskedAbout)
{
    WritePicture(In() + QStringLiteral("/A/d.png"), qRgb(200, 0, 0));
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/A")}, On(tree.GetRootItem())));
    const auto a = library.Find(QStringLiteral("A"), Root());
    ASSERT_TRUE(a);
    const QString kept = MyLibrary() + QStringLiteral("/A/d.png");
    // The bytes are taken before the source is rewritten in another colour, so an unwanted
    // replacement would show in the comparison.
    const QByteArray before = [&] {
        QFile f(kept);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Merge, but keep the existing d.png; the new f.png goes in.
    WritePicture(In() + QStringLiteral("/A/d.png"), qRgb(0, 200, 0));
    WritePicture(In() + QStringLiteral("/A/f.png"));
    // In the order of asking: merge folder A, then do not replace d.png. f.png has no conflict and
    // takes no answer.
    answers = {IDOK, IDCANCEL};
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/A")}, On(tree.GetRootItem())));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Name conflict: 'A' Merge or not?"));
    EXPECT_EQ(asked[1], QStringLiteral("d.png has existed! Replace or not?"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // d.png from the first drop and f.png from this one.
    EXPECT_EQ(library.ItemsOf(a->GetID()).size(), 2u);
    // The root and A.
    EXPECT_EQ(library.rows.size(), 2u) << "merged, not a second A";
    EXPECT_EQ(target->Done(), target->Total());

    // Declining the merge imports nothing of the folder, and the progress still ends.
    WritePicture(In() + QStringLiteral("/A/g.png"));
    asked.clear();
    answers = {IDCANCEL};
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/A")}, On(tree.GetRootItem())));
    // Refusing the folder also spares the questions about its contents: d.png and f.png would both
    // have clashed.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(library.ItemsOf(a->GetID()).size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(MyLibrary() + QStringLiteral("/A/g.png")));
    // The contents of the refused folder still have to be counted as done, or the progress would
    // stop short of its total.
    EXPECT_EQ(target->Done(), target->Total());

    // Replacing: the new file takes the old one's place and row.
    asked.clear();
    answers = {IDOK, IDOK};
    // Dropped on A itself as a single file, so there is no merge question, just the one about the
    // file.
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/A/d.png")}, On(library.ItemOfCollection(a->GetID()))));
    EXPECT_EQ(asked, QStringList{QStringLiteral("d.png has existed! Replace or not?")});
    // Green is the colour of the rewritten source; the copy kept until now was red.
    EXPECT_EQ(QImage(kept).pixel(5, 5), qRgb(0, 200, 0));
    // Three rows would mean that the replaced d.png had kept its old row beside the new one.
    EXPECT_EQ(library.ItemsOf(a->GetID()).size(), 3u - 1u);
}

TEST_F(DropImportTest, CancelStopsBeforeTheNextItemAndStillRefreshes)
{
    WritePicture(In() + QStringLiteral("/one.png"));
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/one.png")}, Below()));
    for (const char* name : {"two.png", "three.png", "four.png"})
        WritePicture(In() + QLatin1Char('/') + QString::fromUtf8(name));
    // The teacher presses Cancel while the replace question is open.
    onQuestion = [this] { target->Progress().m_bDone = true; };
    answers = {IDCANCEL};
    // Drops the selections of the first import, so the count at the end belongs to the cancelled
    // one.
    manager.selected.clear();
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/one.png"), In() + QStringLiteral("/two.png"),
                                In() + QStringLiteral("/three.png"), In() + QStringLiteral("/four.png")},
        Below()));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(library.ItemsOf(Root()).size(), 1u);
    // The file in hand when Cancel came is counted; the three after it are never begun.
    EXPECT_EQ(target->Done(), 1);
    // The closing selection happens after a cancelled import as well.
    EXPECT_EQ(manager.selected.size(), 1u);
}

TEST_F(DropImportTest, ACollectionWhoseFolderWentIsRemovedInsteadOfFilled)
{
    WritePicture(In() + QStringLiteral("/Gone/a.png"));
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/Gone")}, Below()));
    const auto gone = library.Find(QStringLiteral("Gone"), Root());
    ASSERT_TRUE(gone);
    // The folder goes but the database row stays, so the collection can still be dropped on.
    ASSERT_TRUE(QDir(MyLibrary() + QStringLiteral("/Gone")).removeRecursively());

    WritePicture(In() + QStringLiteral("/b.png"));
    const auto data = FilesOf({In() + QStringLiteral("/b.png")});
    asked.clear();
    // The refusal comes within the drop itself, so there is no import to wait for.
    EXPECT_FALSE(DropAt(*data, On(library.ItemOfCollection(gone->GetID()))));
    EXPECT_FALSE(target->IsImporting());
    EXPECT_EQ(asked, QStringList{QStringLiteral("This file has been deleted!")});
    EXPECT_FALSE(library.Find(QStringLiteral("Gone"), Root()));
    // gone is a copy, so its ID can still be queried after the collection's row was removed.
    EXPECT_TRUE(library.ItemsOf(gone->GetID()).empty());

    // The root's folder is made again instead.
    ASSERT_TRUE(QDir(MyLibrary()).removeRecursively());
    ASSERT_TRUE(DropAndWait({In() + QStringLiteral("/b.png")}, Below()));
    EXPECT_TRUE(QFileInfo::exists(MyLibrary() + QStringLiteral("/b.png")));
    // The thumbnail folder was deleted along with the root's folder and has to be back too.
    EXPECT_TRUE(QFileInfo::exists(MyLibrary() + QStringLiteral("/Zel_thumbnail_tmp/b.png.png")));
}

} // namespace
