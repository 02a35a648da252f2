/*
 * Shows a modal print preview: a tool bar built from a template in code, with a preview surface
 * below it that draws the sheets. The constructor registers the pictures and command handlers, and
 * OnInitDialog then fills the controls and creates the surface that most handlers work on.
 * Handlers that change the view call UpdatePagesButton afterwards, so the one/two-sheet button
 * follows the surface. The handlers that close the dialog leave their reason in m_outcome, which
 * Run returns. Grid choices are written straight into the caller's settings, where the next
 * preview reads them.
 */
#include "whiteboard/view/print/CMyPreviewView.h"

#include "whiteboard/shell/controls/BitmapResource.h"
#include "whiteboard/view/print/SheetDialog.h"

#include <algorithm>

namespace {

constexpr int kWidth = 960, kHeight = 720, kBarHeight = 40;

// Lays the bar out from left to right with a running x. The six picture buttons start at 8, 40,
// 72, 104, 136 and 168, Close spans 204 to 284, and the grid lists start at 296 and 372 with the X
// between them. A wider control shifts only what is placed after x is advanced.
DialogTemplate PreviewTemplate()
{
    using P = CMyPreviewView;
    DialogTemplate t;
    t.title = QStringLiteral("Print Preview");
    t.rect = RECT{0, 0, kWidth, kHeight};
    t.style = WS_POPUP | WS_CAPTION;
    int x = 8;
    for (UINT id :
        {P::IDC_PRINT, P::IDC_NEXT, P::IDC_PREVIOUS, P::IDC_PAGES, P::IDC_ZOOM_IN, P::IDC_ZOOM_OUT}) {
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{x, 8, x + 24, 32}, {}, {}, {}});
        x += 32;
    }
    t.controls.push_back({P::IDC_CLOSE, ControlKind::Button, RECT{x + 4, 7, x + 84, 33}, {}, {}, {}});
    x += 96;
    t.controls.push_back(
        {P::IDC_COLUMNS, ControlKind::Button, RECT{x, 9, x + 56, 31}, {}, {}, {}, CBS_DROPDOWNLIST});
    t.controls.push_back(
        {P::IDC_TIMES, ControlKind::Static, RECT{x + 60, 9, x + 72, 31}, QStringLiteral("X"), {}, {}});
    t.controls.push_back(
        {P::IDC_ROWS, ControlKind::Button, RECT{x + 76, 9, x + 132, 31}, {}, {}, {}, CBS_DROPDOWNLIST});
    return t;
}

} // namespace

// Each number names its file: 3013 becomes Preview-3013.png in the PrintPreview folder. There are
// seven pictures for six buttons because the pages button switches between two.
void RegisterPreviewBitmaps(const std::filesystem::path& installFolder)
{
    const QString folder = QString::fromStdU16String(installFolder.u16string())
        + QStringLiteral("/ToolBarDialogImage/PrintPreview/");
    for (UINT id : {3013u, 3015u, 3017u, 3020u, 3023u, 3026u, 3029u})
        RegisterBitmapResource(id, folder + QStringLiteral("Preview-%1.png").arg(id));
}

CMyPreviewView::CMyPreviewView(print::Printer& printer, print::PrintInfo info, print::BeginJob begin,
    print::PrintSheet sheet, PrintSettings& settings, const std::filesystem::path& installFolder)
    : CDialog(PreviewTemplate())
    , m_printer(printer)
    , m_info(info)
    , m_begin(std::move(begin))
    , m_sheet(std::move(sheet))
    , m_settings(settings)
{
    RegisterPreviewBitmaps(installFolder);
    AddCommandHandler(IDC_PRINT, [this] {
        // The outcome is set before the dialog ends, because Run reads it as soon as DoModal
        // returns.
        m_outcome = Outcome::Print;
        EndDialog(int(IDOK));
    });
    AddCommandHandler(IDC_CLOSE, [this] { OnCancel(); });
    // This and the other view handlers use m_surface without a check; it exists only from
    // OnInitDialog on.
    AddCommandHandler(IDC_NEXT, [this] {
        m_surface->NextSheet();
        UpdatePagesButton();
    });
    AddCommandHandler(IDC_PREVIOUS, [this] {
        m_surface->PreviousSheet();
        UpdatePagesButton();
    });
    AddCommandHandler(IDC_PAGES, [this] { OnPages(); });
    AddCommandHandler(IDC_ZOOM_IN, [this] {
        m_surface->ZoomIn();
        UpdatePagesButton();
    });
    AddCommandHandler(IDC_ZOOM_OUT, [this] {
        m_surface->ZoomOut();
        UpdatePagesButton();
    });
    AddCommandHandler(IDC_COLUMNS, CBN_SELCHANGE, [this] { OnGrid(); });
    AddCommandHandler(IDC_ROWS, CBN_SELCHANGE, [this] { OnGrid(); });
}

CMyPreviewView::~CMyPreviewView() = default;

void CMyPreviewView::DoDataExchange()
{
    DDX_Control(IDC_PRINT, m_btnPrint);
    DDX_Control(IDC_NEXT, m_btnNext);
    DDX_Control(IDC_PREVIOUS, m_btnPrevious);
    DDX_Control(IDC_PAGES, m_btnPages);
    DDX_Control(IDC_ZOOM_IN, m_btnZoomIn);
    DDX_Control(IDC_ZOOM_OUT, m_btnZoomOut);
    DDX_Control(IDC_COLUMNS, m_comboColumns);
    DDX_Control(IDC_ROWS, m_comboRows);
}

BOOL CMyPreviewView::OnInitDialog()
{
    // The base call comes first, since the button and list members are used right after it.
    CDialog::OnInitDialog();
    const struct {
        CMappedBitmapButton* button;
        UINT bitmap;
    } buttons[] = {{&m_btnPrint, 3020}, {&m_btnNext, 3029}, {&m_btnPrevious, 3017}, {&m_btnPages, 3015},
        {&m_btnZoomIn, 3023}, {&m_btnZoomOut, 3026}};
    for (const auto& b : buttons)
        b.button->LoadBitmaps(b.bitmap);
    for (CComboBox* grid : {&m_comboColumns, &m_comboRows})
        for (const char* value : {"1", "2", "3"})
            grid->AddString(QString::fromLatin1(value));
    // Settings count from 1 and list entries from 0, so 2 columns select entry 1. Values outside
    // the lists are clamped: 0 selects entry 0 and 5 selects entry 2.
    m_comboColumns.SetCurSel(std::clamp(m_settings.columns, 1, 3) - 1);
    m_comboRows.SetCurSel(std::clamp(m_settings.rows, 1, 3) - 1);
    if (CWnd* close = GetDlgItem(IDC_CLOSE))
        close->SetWindowText(SheetDialogCaption(QStringLiteral("&Close")));
    m_surface = std::make_unique<print::PreviewSurface>(GetWidget(), m_printer, m_info, m_begin, m_sheet);
    // The surface starts below the 40 high bar and gets the remaining 960 by 680.
    m_surface->Place(0, kBarHeight, kWidth, kHeight - kBarHeight);
    m_surface->Refresh();
    UpdatePagesButton();
    CentreOnPrimaryScreen(*this);
    return TRUE;
}

CMyPreviewView::Outcome CMyPreviewView::Run(CWnd* parent)
{
    // The result of DoModal is not used: Print and Reopen both end with IDOK, so only the outcome
    // tells them apart.
    DoModal(parent);
    return m_outcome;
}

void CMyPreviewView::OnCancel()
{
    m_outcome = Outcome::Closed;
    CDialog::OnCancel();
}

void CMyPreviewView::OnPages()
{
    m_surface->ShowTwoSheets(!m_surface->ShowsTwoSheets());
    UpdatePagesButton();
}

void CMyPreviewView::UpdatePagesButton()
{
    // Switching between one and two sheets is offered only when the view is not zoomed in and
    // there is more than one sheet.
    m_btnPages.EnableWindow(!m_surface->ZoomedIn() && m_surface->SheetCount() > 1);
    const UINT bitmap = m_surface->ShowsTwoSheets() ? 3013 : 3015;
    // The picture is reloaded only when it changes. This relies on m_nPagesBitmap starting at
    // 3015, the picture OnInitDialog loads; change both together.
    if (bitmap == m_nPagesBitmap)
        return;
    m_nPagesBitmap = bitmap;
    m_btnPages.LoadBitmaps(bitmap);
    m_btnPages.Invalidate();
}

void CMyPreviewView::OnGrid()
{
    // A list without a selection gives -1, which becomes 1 column here; entry 2 gives 3. The rows
    // work the same way.
    m_settings.columns = std::max(0, m_comboColumns.GetCurSel()) + 1;
    m_settings.rows = std::max(0, m_comboRows.GetCurSel()) + 1;
    // The product is stored beside its factors and must be set with them: 3 columns and 2 rows
    // make 6 pages per sheet.
    m_settings.pagesPerSheet = m_settings.columns * m_settings.rows;
    // The sheets are counted afresh by a new preview of the same view.
    m_outcome = Outcome::Reopen;
    EndDialog(int(IDOK));
}
