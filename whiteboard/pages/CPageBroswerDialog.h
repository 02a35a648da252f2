#pragma once
// The page browser: a narrow floating panel beside the board with thumbnails of up to five
// pages of the current pane's document, an editable title under each, a scroll bar past five
// pages, Insert Page below the last thumbnail and a Close button. A click shows a page; a
// drag of the current page's thumbnail onto another slot moves the page; the right button
// opens the page menu. Every change of the document is one undo step.
//
// It always works on the view of the main window's current pane and that view's document.
// Each view keeps the first page the browser shows for it (CQuorNoteView::browserTop).

#include "whiteboard/pages/CPagebrowserDropTarget.h"
#include "whiteboard/pages/PageBrowserHost.h"
#include "whiteboard/pages/PageBrowserRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/drawing/CCanvasButton.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"
#include "whiteboard/shell/controls/text/CEditableRichedit.h"

#include <QImage>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

class Canvas;
class MenuTree;
class QLabel;

class CPageBroswerDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 7402;
    enum : UINT {
        IDC_INSERT_PAGE = 7403,
        IDC_SLOT0 = 7405, // to 7409
        IDC_TITLE0 = 7418, // to 7422
        IDC_SCROLL = 7423,
        IDC_CLOSE = 5084,
    };
    static constexpr UINT_PTR kScrollUpTimer = 1, kScrollDownTimer = 2;
    static constexpr UINT kScrollTimerMs = 500;
    static constexpr UINT kPrevPageCommand = 677, kNextPageCommand = 676;

    CPageBroswerDialog(std::filesystem::path installFolder, PageBrowserHost& host);
    ~CPageBroswerDialog() override;

    // Made hidden at start-up, owned by the application.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    // The view's page becomes the browser's current page; its slot repaints.
    void SyncCurrentPage();
    // Re-laid out for the document's page count and the current page.
    void RefreshThumbnails();
    // Only the current page's slot shows selected.
    void InvalidateThumbnail();
    void ApplyLanguage();

    // The commands.
    void OnThumbnailClick(int slot);
    void OnInsertPage();
    void OnDeletePage();
    void OnClearPage();
    void OnClonePage();
    // A page copy (the browser's then) after the view's current page, shown there with its
    // texts made editable here; false, and the copy still the caller's, when it cannot go in.
    bool InsertPageAfterCurrent(Canvas* copy);
    void OnRenamePage();
    void OnCloseBrowser();
    void OnTitleSetFocus(int slot);
    void OnTitleKillFocus(int slot);
    // The end-of-edit (Enter) of a title box: the title stored, the focus to the browser.
    void CommitEditedTitle();
    // WM_VSCROLL of the scroll bar and the wheel.
    void OnVScroll(UINT code, int position);
    void OnWheel(int delta);

    // The context menu of a slot: the menu with its items' states (built afresh), then shown.
    std::unique_ptr<MenuTree> BuildContextMenu();
    void ShowContextMenu(int slot);
    // Where the menu is shown; tests answer it. Returns the command chosen, 0 for none.
    std::function<UINT(MenuTree& menu, POINT screen)> m_pfnTrackMenu;

    // Moving a page by dragging its thumbnail: the left button held on slot moved, the cursor
    // at a screen point, released at a screen point.
    void OnThumbnailDragMove(int slot);
    void DragMoveTo(POINT screen);
    void DropThumbnail(POINT screen);

    // CurrentPageIndex: the first page of every new split layout.
    int CurrentPageIndex() const { return m_nCurrentPageIndex; }
    // Set while the browser switches the view's page: a view in ping mode follows it then.
    bool ThumbnailSwitch() const { return m_bThumbnailSwitch || m_bMoving; }
    int VisibleSlots() const { return m_nVisibleSlots; }
    int Top() const;
    bool Dragging() const { return m_bDragging; }
    int DragSource() const { return m_nDragSource; }
    // The slot under a screen point, -1 for none.
    int SlotAt(POINT screen) const;
    // The page keys turn pages; other messages go to the base.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Graphics dragged out of the board onto a thumbnail.
    CPagebrowserDropTarget m_dropTarget;
    std::array<CCanvasButton, PageBrowserRules::kSlots> m_slots;
    std::array<CEditableRichedit, PageBrowserRules::kSlots> m_titles;
    CHoverPNGButton m_btnInsert;
    CHoverPNGButton m_btnClose;
    CSkinScrollBar m_scrollBar;

protected:
    void DoDataExchange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint(QPainter& dc) override;
    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, POINT point) override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, POINT point) override;
    void OnDragLeave() override;
    BOOL OnDrop(const QMimeData& data, DWORD effect, POINT point) override;

private:
    QString Picture(const QString& relative) const;
    void LoadSkin();
    CQuorNoteView* PageView() const;
    void SetTop(int top);
    void ShowPageInView(CQuorNoteView& view, int index);
    void AfterPageChange(CQuorNoteView& view);
    void StoreEditedTitle();
    void EndDrag();
    QImage DragPicture(Canvas& page) const;
    void ApplySlotCount(int count);

    std::filesystem::path m_installFolder;
    PageBrowserHost& m_host;
    int m_nDragSource = -1;
    int m_nCurrentPageIndex = 0;
    int m_nVisibleSlots = 1;
    std::array<QImage, PageBrowserRules::kSlots> m_backgrounds;
    QImage m_scrollSkin;
    bool m_bInitialised = false;
    bool m_bScrollUp = false;
    bool m_bScrollDown = false;
    bool m_bDragging = false;
    bool m_bMoving = false;
    bool m_bThumbnailSwitch = false;
    // A release that ended a drag is no click of its slot.
    bool m_bSwallowClick = false;
    std::array<bool, PageBrowserRules::kSlots> m_editing{};
    // The page a title box edits and its text when the editing began: a box that loses the
    // focus unchanged renames nothing, and a scroll meanwhile renames no other page.
    std::array<Canvas*, PageBrowserRules::kSlots> m_editedPage{};
    std::array<QString, PageBrowserRules::kSlots> m_editStart;
    std::map<UINT, bool> m_menuStates;
    bool m_bReady = true;
    std::unique_ptr<QLabel> m_dragImage;
};
