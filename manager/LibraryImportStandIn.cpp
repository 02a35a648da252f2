// Stand-ins until the intake with thumbnails and the drop import are built: a material gets its
// Type from its extension and no thumbnail or facts, and drops on the tree are refused.
#include "classdb/ItemRecord.h"
#include "manager/LibraryImport.h"
#include "platform/ui/DragDrop.h"

#include <QFileInfo>
#include <cstdio>

namespace {

class MaterialIntakeStandIn : public MaterialIntake {
public:
    // Reads only the record's Title and writes only its Type; the collection folder is not used,
    // and no file is refused.
    bool PrepareMaterial(ItemRecord& record, const QString&) override
    {
        std::fprintf(stderr, "classmanager: material thumbnails and facts are not built yet\n");
        // The extension is what follows the last dot of the title, in lower case to match the
        // table: "Song.MP3" gives "mp3" and Type 1.
        const QString extension = QFileInfo(record.GetTitle()).suffix().toLower();
        static const struct {
            const char* extension;
            int type;
        } kTypes[] = {{"wma", 1}, {"mp3", 1}, {"wav", 1}, {"avi", 2}, {"wmv", 2}, {"flv", 2}, {"kbx", 4},
            {"kbg", 4}, {"swf", 6}, {"bmp", 3}, {"jpg", 3}, {"jpeg", 3}, {"png", 3}, {"gif", 3}, {"tif", 3},
            {"tiff", 3}};
        // Set before the search, so an unlisted or missing extension keeps Type 3, the one the
        // picture formats have.
        record.SetType(3);
        for (const auto& kind : kTypes)
            if (extension == QLatin1String(kind.extension))
                record.SetType(kind.type);
        return true;
    }
};

// Answers DROPEFFECT_NONE for entering and moving, so the drag shows as not accepted wherever it
// is over the tree; a drop that arrives all the same is answered FALSE and changes nothing.
class CollectionDropTargetStandIn : public CollectionDropTarget {
public:
    DWORD OnDragEnter(const QMimeData&, DWORD, POINT) override { return DROPEFFECT_NONE; }
    DWORD OnDragOver(const QMimeData&, DWORD, POINT) override { return DROPEFFECT_NONE; }
    void OnDragLeave() override { }
    BOOL OnDrop(const QMimeData&, DWORD, POINT) override
    {
        std::fprintf(stderr, "classmanager: dropping files on the library is not built yet\n");
        return FALSE;
    }
};

} // namespace

std::unique_ptr<MaterialIntake> NewMaterialIntake(CResourceManagementDlg&)
{
    return std::make_unique<MaterialIntakeStandIn>();
}

std::unique_ptr<CollectionDropTarget> NewCollectionDropTarget(
    CResourceManagementDlg&, CCollectionCustomControl&)
{
    return std::make_unique<CollectionDropTargetStandIn>();
}
