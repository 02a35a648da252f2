/*
 * Hosts a tree control that shows collection records and turns its notices into messages for the
 * parent window. Creating the window builds the child tree, its pictures and the drop
 * registration; FillTree then rebuilds the items and hands them back in record order, so that the
 * caller can find the record behind an item. Selections and finished label edits arrive in
 * OnNotify and go to the parent by SendMessage, which means the parent has dealt with them before
 * the notice is answered. Drag events go to a replaceable target object, or to the base window
 * while there is none.
 */
#include "manager/CCollectionCustomControl.h"

#include "classdb/DAOCollectionBase.h"
#include "manager/LibraryImport.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/LibraryManagerRules.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/library/views/CollectionPlacement.h"
#include "whiteboard/shell/controls/SkinPicture.h"

namespace {

const QString kTreePictureFolder = QStringLiteral("\\ToolBarDialogImage\\ManagementImage\\MyLibraryDialog\\");
constexpr COLORREF kBackground = RGB(243, 243, 243);
constexpr COLORREF kText = RGB(0, 0, 95);

} // namespace

// The message comes first and the deletion after it. Neither the tree nor a record list is touched
// here, so the caller has to reload both, as CResourceManagementDlg::CollectionFolderUsable does.
void ReportDeletedAndRemove(CWnd* owner, DataAccess::CDAOCollectionBase& dao, const CollectionRecord& record)
{
    MessageBox(
        owner, LocalText(u"CMyLibraryDialog", u"Message4", u"This file has been deleted!"), QString(), MB_OK);
    dao.Delete(record);
}

CCollectionCustomControl::CCollectionCustomControl(QString installFolder)
    : m_strInstallFolder(std::move(installFolder))
{
    // The item to select travels in lParam; wParam is not used.
    AddMessageHandler(WM_LIBMGR_SELECT_ITEM, [this](WPARAM, LPARAM item) {
        m_tree.SelectItem(HTREEITEM(item));
        return LRESULT(0);
    });
}

CCollectionCustomControl::~CCollectionCustomControl() = default;

bool CCollectionCustomControl::Create(const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("CCollectionCustomControl"), QStringLiteral("Collection"),
        WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CCollectionCustomControl::OnCreate()
{
    // The tree becomes a child of this window, so the base creation has to succeed first; -1
    // passes the failure on.
    if (CWnd::OnCreate() == -1)
        return -1;
    // TVS_EDITLABELS makes renaming in place possible, and TVS_SHOWSELALWAYS keeps the current
    // collection marked while another control has the focus. TVS_DISABLEDRAGDROP stops the tree
    // from starting drags of its own items; it does not affect files dropped on this window.
    m_tree.Create(WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS
            | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT,
        RECT{0, 0, kWidth, kHeight}, this, kTreeId);
    LoadImages();
    m_tree.SetImageList(&m_images);
    m_tree.SetBkColor(kBackground);
    m_tree.SetTextColor(kText);
    m_tree.DeleteAllItems();
    RegisterDropTarget();
    return 0;
}

// The order of the two names fixes the picture numbers FillTree passes to InsertItem: 0 is
// collection.png for an ordinary collection, 1 is rootcollection.png for the root.
void CCollectionCustomControl::LoadImages()
{
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    const QString folder = m_strInstallFolder + kTreePictureFolder;
    // White is the mask colour; our pictures' transparent pixels become white first, so that
    // they are left out too.
    for (const char* name : {"collection.png", "rootcollection.png"})
        m_images.Add(WhiteMaskedPicture(LoadSkinPicture(folder + QLatin1String(name)), 0xFFFFFFFF));
}

// Takes ownership and destroys the previous target. Passing null is allowed and returns drag
// events to the base window.
void CCollectionCustomControl::SetDropTarget(std::unique_ptr<CollectionDropTarget> target)
{
    m_pDropTarget = std::move(target);
}

// Relies on PlaceCollections naming a parent before its children, because a child's parent item is
// looked up among those already inserted. A child whose parent has no item is skipped and keeps 0,
// which in turn skips its own children. For a root, a child A and a row under a skipped record,
// the answer is root item, A's item, 0.
std::vector<HTREEITEM> CCollectionCustomControl::FillTree(const std::vector<CollectionRecord>& records)
{
    m_tree.DeleteAllItems();
    // Indexed like records and not like the placement order; 0 means the record has no item.
    std::vector<HTREEITEM> items(records.size(), 0);
    HTREEITEM root = 0;
    for (const CollectionPlacement::TreePlacement& place : CollectionPlacement::PlaceCollections(records)) {
        const CollectionRecord& record = records[size_t(place.record)];
        if (place.parentRecord < 0) {
            // One root: a second row without a parent would be a second library.
            if (root)
                continue;
            root = items[size_t(place.record)]
                = m_tree.InsertItem(record.GetTitle(), 1, 1, TVI_ROOT, TVI_LAST);
            continue;
        }
        const HTREEITEM parent = items[size_t(place.parentRecord)];
        if (parent)
            items[size_t(place.record)] = m_tree.InsertItem(record.GetTitle(), 0, 0, parent, TVI_SORT);
    }
    // Without a root the tree stays empty and nothing is selected.
    if (root) {
        // This selection can reach the parent before it has received the returned items, which is
        // why CResourceManagementDlg::FillTree handles the selection once more afterwards.
        m_tree.SelectItem(root);
        m_tree.SetFocus();
        m_tree.Expand(root, TVE_EXPAND);
    }
    return items;
}

void CCollectionCustomControl::SetItemTitle(HTREEITEM item, const QString& text)
{
    m_tree.SetItemText(item, text);
}

BOOL CCollectionCustomControl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The answers below are meant for the tree's notices alone, so those of other controls go to
    // the base class.
    if (header->idFrom != kTreeId)
        return CWnd::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case TVN_SELCHANGED:
        if (CWnd* parent = GetParent())
            parent->SendMessage(
                WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew));
        *result = 0;
        return TRUE;
    case TVN_BEGINLABELEDIT:
        *result = OnBeginLabelEdit(reinterpret_cast<const NMTVDISPINFO*>(lParam)->item);
        return TRUE;
    case TVN_ENDLABELEDIT: {
        const auto* edit = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        *result = OnEndLabelEdit(edit->item, edit->pszText);
        return TRUE;
    }
    default:
        return CWnd::OnNotify(wParam, lParam, result);
    }
}

// TRUE cancels the edit before it starts, so it is the answer for the root; FALSE lets other items
// be edited.
LRESULT CCollectionCustomControl::OnBeginLabelEdit(HTREEITEM item)
{
    return item == m_tree.GetRootItem() ? TRUE : FALSE;
}

// A null text means the edit was cancelled. The answer is FALSE on every path, so the tree does
// not take the typed text by itself and the title changes only through SetItemText. A refused name
// returns early, while an accepted name and a cancelled edit both go on to the library notice.
LRESULT CCollectionCustomControl::OnEndLabelEdit(HTREEITEM item, const QString* text)
{
    if (text) {
        QString refusal;
        const std::optional<QString> name = LibraryManagerRules::ValidateFolderName(*text, &refusal);
        if (!name) {
            MessageBox(this, refusal, QString(), MB_OK);
            return FALSE;
        }
        // Shows the checked name, which can differ from what was typed. The parent puts the old
        // title back if the rename fails later.
        m_tree.SetItemText(item, *name);
        // The record lives on this stack frame, so its address is good only for the length of a
        // SendMessage and must not be posted. It carries just the title; the parent fills in ID,
        // directory and library root.
        CollectionRecord renamed;
        renamed.SetTitle(*name);
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_LIBMGR_RENAME_COLLECTION, WPARAM(item), LPARAM(&renamed));
    }
    CWnd* main = GetTopLevelParent();
    SendLibraryNotice(LibraryManagerRules::TreeEditNoticePayload(), main ? main->GetSafeHwnd() : 0);
    return FALSE;
}

// This and the following drag handlers test the target on each call, since it can be replaced or
// removed while the window exists.
DWORD CCollectionCustomControl::OnDragEnter(const QMimeData& data, DWORD keyState, POINT point)
{
    return m_pDropTarget ? m_pDropTarget->OnDragEnter(data, keyState, point)
                         : CWnd::OnDragEnter(data, keyState, point);
}

DWORD CCollectionCustomControl::OnDragOver(const QMimeData& data, DWORD keyState, POINT point)
{
    return m_pDropTarget ? m_pDropTarget->OnDragOver(data, keyState, point)
                         : CWnd::OnDragOver(data, keyState, point);
}

void CCollectionCustomControl::OnDragLeave()
{
    if (m_pDropTarget)
        m_pDropTarget->OnDragLeave();
}

BOOL CCollectionCustomControl::OnDrop(const QMimeData& data, DWORD effect, POINT point)
{
    return m_pDropTarget ? m_pDropTarget->OnDrop(data, effect, point) : CWnd::OnDrop(data, effect, point);
}
