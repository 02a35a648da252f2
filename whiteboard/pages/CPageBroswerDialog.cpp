/*
 * Shows up to five pages of the current document as thumbnails with editable titles, and switches,
 * inserts, deletes, clones, renames, scrolls and reorders pages. Slot k stands for page Top() + k,
 * and that top index is stored in the view, not in the dialog. RefreshThumbnails works out slot
 * count, top and scroll range from the page count, while SyncCurrentPage and InvalidateThumbnail
 * bring only the selection up to date. A title being typed is tied to its page by pointer and is
 * stored before the browser scrolls or closes. Dragging runs from OnThumbnailDragMove through
 * DragMoveTo to DropThumbnail.
 */
#include "whiteboard/pages/CPageBroswerDialog.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "platform/paint/Graphics.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/controls/drawing/ThumbnailPlacement.h"
#include "whiteboard/shell/menu/CMyMenu.h"
#include "whiteboard/shell/menu/MenuTree.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/OpenedDocumentRepair.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/special/SpecialToolLayout.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

namespace {

using namespace PageBrowserRules;

constexpr int kWidth = 137;
// Slot k sits at y = 23 + 74k and its title 60 pixels lower, at 83 + 74k, so slot 2 is at 171 and
// its title at 231.
constexpr int kSlotX = 21, kSlotY = 23, kSlotStep = 74;
constexpr int kTitleY = 83, kTitleWidth = 89, kTitleHeight = 14;
// Indexed by the number of visible slots less one: with three slots the insert button sits at 250,
// under the third title.
constexpr int kInsertY[kSlots] = {101, 175, 250, 323, 397};
constexpr RECT kScrollRect{116, 19, 137, 394};
constexpr POINT kClosePlace{107, 0};
const QString kFolder = QStringLiteral("\\ToolBarDialogImage\\PageBroswerDialog\\");
const char16_t* const kMenuSection = u"PageBrowserMenuString";
constexpr UINT kOpenMenuMessage = WM_USER + 0x2021;
// The same values as EN_SETFOCUS and EN_KILLFOCUS.
constexpr WORD kTitleSetFocus = 0x0100, kTitleKillFocus = 0x0200;

DialogTemplate browserTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CPageBroswerDialog");
    t.rect = RECT{0, 0, kWidth, 125};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.controls.push_back(
        {CPageBroswerDialog::IDC_INSERT_PAGE, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back(
        {CPageBroswerDialog::IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    for (int k = 0; k < kSlots; ++k) {
        t.controls.push_back({UINT(CPageBroswerDialog::IDC_SLOT0 + k), ControlKind::OwnerDrawButton,
            RECT{0, 0, 1, 1}, {}, {}, {}});
        const int y = kTitleY + kSlotStep * k;
        t.controls.push_back({UINT(CPageBroswerDialog::IDC_TITLE0 + k), ControlKind::RichEdit,
            RECT{kSlotX, y, kSlotX + kTitleWidth, y + kTitleHeight}, {}, {}, {}});
    }
    return t;
}

QString text(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CPageBroswerDialog", key, english);
}

// The English wording is both the look-up key and the English text, so rewording an item here also
// changes the key it is looked up by.
QString menuText(const QString& own)
{
    const std::u16string key = own.toStdU16String();
    return LocalText(kMenuSection, key.c_str(), key.c_str());
}

const char16_t* const kSlotNames[kSlots] = {u"One", u"Two", u"Three", u"Four", u"Five"};

// The title boxes tell the browser when they gain and lose the focus, as edit controls do.
class TitleFocus : public QObject {
public:
    TitleFocus(CWnd& title, QObject* parent)
        : QObject(parent)
        , title_(title)
    {
    }

protected:
    // Turns a Qt focus change into a WM_COMMAND with the code in the high word, sent at once so
    // the dialog has reacted before the editor handles the event. The event is then passed on, not
    // consumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const WORD code = event->type() == QEvent::FocusIn ? kTitleSetFocus : kTitleKillFocus;
            if (CWnd* parent = title_.GetParent())
                parent->SendMessage(
                    WM_COMMAND, MAKEWPARAM(WORD(title_.GetDlgCtrlID()), code), LPARAM(title_.GetSafeHwnd()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CWnd& title_;
};

} // namespace

CPageBroswerDialog::CPageBroswerDialog(std::filesystem::path installFolder, PageBrowserHost& host)
    : CLxBaseDialog(browserTemplate())
    , m_dropTarget([this] { return PageView(); },
          [this](POINT screen) {
              // Slot 2 with the top at 3 means page 5; a point on no slot gives -1.
              const int slot = SlotAt(screen);
              return slot < 0 ? -1 : Top() + slot;
          },
          [&host](int pageIndex) { return host.SharingActive(pageIndex); })
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    // Tracking is a replaceable function that returns the chosen id. The menu remains the
    // caller's: it is attached only while shown and detached before the wrapper goes out of scope.
    m_pfnTrackMenu = [this](MenuTree& menu, POINT screen) -> UINT {
        CMyMenu shown(m_host.LanguageId());
        shown.Attach(&menu);
        shown.MakeOwnerDraw();
        const UINT chosen = shown.TrackPopupMenu(screen.x, screen.y, this);
        shown.Detach();
        return chosen;
    };
}

CPageBroswerDialog::~CPageBroswerDialog() = default;

// The resource names use backslashes, which Qt treats as path separators only on Windows, so the
// whole path is turned to forward slashes.
QString CPageBroswerDialog::Picture(const QString& relative) const
{
    QString path = QString::fromStdU16String(m_installFolder.u16string()) + relative;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool CPageBroswerDialog::CreatePanel(CWnd* parent)
{
    return Create(parent);
}

void CPageBroswerDialog::DoDataExchange()
{
    DDX_Control(IDC_INSERT_PAGE, m_btnInsert);
    DDX_Control(IDC_CLOSE, m_btnClose);
    for (int k = 0; k < kSlots; ++k) {
        DDX_Control(IDC_SLOT0 + k, m_slots[size_t(k)]);
        DDX_Control(IDC_TITLE0 + k, m_titles[size_t(k)]);
    }
    m_scrollBar.Create(SBS_VERT, kScrollRect, this, IDC_SCROLL);
    m_scrollBar.MoveWindow(kScrollRect.left, kScrollRect.top, kScrollRect.right - kScrollRect.left,
        kScrollRect.bottom - kScrollRect.top);
}

void CPageBroswerDialog::LoadSkin()
{
    // Background n is drawn for n + 1 visible slots. A picture that fails to load stays null,
    // which ApplySlotCount and OnPaint both check for.
    for (int n = 0; n < kSlots; ++n)
        m_backgrounds[size_t(n)] = QImage(Picture(kFolder
            + QStringLiteral("PageBroswer-%1Page-Background.png").arg(QString::fromUtf16(kSlotNames[n]))));
    m_btnInsert.LoadPNG(Picture(kFolder + QStringLiteral("PageBroswer-InsertCanvasButton-Normal.png")), 'o');
    m_btnInsert.LoadPNG(Picture(kFolder + QStringLiteral("PageBroswer-InsertCanvasButton-Select.png")), 'q');
    m_btnInsert.MoveTo(0, kInsertY[0]);
    m_btnClose.LoadPNG(Picture(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Normal.png")), 'o');
    m_btnClose.LoadPNG(Picture(QStringLiteral("\\ToolBarDialogImage\\Common\\Close-Select.png")), 'q');
    m_btnClose.MoveTo(kClosePlace.x, kClosePlace.y);
    for (int k = 0; k < kSlots; ++k) {
        CCanvasButton& slot = m_slots[size_t(k)];
        slot.LoadPNG(Picture(kFolder + QStringLiteral("PageBroswer-CanvasButton-Normal.png")), 'o');
        slot.LoadPNG(Picture(kFolder + QStringLiteral("PageBroswer-CanvasButton-Select.png")), 'q');
        slot.m_pBadge
            = std::make_unique<QImage>(Picture(kFolder + QStringLiteral("PageBroswer-CanvasIndex.png")));
        slot.m_nPageOffset = k;
        slot.m_bShowTitle = TRUE;
        slot.m_nUserData = k;
        slot.m_bCheckMode = TRUE;
        slot.m_bDragEnabled = TRUE;
        slot.MoveTo(kSlotX, kSlotY + kSlotStep * k);
        // This k is the value the button passes in, not the loop's.
        slot.m_pfnOnDrag = [this](int k) { OnThumbnailDragMove(k); };
        // The release that ends a drag can also arrive as a click on the same slot. The release
        // sets m_bSwallowClick so the click handler drops that one click, and the next press
        // clears it so that a leftover flag cannot eat a real click.
        slot.m_pfnOnPress = [this] { m_bSwallowClick = false; };
        slot.m_pfnOnRelease = [this] {
            if (m_bDragging) {
                DropThumbnail(POINT{QCursor::pos().x(), QCursor::pos().y()});
                m_bSwallowClick = true;
            }
        };
        // Posted, not sent, so the press handler returns before the menu starts tracking.
        slot.m_pfnOnRightPress = [this, k] { PostMessage(kOpenMenuMessage, WPARAM(k)); };
    }
    const QImage skin(Picture(kFolder + QStringLiteral("PageBroswer-ScrollBar.png")));
    if (!skin.isNull()) {
        // The skin is flattened onto black, so its transparent parts become black. The bar is
        // given the address of a member, which lives as long as the dialog. The painter is a
        // temporary that ends with its statement, before the bar gets the image.
        m_scrollSkin = QImage(skin.size(), QImage::Format_RGB32);
        m_scrollSkin.fill(Qt::black);
        QPainter(&m_scrollSkin).drawImage(0, 0, skin);
        m_scrollBar.SetSkinBitmap(&m_scrollSkin);
    }
}

BOOL CPageBroswerDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LoadSkin();
    CHARFORMAT format;
    format.dwMask = CFM_SIZE | CFM_FACE;
    // The height is in twips, twenty to a point: 8 points make 160.
    format.yHeight = 8 * 20;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), format.szFaceName);
    for (int k = 0; k < kSlots; ++k) {
        CEditableRichedit& title = m_titles[size_t(k)];
        title.SetDefaultCharFormat(format);
        title.m_pfnOnEnter = [this] { CommitEditedTitle(); };
        // A title takes the focus only when clicked (or by Rename Page): the browser brought
        // forward keeps the page keys.
        if (QWidget* widget = title.GetWidget()) {
            widget->setFocusPolicy(Qt::ClickFocus);
            // Focus can land on a widget inside the title box, so each child gets the policy and a
            // filter. The editor is the filter's parent and deletes it.
            for (QWidget* editor : widget->findChildren<QWidget*>()) {
                editor->setFocusPolicy(Qt::ClickFocus);
                editor->installEventFilter(new TitleFocus(title, editor));
            }
        }
    }
    if (QWidget* own = GetWidget())
        own->setFocusPolicy(Qt::StrongFocus);
    AddCommandHandler(IDC_INSERT_PAGE, [this] { OnInsertPage(); });
    // The menu's insert item and the insert button share one handler, while the two sharing
    // commands are passed to the host.
    AddCommandHandler(kInsertBlankPage, [this] { OnInsertPage(); });
    AddCommandHandler(kDeletePage, [this] { OnDeletePage(); });
    AddCommandHandler(kClearPage, [this] { OnClearPage(); });
    AddCommandHandler(kClonePage, [this] { OnClonePage(); });
    AddCommandHandler(kRenamePage, [this] { OnRenamePage(); });
    AddCommandHandler(kSharePage, [this] { m_host.RunCommand(kSharePage); });
    AddCommandHandler(kInsertSharedPage, [this] { m_host.RunCommand(kInsertSharedPage); });
    AddCommandHandler(IDC_CLOSE, [this] { OnCloseBrowser(); });
    for (int k = 0; k < kSlots; ++k) {
        AddCommandHandler(IDC_SLOT0 + k, [this, k] {
            if (std::exchange(m_bSwallowClick, false))
                return;
            OnThumbnailClick(k);
        });
        AddCommandHandler(IDC_TITLE0 + k, kTitleSetFocus, [this, k] { OnTitleSetFocus(k); });
        AddCommandHandler(IDC_TITLE0 + k, kTitleKillFocus, [this, k] { OnTitleKillFocus(k); });
    }
    AddMessageHandler(kOpenMenuMessage, [this](WPARAM slot, LPARAM) {
        ShowContextMenu(int(slot));
        return LRESULT(0);
    });
    ApplyLanguage();

    if (CQuorNoteView* view = PageView()) {
        m_bThumbnailSwitch = true;
        view->SetCurrentCanvas(0);
        m_bThumbnailSwitch = false;
    }
    // RefreshThumbnails does nothing until this is set, so calls that arrive before the controls
    // are ready are harmless to them.
    m_bInitialised = true;
    ApplySlotCount(1);
    m_scrollBar.ShowWindow(SW_HIDE);
    RegisterDropTarget();
    return TRUE;
}

void CPageBroswerDialog::ApplyLanguage()
{
    m_btnInsert.SetTooltip(text(u"InsertPage", u"Insert Page"));
    m_btnClose.SetTooltip(text(u"Close", u"Close"));
}

// A non-null result promises a page, a document and its model, which is why callers use all three
// without further checks. Fetch it again after a call that may rebuild the panes.
CQuorNoteView* CPageBroswerDialog::PageView() const
{
    CQuorNoteView* view = m_host.CurrentView();
    return view && view->page && view->GetDocument() && view->GetDocument()->lxDocument ? view : nullptr;
}

int CPageBroswerDialog::Top() const
{
    const CQuorNoteView* view = m_host.CurrentView();
    return view ? view->browserTop : 0;
}

void CPageBroswerDialog::SetTop(int top)
{
    if (CQuorNoteView* view = m_host.CurrentView())
        view->browserTop = top;
}

// Finds the visible slot under a screen point. The right and bottom edges are outside, and a point
// between slots or over a title gives -1.
int CPageBroswerDialog::SlotAt(POINT screen) const
{
    for (int k = 0; k < m_nVisibleSlots; ++k) {
        const CCanvasButton& slot = m_slots[size_t(k)];
        if (!slot.GetSafeHwnd() || !slot.IsWindowVisible())
            continue;
        const RECT r = slot.GetWindowRect();
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
            return k;
    }
    return -1;
}

void CPageBroswerDialog::SyncCurrentPage()
{
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    LxDocument& document = *view->GetDocument()->lxDocument;
    // An index at or past the count means that the view's page is not in the document; the first
    // page is then taken as current.
    int index = document.GetCanvasIndex(view->page);
    if (index >= document.count)
        index = 0;
    view->pageIndex = index;
    m_nCurrentPageIndex = index;
    const int slot = index - Top();
    if (slot >= 0 && slot < kSlots && m_slots[size_t(slot)].GetSafeHwnd())
        m_slots[size_t(slot)].Invalidate(false);
    InvalidateThumbnail();
}

// Resizes the panel and shows the first count slots with their titles. The count has to be from 1
// to kSlots, as count - 1 indexes both tables. Without a background picture the window keeps its
// size.
void CPageBroswerDialog::ApplySlotCount(int count)
{
    m_nVisibleSlots = count;
    const QImage& background = m_backgrounds[size_t(count - 1)];
    if (!background.isNull()) {
        const RECT r = GetWindowRect();
        MoveWindow(r.left, r.top, background.width(), background.height());
    }
    m_btnInsert.MoveTo(0, kInsertY[count - 1]);
    for (int k = 0; k < kSlots; ++k) {
        const int show = k < count ? SW_SHOW : SW_HIDE;
        m_slots[size_t(k)].ShowWindow(show);
        m_titles[size_t(k)].ShowWindow(show);
    }
}

void CPageBroswerDialog::RefreshThumbnails()
{
    if (!m_bInitialised)
        return;
    CQuorNoteView* view = PageView();
    if (!view) {
        // With no page to show, one slot remains, and its title and the insert button are
        // disabled.
        ApplySlotCount(1);
        m_titles[0].EnableWindow(false);
        m_btnInsert.EnableWindow(false);
        m_scrollBar.ShowWindow(SW_HIDE);
        return;
    }
    LxDocument& document = *view->GetDocument()->lxDocument;
    const int pages = document.count;
    const int n = PageBrowserRules::VisibleSlots(pages);
    if (n != m_nVisibleSlots)
        ApplySlotCount(n);
    // Five pages still fit without the bar; the sixth brings it up.
    if (pages < kSlots + 1) {
        m_titles[0].EnableWindow(true);
        m_btnInsert.EnableWindow(true);
        m_scrollBar.ShowWindow(SW_HIDE);
    } else {
        m_scrollBar.ShowWindow(SW_SHOW);
    }
    // The top has to be stored before the titles are filled and the selection is drawn, because
    // both depend on which page each slot stands for.
    const int top = TopAfterRefresh(pages, view->pageIndex);
    SetTop(top);
    if (pages > kSlots) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // With 8 pages the range is 0 to 7 and the page size 5, so the last reachable position is
        // 3, which shows pages 3 to 7.
        info.nMax = pages - 1;
        info.nPage = kSlots;
        info.nPos = top;
        m_scrollBar.SetScrollInfo(&info, true);
    }
    for (int k = 0; k < std::min(pages, kSlots); ++k)
        if (!m_editing[size_t(k)])
            if (Canvas* page = document.GetCanvas(top + k))
                m_titles[size_t(k)].SetWindowText(page->title);
    InvalidateThumbnail();
    Invalidate(false);
}

// Clears the mark on all slots, then marks the current page's slot if it is in sight: page 6 with
// the top at 2 marks slot 4. When the current page is scrolled away, no slot is marked.
void CPageBroswerDialog::InvalidateThumbnail()
{
    for (CCanvasButton& slot : m_slots) {
        slot.m_bChecked = FALSE;
        if (slot.GetSafeHwnd())
            slot.Invalidate(false);
    }
    const CQuorNoteView* view = PageView();
    if (!view)
        return;
    const int slot = view->pageIndex - Top();
    if (slot >= 0 && slot < m_nVisibleSlots) {
        m_slots[size_t(slot)].m_bChecked = TRUE;
        m_slots[size_t(slot)].Invalidate(false);
    }
}

// The flag is raised just for the length of the switch, marking it as one that the browser itself
// started.
void CPageBroswerDialog::ShowPageInView(CQuorNoteView& view, int index)
{
    m_bThumbnailSwitch = true;
    view.SetCurrentCanvas(index);
    m_bThumbnailSwitch = false;
}

void CPageBroswerDialog::AfterPageChange(CQuorNoteView& view)
{
    m_nCurrentPageIndex = view.pageIndex;
    view.ExtendActivePageToWindow();
    m_host.HideVideoControlPanel();
    m_host.RefreshMenuPanel();
}

void CPageBroswerDialog::OnThumbnailClick(int slot)
{
    CQuorNoteView* view = PageView();
    if (!view || !m_host.MainWindowEnabled())
        return;
    LxDocument& document = *view->GetDocument()->lxDocument;
    const int p = Top() + slot;
    if (p < 0 || p >= document.count)
        return;
    Canvas* target = document.GetCanvas(p);
    // In desktop mode without a capture background, moving to another page first needs the host to
    // leave that mode. The host is told whether the target has a background image, and its refusal
    // keeps the current page.
    if (target != view->page && m_host.DesktopMode() && !m_host.CaptureBackgroundShown()
        && !m_host.LeaveDesktopPage(target && target->backgroundImage))
        return;
    // Leaving desktop mode may have made the panes anew.
    view = PageView();
    if (!view)
        return;
    ShowPageInView(*view, p);
    m_nCurrentPageIndex = view->pageIndex;
    view->Invalidate(false);
    view->UpdateWindow();
    InvalidateThumbnail();
    AfterPageChange(*view);
}

void CPageBroswerDialog::OnInsertPage()
{
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    m_host.ReleasePageMedia(view->pageIndex);
    if (!m_host.MainWindowMayChange())
        return;
    if (m_host.DesktopMode() && !m_host.CaptureBackgroundShown())
        m_host.AskCaptureScreenAsBackground();
    view->GetDocument()->InsertNewPage();
    AfterPageChange(*view);
}

void CPageBroswerDialog::OnDeletePage()
{
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    // The page goes whole, kept for undo, so one undo step brings it back with its graphics;
    // a refused delete leaves it as it was.
    CQuorNoteDoc& document = *view->GetDocument();
    // The document keeps at least one page, and a locked or running vote blocks the delete.
    if (m_host.VoteLocked(*view) || m_host.VoteRunning() || document.lxDocument->count <= 1)
        return;
    document.DeleteCurrentPage();
    SyncCurrentPage();
}

void CPageBroswerDialog::OnClearPage()
{
    if (CQuorNoteView* view = PageView())
        view->OnClearPage();
    SyncCurrentPage();
}

void CPageBroswerDialog::OnClonePage()
{
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    // The copy belongs to this method until the insert succeeds; on failure it is deleted here.
    Canvas* copy = view->page->Clone();
    if (!copy)
        return;
    // Read before the insert, which moves the view on to the copy. Cloning page 2 records the new
    // page at index 3.
    const int after = view->pageIndex;
    if (!InsertPageAfterCurrent(copy)) {
        delete copy;
        return;
    }
    RecordUndoCreateCanvas(
        view->GetDocument()->undoContext, copy, after + 1, menuText(QStringLiteral("Clone Page")));
}

// Puts a page after the current one and shows it. On false the caller still owns the copy and has
// to free it; on true the document has taken it in.
bool CPageBroswerDialog::InsertPageAfterCurrent(Canvas* copy)
{
    CQuorNoteView* view = PageView();
    if (!view || !copy)
        return false;
    // Taken from the view first, so that index + 1 below is the copy's place even if this field
    // was out of date.
    m_nCurrentPageIndex = view->pageIndex;
    if (!view->GetDocument()->InsertCanvasAfterCurrent(copy, nullptr))
        return false;
    PrepareCopiedPage(*copy);
    ShowPageInView(*view, m_nCurrentPageIndex + 1);
    m_nCurrentPageIndex = view->pageIndex;
    RefreshThumbnails();
    Invalidate(false);
    return true;
}

void CPageBroswerDialog::OnRenamePage()
{
    const CQuorNoteView* view = PageView();
    if (!view)
        return;
    // The current page can be scrolled out of sight, and then there is no box to edit.
    const int slot = view->pageIndex - Top();
    if (slot < 0 || slot >= m_nVisibleSlots)
        return;
    CEditableRichedit& title = m_titles[size_t(slot)];
    // Taking the focus starts the edit through OnTitleSetFocus. Selecting the whole text lets
    // typing replace the old title.
    title.SetFocus();
    title.SetSel(0, -1);
}

void CPageBroswerDialog::OnTitleSetFocus(int slot)
{
    const CQuorNoteView* view = PageView();
    m_editing[size_t(slot)] = true;
    // The page is remembered by pointer, because scrolling or reordering changes which page the
    // slot stands for.
    m_editedPage[size_t(slot)] = view ? view->GetDocument()->lxDocument->GetCanvas(Top() + slot) : nullptr;
    m_editStart[size_t(slot)] = m_titles[size_t(slot)].GetWindowText();
    // The thumbnail no longer writes its page's title into the box being edited.
    m_slots[size_t(slot)].m_bShowTitle = FALSE;
}

void CPageBroswerDialog::OnTitleKillFocus(int slot)
{
    // StoreEditedTitle calls this directly, and the real loss of focus can follow. The cleared
    // flag turns that second call into a no-op.
    if (!m_editing[size_t(slot)])
        return;
    m_editing[size_t(slot)] = false;
    m_slots[size_t(slot)].m_bShowTitle = TRUE;
    CEditableRichedit& title = m_titles[size_t(slot)];
    title.HideCaret();
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    CQuorNoteDoc& document = *view->GetDocument();
    Canvas* page = std::exchange(m_editedPage[size_t(slot)], nullptr);
    const QString typed = title.GetWindowText();
    // The order of these tests matters: the page may have been deleted during the edit, so the
    // pointer is looked up in the document before its title is read. Unchanged text leaves no undo
    // step and no modified flag.
    if (!page || document.lxDocument->GetCanvasIndex(page) >= document.lxDocument->count
        || typed == m_editStart[size_t(slot)] || typed == page->title)
        return;
    const QString old = page->title;
    page->title = typed;
    document.SetModifiedFlag(TRUE);
    RecordUndoRenamePage(document.undoContext, page, old);
}

// Stops at the first box found, as only one box has the focus at a time.
void CPageBroswerDialog::StoreEditedTitle()
{
    for (int k = 0; k < kSlots; ++k)
        if (m_editing[size_t(k)]) {
            OnTitleKillFocus(k);
            return;
        }
}

void CPageBroswerDialog::CommitEditedTitle()
{
    StoreEditedTitle();
    // Focus goes back to the dialog so the page keys work again; the focus loss this causes finds
    // the title already stored.
    SetFocus();
}

void CPageBroswerDialog::OnCloseBrowser()
{
    StoreEditedTitle();
    ShowWindow(SW_HIDE);
    m_host.BrowserClosed();
}

void CPageBroswerDialog::OnVScroll(UINT code, int position)
{
    // The typed title is stored before the boxes are refilled below, which would overwrite it with
    // another page's title.
    StoreEditedTitle();
    const CQuorNoteView* view = PageView();
    if (!view)
        return;
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    const int next
        = SpecialToolLayout::NextScrollPosition(code, info.nPos, position, info.nMin, info.nMax, info.nPage);
    // Only the position is written back; range and page size stay as RefreshThumbnails set them.
    info.fMask = SIF_POS;
    info.nPos = next;
    m_scrollBar.SetScrollInfo(&info, true);
    SetTop(next);
    for (int k = 0; k < m_nVisibleSlots; ++k)
        if (Canvas* page = view->GetDocument()->lxDocument->GetCanvas(next + k))
            m_titles[size_t(k)].SetWindowText(page->title);
    InvalidateThumbnail();
}

void CPageBroswerDialog::OnWheel(int delta)
{
    const CQuorNoteView* view = PageView();
    if (!view || !m_scrollBar.IsWindowVisible() || view->GetDocument()->lxDocument->count <= kSlots)
        return;
    // One wheel message scrolls one page, whatever the size of the delta.
    OnVScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
}

// Builds the menu and records in m_menuStates which items are enabled, so that OnCommand can
// refuse the disabled ones later. Without a page the vote, count and client values keep their
// defaults.
std::unique_ptr<MenuTree> CPageBroswerDialog::BuildContextMenu()
{
    auto menu = std::make_unique<MenuTree>();
    const std::pair<UINT, const char*> items[] = {{kDeletePage, "Delete Page"}, {kClearPage, "Clear Page"},
        {kInsertBlankPage, "Insert Blank Page"}, {kInsertSharedPage, "Insert Shared Page"},
        {kSharePage, "Shared This Page"}, {kClonePage, "Clone Page"}, {kRenamePage, "Rename Page"}};
    for (const auto& [id, own] : items)
        menu->Append(id, menuText(QString::fromLatin1(own)));
    MenuSituation situation;
    CQuorNoteView* view = PageView();
    if (view) {
        situation.voteLocked = m_host.VoteLocked(*view);
        situation.pageCount = view->GetDocument()->lxDocument->count;
        situation.clientPage = m_host.ClientPage(view->page);
    }
    situation.desktopMode = m_host.DesktopMode();
    situation.voteRunning = m_host.VoteRunning();
    situation.mayChange = m_host.MainWindowMayChange();
    situation.dnsSdInstalled = m_host.DnsSdInstalled();
    const std::set<UINT> off = DisabledMenuItems(situation);
    m_menuStates.clear();
    for (const auto& [id, own] : items) {
        const bool enabled = !off.count(id);
        if (!enabled)
            menu->EnableMenuItem(id, MF_GRAYED | MF_DISABLED);
        m_menuStates[id] = enabled;
    }
    return menu;
}

void CPageBroswerDialog::ShowContextMenu(int slot)
{
    if (!m_bReady || !PageView())
        return;
    m_host.EndTextEditing();
    // While this is off, neither a second menu nor a drag can start during the page switch and the
    // building of the menu.
    m_bReady = false;
    CQuorNoteView* view = PageView();
    // The menu's commands act on the current page, so a right press on another thumbnail switches
    // to that page first.
    if (view && Top() + slot != view->pageIndex)
        OnThumbnailClick(slot);
    std::unique_ptr<MenuTree> menu = BuildContextMenu();
    m_bReady = true;
    const QPoint at = QCursor::pos();
    const UINT chosen = m_pfnTrackMenu(*menu, POINT{at.x(), at.y()});
    m_bReady = true;
    // Zero means that nothing was chosen. The command is sent with no control handle, so it passes
    // through the check in OnCommand.
    if (chosen)
        SendMessage(WM_COMMAND, chosen, 0);
}

BOOL CPageBroswerDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A zero lParam marks a command that comes from no control. Button clicks are let through even
    // if their id were listed, and ids absent from the map are not blocked.
    if (lParam == 0) {
        const auto state = m_menuStates.find(id);
        if (state != m_menuStates.end() && !state->second)
            return TRUE;
    }
    return CLxBaseDialog::OnCommand(wParam, lParam);
}

void CPageBroswerDialog::OnThumbnailDragMove(int slot)
{
    if (!m_bReady || m_bDragging)
        return;
    CQuorNoteView* view = PageView();
    if (!view)
        return;
    m_bReady = false;
    m_nDragSource = Top() + slot;
    m_bReady = true;
    Canvas* source = view->GetDocument()->lxDocument->GetCanvas(m_nDragSource);
    // Only the current page can be dragged. A drag on another thumbnail switches to it instead,
    // and a later move can then start the real drag.
    if (source != view->page) {
        m_nDragSource = -1;
        OnThumbnailClick(slot);
        return;
    }
    const QImage picture = DragPicture(*source);
    if (!m_dragImage) {
        m_dragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        // The picture follows close to the cursor and must not take the mouse events meant for
        // what lies below it.
        m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_dragImage->setPixmap(QPixmap::fromImage(picture));
    m_dragImage->resize(picture.size());
    // Set before DragMoveTo, which returns at once when no drag is on. The label is placed before
    // it is shown, so it does not flash up at its old place.
    m_bDragging = true;
    const QPoint at = QCursor::pos();
    DragMoveTo(POINT{at.x(), at.y()});
    m_dragImage->show();
}

// Draws the page onto the selected thumbnail picture, clipped to the placement area so that
// graphics beyond the page edge do not spill over the frame. A page without a valid placement
// gives the bare picture.
QImage CPageBroswerDialog::DragPicture(Canvas& page) const
{
    QImage picture(Picture(kFolder + QStringLiteral("PageBroswer-CanvasButton-Select.png")));
    if (picture.isNull())
        picture = QImage(89, 60, QImage::Format_ARGB32_Premultiplied);
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto placement = ThumbnailPlacement::Of(page.size.Width, page.size.Height);
    if (!placement)
        return picture;
    paint::Graphics graphics(&picture);
    graphics.SetClip(paint::RectF(
        float(placement->x), float(placement->y), float(placement->width), float(placement->height)));
    page.UpdateDrawForPrint(graphics, placement->scale, float(placement->x), float(placement->y));
    return picture;
}

// Moves the picture with the cursor and starts scrolling at either end: over the insert button the
// list goes down, in the strip above the first slot it goes up.
void CPageBroswerDialog::DragMoveTo(POINT screen)
{
    if (!m_bDragging)
        return;
    if (m_dragImage)
        m_dragImage->move(screen.x + 4, screen.y + 4);
    const RECT insert = m_btnInsert.GetWindowRect();
    const RECT own = GetWindowRect();
    const RECT first = m_slots[0].GetWindowRect();
    const bool overInsert = screen.x >= insert.left && screen.x < insert.right && screen.y >= insert.top
        && screen.y < insert.bottom;
    const bool aboveFirst
        = screen.x >= own.left && screen.x < own.right && screen.y >= own.top && screen.y < first.top;
    // The flags let each timer start once on entry. Setting it again on each move would restart
    // the interval, and a cursor kept moving would never scroll.
    if (overInsert && !m_bScrollDown) {
        SetTimer(kScrollDownTimer, kScrollTimerMs);
        m_bScrollDown = true;
    } else if (aboveFirst && !m_bScrollUp) {
        SetTimer(kScrollUpTimer, kScrollTimerMs);
        m_bScrollUp = true;
    }
    if (!overInsert && m_bScrollDown) {
        KillTimer(kScrollDownTimer);
        m_bScrollDown = false;
    }
    if (!aboveFirst && m_bScrollUp) {
        KillTimer(kScrollUpTimer);
        m_bScrollUp = false;
    }
}

void CPageBroswerDialog::OnTimer(UINT_PTR id)
{
    if (id != kScrollUpTimer && id != kScrollDownTimer)
        return CLxBaseDialog::OnTimer(id);
    const CQuorNoteView* view = PageView();
    if (!view)
        return;
    const int pages = view->GetDocument()->lxDocument->count;
    SCROLLINFO info;
    m_scrollBar.GetScrollInfo(&info);
    if (id == kScrollUpTimer && info.nPos > 0)
        OnVScroll(SB_LINEUP, 0);
    else if (id == kScrollDownTimer && pages > kSlots && info.nPos < pages - int(info.nPage))
        OnVScroll(SB_LINEDOWN, 0);
}

// Stops both timers and hides the picture, but keeps m_nDragSource, which DropThumbnail reads
// after this call.
void CPageBroswerDialog::EndDrag()
{
    m_bDragging = false;
    KillTimer(kScrollUpTimer);
    KillTimer(kScrollDownTimer);
    m_bScrollUp = m_bScrollDown = false;
    if (m_dragImage)
        m_dragImage->hide();
}

void CPageBroswerDialog::DropThumbnail(POINT screen)
{
    if (!m_bDragging)
        return;
    m_bReady = true;
    EndDrag();
    CQuorNoteView* view = PageView();
    const int slot = SlotAt(screen);
    const int source = m_nDragSource;
    if (view && slot >= 0 && source >= 0) {
        CQuorNoteDoc& document = *view->GetDocument();
        LxDocument& model = *document.lxDocument;
        // The move is done as insert, then erase, so removeAt counts in the longer list. For page
        // 3 inserted at 0 the original has moved to 4; for page 1 inserted at 4 it is still at 1,
        // and the page lands on 3.
        const PageMove move = MoveForDrop(source, Top(), slot);
        Canvas* page = model.GetCanvas(source);
        if (page && move.landing < model.count) {
            RecordUndoSwapCanvas(document.undoContext, page, move.insertAt, move.removeAt,
                menuText(QStringLiteral("Swap Page")));
            {
                // One lock covers both steps, so other holders of the lock do not see the page
                // twice. It is released before the view switches page.
                std::lock_guard lock(document.Host().DocumentLock());
                auto& list = model.canvases;
                // Copied by value, because the insert may move the list's storage and leave a
                // reference dangling.
                const CCanvasData entry = list[size_t(source)];
                list.insert(list.begin() + move.insertAt, entry);
                list.erase(list.begin() + move.removeAt);
            }
            document.SetModifiedFlag(TRUE);
            m_bMoving = true;
            view->SetCurrentCanvas(move.landing);
            m_bMoving = false;
            InvalidateThumbnail();
            m_nDragSource = -1;
            SyncCurrentPage();
            RefreshThumbnails();
        }
    }
    // This part also runs when the drop hit no slot, so a thumbnail does not stay drawn as
    // pressed.
    for (CCanvasButton& s : m_slots)
        s.m_bPressed = FALSE;
    m_nDragSource = -1;
    Invalidate(false);
    m_host.RefreshMenuPanel();
}

BOOL CPageBroswerDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE && m_bDragging) {
        // The move is not consumed and still goes on to the base class.
        DragMoveTo(msg->pt);
    } else if (msg->message == WM_KEYDOWN && !std::count(m_editing.begin(), m_editing.end(), true)) {
        if (msg->wParam == VK_PRIOR || msg->wParam == VK_LEFT) {
            m_host.RunCommand(kPrevPageCommand);
            return TRUE;
        }
        if (msg->wParam == VK_NEXT || msg->wParam == VK_RIGHT) {
            m_host.RunCommand(kNextPageCommand);
            return TRUE;
        }
    }
    return CLxBaseDialog::PreTranslateMessage(msg);
}

LRESULT CPageBroswerDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL && HWND(lParam) == m_scrollBar.GetSafeHwnd()) {
        OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 0;
    }
    // The wheel message ends here even when there is nothing to scroll.
    if (message == WM_MOUSEWHEEL) {
        OnWheel(int16_t(HIWORD(wParam)));
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

void CPageBroswerDialog::OnPaint(QPainter& dc)
{
    const QImage& background = m_backgrounds[size_t(m_nVisibleSlots - 1)];
    if (background.isNull())
        return CLxBaseDialog::OnPaint(dc);
    dc.drawImage(0, 0, background);
}

DWORD CPageBroswerDialog::OnDragEnter(const QMimeData& data, DWORD, POINT point)
{
    // Points arrive in client coordinates, while the drop target looks pages up by screen position
    // through SlotAt.
    return m_dropTarget.OnDragEnter(data, ClientToScreen(point));
}

DWORD CPageBroswerDialog::OnDragOver(const QMimeData& data, DWORD, POINT point)
{
    return m_dropTarget.OnDragOver(data, ClientToScreen(point));
}

void CPageBroswerDialog::OnDragLeave()
{
    m_dropTarget.OnDragLeave();
}

BOOL CPageBroswerDialog::OnDrop(const QMimeData& data, DWORD, POINT point)
{
    const BOOL taken = m_dropTarget.OnDrop(data, ClientToScreen(point));
    // The drop may have changed pages, so index and selection are read again before the result is
    // returned, taken or not.
    SyncCurrentPage();
    InvalidateThumbnail();
    return taken;
}
