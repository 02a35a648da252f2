// The resource library window offscreen over a documents folder of the test's own, with a host
// that records what reaches the whiteboard.
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/DbSQLite.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/library/window/ResourceLibraryHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives the real library window through messages, key presses and direct calls, then checks its
// views, its database and what it asked of the whiteboard. The fixture gives each test a fresh
// temporary documents folder, opens the dialog over it and hands it a host that turns insert
// requests into strings. Tests that need outside changes write to the same database file through a
// second connection and then send the window a notice, since the window shows such changes only
// after one. Message box and audio replacements are global, so a test that installs one also
// removes it at its end.
class RecordingHost : public ResourceLibraryHost {
public:
    void InsertFile(const QString& path) override { calls.push_back("insert " + path.toStdString()); }
    void InsertDocumentPage(const QString& document, int page) override
    {
        calls.push_back("page " + document.toStdString() + " " + std::to_string(page));
    }
    std::vector<KeptGraphic> GraphicsToKeep() override { return {}; }
    std::vector<std::string> calls;
};

class LibraryWindow : public testing::Test {
protected:
    // Runs before a test can open a dialog, so anything that looks up the user's data directory
    // through this variable lands inside the temporary folder instead of the real home.
    void SetUp() override
    {
        environment.Set("XDG_DATA_HOME", documents.filePath(QStringLiteral("data")).toStdString());
    }
    std::unique_ptr<CResourceLibraryDialog> Open()
    {
        auto dialog = std::make_unique<CResourceLibraryDialog>(host, BOARDAPP_IMAGE_DIR, documents.path());
        // EXPECT is used because the ASSERT macros return without a value and cannot compile in a
        // function that returns the dialog. The caller owns the dialog; as a local of the test
        // body it is destroyed before the fixture's host and folder.
        EXPECT_TRUE(dialog->CreatePanel(nullptr));
        return dialog;
    }
    void Send(CResourceLibraryDialog& dialog, const std::u16string& text)
    {
        COPYDATASTRUCT data;
        data.lpData = text.data();
        // The size includes the terminating NUL, which data() guarantees: "My Library" is sent as
        // 22 bytes. SendMessage returns only after the message is handled, so a structure on the
        // stack and a temporary text live long enough.
        data.cbData = DWORD((text.size() + 1) * 2);
        dialog.SendMessage(WM_COPYDATA, 0, LPARAM(&data));
    }

    // Declared first and therefore destroyed last, so the folder is removed only after the other
    // members are gone.
    QTemporaryDir documents;
    ScopedEnvironment environment;
    RecordingHost host;
};

TEST_F(LibraryWindow, AFirstStartMakesTheDatabaseAndFoldersAndASecondReusesThem)
{
    {
        auto dialog = Open();
        EXPECT_EQ(dialog->GetWindowText().toStdString(), "Resource Library");
        EXPECT_TRUE(QFileInfo::exists(documents.filePath(QStringLiteral("LibraryDB.db"))));
        EXPECT_TRUE(QDir(documents.filePath(QStringLiteral("My Library/Zel_thumbnail_tmp"))).exists());
        ASSERT_EQ(dialog->Collections().size(), 1u);
        EXPECT_EQ(dialog->Collections()[0].GetTitle().toStdString(), "My Library");
        CTreeCtrl& tree = dialog->CollectionTree().Tree();
        EXPECT_EQ(tree.GetCount(), 1);
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()).toStdString(), "My Library");
        EXPECT_TRUE(tree.IsExpanded(tree.GetRootItem()));
        EXPECT_EQ(dialog->ItemView().CollectionFolder(), documents.filePath(QStringLiteral("My Library")));
        EXPECT_EQ(dialog->CurrentCollectionPath().toStdString(), "My Library");
    }
    {
        // The first dialog is already destroyed here, and this connection closes at the end of its
        // own block, before the second dialog opens the same file. The insert succeeds only if the
        // first start created the Tag table with these columns.
        CDbSQLite db;
        ASSERT_TRUE(db.Open(documents.filePath(QStringLiteral("LibraryDB.db"))));
        EXPECT_TRUE(db.Execute(u"INSERT INTO Tag (ItemID, Tag) VALUES (1, 'maths')")) << "the Tag table";
    }
    // A marker file: if the second start recreated the collection folder instead of reusing it,
    // this file would be gone.
    QFile(documents.filePath(QStringLiteral("My Library/keep.txt"))).open(QIODevice::WriteOnly);
    auto again = Open();
    EXPECT_EQ(again->Collections().size(), 1u) << "no second root";
    EXPECT_TRUE(QFileInfo::exists(documents.filePath(QStringLiteral("My Library/keep.txt"))));
}

TEST_F(LibraryWindow, NoticesReloadTheItemsOrTheTreeAndTheChosenItemGoesOnThePage)
{
    auto dialog = Open();
    const int rootID = dialog->CurrentCollectionID();
    // A separate connection to the file the open dialog is using, so the rows added below reach
    // the window only through the database.
    auto factory = DataAccess::NewFactoryDLLSQLite();
    ASSERT_TRUE(factory->Open(documents.filePath(QStringLiteral("LibraryDB.db")), QStringLiteral("manager")));
    // The class manager adds a picture and a sub-collection behind the window's back.
    ItemRecord picture;
    picture.SetCollectionID(rootID);
    // Items of type 3 turn up in the thumbnail list at index 1, the list counted below.
    picture.SetType(3);
    picture.SetTitle(QStringLiteral("sun.png"));
    ASSERT_TRUE(factory->CreateItemDAO()->Insert(picture));
    // An empty file is enough, as only its path is checked. Its name must equal the item's title,
    // because the path handed to the host is the collection folder plus that title.
    QFile(documents.filePath(QStringLiteral("My Library/sun.png"))).open(QIODevice::WriteOnly);
    CollectionRecord maths;
    // The directory is that of the parent collection; the sub-collection's own name is given only
    // by the title.
    maths.SetDirectory(documents.filePath(QStringLiteral("My Library")));
    maths.SetTitle(QStringLiteral("Maths"));
    maths.SetLibraryRoot(documents.path());
    maths.SetParentID(rootID);
    ASSERT_GT(factory->CreateCollectionDAO()->Insert(maths), 0);

    Send(*dialog, u"Another collection");
    EXPECT_EQ(dialog->ItemView().ThumbnailList(1).GetItemCount(), 0) << "another path changes nothing";
    Send(*dialog, u"My Library");
    EXPECT_EQ(dialog->ItemView().ThumbnailList(1).GetItemCount(), 1) << "the shown collection reloads";
    // Maths is already in the database, yet the tree still has one entry: a notice naming the
    // shown path reloads items only. The rebuild notice below brings the count to two.
    EXPECT_EQ(dialog->CollectionTree().Tree().GetCount(), 1);

    CTreeCtrl& tree = dialog->CollectionTree().Tree();
    Send(*dialog, u"QuorPlusInterProcess");
    ASSERT_EQ(tree.GetCount(), 2) << "the tree is rebuilt";
    const HTREEITEM sub = tree.GetChild(tree.GetRootItem(), 0);
    EXPECT_EQ(tree.GetItemText(sub).toStdString(), "Maths");
    tree.SelectItem(sub);
    EXPECT_EQ(dialog->CurrentCollectionPath().toStdString(), "My Library\\Maths");
    // The picture belongs to the root collection, so the sub-collection's list is empty. Once the
    // rebuild selects the root again, the picture is back as item 0 for the click further down.
    EXPECT_EQ(dialog->ItemView().ThumbnailList(1).GetItemCount(), 0);
    Send(*dialog, u"QuorPlusInterProcess");
    EXPECT_EQ(dialog->CurrentCollectionPath().toStdString(), "My Library") << "the root is chosen again";

    // Add inserts the selected item; with nothing selected nothing.
    dialog->Toggle();
    dialog->OnAdd();
    EXPECT_TRUE(host.calls.empty());
    CMyListCtrl& pictures = dialog->ItemView().ThumbnailList(1);
    // The click lands four pixels inside the icon's corner, so the item is selected by the list's
    // own mouse handling rather than by a setter.
    const RECT r = pictures.GetItemRect(0, LVIR_ICON);
    pictures.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 4, r.top + 4));
    pictures.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 4, r.top + 4));
    dialog->OnAdd();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(
        host.calls[0], "insert " + documents.filePath(QStringLiteral("My Library/sun.png")).toStdString());

    // An FLV path with '%' only gets its message.
    std::vector<QString> messages;
    // The presenter stands in for the message box: it keeps the text and answers IDOK at once, so
    // the test does not wait for a user. It holds a reference to the local vector and must be
    // removed before that vector goes out of scope.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    // The upper-case extension shows that the check ignores case here too. Each message carries
    // the address of a QString, so these must be named variables that live through the call.
    QString flv = QStringLiteral("/x/a%b.FLV");
    QString clip = QStringLiteral("/x/clip.avi");
    dialog->SendMessage(WM_LIBRARY_PREVIEW_MEDIA, 0, LPARAM(&flv));
    EXPECT_FALSE(dialog->MediaPreview().IsWindowVisible()) << "refused before the preview";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(), "/x/a%b.FLV FLV media path name contains an invalid character '%'!");
    // A clip that does not open is told, and the items come back.
    dialog->SendMessage(WM_LIBRARY_PREVIEW_MEDIA, 0, LPARAM(&clip));
    SetMessageBoxPresenter({});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].toStdString(), "Open failed!");
    EXPECT_FALSE(dialog->MediaPreview().IsWindowVisible());
    EXPECT_TRUE(dialog->ItemView().IsWindowVisible());
    // Still the single insert from before: neither preview request reached the whiteboard.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(LibraryWindow, BoardKeysReachTheKeyHookAndEnterAndEscCloseNothing)
{
    auto dialog = Open();
    std::vector<UINT> hooked;
    // Records every key that gets as far as the hook. The final comparison with a lone VK_DELETE
    // therefore also proves that Enter and Esc were swallowed before it.
    dialog->m_pfnKeyHook = [&](MSG* msg) { hooked.push_back(UINT(msg->wParam)); };
    dialog->ShowWindow(SW_SHOW);
    for (const UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
        MSG msg{dialog.get(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(dialog->PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(dialog->IsWindowVisible());
    MSG del{dialog.get(), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    EXPECT_FALSE(dialog->PreTranslateMessage(&del)) << "Delete also goes on to the window";
    EXPECT_EQ(hooked, std::vector<UINT>{VK_DELETE});
    dialog->Toggle();
    EXPECT_FALSE(dialog->IsWindowVisible());
}

// One view at a time: a document's pages, where Add inserts the selected page and never the
// item view's item, and Esc goes back; the picture preview and its Back.
TEST_F(LibraryWindow, ThePageViewAndThePicturePreviewTakeTheItemViewsPlace)
{
    auto dialog = Open();
    const QString library = documents.filePath(QStringLiteral("My Library"));
    QFile(library + QStringLiteral("/Lesson.kbx")).open(QIODevice::WriteOnly);
    // The page view finds its images in a thumbnail folder named after the document without its
    // extension. Three images there make three pages, although the document itself is empty.
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Zel_thumbnail_tmp/Lesson")));
    QImage page(80, 60, QImage::Format_RGB32);
    page.fill(Qt::green);
    for (const char* name : {"1.png", "2.png", "3.png"})
        ASSERT_TRUE(page.save(library + QStringLiteral("/Zel_thumbnail_tmp/Lesson/") + QLatin1String(name)));
    dialog->Toggle();
    EXPECT_FALSE(dialog->PageView().IsWindowVisible()) << "hidden when the window shows";
    EXPECT_FALSE(dialog->PicturePreview().IsWindowVisible());
    QString lesson = library + QStringLiteral("/Lesson.kbx");
    dialog->SendMessage(WM_LIBRARY_SHOW_PAGES, 0, LPARAM(&lesson));
    EXPECT_TRUE(dialog->PageView().IsWindowVisible());
    EXPECT_FALSE(dialog->ItemView().IsWindowVisible());
    CMyListCtrl& pages = dialog->PageView().List();
    ASSERT_EQ(pages.GetItemCount(), 3);
    dialog->OnAdd();
    EXPECT_TRUE(host.calls.empty()) << "no page selected";
    // The selected index goes to the host unchanged, so selecting 1 reports page 1.
    pages.SetSelectedItem(1);
    dialog->OnAdd();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "page " + lesson.toStdString() + " 1");
    // This one message is reused below, since the effect of Esc depends on the view showing: it
    // leaves the page view, is consumed without effect in the picture preview, and stops the media
    // preview.
    MSG esc{dialog.get(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(dialog->PreTranslateMessage(&esc));
    EXPECT_FALSE(dialog->PageView().IsWindowVisible());
    EXPECT_TRUE(dialog->ItemView().IsWindowVisible());

    QString picture = library + QStringLiteral("/sun.png");
    ASSERT_TRUE(page.save(picture));
    dialog->SendMessage(WM_LIBRARY_PREVIEW_IMAGE, 0, LPARAM(&picture));
    EXPECT_TRUE(dialog->PicturePreview().IsWindowVisible());
    EXPECT_FALSE(dialog->ItemView().IsWindowVisible());
    // The preview keeps the picture at its own size instead of one scaled to the window.
    EXPECT_EQ(dialog->PicturePreview().Picture().size(), QSize(80, 60));
    EXPECT_TRUE(dialog->PreTranslateMessage(&esc));
    EXPECT_TRUE(dialog->PicturePreview().IsWindowVisible()) << "Esc does nothing in the picture preview";
    dialog->PicturePreview().OnBack();
    EXPECT_FALSE(dialog->PicturePreview().IsWindowVisible());
    EXPECT_TRUE(dialog->ItemView().IsWindowVisible());
    // Closing the window from any view comes back to the item view.
    dialog->SendMessage(WM_LIBRARY_SHOW_PAGES, 0, LPARAM(&lesson));
    dialog->OnClosePreview();
    EXPECT_FALSE(dialog->IsWindowVisible());
    // With the window hidden, a plain visibility check would be false for every child. isVisibleTo
    // asks whether the view would show if the window did, which reveals the view chosen for the
    // next opening.
    EXPECT_FALSE(dialog->PageView().GetWidget()->isVisibleTo(dialog->GetWidget()));
    EXPECT_TRUE(dialog->ItemView().GetWidget()->isVisibleTo(dialog->GetWidget()));

    // A clip plays in the media preview; Esc stops it and the items come back.
    audio::UseSimulatedAudio(std::make_shared<audio::SimulatedAudio>());
    ASSERT_TRUE(media::fixtures::WriteAsf((library + QStringLiteral("/clip.wmv")).toStdString(), {}));
    QString clip = library + QStringLiteral("/clip.wmv");
    // The window was closed above, so it must be shown again before a child view can count as
    // visible.
    dialog->Toggle();
    dialog->SendMessage(WM_LIBRARY_PREVIEW_MEDIA, 0, LPARAM(&clip));
    EXPECT_TRUE(dialog->MediaPreview().IsWindowVisible());
    EXPECT_EQ(dialog->MediaPreview().State(), CVideoPreviewCustomControl::Playing);
    EXPECT_FALSE(dialog->ItemView().IsWindowVisible());
    EXPECT_TRUE(dialog->PreTranslateMessage(&esc));
    EXPECT_FALSE(dialog->MediaPreview().IsWindowVisible());
    EXPECT_TRUE(dialog->ItemView().IsWindowVisible());
    audio::UseSimulatedAudio(nullptr);
}

} // namespace
