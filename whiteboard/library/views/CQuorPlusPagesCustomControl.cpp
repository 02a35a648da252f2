/*
 * Shows the pages of one document as a scrolling list of pictures and passes the chosen page to
 * the host. OpenDocument fills the list and sets the scroll range; from then on Scroll turns bar
 * and wheel input into a bar position and a pending offset, and OnTimer hands that offset to
 * Layout, which moves the title, header and list. CreateView has to come before OpenDocument,
 * which writes to the child windows made in OnInitDialog.
 */
#include "whiteboard/library/views/CQuorPlusPagesCustomControl.h"

#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/library/views/LibraryLayout.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryPagesRules.h"
#include "whiteboard/library/views/LibraryViewHost.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <optional>

namespace {

constexpr int kScrollBarWidth = 17;
// The drag's payload: nobody reads it, the dropped-on board asks the view for its selection.
constexpr int kDragBytes = 260;

DialogTemplate pagesTemplate(QSize size)
{
    DialogTemplate t;
    t.className = QStringLiteral("CQuorPlusPagesCustomControl");
    t.title = QStringLiteral("KBXPage");
    t.rect = RECT{0, 0, size.width(), size.height()};
    t.style = WS_CHILD;
    return t;
}

} // namespace

CQuorPlusPagesCustomControl::CQuorPlusPagesCustomControl(
    LibraryViewHost& host, QString installFolder, QSize size)
    : CDialog(pagesTemplate(size))
    , m_host(host)
    , m_strInstallFolder(std::move(installFolder))
    , m_size(size)
{
    AddCommandHandler(IDC_BACK, [this] { OnBack(); });
    AddNotifyHandler(NM_DBLCLK, IDC_LIST, [this](NMHDR* header, LRESULT*) {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        if (item < 0)
            return;
        // Remembered as the fallback for InsertSelectedPage, in case the list reports no
        // selection.
        m_nSelectedPage = item;
        InsertSelectedPage();
    });
    AddNotifyHandler(LVN_BEGINDRAG, IDC_LIST,
        [this](NMHDR* header, LRESULT*) { OnBeginDrag(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem); });
}

CQuorPlusPagesCustomControl::~CQuorPlusPagesCustomControl() = default;

int CQuorPlusPagesCustomControl::ListWidth() const
{
    return m_size.width() - kScrollBarWidth;
}

// The library window's page step is two pixels more than its height.
int CQuorPlusPagesCustomControl::Page() const
{
    // A view 300 pixels high gets a step of 302.
    return m_size.height() + LibraryPages::kPage - kLibraryWindow.height();
}

bool CQuorPlusPagesCustomControl::CreateView(CWnd* parent, int x, int y)
{
    if (!Create(parent))
        return false;
    // Hidden until asked for, also when the parent shows.
    ShowWindow(SW_HIDE);
    MoveWindow(x, y, m_size.width(), m_size.height());
    return true;
}

BOOL CQuorPlusPagesCustomControl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_header.Create(this, m_strInstallFolder, ListWidth() - 56);
    m_title.CreateEx(0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE,
        RECT{0, 0, ListWidth() - 55, 17}, this, IDC_TITLE);
    m_list.Create(WS_VISIBLE | LVS_NOSCROLL | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
        RECT{0, 17, ListWidth(), m_size.height() + 154}, this, IDC_LIST);
    m_list.SetView(LV_VIEW_ICON);
    m_list.SetIconSpacing(LibraryPages::kRow, LibraryPages::kRow);
    m_images.Create(64, 64, ILC_COLOR32, 10, 30);
    m_list.SetImageList(&m_images);
    m_scrollBar.Create(
        SBS_VERT | WS_VISIBLE, RECT{ListWidth(), 0, m_size.width() + 1, m_size.height()}, this, IDC_SCROLL);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // A maximum of 0 leaves nothing to scroll until OpenDocument sets the real one.
    info.nMax = 0;
    info.nPage = UINT(Page());
    info.nPos = 0;
    m_scrollBar.SetScrollInfo(&info);
    return TRUE;
}

void CQuorPlusPagesCustomControl::LoadTexts()
{
    Invalidate(false);
}

void CQuorPlusPagesCustomControl::OpenDocument(const QString& path)
{
    m_strPath = path;
    const QString folder = LibraryPages::ThumbnailFolder(path);
    // The folder's last name is the document's name without ".kbx".
    m_strName = QFileInfo(folder).fileName();
    m_title.SetWindowText(m_strName);

    // Items and pictures are renewed together, since the items refer to pictures by index.
    m_list.DeleteAllItems();
    m_images.Create(64, 64, ILC_COLOR32, 10, 30);
    m_list.SetImageList(&m_images);
    m_nSelectedPage = -1;
    const int pages = LibraryPages::PageCount(folder);
    // Files are numbered from 1 and items from 0, so 3.png becomes item 2 with the label 3. A
    // picture that can't be loaded gives image -1; its item is still inserted, so that an item's
    // index stays its page's index.
    for (int k = 1; k <= pages; ++k) {
        const QImage png(QDir(folder).filePath(QString::number(k) + QStringLiteral(".png")));
        // Over opaque black, white left out: the page's white shows the list's own background.
        m_list.InsertItem(
            k - 1, QString::number(k), png.isNull() ? -1 : m_images.Add(WhiteMaskedPicture(png, 0xFF000000)));
    }
    m_nListHeight = LibraryPages::ListHeight(pages, LibraryLayout::ThumbnailsPerRow(ListWidth()));
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = 0;
    info.nMax = LibraryPages::ScrollMaximum(m_nListHeight);
    m_scrollBar.SetScrollInfo(&info);
    m_nPendingOffset = 0;
    // The list takes its new height at once; its place waits for the next scroll.
    m_list.MoveWindow(0, m_nListTop, ListWidth(), m_nListHeight);
    Invalidate(false);
}

void CQuorPlusPagesCustomControl::InsertSelectedPage()
{
    // The list's own selection wins over the remembered page. The checks below refuse an index the
    // present list doesn't have and a call made before a document is opened.
    int page = m_list.GetSelectedItem();
    if (page < 0)
        page = m_nSelectedPage;
    if (page < 0 || page >= m_list.GetItemCount() || m_strPath.isEmpty())
        return;
    m_host.InsertDocumentPage(m_strPath, page);
}

void CQuorPlusPagesCustomControl::OnBack()
{
    // The parent does the closing; the view neither hides nor clears itself here.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_CLOSE_PAGES);
}

int CQuorPlusPagesCustomControl::ScrollPosition()
{
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    return info.nPos;
}

void CQuorPlusPagesCustomControl::Scroll(UINT code, int trackPosition)
{
    SetFocus();
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    // No value means there is nothing to move, so the timer isn't armed.
    const std::optional<int> position
        = LibraryPages::ScrollPosition(code, info.nPos, info.nMax, trackPosition, Page());
    if (!position)
        return;
    info.fMask = SIF_POS | SIF_PAGE;
    info.nPos = *position;
    info.nPage = UINT(Page());
    m_scrollBar.SetScrollInfo(&info, true);
    // The children move against the bar: position 40 becomes offset -40.
    m_nPendingOffset = -*position;
    SetTimer(kLayoutTimer, kLayoutMs);
}

void CQuorPlusPagesCustomControl::OnVScroll(UINT code, int trackPosition)
{
    Scroll(code, trackPosition);
}

void CQuorPlusPagesCustomControl::OnMouseWheel(short delta)
{
    int sum = delta;
    // Zero marks a turn over the list, whose message carries no delta.
    if (delta == 0)
        sum = m_list.TakeWheelDelta();
    const int notches = LibraryPages::WheelNotches(sum);
    // Each Scroll call reads the bar's position afresh, so three notches add up to three line
    // steps. A negative count skips this loop and runs the next one.
    for (int i = 0; i < notches; ++i)
        Scroll(SB_LINEUP, 0);
    for (int i = 0; i < -notches; ++i)
        Scroll(SB_LINEDOWN, 0);
}

LRESULT CQuorPlusPagesCustomControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        OnVScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        OnMouseWheel(short(HIWORD(wParam)));
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CQuorPlusPagesCustomControl::OnTimer(UINT_PTR id)
{
    if (id != kLayoutTimer)
        return CDialog::OnTimer(id);
    // Killed first, which makes the timer fire once for each time it is armed.
    KillTimer(kLayoutTimer);
    if (m_nPendingOffset == -1 || !IsWindowVisible())
        return;
    Layout();
}

void CQuorPlusPagesCustomControl::Layout()
{
    const int y = m_nPendingOffset;
    m_title.MoveWindow(0, y, ListWidth() - 55, 18);
    m_header.MoveTo(y);
    // Offset -40 puts the title at -40 and the list at -24. The value is kept because OpenDocument
    // resizes the list without moving it.
    m_nListTop = y + 16;
    m_list.MoveWindow(0, m_nListTop, ListWidth(), m_nListHeight);
    Invalidate(false);
}

void CQuorPlusPagesCustomControl::OnDestroy()
{
    // Stopped while the window still exists, so that no tick reaches Layout during teardown.
    KillTimer(kLayoutTimer);
    CDialog::OnDestroy();
}

void CQuorPlusPagesCustomControl::OnPaint(QPainter& dc)
{
    dc.fillRect(QRect(0, 0, ListWidth(), m_size.height()), Qt::white);
}

void CQuorPlusPagesCustomControl::OnBeginDrag(int item)
{
    if (!m_host.ItemsDragOut() || item < 0 || item >= m_list.GetItemCount())
        return;
    // Selected before the drag starts, because the drop takes the page from the selection and not
    // from the bytes carried along.
    m_nSelectedPage = item;
    m_list.SetSelectedItem(item);
    DoDragDrop(m_list.GetWidget(), RegisterClipboardFormatW(QStringLiteral("KBXPageDragDropFormat")),
        QByteArray(kDragBytes, '\0'), DROPEFFECT_COPY | DROPEFFECT_MOVE);
}
