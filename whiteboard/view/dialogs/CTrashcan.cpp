/*
 * Runs a small topmost panel whose button deletes the current view's selection; a click and an
 * accepted drop both end in DeleteSelection. An event filter on the panel's widget reports each
 * move to OnPanelMoved, which snaps the panel to the visible tool bar and keeps m_bDocked up to
 * date. TrashcanRules decides which drags are taken and where the panel snaps. The view and the
 * tool bar come from callbacks, and without them the matching action does nothing.
 */
#include "whiteboard/view/dialogs/CTrashcan.h"

#include "whiteboard/view/dialogs/TrashcanRules.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QEvent>
#include <QWidget>

namespace {

DialogTemplate trashcanTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("CTrashcan");
    t.rect = RECT{0, 0, 70, 58};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.controls = {{CTrashcan::IDC_TRASH, ControlKind::OwnerDrawButton, RECT{15, 4, 55, 54}, {}, {}, {}}};
    return t;
}

// Calls the panel's moved handler after each move of its window.
class MoveWatcher : public QObject {
public:
    explicit MoveWatcher(CTrashcan& trashCan)
        : trashCan_(trashCan)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            trashCan_.OnPanelMoved();
        // Passes the event on instead of consuming it, so the widget still handles its own move.
        return QObject::eventFilter(watched, event);
    }

private:
    CTrashcan& trashCan_;
};

} // namespace

DWORD CTrashcanDropTarget::OnDragEnter(CWnd*, const QMimeData& data, DragOrigin origin)
{
    return TrashcanRules::DropEffect(data, origin);
}

DWORD CTrashcanDropTarget::OnDragOver(CWnd*, const QMimeData& data, DragOrigin origin)
{
    return TrashcanRules::DropEffect(data, origin);
}

BOOL CTrashcanDropTarget::OnDrop(CWnd*, const QMimeData& data, DWORD, DragOrigin origin)
{
    // What is deleted is the selection the drag carried, not the dropped bytes.
    if (TrashcanRules::DropEffect(data, origin) == DROPEFFECT_NONE)
        return FALSE;
    trashCan_.DeleteSelection();
    return TRUE;
}

CTrashcan::CTrashcan(std::filesystem::path installFolder)
    : CLxBaseDialog(trashcanTemplate())
    , m_installFolder(std::move(installFolder))
{
    AddCommandHandler(IDC_TRASH, [this] { DeleteSelection(); });
}

CTrashcan::~CTrashcan()
{
    m_bInitialized = 0;
    // The watcher calls back into this panel, so it is detached before the members are destroyed.
    if (QWidget* widget = GetWidget(); widget && m_moveWatcher)
        widget->removeEventFilter(m_moveWatcher.get());
}

void CTrashcan::DoDataExchange()
{
    DDX_Control(IDC_TRASH, m_btnTrash);
}

// Joins the two strings as they are, so the relative part must begin with its own separator.
QString CTrashcan::Picture(const char16_t* relative) const
{
    return QString::fromStdU16String(m_installFolder.u16string()) + QString::fromUtf16(relative);
}

BOOL CTrashcan::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    m_bInitialized = 1;
    SetBackgroundImage(Picture(u"\\ToolBarDialogImage\\TrashcanDialog\\TrashCan-Background.png"));
    m_btnTrash.LoadPNG(Picture(u"\\ToolBarDialogImage\\TrashcanDialog\\TrashCan-TrashCan-Normal.png"), 'o');
    m_btnTrash.LoadPNG(Picture(u"\\ToolBarDialogImage\\TrashcanDialog\\TrashCan-TrashCan-Over.png"), 'p');
    m_btnTrash.LoadPNG(Picture(u"\\ToolBarDialogImage\\TrashcanDialog\\TrashCan-TrashCan-Select.png"), 'q');
    m_btnTrash.m_nHoverStyle = 3;
    m_btnTrash.MoveTo(15, 4);
    m_dropTarget.Register(&m_btnTrash);
    m_moveWatcher = std::make_unique<MoveWatcher>(*this);
    if (QWidget* widget = GetWidget())
        widget->installEventFilter(m_moveWatcher.get());
    return TRUE;
}

void CTrashcan::DeleteSelection()
{
    if (CQuorNoteView* view = m_pfnCurrentView ? m_pfnCurrentView() : nullptr)
        view->OnEditDelete(0);
}

// With no visible tool bar this returns early, and m_bDocked keeps its last value.
void CTrashcan::OnPanelMoved()
{
    CWnd* toolBar = m_pfnVisibleToolBar ? m_pfnVisibleToolBar() : nullptr;
    if (!toolBar || m_bSnapping)
        return;
    const RECT trashCan = GetWindowRect();
    const std::optional<POINT> snapped = TrashcanRules::SnapPosition(toolBar->GetWindowRect(), trashCan);
    m_bDocked = snapped ? 1 : 0;
    // A panel already in place counts as docked but needs no move.
    if (!snapped || (snapped->x == trashCan.left && snapped->y == trashCan.top))
        return;
    // MoveWindow can raise another Move event, which returns here through the watcher; the flag
    // ends that nested call at once.
    m_bSnapping = true;
    MoveWindow(snapped->x, snapped->y, trashCan.Width(), trashCan.Height(), true);
    m_bSnapping = false;
}
