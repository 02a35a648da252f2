/*
 * Runs the library page: a collection tree, the material view beside it, and previews that take
 * the material view's place. The views talk to the page through messages that the constructor
 * binds to handlers. ReadCollections loads m_collections and FillTree stores the matching tree
 * items in m_treeItems at the same indexes, so the two must be renewed together; from them a tree
 * item leads to its record and folder. Changes go to the database through a DAO, then the page
 * refreshes itself and NotifyResourceLibrary tells the main window.
 */
#include "manager/CResourceManagementDlg.h"

#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/DBException.h"
#include "classdb/LibraryPath.h"
#include "manager/CClassmanagerApp.h"
#include "manager/LibraryImport.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/LibraryManagerRules.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/CImagePreviewCtrl.h"
#include "whiteboard/library/views/CMaterialCustomControl.h"
#include "whiteboard/library/views/CQuorPlusPagesCustomControl.h"
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"
#include "whiteboard/library/views/LibraryLayout.h"
#include "whiteboard/library/views/LibraryMessages.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPagePictureFolder = QStringLiteral("ToolBarDialogImage\\ManagementImage\\MyLibraryDialog\\");
const QString kNoticeReloadAll = QStringLiteral("QuorPlusInterProcess");
const QString kRootCollection = QStringLiteral("My Library");
const QString kThumbnailFolder = QStringLiteral("Zel_thumbnail_tmp");
// The root is treated apart: it cannot be removed, and its folder is made again when missing
// instead of being reported as deleted.
constexpr int kRootID = 1;
// The material view and the previews take the same place right of the tree.
constexpr int kViewX = 156, kViewY = 3;
constexpr QSize kViewSize(614, 497);

// One row of the button table. A null normal picture marks a button that CreateButtons hides
// instead of setting up.
struct PageButton {
    UINT id;
    const char* normal;
    const char* select;
    POINT place;
    const char16_t* tooltipKey;
    const char16_t* tooltip;
};
// Rows must stand in the order of their ids, counted up from IDC_ADD_COLLECTION without gaps:
// DoDataExchange and CreateButtons go by table position, while Button() computes the same index
// from the id. The hidden button therefore has its own row.
constexpr PageButton kButtons[] = {
    {CResourceManagementDlg::IDC_ADD_COLLECTION, "Add-Normal.png", "Add-Select.png", {20, 505},
        u"CollectionAdd", u"Insert a new Collection."},
    {CResourceManagementDlg::IDC_REMOVE_COLLECTION, "Delete-Normal.png", "Delete-Select.png", {80, 505},
        u"CollectionRemove", u"Remove current collection."},
    {CResourceManagementDlg::IDC_HIDDEN, nullptr, nullptr, {0, 0}, nullptr, nullptr},
    {CResourceManagementDlg::IDC_ADD_MATERIAL, "Add-Normal.png", "Add-Select.png", {650, 505},
        u"MaterialInsert", u"Insert a new material."},
    {CResourceManagementDlg::IDC_REMOVE_MATERIAL, "Delete-Normal.png", "Delete-Select.png", {710, 505},
        u"MaterialRemove", u"Remove current material."},
};

// The buttons start as one-pixel placeholders at the corner; CreateButtons moves them once their
// pictures are loaded.
DialogTemplate pageTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Resource Management");
    t.rect = RECT{0, 0, 775, 560};
    t.style = WS_CHILD;
    for (const PageButton& button : kButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// Reads the path behind a message's lParam, with an empty path for 0. The string belongs to the
// sender, so the reference must not be kept after the message has been handled.
const QString& pathOf(LPARAM lParam)
{
    static const QString none;
    return lParam ? *reinterpret_cast<const QString*>(lParam) : none;
}

// QFileInfo::exists follows a link and answers false when its target is gone; the second test
// counts such a link as a name already taken.
bool existsOnDisk(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

// Handlers are bound here, before any window exists, so that messages the child views send while
// OnInitDialog creates and fills them already find their handler.
CResourceManagementDlg::CResourceManagementDlg(CClassmanagerApp& app)
    : CLxBaseDialog(pageTemplate())
    , m_app(app)
    , m_collection(app.m_szInstallFolder)
    , m_pMaterial(std::make_unique<CMaterialCustomControl>(
          *this, app.m_szInstallFolder, CMaterialCustomControl::kLibraryManager))
    , m_pVideoPreview(std::make_unique<CVideoPreviewCustomControl>(app.m_szInstallFolder, kViewSize))
    , m_pKbxPreview(std::make_unique<CQuorPlusPagesCustomControl>(*this, app.m_szInstallFolder, kViewSize))
    , m_pImagePreview(
          std::make_unique<CImagePreviewCtrl>(app.m_szInstallFolder, CImagePreviewCtrl::kLibraryManager))
    , m_pIntake(NewMaterialIntake(*this))
{
    AddCommandHandler(IDC_ADD_COLLECTION, [this] { OnAddCollection(); });
    AddCommandHandler(IDC_REMOVE_COLLECTION, [this] { OnRemoveCollection(); });
    AddCommandHandler(IDC_HIDDEN, [] {});
    AddCommandHandler(IDC_ADD_MATERIAL, [this] { OnAddMaterial(); });
    AddCommandHandler(IDC_REMOVE_MATERIAL, [this] { OnRemoveMaterial(); });
    AddCommandHandler(1004, [] {});
    AddCommandHandler(1057, [] {});

    // Wraps a handler without a result into one that answers 0, the reply all messages bound below
    // share.
    const auto on = [this](UINT message, std::function<void(WPARAM, LPARAM)> handler) {
        AddMessageHandler(message, [handler = std::move(handler)](WPARAM w, LPARAM l) {
            handler(w, l);
            return LRESULT(0);
        });
    };
    on(WM_LIBMGR_SELECT_COLLECTION, [this](WPARAM, LPARAM l) { OnSelectCollection(HTREEITEM(l)); });
    on(WM_LIBMGR_RELOAD_COLLECTIONS, [this](WPARAM, LPARAM) { OnReloadCollections(); });
    // The record is passed on as changeable, because OnRenameCollection completes it with ID,
    // directory and library root.
    on(WM_LIBMGR_RENAME_COLLECTION, [this](WPARAM w, LPARAM l) {
        if (l)
            OnRenameCollection(HTREEITEM(w), *reinterpret_cast<CollectionRecord*>(l));
    });
    // The shared views number their media and document messages as the page does; the picture
    // preview's Back tells the library window's number, which the page takes too.
    static_assert(WM_LIBMGR_SHOW_VIDEO == WM_LIBRARY_PREVIEW_MEDIA
        && WM_LIBMGR_CLOSE_VIDEO == WM_LIBRARY_CLOSE_MEDIA && WM_LIBMGR_SHOW_DOCUMENT == WM_LIBRARY_SHOW_PAGES
        && WM_LIBMGR_CLOSE_DOCUMENT == WM_LIBRARY_CLOSE_PAGES);
    on(WM_LIBMGR_SHOW_VIDEO, [this](WPARAM, LPARAM l) { OnShowVideo(pathOf(l)); });
    on(WM_LIBMGR_CLOSE_VIDEO, [this](WPARAM, LPARAM) { OnCloseVideo(); });
    on(WM_LIBMGR_SHOW_IMAGE, [this](WPARAM, LPARAM l) { OnShowImage(pathOf(l)); });
    for (const UINT message : {WM_LIBMGR_CLOSE_IMAGE, WM_LIBRARY_CLOSE_IMAGE})
        on(message, [this](WPARAM, LPARAM) { OnCloseImage(); });
    on(WM_LIBMGR_SHOW_DOCUMENT, [this](WPARAM, LPARAM l) { OnShowDocument(pathOf(l)); });
    on(WM_LIBMGR_CLOSE_DOCUMENT, [this](WPARAM, LPARAM) { OnCloseDocument(); });
    on(WM_LIBRARY_MATERIAL_RENAMED,
        [this](WPARAM, LPARAM l) { NotifyResourceLibrary(pathOf(l), MainWindow()); });
}

CResourceManagementDlg::~CResourceManagementDlg() = default;

void CResourceManagementDlg::OnTimer(UINT_PTR id)
{
    m_pIntake->OnTimer(id);
    CLxBaseDialog::OnTimer(id);
}

const QString& CResourceManagementDlg::InstallFolder() const
{
    return m_app.m_szInstallFolder;
}

const QString& CResourceManagementDlg::LibraryRoot() const
{
    return m_app.m_szDocumentsFolder;
}

QString CResourceManagementDlg::Text(const char16_t* key, const char16_t* english) const
{
    return LocalText(u"CMyLibraryDialog", key, english);
}

// Asks the control itself instead of going by its type: a reply to WM_GETDLGCODE with
// DLGC_WANTALLKEYS means it wants every key. Messages without a window, or for the page itself, do
// not count as typing.
bool CResourceManagementDlg::EditingText(MSG* msg)
{
    return msg->hwnd && msg->hwnd != this
        && (msg->hwnd->SendMessage(WM_GETDLGCODE, msg->wParam) & DLGC_WANTALLKEYS);
}

HWND CResourceManagementDlg::MainWindow()
{
    CWnd* main = GetTopLevelParent();
    return main ? main->GetSafeHwnd() : 0;
}

// Takes only ids from the button table; there is no range check, and IDC_ADD_COLLECTION itself
// gives index 0.
CHoverPNGButton& CResourceManagementDlg::Button(UINT id)
{
    return m_buttons[id - IDC_ADD_COLLECTION];
}

bool CResourceManagementDlg::Create(CWnd* parent)
{
    if (!CLxBaseDialog::Create(parent))
        return false;
    SetBackgroundImage(m_app.InstallPath(kPagePictureFolder + QStringLiteral("MyLibrary_Background.png")));
    return true;
}

void CResourceManagementDlg::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(kButtons[i].id, m_buttons[i]);
}

// The order matters. The views have to exist before FillTree, because that shows the root's
// materials in the material view; the library has to be open before ReadCollections; and the drop
// target is made after the tree it refers to.
BOOL CResourceManagementDlg::OnInitDialog()
{
    SetWindowText(QStringLiteral("Resource Management"));
    CLxBaseDialog::OnInitDialog();
    m_pVideoPreview->CreateView(this, kViewX, kViewY);
    m_pKbxPreview->CreateView(this, kViewX, kViewY);
    // Its 620 by 467 picture area ends at the page's right edge.
    m_pImagePreview->CreateView(this, kViewX - 1, kViewY);
    m_collection.Create(RECT{2, 3, 138, 500}, this, IDC_COLLECTION);
    // The tree owns the target, which refers back to the page and the tree; OnDestroy takes it
    // away before the windows go.
    m_collection.SetDropTarget(NewCollectionDropTarget(*this, m_collection));
    m_pMaterial->CreateView(this, kViewX, kViewY);
    m_pMaterial->SetLibraryRoot(LibraryRoot());
    m_pMaterial->AllowRename(LibraryRoot());
    // Makes the material view ask for pictures with the message that the constructor binds to
    // OnShowImage.
    m_pMaterial->SetPicturePreviewMessage(WM_LIBMGR_SHOW_IMAGE);

    OpenLibrary();
    const QString library = QDir(LibraryRoot()).filePath(kRootCollection);
    // The folders are made only when the root folder is missing; an existing one is left as it is,
    // including a missing thumbnail folder.
    if (!QFileInfo::exists(library)) {
        QDir().mkpath(library);
        QDir().mkpath(QDir(library).filePath(kThumbnailFolder));
    }
    ReadCollections();
    CreateButtons();
    FillTree();
    return TRUE;
}

// A DBException from Open is taken to mean that there is no usable library yet, and the database
// is created at the same path. The factory is kept in either case, so later code tests m_pFactory
// and not whether the opening succeeded.
void CResourceManagementDlg::OpenLibrary()
{
    const QString path = QDir(LibraryRoot()).filePath(QStringLiteral("LibraryDB.db"));
    m_pFactory = DataAccess::NewFactoryDLLSQLite();
    try {
        m_pFactory->Open(path, QStringLiteral("LibraryDB"));
    } catch (const DataAccess::DBException&) {
        CreateLibraryTables(path);
    }
}

// A new library: its tables and the root collection, whose ID is 1 as the first row.
void CResourceManagementDlg::CreateLibraryTables(const QString& path)
{
    // Without a database file there is nothing to put tables in; the page then goes on without
    // them.
    if (!m_pFactory->CreateDatabase(path))
        return;
    std::unique_ptr<DataAccess::CDAOCollectionBase> collections = m_pFactory->CreateCollectionDAO();
    std::unique_ptr<DataAccess::CDAOItemBase> items = m_pFactory->CreateItemDAO();
    std::unique_ptr<DataAccess::CDAODLLTag> tags = m_pFactory->CreateTagDAO();
    collections->CreateTable();
    items->CreateTable();
    tags->CreateTable();
    // Directory is the folder that contains the collection, not the collection's own: for a
    // library root of D:/Docs the record holds D:/Docs and the title My Library, which FolderOf
    // joins to D:/Docs/My Library. The parent ID of -1 says that no collection stands above it.
    CollectionRecord root;
    root.SetDirectory(LibraryRoot());
    root.SetTitle(kRootCollection);
    root.SetLibraryRoot(LibraryRoot());
    root.SetParentID(-1);
    collections->Insert(root);
}

void CResourceManagementDlg::CreateButtons()
{
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const PageButton& button = kButtons[i];
        CHoverPNGButton& b = m_buttons[i];
        // The hidden button has neither pictures nor tooltip texts, so it must leave the loop
        // before they are used.
        if (!button.normal) {
            b.ShowWindow(SW_HIDE);
            continue;
        }
        // The letter tells the button which state a picture is for: 'o' goes with the normal one,
        // 'q' with the selected one.
        b.LoadPNG(m_app.InstallPath(kPagePictureFolder + QLatin1String(button.normal)), 'o');
        b.LoadPNG(m_app.InstallPath(kPagePictureFolder + QLatin1String(button.select)), 'q');
        b.MoveTo(button.place.x, button.place.y);
        b.SetTextColor(0xFF000000);
        b.SetSelectedTextColor(0xFFFFFFFF);
        b.SetTooltip(Text(button.tooltipKey, button.tooltip));
    }
}

void CResourceManagementDlg::ReadCollections()
{
    // Cleared first, so that without a factory the list is empty and not out of date.
    m_collections.clear();
    if (m_pFactory)
        m_collections = m_pFactory->CreateCollectionDAO()->Select(CollectionRecord());
}

void CResourceManagementDlg::FillTree()
{
    // Zeroed before the tree is refilled: selection messages sent during the refill then find no
    // record and are ignored, where old handles might by chance equal new ones and lead to the
    // wrong collection.
    m_treeItems.assign(m_collections.size(), 0);
    m_treeItems = m_collection.FillTree(m_collections);
    // The tree selected its root before it knew the records: the root's materials show now.
    OnSelectCollection(m_collection.Tree().GetSelectedItem());
}

// The pointer leads into m_collections and is good only until the next ReadCollections; whoever
// needs the values longer has to copy them. Null is the answer for no item and for an item without
// a record. The double bound guards against lists of different length.
const CollectionRecord* CResourceManagementDlg::RecordOfItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    for (size_t i = 0; i < m_treeItems.size() && i < m_collections.size(); ++i)
        if (m_treeItems[i] == item)
            return &m_collections[i];
    return nullptr;
}

// Answers 0 for an unknown ID and also for a record that FillTree could not place in the tree.
HTREEITEM CResourceManagementDlg::ItemOfCollection(int id) const
{
    for (size_t i = 0; i < m_treeItems.size() && i < m_collections.size(); ++i)
        if (m_collections[i].GetID() == id)
            return m_treeItems[i];
    return 0;
}

// Joins the stored parent folder and the title. The answer is empty when the parent does not
// resolve to a folder or the title fails the name check, so callers have to test for that before
// using it.
QString CResourceManagementDlg::FolderOf(const CollectionRecord& record) const
{
    const std::optional<std::filesystem::path> parent
        = DataAccess::LibraryPath::FolderOnDisk(LibraryRoot(), record.GetDirectory());
    if (!parent || !DataAccess::LibraryPath::IsSafeName(record.GetTitle()))
        return QString();
    return QString::fromStdString((*parent / record.GetTitle().toStdString()).string());
}

// The record is copied into the answer, so it outlives a reload of m_collections; the tree item in
// it does not and is worthless once the tree has been refilled.
std::optional<CResourceManagementDlg::Selection> CResourceManagementDlg::SelectedCollection() const
{
    // Tree() has no const form; the cast serves only to read the selection.
    const HTREEITEM item = const_cast<CCollectionCustomControl&>(m_collection).Tree().GetSelectedItem();
    const CollectionRecord* record = RecordOfItem(item);
    if (!record)
        return std::nullopt;
    const std::optional<std::filesystem::path> parent
        = DataAccess::LibraryPath::FolderOnDisk(LibraryRoot(), record->GetDirectory());
    if (!parent || !DataAccess::LibraryPath::IsSafeName(record->GetTitle()))
        return std::nullopt;
    return Selection{item, *record, QString::fromStdString(parent->string())};
}

// Has three outcomes: an existing folder is usable as it is, a missing root folder is made again,
// and any other missing folder is reported and its collection deleted. In the last case the tree
// has been refilled when false comes back, so the caller must stop and not use the selection's
// item again.
bool CResourceManagementDlg::CollectionFolderUsable(const Selection& selection)
{
    const QString folder = QDir(selection.parentFolder).filePath(selection.record.GetTitle());
    if (QFileInfo(folder).isDir())
        return true;
    if (selection.record.GetID() != kRootID) {
        CollectionRecord vanished;
        vanished.SetDirectory(selection.parentFolder);
        vanished.SetTitle(selection.record.GetTitle());
        vanished.SetLibraryRoot(LibraryRoot());
        vanished.SetID(selection.record.GetID());
        ReportDeletedAndRemove(this, *m_pFactory->CreateCollectionDAO(), vanished);
        OnReloadCollections();
        return false;
    }
    QDir().mkpath(folder);
    QDir().mkpath(QDir(folder).filePath(kThumbnailFolder));
    return true;
}

// An unknown item or an unusable folder leaves the current collection on view. The folder and the
// ID are set together, because OnLibraryFolderChanged compares the one and shows the other.
void CResourceManagementDlg::OnSelectCollection(HTREEITEM item)
{
    const CollectionRecord* record = RecordOfItem(item);
    if (!record)
        return;
    const QString folder = FolderOf(*record);
    if (folder.isEmpty())
        return;
    m_strCurFolder = folder;
    m_nCurCollectionID = record->GetID();
    m_pMaterial->ShowCollection(m_nCurCollectionID, m_strCurFolder, m_pFactory.get());
}

// Afterwards the root is selected and earlier item handles are void; callers that want another
// collection selected look it up again by its ID.
void CResourceManagementDlg::OnReloadCollections()
{
    ReadCollections();
    FillTree();
}

// Adds a collection under the selected one, with a free name found by the rules, and starts the
// label edit on it. The name typed there returns through OnRenameCollection, so the collection is
// already stored under its first name if the edit is cancelled.
void CResourceManagementDlg::OnAddCollection()
{
    const std::optional<Selection> selection = SelectedCollection();
    if (!selection || !m_pFactory || !CollectionFolderUsable(*selection))
        return;
    const QDir folder(QDir(selection->parentFolder).filePath(selection->record.GetTitle()));
    // Candidates are tested on disk and not in m_collections, so a stray file or folder of the
    // same name is avoided too.
    const QString name = LibraryManagerRules::NewCollectionName(
        [&](const QString& candidate) { return existsOnDisk(folder.filePath(candidate)); });
    CollectionRecord added;
    // The new collection lies inside the selected one, so that folder, with a slash at its end,
    // becomes its Directory.
    added.SetDirectory(folder.path() + QLatin1Char('/'));
    added.SetTitle(name);
    added.SetLibraryRoot(LibraryRoot());
    added.SetParentID(selection->record.GetID());
    // The answer is the new row's ID, or a negative number on failure.
    const int id = m_pFactory->CreateCollectionDAO()->Insert(added);
    // Reloading comes before the test for failure, so the tree shows what the database holds
    // either way, and the new item exists by the time it is looked up.
    OnReloadCollections();
    if (id < 0) {
        MessageBox(
            this, Text(u"TryAgain", u"Error! Please try again!"), Text(u"Message3", u"Message"), MB_OK);
        return;
    }
    if (const HTREEITEM item = ItemOfCollection(id)) {
        m_collection.Tree().SelectItem(item);
        // The teacher names the collection at once; the name comes back as a rename.
        m_collection.Tree().EditLabel(item);
    }
    NotifyResourceLibrary(kNoticeReloadAll, MainWindow());
}

// Any answer but OK, closing the box included, counts as a refusal.
bool CResourceManagementDlg::ConfirmRemoval()
{
    return MessageBox(this, Text(u"RemoveCheck", u"Are you sure to remove the file(s)?"),
               Text(u"RemoveTitle", u"Remove"), MB_OKCANCEL)
        == IDOK;
}

// The root is refused before the question is asked, so nobody confirms a removal that cannot
// happen. After a successful deletion the reload leaves the root selected.
void CResourceManagementDlg::OnRemoveCollection()
{
    const std::optional<Selection> selection = SelectedCollection();
    if (!selection || !m_pFactory)
        return;
    if (selection->record.GetID() == kRootID) {
        MessageBox(this, Text(u"RootWarning", u"The root collection can't be removed!"),
            Text(u"RootNotice", u"Notice"), MB_OK);
        return;
    }
    if (!ConfirmRemoval())
        return;
    CollectionRecord removed;
    removed.SetDirectory(selection->parentFolder);
    removed.SetTitle(selection->record.GetTitle());
    removed.SetLibraryRoot(LibraryRoot());
    removed.SetID(selection->record.GetID());
    // A failed deletion returns without a reload or a notice, so the tree keeps showing the
    // collection as before.
    if (!m_pFactory->CreateCollectionDAO()->Delete(removed)) {
        MessageBox(this,
            Text(u"Message8", u"Delete Failed, maybe some files are used by other applications!"),
            Text(u"Message3", u"Message"), MB_OKCANCEL);
        return;
    }
    OnReloadCollections();
    NotifyResourceLibrary(kNoticeReloadAll, MainWindow());
}

// The tree already shows the new title when this is called, so a name conflict or a failed update
// has to put the old one back. Only the title of the incoming record is filled in; the rest is
// added here from the stored record.
void CResourceManagementDlg::OnRenameCollection(HTREEITEM item, CollectionRecord& renamed)
{
    const CollectionRecord* record = RecordOfItem(item);
    if (!record || !m_pFactory)
        return;
    const std::optional<std::filesystem::path> parent
        = DataAccess::LibraryPath::FolderOnDisk(LibraryRoot(), record->GetDirectory());
    if (!parent)
        return;
    // Copied now because the reload at the end replaces m_collections and leaves record pointing
    // at nothing.
    const int id = record->GetID();
    const QString oldTitle = record->GetTitle();
    const QString parentFolder = QString::fromStdString(parent->string());
    renamed.SetID(id);
    renamed.SetDirectory(parentFolder);
    renamed.SetLibraryRoot(LibraryRoot());
    // An unchanged name ends here. Further on, its own folder would be found on disk and reported
    // as a conflict with itself.
    if (renamed.GetTitle() == oldTitle) {
        m_collection.SetItemTitle(item, oldTitle);
        return;
    }
    // Another file or folder of that name.
    const QString target = QDir(parentFolder).filePath(renamed.GetTitle());
    if (existsOnDisk(target)) {
        MessageBox(this,
            Text(u"Message1", u"Name conflict: '") + renamed.GetTitle()
                + Text(u"Message2", u"' ! Please rename."),
            Text(u"Message3", u"Message"), MB_OKCANCEL);
        m_collection.SetItemTitle(item, oldTitle);
        return;
    }
    if (m_pFactory->CreateCollectionDAO()->Update(renamed))
        m_collection.SetItemTitle(item, renamed.GetTitle());
    else
        m_collection.SetItemTitle(item, oldTitle);
    // A new title can change the place among the sorted siblings, so the tree is built again; that
    // selects the root, and the renamed collection is then found by its ID, as its old item is
    // gone.
    OnReloadCollections();
    if (const HTREEITEM again = ItemOfCollection(id))
        m_collection.Tree().SelectItem(again);
}

// Copies one chosen file into the selected collection. An item of the same name is deleted first,
// after a question, then the intake prepares the new one and only then is its row inserted; a
// failure at any step ends the method before the next.
void CResourceManagementDlg::OnAddMaterial()
{
    const std::optional<Selection> selection = SelectedCollection();
    if (!selection || !m_pFactory || !CollectionFolderUsable(*selection))
        return;
    FileChooserRequest request;
    request.kind = FileChooserKind::Open;
    request.owner = this;
    request.filters = QStringLiteral("All Files (*.*)|*.*|");
    request.fileMustExist = true;
    request.hideReadOnly = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(request);
    if (!chosen)
        return;
    const QString name = QFileInfo(chosen->path).fileName();
    const QString folder = QDir(selection->parentFolder).filePath(selection->record.GetTitle());
    const QString libraryPath = QDir(folder).filePath(name);
    // The file already is this material: there is nothing to copy.
    if (QFileInfo(chosen->path).canonicalFilePath() == QFileInfo(libraryPath).canonicalFilePath())
        return;
    ItemRecord material;
    material.SetCollectionID(selection->record.GetID());
    material.SetTitle(name);
    material.SetSourcePath(chosen->path);
    material.SetLibraryPath(libraryPath);

    // The test looks at the disk, so a file without a database row also leads to the question.
    if (existsOnDisk(libraryPath)) {
        if (MessageBox(this, name + Text(u"Message6", u" has existed! Replace or not?"),
                Text(u"Message7", u"Exist"), MB_OKCANCEL)
            != IDOK)
            return;
        // In a record meant for deletion, Artist carries the library root and SourcePath the
        // thumbnail location, not their usual contents.
        ItemRecord replaced;
        replaced.SetCollectionID(selection->record.GetID());
        replaced.SetTitle(name);
        replaced.SetLibraryPath(libraryPath);
        replaced.SetArtist(LibraryRoot());
        // A document's thumbnails lie in a place named after its title without the last four
        // characters: a title of Plan followed by a dot and three letters gives
        // Zel_thumbnail_tmp/Plan.
        if (LibraryLayout::IsDocumentTitle(name))
            replaced.SetSourcePath(
                QDir(folder).filePath(kThumbnailFolder + QLatin1Char('/') + name.chopped(4)));
        if (!m_pFactory->CreateItemDAO()->Delete(replaced)) {
            MessageBox(this,
                Text(u"Message27", u"Delete failed, some files may be used by other application!"),
                Text(u"Message3", u"Message"), MB_OKCANCEL);
            return;
        }
    }
    // A false answer ends the import with no row inserted. The intake can go to work only now,
    // since the replaced item had to be cleared out of the way first.
    if (!m_pIntake->PrepareMaterial(material, folder))
        return;
    if (!m_pFactory->CreateItemDAO()->Insert(material)) {
        MessageBox(
            this, Text(u"TryAgain", u"Error! Please try again!"), Text(u"Message3", u"Message"), MB_OKCANCEL);
        return;
    }
    // Goes the same way as a click in the tree and so reads the materials again. The item is still
    // valid because nothing on this path has refilled the tree.
    SendMessage(WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(selection->item));
    // Names the changed folder instead of asking for a full reload, since the collections
    // themselves are the same as before.
    NotifyResourceLibrary(folder, MainWindow());
}

// Deletes the selected materials one after another and stops at the first failure. With three
// names and a failure at the second, the first is gone, the third is untouched, and the view is
// read again to show exactly that.
void CResourceManagementDlg::OnRemoveMaterial()
{
    const std::optional<Selection> selection = SelectedCollection();
    if (!selection || !m_pFactory)
        return;
    const std::vector<QString> names = m_pMaterial->SelectedTitles();
    if (names.empty()) {
        MessageBox(this, Text(u"Message10", u"Ensure one material is selected!"),
            Text(u"Message11", u"Select a material"), MB_OKCANCEL);
        return;
    }
    if (!ConfirmRemoval())
        return;
    const QDir folder(QDir(selection->parentFolder).filePath(selection->record.GetTitle()));
    for (const QString& name : names) {
        ItemRecord removed;
        removed.SetCollectionID(selection->record.GetID());
        removed.SetTitle(name);
        removed.SetLibraryPath(folder.filePath(name));
        removed.SetArtist(LibraryRoot());
        // Some materials have no thumbnail of their own; SourcePath then stays unset.
        if (const std::optional<QString> thumbnail = LibraryManagerRules::ThumbnailOfRemovedMaterial(name))
            removed.SetSourcePath(folder.filePath(*thumbnail));
        // The name is checked first, so one that fails the check is not handed to the DAO at all.
        if (!DataAccess::LibraryPath::IsSafeName(name) || !m_pFactory->CreateItemDAO()->Delete(removed)) {
            MessageBox(this, Text(u"TryAgain", u"Error! Please try again!"), Text(u"Message3", u"Message"),
                MB_OKCANCEL);
            SendMessage(WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(selection->item));
            return;
        }
    }
    SendMessage(WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(selection->item));
    NotifyResourceLibrary(folder.path(), MainWindow());
}

// Opens the preview that fits a file, provided the material view lists an item with its name; the
// kind comes from that item and not from the file's ending. Unknown names and kinds without a
// preview here do nothing.
void CResourceManagementDlg::InsertFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const ItemRecord& item : m_pMaterial->Items()) {
        if (item.GetTitle() != name)
            continue;
        switch (item.GetType()) {
        case LibraryLayout::KindPicture:
            return OnShowImage(path);
        case LibraryLayout::KindSound:
        case LibraryLayout::KindVideo:
        case LibraryLayout::KindFlash:
            return OnShowVideo(path);
        default:
            return;
        }
    }
}

// Switched off while a preview covers the material view, because the buttons act on the selection
// hidden beneath it. The button without a picture is left out.
void CResourceManagementDlg::EnableButtons(bool enable)
{
    for (const UINT id : {IDC_ADD_COLLECTION, IDC_REMOVE_COLLECTION, IDC_ADD_MATERIAL, IDC_REMOVE_MATERIAL}) {
        Button(id).EnableWindow(enable);
        Button(id).Invalidate();
    }
}

// The common end of the three previews. The relayout is requested after the material view is
// visible again, as it was hidden in the meantime.
void CResourceManagementDlg::ShowMaterialViewInsteadOf(CWnd& preview)
{
    EnableButtons(true);
    preview.ShowWindow(SW_HIDE);
    m_pMaterial->ShowWindow(SW_SHOW);
    m_pMaterial->ScheduleRelayout();
}

// Swaps the material view for the player. An .flv path with a percent sign, such as 50%.flv, is
// refused before the swap, so the material view stays and only the buttons have to be enabled
// again.
void CResourceManagementDlg::OnShowVideo(const QString& path)
{
    EnableButtons(false);
    // The flash player reads '%' in its address as an escape.
    if (path.right(4).compare(QStringLiteral(".flv"), Qt::CaseInsensitive) == 0
        && path.contains(QLatin1Char('%'))) {
        MessageBox(this,
            path + Text(u"FlashWarning", u" FLV media path name contains an invalid character '%'!"),
            Text(u"Message3", u"Message"), MB_OK);
        EnableButtons(true);
        return;
    }
    m_pMaterial->ShowWindow(SW_HIDE);
    m_pVideoPreview->ShowWindow(SW_SHOW);
    // An empty path brings up the player without loading anything.
    if (!path.isEmpty())
        m_pVideoPreview->Preview(path);
}

// The material view returns first; the player is then reset and its AVI playback closed, so that a
// hidden preview does not keep the file open.
void CResourceManagementDlg::OnCloseVideo()
{
    ShowMaterialViewInsteadOf(*m_pVideoPreview);
    m_pVideoPreview->ResetAfterClose();
    m_pVideoPreview->AviPlayer().Close();
}

void CResourceManagementDlg::OnShowImage(const QString& path)
{
    EnableButtons(false);
    m_pMaterial->ShowWindow(SW_HIDE);
    m_pImagePreview->ShowWindow(SW_SHOW);
    if (!path.isEmpty())
        m_pImagePreview->ShowPicture(path);
}

void CResourceManagementDlg::OnCloseImage()
{
    ShowMaterialViewInsteadOf(*m_pImagePreview);
}

// Hands the path on even when it is empty, unlike the video and picture previews, so that case is
// left to OpenDocument.
void CResourceManagementDlg::OnShowDocument(const QString& path)
{
    EnableButtons(false);
    m_pMaterial->ShowWindow(SW_HIDE);
    m_pKbxPreview->ShowWindow(SW_SHOW);
    m_pKbxPreview->OpenDocument(path);
}

void CResourceManagementDlg::OnCloseDocument()
{
    ShowMaterialViewInsteadOf(*m_pKbxPreview);
}

// Closes whichever preview is visible and does not call the base class, so the page itself stays
// open; with no preview showing nothing happens.
void CResourceManagementDlg::OnCancel()
{
    if (m_pKbxPreview->IsWindowVisible())
        SendMessage(WM_LIBMGR_CLOSE_DOCUMENT);
    if (m_pVideoPreview->IsWindowVisible())
        m_pVideoPreview->Close();
    if (m_pImagePreview->IsWindowVisible())
        m_pImagePreview->OnBack();
}

// Sorts the keys in three ways. Esc outside a text being typed closes a preview and goes no
// further; Esc or Enter during typing skips the dialog's own key handling by going straight to
// CWnd; everything else takes the dialog's usual path. The first test has to exclude typing, or
// Esc would close a preview instead of ending the edit.
BOOL CResourceManagementDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !EditingText(msg)) {
        OnCancel();
        return TRUE;
    }
    // Enter and Esc belong to a name being typed in the tree or a list.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)
        && EditingText(msg))
        return CWnd::PreTranslateMessage(msg);
    return CLxBaseDialog::PreTranslateMessage(msg);
}

// Refreshes the view only when the notice concerns the collection on show. The folders are
// compared as text, so the path must be written the way FolderOf builds it; a negative ID means
// that no collection has been shown yet.
void CResourceManagementDlg::OnLibraryFolderChanged(const QString& folder)
{
    if (folder == m_strCurFolder && m_nCurCollectionID >= 0)
        m_pMaterial->ShowCollection(m_nCurCollectionID, m_strCurFolder, m_pFactory.get());
}

void CResourceManagementDlg::OnDestroy()
{
    // A drop import still running ends before the intake it uses goes.
    m_collection.SetDropTarget(nullptr);
    // The preview's flash reader is the program's; it goes once.
    CVideoPreviewCustomControl::ReleasePreviewFlash();
    // The base class comes last, after the drop target and the flash reader have been let go.
    CLxBaseDialog::OnDestroy();
}
