#include "manager/LibraryImport.h"

#include "classdb/CollectionRecord.h"
#include "manager/CCollectionCustomControl.h"
#include "manager/CResourceManagementDlg.h"
#include "manager/LibraryManagerMessages.h"
#include "manager/intake/CLibraryIntake.h"
#include "manager/intake/CMyDropTarget.h"

namespace {

// The page's collection list as the drop target reads it.
class PageCollections : public DropCollections {
public:
    explicit PageCollections(CResourceManagementDlg& page)
        : m_page(page)
    {
    }
    std::optional<CollectionRecord> RecordOfItem(HTREEITEM item) const override
    {
        const CollectionRecord* record = m_page.RecordOfItem(item);
        return record ? std::optional<CollectionRecord>(*record) : std::nullopt;
    }
    HTREEITEM ItemOfCollection(int id) const override { return m_page.ItemOfCollection(id); }
    DataAccess::CFactoryResource* Factory() const override { return m_page.Factory(); }

private:
    CResourceManagementDlg& m_page;
};

// The tree's drop target over the page; the list reader is made first, as the first base.
class PageDropTarget : private PageCollections, public CMyDropTarget {
public:
    PageDropTarget(CResourceManagementDlg& page, CCollectionCustomControl& control)
        : PageCollections(page)
        , CMyDropTarget(control.Tree(), *this, page.Intake(), page.LibraryRoot())
    {
    }
};

} // namespace

std::unique_ptr<MaterialIntake> NewMaterialIntake(CResourceManagementDlg& page)
{
    // A flash thumbnail shows as soon as it is written: the page reloads the selected collection.
    return std::make_unique<CLibraryIntake>(page, page.InstallFolder(), [&page] {
        page.SendMessage(
            WM_LIBMGR_SELECT_COLLECTION, 0, LPARAM(page.CollectionControl().Tree().GetSelectedItem()));
    });
}

std::unique_ptr<CollectionDropTarget> NewCollectionDropTarget(
    CResourceManagementDlg& page, CCollectionCustomControl& tree)
{
    return std::make_unique<PageDropTarget>(page, tree);
}
