// The library page "My Library" offscreen on a Documents/boardapp folder of the test's own: the
// library made on a first start, collections and materials added, renamed and removed, the
// root guarded, a vanished folder reported, the previews, and what the whiteboard's library
// window is told (a test window titled "Resource Library" records it).
#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "manager/CClassmanagerApp.h"
#include "manager/CResourceManagementDlg.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/CImagePreviewCtrl.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
#include "whiteboard/library/views/CQuorPlusPagesCustomControl.h"
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"
#include "whiteboard/library/views/LibraryLayout.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <deque>

namespace {

// Namespace-scope initialisation registers the environment before main runs the tests, so its
// set-up comes ahead of the first fixture. GoogleTest owns the object and deletes it.
const auto* const pageRuntime = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);
// Upper limit for waits whose result is checked. PumpUntil returns as soon as its condition holds,
// so a passing test doesn't spend this time.
constexpr int kPageWaitMs = 5000;

// Each test gets a page of its own on a fresh fixture. Message boxes and the file chooser are
// answered by presenters, so a test queues its answers in m_answers and its file in m_chosen
// before it calls a page method, then reads m_boxes, the disk, the database and Notices().
class LibraryManagerPage : public ManagerFixture {
protected:
    void SetUp() override
    {
        // The base comes first because m_root and the paths built on it are used right below. The
        // environment, the folders and the presenters must be in place before the page is created,
        // since the library is already made during that start.
        ManagerFixture::SetUp();
        m_environment.Set("XDG_DATA_HOME", (m_root / "data").string());
        m_app.m_szInstallFolder = Text(ProgramProcess::ImageFolder()) + "/";
        m_app.m_szDocumentsFolder = Data();
        // Keeps the text alone; title and flags are dropped. Answers are used up in order and an
        // empty queue means OK, so a test has to queue IDCANCEL to decline, and each queued answer
        // serves one box.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            m_boxes << text;
            if (m_answers.empty())
                return int(IDOK);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        // The lambda holds this and reads m_chosen at each call, so a test can change the chosen
        // file between two additions. An unset value stands for a chooser that gave no file.
        SetFileChooserPresenter([this](const FileChooserRequest&) { return m_chosen; });
        // The recorder has to be listening before the page exists, otherwise a notice sent during
        // the start would be missed and the check for no messages would prove nothing.
        ASSERT_TRUE(m_recorder.Listening());
        m_page = std::make_unique<CResourceManagementDlg>(m_app);
        ASSERT_TRUE(m_page->Create(nullptr));
        m_page->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Both presenters captured this fixture, so they are taken out before it goes; a later box
        // would otherwise call into a destroyed object.
        SetMessageBoxPresenter({});
        SetFileChooserPresenter({});
        // The window is destroyed while its C++ object still exists, and the object is released
        // before the environment and the base fixture are put back.
        m_page->DestroyWindow();
        m_page.reset();
        m_environment.Restore();
        ManagerFixture::TearDown();
    }

    CTreeCtrl& Tree() { return m_page->CollectionControl().Tree(); }
    QString Library(const QString& relative = QString()) const
    {
        // Without a relative path there is no slash at the end. The comparisons with
        // CurrentFolder() and with the folder notices need exactly that form.
        return Data() + "/My Library" + (relative.isEmpty() ? QString() : "/" + relative);
    }
    // Looks only at the direct children of the root and returns the first match, or 0 when there
    // is none. The tests call it anew for each step instead of keeping a handle, because renaming
    // and removing change the tree.
    HTREEITEM Child(const QString& title)
    {
        const HTREEITEM root = Tree().GetRootItem();
        for (int i = 0; i < Tree().GetChildCount(root); ++i)
            if (Tree().GetItemText(Tree().GetChild(root, i)) == title)
                return Tree().GetChild(root, i);
        return 0;
    }
    // Titles in the order the tree shows them, without the root. StoredTitles() reads the database
    // instead and includes the root, so the two lists differ by "My Library" when tree and rows
    // agree.
    std::vector<QString> ChildTitles()
    {
        std::vector<QString> titles;
        const HTREEITEM root = Tree().GetRootItem();
        for (int i = 0; i < Tree().GetChildCount(root); ++i)
            titles.push_back(Tree().GetItemText(Tree().GetChild(root, i)));
        return titles;
    }
    std::vector<QString> StoredTitles()
    {
        std::vector<QString> titles;
        // A default record as the query sets no condition, so the rows of all collections come
        // back.
        for (const CollectionRecord& record :
            m_page->Factory()->CreateCollectionDAO()->Select(CollectionRecord()))
            titles.push_back(record.GetTitle());
        return titles;
    }
    std::vector<ItemRecord> Items(int collection)
    {
        ItemRecord query;
        // The collection ID is the one field set, which narrows the query to the materials of that
        // collection. The root collection has ID 1.
        query.SetCollectionID(collection);
        return m_page->Factory()->CreateItemDAO()->Select(query);
    }
    // The texts the whiteboard's library window was told, in order.
    std::vector<QString> Notices()
    {
        std::vector<QString> texts;
        // A payload is UTF-16 text counted in bytes, hence the division by 2. The text is cut at
        // the first NUL, so whatever follows it in a longer fixed-size payload does not reach the
        // comparison.
        for (const IpcMessage& message : m_recorder.Messages())
            texts.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(message.payload.data()),
                qsizetype(message.payload.size() / 2))
                                .section(QChar(0), 0, 0));
        return texts;
    }
    // Calls the handler for a finished label edit directly, without opening the edit box. The item
    // must exist; a title that Child() can't find would pass 0.
    void Rename(HTREEITEM item, const QString& text)
    {
        m_page->CollectionControl().OnEndLabelEdit(item, &text);
    }
    // Writes a red picture below the test's root and returns its path. QImage picks the format
    // from the extension and replaces an existing file, but makes no folders, so a subfolder in
    // the name must exist already.
    QString Picture(const QString& name, QSize size = QSize(300, 200))
    {
        const QString path = At(name.toStdString());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // A click on the first thumbnail of a section makes its list the active one.
    void ClickThumbnail(int section)
    {
        CMyListCtrl& list = m_page->MaterialView().ThumbnailList(section);
        // The section needs at least one item. The point lies 4 pixels inside the icon's corner,
        // so the press and the release both hit item 0, which then is the target of a rename or
        // removal.
        const RECT r = list.GetItemRect(0, LVIR_ICON);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 4, r.top + 4));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 4, r.top + 4));
    }

    ScopedEnvironment m_environment;
    CClassmanagerApp m_app;
    CopyDataRecorder m_recorder{std::nullopt, u"Resource Library"};
    // Built on m_app and therefore declared after it: members are destroyed in reverse order, so
    // the page can't outlive the application object it refers to.
    std::unique_ptr<CResourceManagementDlg> m_page;
    // Grows over the whole test until it is cleared, so a comparison with the full list also
    // proves that no other box appeared.
    QStringList m_boxes;
    std::deque<int> m_answers;
    std::optional<QString> m_chosen;
};

TEST_F(LibraryManagerPage, AFirstStartMakesTheLibraryWithItsRootCollection)
{
    EXPECT_TRUE(QFileInfo::exists(Data() + "/LibraryDB.db"));
    EXPECT_TRUE(QFileInfo(Library("Zel_thumbnail_tmp")).isDir());
    const std::vector<CollectionRecord> rows
        = m_page->Factory()->CreateCollectionDAO()->Select(CollectionRecord());
    ASSERT_EQ(rows.size(), 1u);
    // Other tests rely on this ID when they ask for Items(1) or insert a row into the root
    // collection.
    EXPECT_EQ(rows[0].GetID(), 1);
    EXPECT_EQ(rows[0].GetTitle(), "My Library");
    EXPECT_EQ(Tree().GetCount(), 1);
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "My Library");
    EXPECT_EQ(m_page->CurrentCollectionID(), 1);
    EXPECT_EQ(m_page->CurrentFolder(), Library());
    EXPECT_EQ(m_page->MaterialView().CollectionFolder(), Library());

    // The root cannot be renamed nor removed.
    EXPECT_EQ(m_page->CollectionControl().OnBeginLabelEdit(Tree().GetRootItem()), TRUE);
    // The root is still selected from the start, so it is what the removal would hit. The refusal
    // is the only box, which means the question about removing files isn't asked at all.
    m_page->OnRemoveCollection();
    EXPECT_EQ(m_boxes, QStringList{"The root collection can't be removed!"});
    EXPECT_EQ(StoredTitles(), std::vector<QString>{"My Library"});
    EXPECT_TRUE(QFileInfo(Library()).isDir());
    // Neither the making of the library nor the refused removal sends a notice.
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(LibraryManagerPage, CollectionsAreAddedRenamedAndRemovedAndTheWhiteboardToldEachTime)
{
    // A folder on disk without a row in the database. The choice of a free name must respect it:
    // the first collection becomes NewFolder1, the second skips 2 and becomes NewFolder3, the
    // third NewFolder4.
    ASSERT_TRUE(QDir().mkpath(Library("NewFolder2")));
    for (int i = 0; i < 3; ++i) {
        // Adding works from the selected item, so the root is selected again in each round to make
        // the three collections siblings.
        Tree().SelectItem(Tree().GetRootItem());
        m_page->OnAddCollection();
        EXPECT_TRUE(Tree().IsEditingLabel()) << "the new collection is named at once";
        // Taking the focus back to the tree ends the label edit with the proposed name, and the
        // events are run so that the next round doesn't start with an open edit box.
        Tree().SetFocus();
        QApplication::processEvents();
    }
    suitetest::PumpUntil([&] { return !Tree().IsEditingLabel(); }, 500);
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"NewFolder1", "NewFolder3", "NewFolder4"}));
    EXPECT_TRUE(QFileInfo(Library("NewFolder4/Zel_thumbnail_tmp")).isDir());
    // A lower bound, because closing a label edit sends a notice too, even when the name stays the
    // same.
    ASSERT_GE(Notices().size(), 3u);
    EXPECT_EQ(Notices()[0], "QuorPlusInterProcess");
    // The text has 20 characters; with the closing NUL that is 21 UTF-16 units, or 42 bytes.
    EXPECT_EQ(m_recorder.Messages()[0].payload.size(), 42u) << "(length + 1) x 2";
    m_recorder.Clear();

    // Renamed in place: the end dropped, the folder renamed, the tree's notice of 260 bytes.
    Rename(Child("NewFolder1"), "Photos...");
    // The renamed collection moves behind its siblings: the tree orders children by title, not by
    // when they were added.
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"NewFolder3", "NewFolder4", "Photos"}));
    EXPECT_TRUE(QFileInfo(Library("Photos")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Library("NewFolder1")));
    EXPECT_EQ(Tree().GetItemText(Tree().GetSelectedItem()), "Photos") << "the renamed one stays selected";
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    // 260 bytes are 130 UTF-16 units, far more than the 21 that the same text needs, so the size
    // tells this notice from the one for an added collection.
    EXPECT_EQ(m_recorder.Messages()[0].payload.size(), 260u);
    EXPECT_EQ(Notices()[0], "QuorPlusInterProcess");

    // Refused: a forbidden character, nothing but dots, a sibling's name.
    Rename(Child("Photos"), "a:b");
    // Blanks and dots at the end don't count, so nothing remains of this name and it is refused
    // with a box of its own.
    Rename(Child("Photos"), " ..");
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_TRUE(m_boxes[0].startsWith("The Folder name can not contain"));
    Rename(Child("Photos"), "NewFolder3");
    ASSERT_EQ(m_boxes.size(), 3);
    EXPECT_EQ(m_boxes[2], "Name conflict: 'NewFolder3' ! Please rename.");
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"NewFolder3", "NewFolder4", "Photos"}));
    EXPECT_TRUE(QFileInfo(Library("Photos")).isDir());

    // Removed after the question: Cancel keeps it, OK takes folder and rows.
    m_recorder.Clear();
    m_boxes.clear();
    Tree().SelectItem(Child("Photos"));
    m_answers = {IDCANCEL};
    m_page->OnRemoveCollection();
    EXPECT_EQ(m_boxes, QStringList{"Are you sure to remove the file(s)?"});
    EXPECT_TRUE(Child("Photos"));
    // The cancelled attempt used up its answer and left Photos selected, so the second attempt
    // needs just a new answer.
    m_answers = {IDOK};
    m_page->OnRemoveCollection();
    EXPECT_FALSE(Child("Photos"));
    EXPECT_FALSE(QFileInfo::exists(Library("Photos")));
    EXPECT_EQ(StoredTitles(), (std::vector<QString>{"My Library", "NewFolder3", "NewFolder4"}));
    // The recorder was cleared before both attempts, so a single notice shows that the cancelled
    // one sent nothing.
    EXPECT_EQ(Notices(), std::vector<QString>{"QuorPlusInterProcess"});
}

TEST_F(LibraryManagerPage, ANewCollectionIsNamedInTheTreesEditBox)
{
    Tree().SelectItem(Tree().GetRootItem());
    m_page->OnAddCollection();
    ASSERT_TRUE(Tree().IsEditingLabel());
    auto* box = Tree().GetWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "NewFolder1");
    box->setText("Maths  ");
    // Return goes straight to the edit box, which accepts the text without any real keyboard
    // focus. The rename may finish in a later round of the event loop, so the test then waits for
    // the folder.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return QFileInfo(Library("Maths")).isDir(); }, kPageWaitMs));
    // The blanks typed after the name are gone from the title as well as from the folder.
    EXPECT_EQ(ChildTitles(), std::vector<QString>{"Maths"});

    // Esc: the name stays, the whiteboard is told all the same.
    m_recorder.Clear();
    ASSERT_TRUE(Tree().EditLabel(Child("Maths")));
    // Each edit is looked up again, since the pointer to the box of the previous edit may no
    // longer be valid.
    box = Tree().GetWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(box);
    box->setText("Art");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    // The notice is the sign that the cancelled edit has been handled; checking the unchanged name
    // before it arrives would prove nothing.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !m_recorder.Messages().empty(); }, kPageWaitMs));
    EXPECT_EQ(ChildTitles(), std::vector<QString>{"Maths"});
    EXPECT_FALSE(QFileInfo::exists(Library("Art")));
    // The root's label never opens.
    EXPECT_FALSE(Tree().EditLabel(Tree().GetRootItem()));
}

TEST_F(LibraryManagerPage, AFailedRenameKeepsTheTitleAndAVanishedCollectionIsReported)
{
    Tree().SelectItem(Tree().GetRootItem());
    m_page->OnAddCollection();
    Tree().SetFocus();
    suitetest::PumpUntil([&] { return !Tree().IsEditingLabel(); }, 500);
    ASSERT_TRUE(Child("NewFolder1"));
    // The folder went behind the program's back: the rename cannot move it.
    ASSERT_TRUE(QDir(Library("NewFolder1")).removeRecursively());
    // With the move on disk failing, neither the tree nor the row may take the new title, or both
    // would name a folder that doesn't exist.
    Rename(Child("NewFolder1"), "Maths");
    EXPECT_EQ(ChildTitles(), std::vector<QString>{"NewFolder1"}) << "the old title stays";
    EXPECT_EQ(StoredTitles(), (std::vector<QString>{"My Library", "NewFolder1"}));

    Tree().SelectItem(Child("NewFolder1"));
    m_page->OnAddCollection();
    // The only box so far, so the failed rename before it was silent. Adding below the vanished
    // collection reports it and drops both its tree item and its row.
    EXPECT_EQ(m_boxes, QStringList{"This file has been deleted!"});
    EXPECT_TRUE(ChildTitles().empty());
    EXPECT_EQ(StoredTitles(), std::vector<QString>{"My Library"});

    // The root's folder is made again instead.
    ASSERT_TRUE(QDir(Library()).removeRecursively());
    // The earlier collection is gone from disk, tree and database, so the name NewFolder1 is free
    // again.
    Tree().SelectItem(Tree().GetRootItem());
    m_page->OnAddCollection();
    EXPECT_TRUE(QFileInfo(Library("NewFolder1")).isDir());
}

TEST_F(LibraryManagerPage, MaterialsAreAddedReplacedRenamedAndRemoved)
{
    // The chosen file lies in the test's root, outside the library. Adding puts a file of the same
    // name into the folder of the current collection, here the root.
    m_chosen = Picture("sun.png");
    m_page->OnAddMaterial();
    EXPECT_TRUE(QFileInfo::exists(Library("sun.png")));
    std::vector<ItemRecord> items = Items(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].GetType(), LibraryLayout::KindPicture);
    EXPECT_EQ(m_page->MaterialView().ThumbnailList(LibraryLayout::Picture).GetItemCount(), 1);
    // A change of materials sends the folder's path, whereas a change of collections sends the
    // fixed text.
    EXPECT_EQ(Notices(), std::vector<QString>{Library()}) << "the collection's folder";

    // The same name again: asked first; Cancel leaves the old material.
    Picture("sun.png", QSize(40, 40));
    // m_chosen still names the same path, which now holds a 40 x 40 picture. The size in the
    // library therefore tells whether the old file (300 x 200) or the new one is there.
    m_answers = {IDCANCEL};
    m_page->OnAddMaterial();
    EXPECT_EQ(m_boxes, QStringList{"sun.png has existed! Replace or not?"});
    EXPECT_EQ(QImage(Library("sun.png")).size(), QSize(300, 200));
    // No answer is queued, so the presenter says OK and the file is replaced. The row is kept and
    // not doubled, as the count of 1 below shows.
    m_page->OnAddMaterial();
    EXPECT_EQ(QImage(Library("sun.png")).size(), QSize(40, 40));
    EXPECT_EQ(Items(1).size(), 1u);
    m_boxes.clear();

    // Renamed in its list: the extension warning, then the file, the row and both lists.
    m_chosen = Picture("moon.png");
    m_page->OnAddMaterial();
    m_recorder.Clear();
    CMaterialCustomControl& view = m_page->MaterialView();
    CMyListCtrl& thumbnails = view.ThumbnailList(LibraryLayout::Picture);
    ASSERT_EQ(thumbnails.GetItemCount(), 2);
    ClickThumbnail(LibraryLayout::Picture);
    const QString first = thumbnails.GetItemText(0, 0);
    // The following steps act on item 0, so the test stops here if another material stands first.
    ASSERT_EQ(first, "moon.png");
    const QString renamed = "moon.jpg";
    view.OnEndLabelEdit(LibraryLayout::Picture, false, &renamed);
    EXPECT_EQ(m_boxes, QStringList{"Change the file extension maybe make this file unavailable."});
    EXPECT_TRUE(QFileInfo::exists(Library("moon.jpg")));
    EXPECT_FALSE(QFileInfo::exists(Library("moon.png")));
    EXPECT_EQ(thumbnails.GetItemText(0, 0), "moon.jpg");
    CMyListCtrl& records = view.RecordList(LibraryLayout::Picture);
    // The record list's order isn't assumed, so the new name may be in either of its two rows.
    EXPECT_TRUE(records.GetItemText(0, 0) == "moon.jpg" || records.GetItemText(1, 0) == "moon.jpg");
    EXPECT_EQ(Notices(), std::vector<QString>{Library()});
    m_boxes.clear();
    const QString taken = "sun.png";
    view.OnEndLabelEdit(LibraryLayout::Picture, false, &taken);
    // Going from moon.jpg to sun.png changes the extension and also meets an existing name. The
    // warning comes first and is answered with OK, then the collision stops the rename.
    EXPECT_EQ(m_boxes,
        (QStringList{"Change the file extension maybe make this file unavailable.", "Name Collision"}));
    EXPECT_TRUE(QFileInfo::exists(Library("moon.jpg")));
    m_boxes.clear();
    // A change of case alone is allowed.
    const QString upper = "Moon.jpg";
    // The name differs from the current one by its case only, so the collision check must not take
    // the material for its own rival. The extension stays the same, so no warning comes either.
    view.OnEndLabelEdit(LibraryLayout::Picture, false, &upper);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Library("Moon.jpg")));

    // The whiteboard kept a graphic in the collection: its notice of the folder reloads the view.
    ItemRecord kept;
    kept.SetCollectionID(1);
    kept.SetType(LibraryLayout::KindPicture);
    kept.SetTitle("kept.png");
    // The row goes in through the DAO, past the page, so the view can't know of it until it
    // reloads. That is why the count is still 2 after the notice for another folder.
    ASSERT_TRUE(m_page->Factory()->CreateItemDAO()->Insert(kept));
    Picture("boardapp/My Library/kept.png");
    m_page->OnLibraryFolderChanged(Library("Other"));
    EXPECT_EQ(thumbnails.GetItemCount(), 2) << "another folder changes nothing";
    m_page->OnLibraryFolderChanged(Library());
    EXPECT_EQ(thumbnails.GetItemCount(), 3);

    // Removed after the question: the file and its row go, the others stay.
    m_recorder.Clear();
    // The reload may have changed the order and the selection, so an item is clicked again and its
    // title read instead of assumed.
    ClickThumbnail(LibraryLayout::Picture);
    const QString gone = thumbnails.GetItemText(0, 0);
    m_answers = {IDOK};
    m_page->OnRemoveMaterial();
    EXPECT_EQ(m_boxes, QStringList{"Are you sure to remove the file(s)?"});
    EXPECT_FALSE(QFileInfo::exists(Library(gone)));
    items = Items(1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].GetTitle(), gone);
    EXPECT_NE(items[1].GetTitle(), gone);
    EXPECT_EQ(thumbnails.GetItemCount(), 2);
    EXPECT_EQ(Notices(), std::vector<QString>{Library()});
}

TEST_F(LibraryManagerPage, AMaterialIsRenamedThroughTheListsEditBox)
{
    m_chosen = Picture("sun.png");
    m_page->OnAddMaterial();
    CMyListCtrl& thumbnails = m_page->MaterialView().ThumbnailList(LibraryLayout::Picture);
    ClickThumbnail(LibraryLayout::Picture);
    ASSERT_TRUE(thumbnails.EditLabel(0));
    auto* box = qobject_cast<QLineEdit*>(thumbnails.LabelEditor());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "sun.png");
    box->setText("star.png");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    // Return only starts the work; the file's new name is the sign that the rename went through.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return QFileInfo::exists(Library("star.png")); }, kPageWaitMs));
    EXPECT_EQ(thumbnails.GetItemText(0, 0), "star.png");

    // Esc leaves the name as it was.
    ASSERT_TRUE(thumbnails.EditLabel(0));
    box = qobject_cast<QLineEdit*>(thumbnails.LabelEditor());
    ASSERT_TRUE(box);
    box->setText("moon.png");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    // A cancelled edit leaves no mark to wait for, so the pending events are run once before the
    // unchanged state is checked.
    QApplication::processEvents();
    EXPECT_FALSE(thumbnails.IsEditingLabel());
    EXPECT_TRUE(QFileInfo::exists(Library("star.png")));
    EXPECT_EQ(thumbnails.GetItemText(0, 0), "star.png");
}

TEST_F(LibraryManagerPage, APicturePreviewTakesTheViewsPlaceUntilEscOrBack)
{
    const QString path = Picture("sun.png");
    CImagePreviewCtrl& preview = m_page->ImagePreview();
    EXPECT_FALSE(preview.IsWindowVisible());
    m_page->OnCancel();
    EXPECT_TRUE(m_page->MaterialView().IsWindowVisible()) << "Esc without a preview does nothing";

    m_page->OnShowImage(path);
    EXPECT_TRUE(preview.IsWindowVisible());
    EXPECT_FALSE(m_page->MaterialView().IsWindowVisible());
    // Adding and removing are locked while a preview covers the view, because the collection they
    // would change can't be seen then.
    for (const UINT id :
        {CResourceManagementDlg::IDC_ADD_COLLECTION, CResourceManagementDlg::IDC_REMOVE_COLLECTION,
            CResourceManagementDlg::IDC_ADD_MATERIAL, CResourceManagementDlg::IDC_REMOVE_MATERIAL})
        EXPECT_FALSE(m_page->Button(id).IsWindowEnabled()) << id;
    EXPECT_EQ(preview.FileName(), "sun.png");
    EXPECT_EQ(preview.TitleStatic().GetWindowText(), "sun.png");
    const RECT area = preview.PictureArea().GetClientRect();
    // The area has its fixed layout size and doesn't follow the picture, which is 300 x 200.
    EXPECT_EQ(area.right - area.left, 620);
    EXPECT_EQ(area.bottom - area.top, 467);

    m_page->OnCancel();
    EXPECT_FALSE(preview.IsWindowVisible());
    EXPECT_TRUE(m_page->MaterialView().IsWindowVisible());
    EXPECT_TRUE(m_page->Button(CResourceManagementDlg::IDC_ADD_MATERIAL).IsWindowEnabled());

    // The document preview in the same place, closed by Esc too.
    m_page->OnShowDocument(Library("Lesson.kbx"));
    // No Lesson.kbx was ever made, so this checks the switching of the windows and not the content
    // shown.
    EXPECT_TRUE(m_page->DocumentPreview().IsWindowVisible());
    EXPECT_EQ(m_page->DocumentPreview().GetClientRect().right, 614);
    m_page->OnCancel();
    EXPECT_FALSE(m_page->DocumentPreview().IsWindowVisible());
    EXPECT_TRUE(m_page->MaterialView().IsWindowVisible());

    // An FLV path with '%' is not previewed.
    m_page->OnShowVideo(Library("a%b.flv"));
    EXPECT_EQ(m_boxes.back().toStdString(),
        Library("a%b.flv").toStdString() + " FLV media path name contains an invalid character '%'!");
    // The refusal comes before anything is switched: no preview opens and the buttons stay
    // enabled.
    EXPECT_FALSE(m_page->VideoPreview().IsWindowVisible());
    EXPECT_TRUE(m_page->Button(CResourceManagementDlg::IDC_ADD_MATERIAL).IsWindowEnabled());

    // A double click on a picture material previews it too.
    m_chosen = path;
    m_page->OnAddMaterial();
    // Stands for the double click, with the path of the file in the library and not the one it was
    // added from.
    m_page->InsertFile(Library("sun.png"));
    EXPECT_TRUE(preview.IsWindowVisible());
    preview.OnBack();
    EXPECT_TRUE(m_page->MaterialView().IsWindowVisible());
}

// Files and folders dropped on the page's tree, as the desktop's drag events: a folder becomes a
// collection under the root with its picture and thumbnail, and the root is shown again.
TEST_F(LibraryManagerPage, AFolderDroppedOnTheTreeBecomesACollectionWithItsMaterials)
{
    // Has to exist before the pictures are written, since Picture() makes no folders.
    ASSERT_TRUE(QDir().mkpath(At("in/Trip")));
    Picture("in/Trip/beach.png");
    Picture("in/sun.png");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(At("in/Trip")), QUrl::fromLocalFile(At("in/sun.png"))});
    QWidget* control = m_page->CollectionControl().GetWidget();
    // Far below the tree's single item, so the drop lands on free space and not on a collection.
    const QPoint below(60, 400);
    // The events are sent in the order Qt delivers them: enter, move, drop. They refer to data
    // without owning it, so it must live until the drop has been handled.
    QDragEnterEvent enter(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(below, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &move);
    QDropEvent drop(QPointF(below), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &drop);
    ASSERT_TRUE(drop.isAccepted());
    // The import goes on after the drop event returns. Both results are awaited, the loose
    // picture's row in the root and the folder's tree item, and a failure prints the boxes shown
    // so far.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Items(1).size() == 1 && Child("Trip") != 0; }, kPageWaitMs))
        << m_boxes.join(u'|').toStdString();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return m_page->CurrentCollectionID() == 1; }, kPageWaitMs));

    // The ID of the new collection isn't known beforehand, so it is taken from the tree item's
    // record to query its materials.
    const auto trip = m_page->RecordOfItem(Child("Trip"));
    ASSERT_TRUE(trip);
    const std::vector<ItemRecord> inTrip = Items(trip->GetID());
    ASSERT_EQ(inTrip.size(), 1u);
    EXPECT_EQ(inTrip[0].GetTitle(), "beach.png");
    // Width and height of beach.png joined by the character U+2105. The compiler joins the two
    // literals; the split keeps the digits of 200 apart from the escape.
    EXPECT_EQ(inTrip[0].GetSize(),
        QString::fromUtf16(u"300\u2105"
                           u"200"));
    // The thumbnail's name is the full file name plus .png, hence beach.png.png. It is 64 x 64
    // although the picture isn't square.
    EXPECT_EQ(QImage(Library("Trip/Zel_thumbnail_tmp/beach.png.png")).size(), QSize(64, 64));
    EXPECT_TRUE(QFileInfo::exists(Library("sun.png")));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'|').toStdString();
    EXPECT_TRUE(suitetest::PumpUntil(
        [&] {
            // Read again in each round, because further notices may still arrive; the condition
            // holds once the latest is the one for collections.
            const std::vector<QString> notices = Notices();
            return !notices.empty() && notices.back() == "QuorPlusInterProcess";
        },
        kPageWaitMs));
}

} // namespace
