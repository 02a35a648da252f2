#pragma once
// The trash can: a floating panel with one picture button. A click on it, or the board's
// selection dragged onto it, deletes the selection of the current pane's view as one undo
// step. Dragged by its body next to the tool bar's right edge it snaps there and counts as
// docked. One for the run, made at start and shown and hidden by the menu panel.

#include "platform/ui/COleDropTarget.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <filesystem>
#include <functional>
#include <memory>

class CQuorNoteView;
class QObject;

class CTrashcan;

class CTrashcanDropTarget : public COleDropTarget {
public:
    explicit CTrashcanDropTarget(CTrashcan& trashCan)
        : trashCan_(trashCan)
    {
    }
    DWORD OnDragEnter(CWnd* window, const QMimeData& data, DragOrigin origin) override;
    DWORD OnDragOver(CWnd* window, const QMimeData& data, DragOrigin origin) override;
    BOOL OnDrop(CWnd* window, const QMimeData& data, DWORD effect, DragOrigin origin) override;

private:
    CTrashcan& trashCan_;
};

class CTrashcan : public CLxBaseDialog {
public:
    static constexpr UINT IDC_TRASH = 5037;

    explicit CTrashcan(std::filesystem::path installFolder);
    ~CTrashcan() override;

    BOOL OnInitDialog() override;
    // Each time the panel was moved: snapped to the tool bar when it lies beside it.
    void OnPanelMoved();
    // Deletes the selection of the current pane's view; nothing without one.
    void DeleteSelection();

    // The view of the main frame's current pane, null when none.
    std::function<CQuorNoteView*()> m_pfnCurrentView;
    // The tool bar's window while it is visible, null otherwise.
    std::function<CWnd*()> m_pfnVisibleToolBar;

    CTrashcanDropTarget m_dropTarget{*this};
    CHoverPNGButton m_btnTrash;
    int m_bInitialized = 0;
    // Set while the trash can sits at the tool bar's right edge; the tool bar and menus read it.
    int m_bDocked = 0;

protected:
    void DoDataExchange() override;

private:
    QString Picture(const char16_t* relative) const;

    std::filesystem::path m_installFolder;
    std::unique_ptr<QObject> m_moveWatcher;
    bool m_bSnapping = false;
};
