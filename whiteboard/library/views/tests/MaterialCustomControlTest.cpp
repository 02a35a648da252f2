// The item view offscreen over a library database and folder of the test's own, in a parent
// that records the view's messages and a host that records what it inserts.
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/FactoryResource.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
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

class RecordingHost : public LibraryViewHost {
public:
    void InsertFile(const QString& path) override { inserted.push_back(path); }
    bool ItemsDragOut() const override { return true; }
    std::vector<QString> inserted;
};

class Parent : public CDialog {
public:
    Parent()
        : CDialog(makeTemplate())
    {
        for (const UINT message : {WM_LIBRARY_SHOW_PAGES, WM_LIBRARY_PREVIEW_MEDIA, WM_LIBRARY_PREVIEW_IMAGE})
            AddMessageHandler(message, [this, message](WPARAM, LPARAM l) {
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

class MaterialView : public testing::Test {
protected:
    void SetUp() override
    {
        environment.Set("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toStdString());
        collection = folder.filePath(QStringLiteral("My Library"));
        ASSERT_TRUE(QDir().mkpath(collection + QStringLiteral("/Zel_thumbnail_tmp")));
        ASSERT_TRUE(factory->CreateDatabase(folder.filePath(QStringLiteral("LibraryDB.db"))));
        ASSERT_TRUE(factory->CreateItemDAO()->CreateTable());
        ASSERT_TRUE(factory->CreateCollectionDAO()->CreateTable());
        CollectionRecord root;
        root.SetDirectory(folder.path());
        root.SetTitle(QStringLiteral("My Library"));
        root.SetLibraryRoot(folder.path());
        ASSERT_EQ(factory->CreateCollectionDAO()->Insert(root), 1);
        ASSERT_TRUE(parent.Create());
        ASSERT_TRUE(view.CreateView(&parent, 16, 173));
        view.SetLibraryRoot(folder.path());
        parent.ShowWindow(SW_SHOW);
    }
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
        if (withFile) {
            QFile file(QDir(collection).filePath(title));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void Show() { view.ShowCollection(1, collection, factory.get()); }
    void Click(UINT id) { view.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0); }
    void DoubleClick(int section, int item)
    {
        const RECT r = view.ThumbnailList(section).GetItemRect(item, LVIR_ICON);
        view.ThumbnailList(section).SendMessage(
            WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    }
    int Relayouts(int atLeast)
    {
        suitetest::PumpUntil([&] { return view.RelayoutsApplied() >= atLeast; }, 2000);
        return view.RelayoutsApplied();
    }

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
    EXPECT_EQ(view.ScrollMaximum(), 80) << "an empty collection";
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].recordButton);
    EXPECT_FALSE(view.SectionRecordMode(LibraryLayout::Picture))
        << "an empty section ignores its mode buttons";

    Add(KindPicture, QStringLiteral("b.png"));
    Add(KindPicture, QStringLiteral("a.png"));
    Add(KindPicture, QStringLiteral("c.jpg"));
    Add(KindSound, QStringLiteral("song.mp3"));
    Add(KindDocument, QStringLiteral("Lesson.kbx"), QStringLiteral("4"));
    Add(KindGraphic, QStringLiteral("QuorGraphic3.kbg"), QStringLiteral("1"));
    Add(KindFlash, QStringLiteral("movie.swf"));
    Add(9, QStringLiteral("other.xyz"));
    QImage(64, 32, QImage::Format_RGB32).save(collection + QStringLiteral("/Zel_thumbnail_tmp/a.png.png"));
    Show();

    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 3);
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemText(0, 0).toStdString(), "a.png");
    EXPECT_EQ(view.ThumbnailList(Sound).GetItemCount(), 1);
    EXPECT_EQ(view.ThumbnailList(Documents).GetItemCount(), 2);
    EXPECT_EQ(view.ThumbnailList(Flash).GetItemCount(), 1);
    EXPECT_EQ(view.ThumbnailList(Video).GetItemCount(), 0) << "Type 9 is no kind of the view";
    EXPECT_EQ(view.RecordList(Documents).GetItemText(0, 1).toStdString(), "4") << "the page count column";
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 214);
    EXPECT_EQ(view.ScrollMaximum(), 107 + 214 + 0 + 107 + 107 + 80);
    const CImageList& pictures = view.Images(LibraryLayout::Picture);
    EXPECT_EQ(pictures.GetImageCount(), 2) << "the default and a.png's own thumbnail";
    EXPECT_NE(view.ThumbnailList(LibraryLayout::Picture).GetItemImage(0),
        view.ThumbnailList(LibraryLayout::Picture).GetItemImage(1));

    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].recordButton);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 87);
    EXPECT_TRUE(view.RecordList(LibraryLayout::Picture).IsWindowVisible());
    EXPECT_FALSE(view.ThumbnailList(LibraryLayout::Picture).IsWindowVisible());
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].header);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 0);
    Show();
    EXPECT_TRUE(view.SectionClosed(LibraryLayout::Picture)) << "showing again keeps each section's state";
    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].header);
    EXPECT_EQ(view.SectionHeight(LibraryLayout::Picture), 87) << "reopened in its record mode";

    view.SetFilter(QStringLiteral("A"));
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 1)
        << "a.png; the filter ignores case";
    EXPECT_EQ(view.ThumbnailList(Flash).GetItemCount(), 0);
    EXPECT_FALSE(view.SectionRecordMode(LibraryLayout::Picture))
        << "a new filter opens every section as thumbnails";

    for (int s = 0; s < kSections; ++s)
        if (!view.SectionClosed(s))
            Click(CMaterialCustomControl::kIds[s].header);
    EXPECT_TRUE(view.GetSelectedItemPath().isEmpty()) << "all sections closed";
}

TEST_F(MaterialView, ADoubleClickOpensADocumentsPagesAndInsertsAnyOtherItem)
{
    Add(KindDocument, QStringLiteral("Lesson.KBX"), QStringLiteral("4"));
    Add(KindGraphic, QStringLiteral("QuorGraphic3.kbg"), QStringLiteral("1"));
    Add(KindPicture, QStringLiteral("a.png"));
    Show();
    const int lesson
        = view.ThumbnailList(Documents).GetItemText(0, 0) == QStringLiteral("Lesson.KBX") ? 0 : 1;
    DoubleClick(Documents, lesson);
    DoubleClick(Documents, 1 - lesson);
    DoubleClick(LibraryLayout::Picture, 0);
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].first, WM_LIBRARY_SHOW_PAGES);
    EXPECT_EQ(parent.messages[0].second, QDir(collection).filePath(QStringLiteral("Lesson.KBX")));
    EXPECT_EQ(host.inserted,
        (std::vector<QString>{QDir(collection).filePath(QStringLiteral("QuorGraphic3.kbg")),
            QDir(collection).filePath(QStringLiteral("a.png"))}));
    EXPECT_EQ(view.GetSelectedItemPath(), QDir(collection).filePath(QStringLiteral("a.png")));

    Click(CMaterialCustomControl::kIds[LibraryLayout::Picture].preview);
    ASSERT_EQ(parent.messages.size(), 2u);
    EXPECT_EQ(parent.messages[1].first, WM_LIBRARY_PREVIEW_IMAGE);
    Click(CMaterialCustomControl::kIds[Sound].preview);
    EXPECT_EQ(parent.messages.size(), 2u) << "an empty section previews nothing";
}

TEST_F(MaterialView, AMissingFileIsRemovedOnlyWhenTheTeacherSaysSo)
{
    Add(KindPicture, QStringLiteral("gone.png"), QString(), false);
    const QString thumbnail = collection + QStringLiteral("/Zel_thumbnail_tmp/gone.png.png");
    QImage(8, 8, QImage::Format_RGB32).save(thumbnail);
    Show();
    std::vector<QString> asked;
    int answer = IDNO;
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT type) {
        asked.push_back(text);
        EXPECT_EQ(type & 0xF, MB_YESNO);
        return answer;
    });

    DoubleClick(LibraryLayout::Picture, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("gone.png")));
    EXPECT_TRUE(host.inserted.empty());
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 1) << "kept";
    EXPECT_TRUE(QFile::exists(thumbnail));

    answer = IDYES;
    DoubleClick(LibraryLayout::Picture, 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(view.ThumbnailList(LibraryLayout::Picture).GetItemCount(), 0) << "removed";
    EXPECT_TRUE(view.Items().empty());
    EXPECT_FALSE(QFile::exists(thumbnail)) << "its thumbnail went to the trash";
    EXPECT_TRUE(host.inserted.empty());
}

TEST_F(MaterialView, ATitleLeadingOutOfTheCollectionIsNoFile)
{
    QFile(folder.filePath(QStringLiteral("secret.png"))).open(QIODevice::WriteOnly);
    Add(KindPicture, QStringLiteral("../secret.png"), QString(), false);
    Show();
    SetMessageBoxPresenter([](CWnd*, const QString&, const QString&, UINT) {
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
    const int before = Relayouts(1);
    ASSERT_GE(before, 1);
    EXPECT_EQ(view.ScrollMaximum(), 321 + 80);
    for (int i = 0; i < 4; ++i)
        view.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(view.ScrollPosition(), 120);
    EXPECT_EQ(view.RelayoutsApplied(), before) << "nothing moves until the timer runs";
    EXPECT_EQ(Relayouts(before + 1), before + 1);
    EXPECT_EQ(view.HeaderButton(0).GetWindowRect().top - view.GetWindowRect().top, -120)
        << "one relayout for the four steps";
    QCoreApplication::processEvents();
    EXPECT_EQ(view.RelayoutsApplied(), before + 1);

    view.ThumbnailList(LibraryLayout::Picture).SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(120))), 0);
    EXPECT_EQ(view.ScrollPosition(), 90) << "one notch over a list scrolls the view by 30";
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
    SetDragLoopForTests([&](QWidget*, const QMimeData& data, DWORD ok) {
        dragged = DragDataPath(data, RegisterClipboardFormatW(QStringLiteral("ImageDragDropFormat")));
        allowed = ok;
        return DROPEFFECT_COPY;
    });
    CMyListCtrl& list = view.ThumbnailList(LibraryLayout::Picture);
    const RECT r = list.GetItemRect(0, LVIR_ICON);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.left + 20, r.top + 5));
    SetDragLoopForTests({});
    EXPECT_EQ(dragged, QDir(collection).filePath(title)) << "longer than 129 characters, not cut";
    EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

TEST_F(MaterialView, TheMouseOverADocumentShowsThePageUnderIt)
{
    Add(KindDocument, QStringLiteral("Lesson.kbx"), QStringLiteral("4"));
    Add(KindDocument, QStringLiteral("Other.kbx"), QStringLiteral("4"));
    const QString pages = collection + QStringLiteral("/Zel_thumbnail_tmp/Lesson");
    QDir().mkpath(pages);
    for (int page = 1; page <= 4; ++page) {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(page * 60, 0, 0));
        picture.save(pages + QStringLiteral("/%1.png").arg(page));
    }
    Show();
    CMyListCtrl& list = view.ThumbnailList(Documents);
    ASSERT_EQ(list.GetItemText(0, 0).toStdString(), "Lesson.kbx");
    const RECT bounds = list.GetItemRect(0, LVIR_SELECTBOUNDS);
    const int left = (bounds.left + bounds.right) / 2 - 32;
    view.ScrubAt(POINT{left + 20, bounds.top + 10});
    const QImage* shown = view.Images(Documents).GetImage(list.GetItemImage(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QColor(shown->pixel(10, 10)).red(), 120) << "page 2";
    const int otherImage = list.GetItemImage(1);
    view.ScrubAt(POINT{left + 60, bounds.top + 10});
    EXPECT_EQ(QColor(view.Images(Documents).GetImage(list.GetItemImage(0))->pixel(10, 10)).red(), 240);
    EXPECT_EQ(list.GetItemImage(1), otherImage) << "the other document keeps its picture";
}

} // namespace
