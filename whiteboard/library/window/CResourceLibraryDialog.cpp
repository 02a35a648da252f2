/*
 * Runs a popup in which a tree of collections decides what the item view lists, while a page view
 * and two previews take turns with that view in the same place. The constructor makes the child
 * views and registers what to do on their messages; OnInitDialog then creates the windows, opens
 * the database and fills the tree, in that order. A selection in the tree reaches
 * SelectCollection, which looks the item up in two parallel vectors that LoadCollections refills
 * together. Whatever is to be inserted goes out through the host, and ShowOnly does the switching
 * between views.
 */
#include "whiteboard/library/window/CResourceLibraryDialog.h"

#include "classdb/DAOCollectionBase.h"
#include "classdb/DAOItemBase.h"
#include "classdb/DBException.h"
#include "classdb/LibraryPath.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/AssetPath.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/window/LibraryWindowRules.h"
#include "whiteboard/library/window/ResourceLibraryHost.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <initializer_list>

namespace {

constexpr const char16_t* kSection = u"CMyLibraryDialog";
// The window text other programs look for; never translated.
const QString kWindowText = QStringLiteral("Resource Library");
constexpr size_t kCopyDataBound = 4096;

QString text(const char16_t* key, const char16_t* english)
{
    return LocalText(kSection, key, english);
}

DialogTemplate libraryTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("CResourceLibraryDialog");
    t.title = kWindowText;
    t.rect = RECT{0, 0, 265, 372};
    t.style = WS_POPUP;
    return t;
}

} // namespace

bool CCollectionCustomControl::Create(const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("CCollectionCustomControl"), QStringLiteral("Collection"),
        WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CCollectionCustomControl::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    const RECT client{0, 0, 235, 149};
    m_tree.Create(WS_VISIBLE | WS_TABSTOP | TVS_FULLROWSELECT | TVS_HASBUTTONS | TVS_HASLINES
            | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
        client, this, kTreeId);
    m_tree.SetBkColor(RGB(255, 255, 255));
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    // This becomes image 0, the index BuildCollectionTree passes for both the plain and the
    // selected state of an item.
    m_images.Add(LoadSkinPicture(AssetPath::Find(
        m_strInstallFolder, QStringLiteral("ToolBarDialogImage/MyLibraryDialog/Folder-2-16x16.png"))));
    m_tree.SetImageList(&m_images);
    m_tree.DeleteAllItems();
    return 0;
}

BOOL CCollectionCustomControl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == kTreeId && header->code == TVN_SELCHANGED) {
        const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_LIBRARY_SELECT_COLLECTION, 0, LPARAM(change->itemNew));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void BuildCollectionTree(
    const std::vector<CollectionRecord>& collections, CTreeCtrl& tree, std::vector<HTREEITEM>& handles)
{
    handles.assign(collections.size(), 0);
    HTREEITEM first = 0;
    for (const LibraryWindowRules::TreePlacement& place : LibraryWindowRules::PlaceCollections(collections)) {
        // A parent has to be placed before its children, or its handle would still be 0 here. With
        // a root as record 0 and its child as record 1, the root goes under TVI_ROOT and the child
        // under handles[0].
        const HTREEITEM parent = place.parentRecord < 0 ? TVI_ROOT : handles[size_t(place.parentRecord)];
        handles[size_t(place.record)]
            = tree.InsertItem(collections[size_t(place.record)].GetTitle(), 0, 0, parent);
        if (!first)
            first = handles[size_t(place.record)];
    }
    if (first) {
        // Selecting comes after the loop because it notifies the dialog, whose SelectCollection
        // searches these same handles.
        tree.SelectItem(first);
        tree.Expand(first, TVE_EXPAND);
    }
}

// The parameters are moved from, so the child views are built from the member m_strInstallFolder;
// it must stay declared before them in the class, since members are initialised in declaration
// order.
CResourceLibraryDialog::CResourceLibraryDialog(
    ResourceLibraryHost& host, QString installFolder, QString documentsFolder)
    : CLxBaseDialog(libraryTemplate())
    , m_host(host)
    , m_strInstallFolder(std::move(installFolder))
    , m_strDocumentsFolder(std::move(documentsFolder))
    , m_tree(m_strInstallFolder)
    , m_pItemView(std::make_unique<CMaterialCustomControl>(*this, m_strInstallFolder))
    , m_pPageView(std::make_unique<CQuorPlusPagesCustomControl>(*this, m_strInstallFolder))
    , m_pPicturePreview(std::make_unique<CImagePreviewCtrl>(m_strInstallFolder))
    , m_pMediaPreview(std::make_unique<CVideoPreviewCustomControl>(m_strInstallFolder))
{
    SetCopyDataBound(kCopyDataBound);
    AddCommandHandler(IDC_CLOSE, [this] { OnClosePreview(); });
    AddCommandHandler(IDC_ADD, [this] { OnAdd(); });
    AddCommandHandler(IDC_SEARCH, [] {});
    AddMessageHandler(WM_LIBRARY_SELECT_COLLECTION, [this](WPARAM, LPARAM l) {
        SelectCollection(HTREEITEM(l));
        return LRESULT(0);
    });
    // The LPARAM here and in the handlers for pages and previews is the address of the sender's
    // QString, so the string has to live until the handler returns. A filter is taken only while
    // the item view shows, and the focus is then put on the filter box.
    AddMessageHandler(WM_LIBRARY_FILTER, [this](WPARAM, LPARAM l) {
        if (l && m_pItemView->IsWindowVisible()) {
            m_pItemView->SetFilter(*reinterpret_cast<const QString*>(l));
            m_filter.SetFocus();
        }
        return LRESULT(0);
    });
    AddMessageHandler(WM_LIBRARY_SHOW_PAGES, [this](WPARAM, LPARAM l) {
        ShowOnly(*m_pPageView);
        m_pPageView->OpenDocument(*reinterpret_cast<const QString*>(l));
        return LRESULT(0);
    });
    AddMessageHandler(WM_LIBRARY_PREVIEW_IMAGE, [this](WPARAM, LPARAM l) {
        ShowOnly(*m_pPicturePreview);
        if (const QString& path = *reinterpret_cast<const QString*>(l); !path.isEmpty())
            m_pPicturePreview->ShowPicture(path);
        return LRESULT(0);
    });
    for (const UINT message : {WM_LIBRARY_CLOSE_PAGES, WM_LIBRARY_CLOSE_IMAGE})
        AddMessageHandler(message, [this](WPARAM, LPARAM) {
            ShowOnly(*m_pItemView);
            return LRESULT(0);
        });
    AddMessageHandler(WM_LIBRARY_PREVIEW_MEDIA, [this](WPARAM, LPARAM l) {
        const QString& path = *reinterpret_cast<const QString*>(l);
        // Tested before ShowOnly, so a refused file such as "50%.flv" leaves the present view in
        // place.
        if (LibraryWindowRules::IsRefusedFlvPath(path)) {
            MessageBox(this,
                path + text(u"FlashWarning", u" FLV media path name contains an invalid character '%'!"),
                QStringLiteral("boardapp"));
            return LRESULT(0);
        }
        ShowOnly(*m_pMediaPreview);
        m_pMediaPreview->Invalidate(false);
        if (!path.isEmpty())
            m_pMediaPreview->Preview(path);
        return LRESULT(0);
    });
    // Unlike the two close messages above, this one also resets the preview, which is reused for
    // the next file.
    AddMessageHandler(WM_LIBRARY_CLOSE_MEDIA, [this](WPARAM, LPARAM) {
        ShowOnly(*m_pItemView);
        m_pMediaPreview->ResetAfterClose();
        return LRESULT(0);
    });
}

CResourceLibraryDialog::~CResourceLibraryDialog() = default;

QString CResourceLibraryDialog::Picture(const QString& name) const
{
    return AssetPath::Find(m_strInstallFolder, QStringLiteral("ToolBarDialogImage/MyLibraryDialog/") + name);
}

// The folder name has to match the title of the root row written by OpenDatabase, because
// SelectCollection joins a row's directory and title to find its folder.
QString CResourceLibraryDialog::LibraryFolder() const
{
    return QDir(m_strDocumentsFolder).filePath(QStringLiteral("My Library"));
}

bool CResourceLibraryDialog::CreatePanel(CWnd* owner)
{
    if (!Create(owner))
        return false;
    SetBackgroundImage(Picture(QStringLiteral("MyLibraryAudioBackground.png")));
    return true;
}

BOOL CResourceLibraryDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    ModifyStyleEx(WS_EX_LAYERED, 0);
    SetWindowText(kWindowText);

    const auto button = [&](CHoverPNGButton& b, UINT id, const QString& caption, const QString& normal,
                            const QString& selected, int x, int y) {
        b.Create(caption, WS_VISIBLE | BS_OWNERDRAW, RECT{x, y, x + 1, y + 1}, this, id);
        b.LoadPNG(Picture(normal), 'o');
        b.LoadPNG(Picture(normal), 'p');
        b.LoadPNG(Picture(selected), 'q');
        b.MoveTo(x, y);
    };
    button(m_btnClose, IDC_CLOSE, QString(), QStringLiteral("MyLibrary-Close-Normal.png"),
        QStringLiteral("MyLibrary-Close-Select.png"), 229, 0);
    button(m_btnAdd, IDC_ADD, QString(), QStringLiteral("MyLibrary-Add-Normal.png"),
        QStringLiteral("MyLibrary-Add--Select.png"), 183, 343);
    m_btnAdd.m_pFont = std::make_unique<QFont>(QStringLiteral("Arial"));
    m_btnAdd.m_pFont->setPointSize(9);
    m_btnAdd.SetTextColor(0xFF7E7E7E);
    m_btnAdd.SetSelectedTextColor(0xFFFFFFFF);
    m_btnAdd.m_pHoverTextBrush = std::make_unique<QBrush>(QColor::fromRgba(0xFF7E7E7E));
    button(m_btnSearch, IDC_SEARCH, QString(), QStringLiteral("IconSearch.png"),
        QStringLiteral("IconSearch.png"), 19, 347);

    m_tree.Create(RECT{15, 21, 250, 169}, this, IDC_TREE);
    // All four views share the corner (16, 173), which is why ShowOnly must hide the others. The
    // library root is set before LoadCollections selects a first collection.
    m_pItemView->CreateView(this, 16, 173);
    m_pItemView->SetLibraryRoot(m_strDocumentsFolder);
    m_pPageView->CreateView(this, 16, 173);
    m_pPicturePreview->CreateView(this, 16, 173);
    m_pMediaPreview->CreateView(this, 16, 173);
    m_filter.Create(WS_VISIBLE | ES_AUTOHSCROLL, RECT{35, 347, 128, 365}, this, IDC_FILTER);
    // Has to follow CreateView: LoadTexts passes over an item view that has no window yet.
    LoadTexts();

    OpenDatabase();
    const QString library = LibraryFolder();
    if (!QDir(library).exists()) {
        QDir().mkpath(library);
        QDir().mkpath(QDir(library).filePath(QStringLiteral("Zel_thumbnail_tmp")));
    }
    // Comes last, since filling the tree selects its first root and so already needs the item
    // view, the database and the folder.
    LoadCollections();
    return TRUE;
}

void CResourceLibraryDialog::LoadTexts()
{
    m_btnClose.SetTooltip(text(u"Close", u"Close"));
    m_btnAdd.SetTooltip(text(u"Add", u"Add"));
    m_btnAdd.SetCaption(text(u"Add", u"Add"));
    m_btnSearch.SetTooltip(text(u"FilterBox", u"Filter Box"));
    m_strTitle = text(u"DialogTitle", u"Resource Library");
    if (m_pItemView->GetSafeHwnd())
        m_pItemView->LoadTexts();
    Invalidate(false);
}

void CResourceLibraryDialog::OpenDatabase()
{
    const QString path = QDir(m_strDocumentsFolder).filePath(QStringLiteral("LibraryDB.db"));
    m_pFactory = DataAccess::NewFactoryDLLSQLite();
    try {
        m_pFactory->Open(path, QStringLiteral("LibraryDB"));
    } catch (const DataAccess::DBException&) {
        // A first start: the database with its tables and the root collection "My Library".
        if (!m_pFactory->CreateDatabase(path))
            return;
        std::unique_ptr<DataAccess::CDAOCollectionBase> collections = m_pFactory->CreateCollectionDAO();
        m_pFactory->CreateItemDAO()->CreateTable();
        m_pFactory->CreateTagDAO()->CreateTable();
        collections->CreateTable();
        // Directory holds the parent folder and Title the folder's own name, which together name
        // LibraryFolder(). The parent id -1 stands for no parent.
        CollectionRecord root;
        root.SetDirectory(m_strDocumentsFolder);
        root.SetTitle(QStringLiteral("My Library"));
        root.SetLibraryRoot(m_strDocumentsFolder);
        root.SetParentID(-1);
        collections->Insert(root);
    }
}

void CResourceLibraryDialog::LoadCollections()
{
    m_collections.clear();
    if (m_pFactory)
        m_collections = m_pFactory->CreateCollectionDAO()->Select(CollectionRecord());
    // The handles in m_treeItems are stale from here until BuildCollectionTree assigns them anew.
    // The rebuild selects the first root, whatever was selected before.
    m_tree.Tree().DeleteAllItems();
    BuildCollectionTree(m_collections, m_tree.Tree(), m_treeItems);
}

void CResourceLibraryDialog::SelectCollection(HTREEITEM item)
{
    for (size_t i = 0; i < m_collections.size(); ++i) {
        // 0 means no selection, but is also the handle of a collection that got no place in the
        // tree; without the first test an empty selection would match such a record.
        if (!item || m_treeItems[i] != item)
            continue;
        const CollectionRecord& record = m_collections[i];
        const std::optional<std::filesystem::path> parent
            = DataAccess::LibraryPath::FolderOnDisk(m_strDocumentsFolder, record.GetDirectory());
        // A row whose directory gives no folder, or whose title is turned down, changes nothing:
        // the path, the id and the item view stay with the previous collection although the tree
        // marks the new item.
        if (!parent || !DataAccess::LibraryPath::IsSafeName(record.GetTitle()))
            return;
        // The stored form, joined as plain text, serves for comparison with incoming notices; the
        // path on disk for the item view is built separately below.
        m_strCurrentPath = record.GetDirectory() + record.GetTitle();
        m_nCurrentID = record.GetID();
        const QString folder = QString::fromStdString((*parent / record.GetTitle().toStdString()).string());
        m_pItemView->ShowCollection(m_nCurrentID, folder, m_pFactory.get());
        return;
    }
}

BOOL CResourceLibraryDialog::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (!data)
        return TRUE;
    switch (LibraryWindowRules::NoticeOf(
        LibraryWindowRules::CopyDataText(*data), m_strCurrentPath, m_pItemView->CollectionFolder())) {
    case LibraryWindowRules::Notice::ReloadItems:
        // The reload goes through an empty filter, so a filter in force is dropped from the view.
        m_pItemView->SetFilter(QString());
        break;
    case LibraryWindowRules::Notice::RebuildTree:
        LoadCollections();
        break;
    case LibraryWindowRules::Notice::Ignore:
        break;
    }
    return TRUE;
}

void CResourceLibraryDialog::InsertFile(const QString& path)
{
    m_host.InsertFile(path);
}

void CResourceLibraryDialog::InsertDocumentPage(const QString& document, int page)
{
    m_host.InsertDocumentPage(document, page);
}

void CResourceLibraryDialog::Toggle()
{
    if (IsWindowVisible()) {
        // Hiding goes through the close path so that a running preview stops and the next showing
        // begins with the items.
        OnClosePreview();
        return;
    }
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    m_pItemView->ScheduleRelayout();
    m_tree.Tree().SetFocus();
}

void CResourceLibraryDialog::ShowOnly(CWnd& view)
{
    // The others are hidden first since they occupy the same place. The handle tests skip views
    // whose windows do not exist yet.
    for (CWnd* each : std::initializer_list<CWnd*>{
             m_pItemView.get(), m_pPageView.get(), m_pPicturePreview.get(), m_pMediaPreview.get()})
        if (each != &view && each->GetSafeHwnd())
            each->ShowWindow(SW_HIDE);
    if (view.GetSafeHwnd())
        view.ShowWindow(SW_SHOW);
    if (&view == m_pItemView.get())
        m_pItemView->ScheduleRelayout();
}

void CResourceLibraryDialog::OnClosePreview()
{
    ShowOnly(*m_pItemView);
    // Stops whatever the media preview plays; it tells this window, which resets it.
    if (m_pMediaPreview->GetSafeHwnd())
        m_pMediaPreview->Close();
    CVideoPreviewCustomControl::ReleasePreviewFlash();
    ShowWindow(SW_HIDE);
}

void CResourceLibraryDialog::OnAdd()
{
    // The shown page view adds its page, never the item view's item.
    if (m_pPageView->IsWindowVisible()) {
        m_pPageView->InsertSelectedPage();
        return;
    }
    // While a preview shows, neither view is visible, the path stays empty and nothing is
    // inserted.
    QString path;
    if (m_pItemView->IsWindowVisible())
        path = m_pItemView->GetSelectedItemPath();
    if (!path.isEmpty())
        m_host.InsertFile(path);
}

// A key press may be reported to the key hook and, separately, swallowed by returning TRUE. Ctrl
// combinations return early, so the Escape, Return and Delete cases further down are reached only
// without Ctrl.
BOOL CResourceLibraryDialog::PreTranslateMessage(MSG* msg)
{
    const auto hook = [&] {
        if (m_pfnKeyHook)
            m_pfnKeyHook(msg);
    };
    if (msg->message == WM_KEYDOWN) {
        const UINT key = UINT(msg->wParam);
        const bool control = KeyState::GetKeyState(VK_CONTROL) < 0;
        const bool shift = KeyState::GetKeyState(VK_SHIFT) < 0;
        if (control && shift && (key == 'U' || key == 'D' || key == 'A')) {
            hook();
            return TRUE;
        }
        if (control) {
            static const QString kBoardLetters = QStringLiteral("ACDFGJKLMRUVXYZ");
            // Letter keys have their uppercase ASCII codes as virtual key codes. Ctrl+C is
            // reported to the hook and still goes on to the base class, whereas Ctrl+B only goes
            // on.
            if (key == VK_DELETE || (key < 0x80 && kBoardLetters.contains(QChar(char16_t(key)))))
                hook();
            return CWnd::PreTranslateMessage(msg);
        }
        if (key == VK_ESCAPE && m_pPageView->IsWindowVisible())
            ShowOnly(*m_pItemView);
        if (key == VK_ESCAPE && m_pMediaPreview->IsWindowVisible())
            m_pMediaPreview->Close();
        // A dialog would by default take Escape as Cancel and Return as OK; swallowing both keeps
        // the window open. Escape has by then already led back from the page view or the media
        // preview.
        if (key == VK_ESCAPE || key == VK_RETURN)
            return TRUE;
        if (key == VK_DELETE)
            hook();
        return CWnd::PreTranslateMessage(msg);
    }
    if (msg->message == WM_LBUTTONDOWN && m_pfnClickHook)
        m_pfnClickHook();
    return CWnd::PreTranslateMessage(msg);
}

void CResourceLibraryDialog::OnPaint(QPainter& dc)
{
    // The base paints first, so the title lands on top of the background.
    CLxBaseDialog::OnPaint(dc);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(QColor(0xC2, 0xC2, 0xC2));
    // The text area ends where the close button begins: 80 + 149 = 229.
    dc.drawText(QRect(80, 0, 149, 16), Qt::AlignLeft | Qt::AlignVCenter, m_strTitle);
    m_pItemView->Invalidate(false);
}

std::vector<KeptGraphic> CResourceLibraryDialog::GraphicsToKeep()
{
    return m_host.GraphicsToKeep();
}
