#pragma once
// The item view of the resource library: the items of one collection in five stacked
// sections (sound, picture, video, documents and single graphics, flash), each opened or
// closed by its header and shown as thumbnails or as records. The view scrolls as a whole by
// its own bar and the wheel; every change only records the offset and arms a 50 ms one-shot
// timer, so the thirty controls move once per WM_LIBRARY_RELAYOUT. A double click inserts an
// item through the host, or asks the parent to open a document's pages; the preview buttons
// ask the parent to preview; an item drags out as its path under its section's format.
// A missing item file is not removed unasked: the teacher chooses to remove or keep it.

#include "classdb/ItemRecord.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CScrollBar.h"
#include "whiteboard/library/views/CMyListCtrl.h"
#include "whiteboard/library/views/LibraryLayout.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <array>
#include <vector>

namespace DataAccess {
class CFactoryResource;
}
class LibraryViewHost;

class CMaterialCustomControl : public CDialog {
public:
    // The view's size: the whiteboard's library window has a small one, the class manager's
    // page a large one; the lists take the width beside the scroll bar.
    struct Geometry {
        int width;
        int height;
    };
    static constexpr Geometry kLibraryWindow{232, 163};
    static constexpr Geometry kLibraryManager{614, 497};
    static constexpr UINT_PTR kRelayoutTimer = 1;
    static constexpr UINT kRelayoutMs = 50;

    // The ids of one section's controls.
    struct SectionIds {
        UINT header, preview, thumbnailButton, recordButton, thumbnails, records;
    };
    static const std::array<SectionIds, LibraryLayout::kSections> kIds;

    CMaterialCustomControl(LibraryViewHost& host, QString installFolder, Geometry geometry = kLibraryWindow);
    ~CMaterialCustomControl() override;

    // Creates the view as a child of parent with its top-left corner at (x, y).
    bool CreateView(CWnd* parent, int x, int y);

    // The folder the library's collections lie under: a missing item's thumbnail is removed
    // only inside its collection there.
    void SetLibraryRoot(const QString& root) { m_strLibraryRoot = root; }
    // The collection's folder is absolute; the factory stays the caller's.
    void ShowCollection(int collectionID, const QString& folder, DataAccess::CFactoryResource* factory);
    void SetFilter(const QString& text);
    // The class manager renames materials in place (file, thumbnail and row), under the library
    // root, and hears WM_LIBRARY_MATERIAL_RENAMED after each; without this the lists take no edits.
    void AllowRename(const QString& libraryRoot);
    // The message a picture's preview button sends the parent (the programs number it apart).
    void SetPicturePreviewMessage(UINT message) { m_nPicturePreviewMessage = message; }
    // An in-place edit of a material list ended: text is null when it was cancelled.
    void OnEndLabelEdit(int section, bool records, const QString* text);
    // The file names of the selected materials of the active list, in its order.
    std::vector<QString> SelectedTitles();
    // The path of the active list's selected item; empty when all sections are closed, no list
    // is active, nothing is selected or the file is missing.
    QString GetSelectedItemPath();
    void LoadTexts();
    // Arms the one-shot relayout timer (the library window does so when it shows or hides).
    void ScheduleRelayout();

    // What the view shows, for its window and its tests.
    int CollectionID() const { return m_nCollectionID; }
    const QString& CollectionFolder() const { return m_strFolder; }
    const std::vector<ItemRecord>& Items() const { return m_items; }
    int SectionHeight(int section) const { return m_sections[section].height; }
    bool SectionClosed(int section) const { return m_sections[section].closed; }
    bool SectionRecordMode(int section) const { return m_sections[section].recordMode; }
    CMyListCtrl& ThumbnailList(int section) { return m_sections[section].thumbnails; }
    CMyListCtrl& RecordList(int section) { return m_sections[section].records; }
    CMyListCtrl& ShownList(int section);
    CHoverPNGButton& HeaderButton(int section) { return m_sections[section].header; }
    CHoverPNGButton& PreviewButton(int section) { return m_sections[section].preview; }
    CImageList& Images(int section) { return m_sections[section].images; }
    CScrollBar& ScrollBar() { return m_scrollBar; }
    int ScrollPosition();
    int ScrollMaximum();
    int Offset() const { return m_nOffset; }
    int RelayoutsApplied() const { return m_nRelayouts; }
    // A hover of the documents thumbnails at a point of that list.
    void ScrubAt(POINT listPoint);
    // The file of a section's item by index, as a double click takes it (see GetSelectedItemPath).
    QString ItemPath(int section, int index);
    // Something dropped on the view: the program's selected graphics kept in the shown
    // collection; how many were.
    int KeepDroppedGraphics();

protected:
    BOOL OnInitDialog() override;
    void OnPaint(QPainter& dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { }
    void OnCancel() override { }
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override;
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override;

private:
    struct SectionState {
        CHoverPNGButton header;
        CHoverPNGButton preview;
        CHoverPNGButton thumbnailButton;
        CHoverPNGButton recordButton;
        CMyListCtrl thumbnails;
        CMyListCtrl records;
        CImageList images;
        bool closed = false;
        bool recordMode = false;
        int height = 0;
    };

    void CreateSection(int section);
    void LoadItems();
    void Rebuild();
    void Reload();
    void OnHeader(int section);
    void OnListMode(int section, bool records);
    void OnPreview(int section);
    void OnVScroll(UINT code, int trackPosition);
    void OnMouseWheel(short delta);
    void Relayout();
    void OnListNotify(int section, bool records, UINT code, int item);
    void OnDoubleClick(int section, int item);
    void OnBeginDrag(int section, int item);
    void UpdateScrollRange();
    void SetPositionAndSchedule(int position);
    void ShowHeaderPicture(int section);
    void ShowPreviewPicture(int section);
    void ShowListOfMode(int section);
    int ItemCount(int section) const;
    bool AnyVisible(int section);
    QString Picture(const QString& name) const;
    QString ThumbnailFolder() const;
    const ItemRecord* FindItem(const QString& title) const;

    LibraryViewHost& m_host;
    QString m_strInstallFolder;
    Geometry m_geometry;
    int m_nListWidth;
    DataAccess::CFactoryResource* m_pFactory = nullptr;
    int m_nCollectionID = 0;
    QString m_strFolder;
    QString m_strLibraryRoot;
    QString m_strRenameRoot;
    UINT m_nPicturePreviewMessage;
    std::vector<ItemRecord> m_items;
    QString m_strFilter;
    std::array<SectionState, LibraryLayout::kSections> m_sections;
    int m_nActiveList = 10; // sound 0/1, video 2/3, picture 4/5, documents 6/7, flash 8/9; 10 none
    CScrollBar m_scrollBar;
    int m_nOffset = 0;
    int m_nRelayouts = 0;
};
