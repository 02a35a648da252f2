// The item view offscreen over a library database and folder of the test's own, in a parent
// that records the view's messages and a host that records what it inserts.
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
#include "whiteboard/library/views/LibraryKeepRules.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryViewHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LibraryLayout;

namespace {

// Stands in for the view's owner: it keeps the paths it is asked to insert and hands out the
// graphics a test puts in keep. Items may always be dragged out here.
class RecordingHost : public LibraryViewHost {
public:
    void InsertFile(const QString& path) override { inserted.push_back(path); }
    void InsertDocumentPage(const QString&, int) override { }
    bool ItemsDragOut() const override { return true; }
    std::vector<KeptGraphic> GraphicsToKeep() override { return keep; }
    std::vector<QString> inserted;
    std::vector<KeptGraphic> keep;
};

// Keeps the view's requests to open pages or previews, each as the message and the path that came
// with it.
class Parent : public CDialog {
public:
    Parent()
        : CDialog(makeTemplate())
    {
        for (const UINT message : {WM_LIBRARY_SHOW_PAGES, WM_LIBRARY_PREVIEW_MEDIA, WM_LIBRARY_PREVIEW_IMAGE})
            AddMessageHandler(message, [this, message](WPARAM, LPARAM l) {
                // The message carries a pointer to a QString. The text is copied here, so the
                // record doesn't depend on how long the sender keeps its string.
                messages.emplace_back(message, *reinterpret_cast<const QString*>(l));
                return LRESULT(0);
            });
    }
    std::vector<std::pair<UINT, QString>> messages;

private:
    static DialogTemplate makeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 265, 372};
        return t;
    }
};

// Gives each test a library of its own: a temporary folder with a database and one collection,
// shown by a view in a recording parent. Tests add rows and files with Add, then call Show,
// because the view reads the items when a collection is shown.
class MaterialView : public testing::Test {
protected:
    void SetUp() override
    {
        // On Linux the trash lies under this directory, so files a test throws away stay inside
        // the temporary folder and out of the user's own trash.
        environment.Set("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toStdString());
        collection = folder.filePath(QStringLiteral("My Library"));
        ASSERT_TRUE(QDir().mkpath(collection + QStringLiteral("/Zel_thumbnail_tmp")));
        // The order counts: the database has to exist before its tables, and the tables before the
        // collection's row.
        ASSERT_TRUE(factory->CreateDatabase(folder.filePath(QStringLiteral("LibraryDB.db"))));
        ASSERT_TRUE(factory->CreateItemDAO()->CreateTable());
        ASSERT_TRUE(factory->CreateCollectionDAO()->CreateTable());
        CollectionRecord root;
        root.SetDirectory(folder.path());
        root.SetTitle(QStringLiteral("My Library"));
        root.SetLibraryRoot(folder.path());
        // The first row gets number 1. Add and Show rely on that number for the collection.
        ASSERT_EQ(factory->CreateCollectionDAO()->Insert(root), 1);
        ASSERT_TRUE(parent.Create());
        ASSERT_TRUE(view.CreateView(&parent, 16, 173));
        view.SetLibraryRoot(folder.path());
        parent.ShowWindow(SW_SHOW);
    }
    // The presenters set by the tests may refer to their local variables, so none is left in place
    // for the next test.
    void TearDown() override { SetMessageBoxPresenter({}); }

    // An item row and its file; a picture file gets a thumbnail of the colour.
    void Add(int type, const QString& title, const QString& page = QString(), bool withFile = true)
    {
        ItemRecord item;
        item.SetCollectionID(1);
        item.SetType(type);
        item.SetTitle(title);
        item.SetPage(page);
        ASSERT_TRUE(factory->CreateItemDAO()->Insert(item));
        // Without the file the row points to nothing on disk, which is how the tests get a missing
        // item.
        if (withFile) {
            // The file is created empty. The view lists items by their rows and file names, so the
            // content is not needed.
            QFile file(QDir(collection).filePath(title));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void Show() { view.ShowCollection(1, collection, factory.get()); }
    // Imitates a button's click as Windows reports it to the parent: the control's ID in the low
    // word and the notification code in the high word.
    void Click(UINT id) { view.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0); }
    void DoubleClick(int section, int item)
    {
        // The coordinates come from the list itself, five pixels inside the item's icon, so they
        // hold wherever the item stands. An item scrolled or sorted elsewhere is still hit.
        const RECT r = view.ThumbnailList(section).GetItemRect(item, LVIR_ICON);
        view.ThumbnailList(section).SendMessage(
            WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    }
    // Pumps events until the count is reached or the time runs out, and returns the count either
    // way. It does not fail by itself, so callers compare the result.
    int Relayouts(int atLeast)
    {
        suitetest::PumpUntil([&] { return view.RelayoutsApplied() >= atLeast; }, 2000);
        return view.RelayoutsApplied();
    }

    // Members are destroyed from the last to the first: the view goes before its host, parent and
    // database factory, and the folder goes after the factory that has a file open in it.
    QTemporaryDir folder;
    ScopedEnvironment environment;
    QString collection;
    std::unique_ptr<DataAccess::CFactoryResource> factory = DataAccess::NewFactoryDLLSQLite();
    Parent parent;
    RecordingHost host;
    CMaterialCustomControl view{host, BOARDAPP_IMAGE_DIR};
};

TEST_F(MaterialView, ItemsShowInTheirSectionsWithHeightsByMode)
{
    Show();
    for (int s = 0; s < kSections; ++s)
        EXPECT_EQ(view.SectionHeight(s), 0) << s;
    // Five header rows of 16 remain even when no section has any height.
    EXPECT_EQ(view.ScrollMaximum(), 80) << "an empty collection";
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].recordButton);
    EXPECT_FALSE(view.SectionRecordMode(LibraryLayout::Picture))
        << "an empty section ignores its mode buttons";

    // The names are added out of order to show that the list sorts them: a.png must come out at
    // row 0.
    Add(KindPicture, QStringLiteral("b.png"));
    Add(KindPicture, QStringLiteral("a.png"));
    Add(KindPicture, QStringLiteral("c.jpg"));
    Add(KindSound, QStringLiteral("song.mp3"));
    Add(KindDocument, QStringLiteral("Lesson.kbx"), QStringLiteral("4"));
    Add(KindGraphic, QStringLiteral("QuorGraphic3.kbg"), QStringLiteral("1"));
    Add(KindFlash, QStringLiteral("movie.swf"));
    // Type 9 belongs to no section, so this row must appear in no list and add no height.
    Add(9, QStringLiteral("other.xyz"));
    // A picture's thumbnail carries the whole title plus .png, hence a.png.png. Only this one of
    // the three pictures gets one.
    QImage(64, 32, QImage::Format_RGB32).save(collection + QStringLiteral("/Zel_thumbnail_tmp/a.png.png"));
    Show();

    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 3);
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemText(0, 0).toStdString(), "a.png");
    EXPECT_EQ(view.ThumbnailList(Sound).GetItemCount(), 1);
    EXPECT_EQ(view.ThumbnailList(Documents).GetItemCount(), 2);
    EXPECT_EQ(view.ThumbnailList(Flash).GetItemCount(), 1);
    EXPECT_EQ(view.ThumbnailList(Video).GetItemCount(), 0) << "Type 9 is no kind of the view";
    EXPECT_EQ(view.RecordList(Documents).GetItemText(0, 1).toStdString(), "4") << "the page count column";
    // Three thumbnails at two a row need two rows of 107.
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 214);
    // One sound, three pictures, two documents and one flash item need 107, 214, 107 and 107; the
    // empty video section adds nothing, and the headers add 80.
    EXPECT_EQ(view.ScrollMaximum(), 107 + 214 + 0 + 107 + 107 + 80);
    const CImageList& pictures = view.Images(LibraryLayout::Picture);
    // Pictures without a thumbnail of their own share the default, so three items need only two
    // images.
    EXPECT_EQ(pictures.GetImageCount(), 2) << "the default and a.png's own thumbnail";
    EXPECT_NE(view.ThumbnailList(LibraryLayout::Picture).GetItemImage(0),
        view.ThumbnailList(LibraryLayout::Picture).GetItemImage(1));

    // The section now shows records: 24 plus 3 times 21 is 87. The two lists take turns, so
    // exactly one of them is visible.
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].recordButton);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 87);
    EXPECT_TRUE(view.RecordList(LibraryLayout::Picture).IsWindowVisible());
    EXPECT_FALSE(view.ThumbnailList(LibraryLayout::Picture).IsWindowVisible());
    // The same header button closes and reopens a section. Closed, it has height 0 but remembers
    // its mode, which the second click below brings back.
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].header);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 0);
    Show();
    EXPECT_TRUE(view.SectionClosed(LibraryLayout::Picture)) << "showing again keeps each section's state";
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].header);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 87) << "reopened in its record mode";

    // Of the three pictures only a.png contains the letter, and movie.swf doesn't, so the flash
    // list becomes empty.
    view.SetFilter(QStringLiteral("A"));
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 1)
        << "a.png; the filter ignores case";
    EXPECT_EQ(view.ThumbnailList(Flash).GetItemCount(), 0);
    EXPECT_FALSE(view.SectionRecordMode(LibraryLayout::Picture))
        << "a new filter opens every section as thumbnails";

    // A header click toggles, so sections that are already closed are skipped; clicking them would
    // open them again.
    for (int s = 0; s < kSections; ++s)
        if (!view.SectionClosed(s))
            Click(CMaterialCustomControl::kIds[s].header);
    EXPECT_TRUE(view.GetSelectedItemPath().isEmpty()) << "all sections closed";
}

TEST_F(MaterialView, ADoubleClickOpensADocumentsPagesAndInsertsAnyOtherItem)
{
    // The upper-case extension checks that a document is recognised by its type or by a comparison
    // that ignores case.
    Add(KindDocument, QStringLiteral("Lesson.KBX"), QStringLiteral("4"));
    Add(KindGraphic, QStringLiteral("QuorGraphic3.kbg"), QStringLiteral("1"));
    Add(KindPicture, QStringLiteral("a.png"));
    Show();
    // Both items share the Documents list. The row is looked up so that the test doesn't depend on
    // how their names sort; the graphic is then the other row, 1 - lesson.
    const int lesson
        = view.ThumbnailList(Documents).GetItemText(0, 0) == QStringLiteral("Lesson.KBX") ? 0 : 1;
    DoubleClick(Documents, lesson);
    DoubleClick(Documents, 1 - lesson);
    DoubleClick(LibraryLayout::Picture, 0);
    // Three double clicks give one message and two insertions: only the .KBX document opens as
    // pages, while the graphic from the same section goes to the host like the picture.
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].first, WM_LIBRARY_SHOW_PAGES);
    EXPECT_EQ(parent.messages[0].second, QDir(collection).filePath(QStringLiteral("Lesson.KBX")));
    EXPECT_EQ(host.inserted,
        (std::vector<QString>{QDir(collection).filePath(QStringLiteral("QuorGraphic3.kbg")),
            QDir(collection).filePath(QStringLiteral("a.png"))}));
    // The selection follows the latest double click, across sections.
    EXPECT_EQ(view.GetSelectedItemPath(), QDir(collection).filePath(QStringLiteral("a.png")));

    // The preview takes the picture selected above. A picture is sent with the image message and
    // not the media one.
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].preview);
    ASSERT_EQ(parent.messages.size(), 2u);
    EXPECT_EQ(parent.messages[1].first, WM_LIBRARY_PREVIEW_IMAGE);
    Click(CMaterialCustomControl::kIds[Sound].preview);
    EXPECT_EQ(parent.messages.size(), 2u) << "an empty section previews nothing";
}

TEST_F(MaterialView, AMissingFileIsRemovedOnlyWhenTheTeacherSaysSo)
{
    // The row exists without its file, while the thumbnail written next does exist, so its removal
    // can be checked separately.
    Add(KindPicture, QStringLiteral("gone.png"), QString(), false);
    const QString thumbnail = collection + QStringLiteral("/Zel_thumbnail_tmp/gone.png.png");
    QImage(8, 8, QImage::Format_RGB32).save(thumbnail);
    Show();
    std::vector<QString> asked;
    // The presenter captures this by reference, so the same one can answer No first and Yes later.
    int answer = IDNO;
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT type) {
        asked.push_back(text);
        // The low four bits of the type hold the set of buttons; icon and default button flags lie
        // above them.
        EXPECT_EQ(type & 0xF, MB_YESNO);
        return answer;
    });

    DoubleClick(LibraryLayout::Picture, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("gone.png")));
    EXPECT_TRUE(host.inserted.empty());
    // After No everything stays: the row in the list and the thumbnail on disk. The second double
    // click can therefore ask again.
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 1) << "kept";
    EXPECT_TRUE(QFile::exists(thumbnail));

    answer = IDYES;
    DoubleClick(LibraryLayout::Picture, 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 0) << "removed";
    // The item has to go from the view's own records as well as from the list, or the next fill
    // would bring it back.
    EXPECT_TRUE(view.Items().empty());
    EXPECT_FALSE(QFile::exists(thumbnail)) << "its thumbnail went to the trash";
    // Neither answer may lead to an insertion, since there is no file to insert.
    EXPECT_TRUE(host.inserted.empty());
}

TEST_F(MaterialView, ATitleLeadingOutOfTheCollectionIsNoFile)
{
    // The file really exists, one level above the collection. Joining folder and title would find
    // it, so the refusal must come from the title's path and not from a missing file.
    QFile(folder.filePath(QStringLiteral("secret.png"))).open(QIODevice::WriteOnly);
    Add(KindPicture, QStringLiteral("../secret.png"), QString(), false);
    Show();
    SetMessageBoxPresenter([](CWnd*, const QString&, const QString&, UINT) {
        // The title isn't treated as a missing file either: no question to remove it may appear.
        ADD_FAILURE() << "nothing to ask about";
        return IDNO;
    });
    DoubleClick(LibraryLayout::Picture, 0);
    EXPECT_TRUE(host.inserted.empty());
}

TEST_F(MaterialView, ScrollChangesMoveTheControlsOnceAndTheWheelOverAListScrollsTheView)
{
    for (int i = 0; i < 6; ++i)
        Add(KindPicture, QStringLiteral("p%1.png").arg(i));
    Show();
    // Showing the collection schedules a relayout of its own. It has to be over before the count
    // is taken, or it would be mixed up with the one caused by scrolling.
    const int before = Relayouts(1);
    ASSERT_GE(before, 1);
    // Six pictures fill three rows of 107, and the headers add 80.
    EXPECT_EQ(view.ScrollMaximum(), 321 + 80);
    // Four lines of 30 make 120, which is well within the content.
    for (int i = 0; i < 4; ++i)
        view.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(view.ScrollPosition(), 120);
    // The position is already 120 while the controls still stand at their old places: scrolling
    // only schedules the move.
    EXPECT_EQ(view.RelayoutsApplied(), before) << "nothing moves until the timer runs";
    EXPECT_EQ(Relayouts(before + 1), before + 1);
    EXPECT_EQ(view.HeaderButton(0).GetWindowRect().top - view.GetWindowRect().top, -120)
        << "one relayout for the four steps";
    // Another round of events shows that no second relayout was left waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.RelayoutsApplied(), before + 1);

    // The positive delta is one notch up, from 120 to 90. It goes to the list, which passes it on,
    // so this covers the whole path from list to view.
    view.ThumbnailList(LibraryLayout::Picture).SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(120))), 0);
    EXPECT_EQ(view.ScrollPosition(), 90) << "one notch over a list scrolls the view by 30";
    // A delta left in the list would be counted again at the next wheel message.
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).WheelDelta(), 0) << "the view took the list's delta";
}

TEST_F(MaterialView, AnItemDragsOutAsItsWholePath)
{
    const QString title
        = QString(120, QChar(u'\u00e9')) + QStringLiteral(".png"); // 244 bytes, the most a name takes
    Add(KindPicture, title);
    Show();
    QString dragged;
    DWORD allowed = 0;
    // Takes the place of the drag loop and reads the path back out of the offered data, as a drop
    // target would.
    SetDragLoopForTests([&](QWidget*, const QMimeData& data, DWORD ok) {
        dragged = DragDataPath(data, RegisterClipboardFormatW(QStringLiteral("ImageDragDropFormat")));
        allowed = ok;
        return DROPEFFECT_COPY;
    });
    CMyListCtrl& list = view.ThumbnailList(LibraryLayout::Picture);
    const RECT r = list.GetItemRect(0, LVIR_ICON);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    // Moving 15 pixels with the button held starts the drag, and the replacement loop runs inside
    // this call.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.left + 20, r.top + 5));
    SetDragLoopForTests({});
    EXPECT_EQ(dragged, QDir(collection).filePath(title)) << "longer than 129 characters, not cut";
    EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

TEST_F(MaterialView, TheMouseOverADocumentShowsThePageUnderIt)
{
    Add(KindDocument, QStringLiteral("Lesson.kbx"), QStringLiteral("4"));
    // The second document has no page pictures. It is there to show that scrubbing over one item
    // leaves its neighbour alone.
    Add(KindDocument, QStringLiteral("Other.kbx"), QStringLiteral("4"));
    const QString pages = collection + QStringLiteral("/Zel_thumbnail_tmp/Lesson");
    QDir().mkpath(pages);
    for (int page = 1; page <= 4; ++page) {
        QImage picture(64, 64, QImage::Format_RGB32);
        // The shade tells the pages apart: red is 60, 120, 180 and 240 for pages 1 to 4.
        picture.fill(QColor(page * 60, 0, 0));
        picture.save(pages + QStringLiteral("/%1.png").arg(page));
    }
    Show();
    CMyListCtrl& list = view.ThumbnailList(Documents);
    ASSERT_EQ(list.GetItemText(0, 0).toStdString(), "Lesson.kbx");
    const RECT bounds = list.GetItemRect(0, LVIR_SELECTBOUNDS);
    // The 64-pixel picture is centred in the item, so its left edge is 32 pixels left of the
    // middle.
    const int left = (bounds.left + bounds.right) / 2 - 32;
    // Four pages give strips of 16 pixels: 20 / 16 = 1, plus 1, is page 2. Further down, 60 / 16 =
    // 3 gives page 4.
    view.ScrubAt(POINT{left + 20, bounds.top + 10});
    // The image is looked up through the item's index, and again after the second move, since
    // scrubbing may give the item another index.
    const QImage* shown = view.Images(Documents).GetImage(list.GetItemImage(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QColor(shown->pixel(10, 10)).red(), 120) << "page 2";
    const int otherImage = list.GetItemImage(1);
    view.ScrubAt(POINT{left + 60, bounds.top + 10});
    EXPECT_EQ(QColor(view.Images(Documents).GetImage(list.GetItemImage(0))->pixel(10, 10)).red(), 240);
    EXPECT_EQ(list.GetItemImage(1), otherImage) << "the other document keeps its picture";
}

// Two graphics dropped on a collection holding QuorGraphic1 and a QuorGraphic2.kbg file
// without a row: they become QuorGraphic3 and QuorGraphic4 (the file is never overwritten),
// each with its document, thumbnail and row of type 5, page 1, and the class manager hears of
// the folder.
TEST_F(MaterialView, DroppedGraphicsBecomeNumberedItemsAndTheClassManagerIsTold)
{
    // Takes number 1 with both a row and a file, while the stray file below takes number 2 on disk
    // only. The numbering has to look at both.
    Add(KindGraphic, QStringLiteral("QuorGraphic1.kbg"), QStringLiteral("1"));
    {
        QFile stray(QDir(collection).filePath(QStringLiteral("QuorGraphic2.kbg")));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        // The content marks the file, so that an overwritten one would be noticed.
        stray.write("mine");
    }
    Show();
    // It has to listen before the drop, because the message is sent while the drop is handled.
    CopyDataRecorder manager(std::nullopt, u"Management System");
    ASSERT_TRUE(manager.Listening());
    QImage thumbnail(64, 64, QImage::Format_RGB888);
    thumbnail.fill(Qt::red);
    // The second graphic comes with a null image, which must not keep its document from being
    // saved.
    host.keep = {{"<kov_graphic_doc a=\"1\"/>", thumbnail}, {"<kov_graphic_doc a=\"2\"/>", QImage()}};
    // The drop message is sent straight to the view, which then fetches the graphics from the
    // host; no drag data is needed.
    view.SendMessage(WM_LIBRARY_DROP, 0, 0);

    // Returns a marker for a file that can't be opened, so a missing file and an empty one fail
    // with different texts.
    const auto read = [&](const char* name) {
        QFile file(QDir(collection).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read("QuorGraphic2.kbg"), "mine");
    EXPECT_EQ(read("QuorGraphic3.kbg"), "<kov_graphic_doc a=\"1\"/>");
    EXPECT_EQ(read("QuorGraphic4.kbg"), "<kov_graphic_doc a=\"2\"/>");
    const QImage shown(collection + QStringLiteral("/Zel_thumbnail_tmp/QuorGraphic3.kbg.png"));
    EXPECT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixel(10, 10), QColor(Qt::red).rgb());
    std::vector<QString> titles;
    for (const ItemRecord& item : view.Items())
        if (item.GetType() == KindGraphic) {
            titles.push_back(item.GetTitle());
            EXPECT_EQ(item.GetPage(), QStringLiteral("1"));
        }
    // The stray QuorGraphic2.kbg is absent: dropping adds rows for the new graphics only and
    // doesn't adopt files it finds.
    EXPECT_EQ(titles, (std::vector<QString>{"QuorGraphic1.kbg", "QuorGraphic3.kbg", "QuorGraphic4.kbg"}));
    const std::vector<IpcMessage> told = manager.WaitForMessages(1, 5000);
    // One message covers both graphics, since they went to the same folder.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 0);
    std::u16string expected = collection.toStdU16String();
    // The folder travels as UTF-16 with its closing null, so the expected text needs one too. The
    // payload is counted in bytes, hence the division by 2.
    expected.push_back(u'\0');
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(told[0].payload.data()), told[0].payload.size() / 2),
        expected);
}

TEST_F(MaterialView, NothingIsKeptInTheGalleryOrInAFolderThatIsGone)
{
    std::vector<QString> boxes;
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    // There is something to keep in both attempts, so the refusals can't come from an empty drop.
    host.keep = {{"<kov_graphic_doc/>", QImage()}};
    // A collection of the gallery the program ships.
    const QString gallery = QStringLiteral(BOARDAPP_IMAGE_DIR) + QStringLiteral("/Gallery");
    // Collection 1 is a valid row in the database; only the folder tells the view that this is the
    // gallery.
    view.ShowCollection(1, gallery, factory.get());
    view.SendMessage(WM_LIBRARY_DROP, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Gallery can not be revised! Please switch to MyLibrary!"));
    // A folder removed behind the view's back.
    const QString gone = folder.filePath(QStringLiteral("gone"));
    view.ShowCollection(1, gone, factory.get());
    view.SendMessage(WM_LIBRARY_DROP, 0, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], QStringLiteral("Can't find the directory:") + gone);
    // Both drops were made with collection 1 shown, so a row written before the folder was checked
    // would turn up here.
    EXPECT_TRUE(factory->CreateItemDAO()
                    ->Select([] {
                        ItemRecord all;
                        all.SetID(-1);
                        all.SetCollectionID(1);
                        return all;
                    }())
                    .empty());
}

TEST(LibraryKeepRulesTest, FreeNamesThumbnailPlacesAndTheDropsTaken)
{
    // The result is the lowest free number, counted from 1: with 1 and 3 taken it is 2, whatever
    // the count says. With a count of 2 but three names taken, the search goes on past the count
    // to 4.
    const struct {
        int count;
        std::vector<int> taken;
        int expected;
    } names[] = {{0, {}, 1}, {3, {1, 2, 3}, 4}, {2, {1, 3}, 2}, {2, {1, 2, 3}, 4}, {1, {2}, 1}};
    for (const auto& c : names) {
        // The callback answers whether a name is in use, so the rule can be tested without a
        // database or a folder.
        const QString name = LibraryKeepRules::FreeGraphicName(c.count, [&](const QString& candidate) {
            for (int k : c.taken)
                if (candidate == QStringLiteral("QuorGraphic%1.kbg").arg(k))
                    return true;
            return false;
        });
        EXPECT_EQ(name, QStringLiteral("QuorGraphic%1.kbg").arg(c.expected)) << c.count;
    }
    // The longer side is scaled to 64 and the result centred. For 200 by 100 the scale is 64 / 200
    // = 0.32, which gives 64 by 32 at y (64 - 32) / 2 = 16. Small pictures are enlarged: 10 by 10
    // is scaled by 6.4. A height of 0 is allowed and gives an empty target.
    const struct {
        float width, height, scale;
        QRect target;
    } places[] = {{200, 100, 0.32f, QRect(0, 16, 64, 32)}, {50, 200, 0.32f, QRect(24, 0, 16, 64)},
        {10, 10, 6.4f, QRect(0, 0, 64, 64)}, {300, 0, 64.0f / 300, QRect(0, 31, 64, 0)}};
    for (const auto& c : places) {
        const LibraryKeepRules::ThumbnailPlace place = LibraryKeepRules::PlaceThumbnail(c.width, c.height);
        EXPECT_FLOAT_EQ(place.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(place.target, c.target) << c.width << "x" << c.height;
    }
    // These are the formats the library's own views drag out. Refusing them keeps an item from
    // being dropped back on the library as a new graphic.
    for (const char16_t* own : {u"ImageDragDropFormat", u"KBXPageDragDropFormat"})
        EXPECT_FALSE(LibraryKeepRules::AcceptsDrop(
            *MakeDragData(RegisterClipboardFormatW(QString::fromUtf16(own)), QByteArray("x"))));
    EXPECT_TRUE(LibraryKeepRules::AcceptsDrop(
        *MakeDragData(RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic")), QByteArray(20, '\0'))));
}

} // namespace
