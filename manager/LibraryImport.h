#pragma once
// Where files come into the library manager: the material intake (a file's Type, thumbnail and
// facts before its Item row is written) and the drop target of the collection tree. The
// manager page and its tree call only these interfaces; NewMaterialIntake and
// NewCollectionDropTarget make the program's one implementation of each.

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

#include <QString>
#include <functional>
#include <memory>

class CCollectionCustomControl;
class CResourceManagementDlg;
class ItemRecord;
class QMimeData;

class MaterialIntake {
public:
    virtual ~MaterialIntake() = default;
    // Fills Type, Page, Time, Artist and Size of a file about to be added to a collection and
    // makes its thumbnail in the collection's "Zel_thumbnail_tmp". The record holds
    // CollectionID, Title, SourcePath (the chosen file) and LibraryPath (its place in the
    // collection's folder). False refuses the file; the intake has told the user why.
    virtual bool PrepareMaterial(ItemRecord& record, const QString& collectionFolder) = 0;

    // Shows one of the drop import's message boxes; answers IDOK or IDCANCEL.
    using Tell = std::function<int(const QString& text, const QString& caption, UINT type)>;
    // The same for the drop import's thread: the makers that need the page run on the UI thread
    // meanwhile, and a flash thumbnail has ended when it returns. Messages go through tell.
    virtual bool PrepareDroppedMaterial(ItemRecord& record, const QString& collectionFolder, const Tell& tell)
        = 0;
    // The page's timer 0, which ends a flash thumbnail's plug-in.
    virtual void OnTimer(UINT_PTR id) = 0;
};

// Files and folders dragged onto the collection tree, in the tree control's client pixels.
class CollectionDropTarget {
public:
    virtual ~CollectionDropTarget() = default;
    virtual DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) = 0;
    virtual DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) = 0;
    virtual void OnDragLeave() = 0;
    virtual BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) = 0;
};

std::unique_ptr<MaterialIntake> NewMaterialIntake(CResourceManagementDlg& page);
std::unique_ptr<CollectionDropTarget> NewCollectionDropTarget(
    CResourceManagementDlg& page, CCollectionCustomControl& tree);
