/*
 * Keeps the controls, the caller's PrintSettings and the preview of one sheet in step. Handlers
 * registered in the constructor copy a control's state into the settings, recount the sheets when
 * the range or grid changes, and invalidate; OnPaint later draws from the settings and
 * currentSheet. DoDataExchange has to bind the controls before InitSheetControls fills them, and
 * filling the selection text goes through the same change handler as typing. Sheets are numbered
 * from 1, and each successful count returns the preview to the first.
 */
#include "whiteboard/view/print/SheetDialog.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/print/SheetDialogTemplate.h"
#include "whiteboard/view/print/SheetRules.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

QString PrintText(const char16_t* key, const char16_t* english)
{
    return SheetDialogCaption(LocalText(u"Print", key, english));
}

// The stem "Portrait" with the state "Over" gives "Print-Portrait-Over.png" in the PrintDialog
// picture folder under the install folder.
QString PicturePath(const std::filesystem::path& installFolder, const char* stem, const char* state)
{
    return QString::fromStdU16String(installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\PrintDialog\\Print-%1-%2.png")
              .arg(QLatin1String(stem), QLatin1String(state));
}

} // namespace

QString SheetDialogCaption(const QString& text)
{
    // The controls draw no mnemonics: "&Properties..." shows as "Properties...", "&&" as "&".
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps past the mark so that the character after it is appended, which is how the second
        // of two ampersands survives. An ampersand at the very end has nothing to mark and is
        // kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

void CentreOnPrimaryScreen(CWnd& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const RECT place = window.GetWindowRect();
    const QRect area = screen->geometry();
    // The screen's own origin is added because the primary screen need not start at 0,0. On a
    // screen 1920 wide starting at 0, a window 600 wide is placed at 960 - 300 = 660.
    window.MoveWindow(area.x() + area.width() / 2 - place.Width() / 2,
        area.y() + area.height() / 2 - place.Height() / 2, place.Width(), place.Height());
}

std::optional<QString> AskForPdfFile(CWnd* owner, const QString& suggested)
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Save;
    request.owner = owner;
    request.filters = QStringLiteral("PDF file(*.pdf)|*.pdf||");
    request.defaultExtension = QStringLiteral("pdf");
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    if (!suggested.isEmpty()) {
        // Splits the suggestion into the folder to open and the name to offer: "C:/notes/week.pdf"
        // gives "C:/notes" and "week.pdf". A bare file name gives the folder ".", the current
        // directory.
        const QFileInfo file(suggested);
        request.initialFolder = file.path();
        request.initialName = file.fileName();
    }
    const std::optional<FileChooserResult> file = ChooseFile(request);
    if (!file)
        return std::nullopt;
    return file->path;
}

QString SheetDialogDate()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
}

// The settings are held by reference and must outlive the dialog. The handlers are registered
// here, before the controls are bound, so that notices sent while InitSheetControls fills them
// already arrive.
SheetDialog::SheetDialog(Kind kind, PrintSettings& settings, SheetSource source,
    std::filesystem::path installFolder, int textSizeBeforeScaling)
    : CDialog(SheetDialogTemplate(kind == Kind::Print ? SheetDialogKind::Print : SheetDialogKind::Pdf))
    , textSize(textSizeBeforeScaling)
    , m_settings(settings)
    , m_source(source)
    , m_installFolder(std::move(installFolder))
{
    AddCommandHandler(IDC_SHOW_HEADER, [this] { OnHeaderSwitch(); });
    AddCommandHandler(IDC_SHOW_FOOTER, [this] { OnFooterSwitch(); });
    AddCommandHandler(IDC_SHOW_DATE, [this] { OnSwitch(m_checkDate, m_settings.showDate); });
    AddCommandHandler(
        IDC_SHOW_PAGE_NUMBERS, [this] { OnSwitch(m_checkPageNumbers, m_settings.showPageNumbers); });
    AddCommandHandler(IDC_SHOW_TITLES, [this] { OnSwitch(m_checkTitles, m_settings.showTitles); });
    AddCommandHandler(IDC_SHOW_BORDERS, [this] { OnSwitch(m_checkBorders, m_settings.showBorders); });
    AddCommandHandler(IDC_HEADER_TEXT, EN_CHANGE, [this] {
        // The text is stored even while the header is hidden; only the repaint depends on the
        // switch. The footer works the same way, whereas the date below is stored only while it is
        // shown.
        m_settings.headerText = m_editHeader.GetWindowText();
        if (m_settings.showHeader)
            Invalidate(false);
    });
    AddCommandHandler(IDC_FOOTER_TEXT, EN_CHANGE, [this] {
        m_settings.footerText = m_editFooter.GetWindowText();
        if (m_settings.showFooter)
            Invalidate(false);
    });
    AddCommandHandler(IDC_DATE_TEXT, EN_CHANGE, [this] {
        if (!m_settings.showDate)
            return;
        m_settings.dateText = m_editDate.GetWindowText();
        Invalidate(false);
    });
    AddCommandHandler(IDC_COLUMNS, CBN_SELCHANGE, [this] { OnGrid(); });
    AddCommandHandler(IDC_ROWS, CBN_SELCHANGE, [this] { OnGrid(); });
    // These numbers are what rangeMode stores: 0 for all pages, 1 for the current page and 3 for
    // the selection list. No button here sets 2.
    AddCommandHandler(IDC_ALL, [this] { OnRange(0); });
    AddCommandHandler(IDC_CURRENT_PAGE, [this] { OnRange(1); });
    AddCommandHandler(IDC_SELECTION, [this] { OnRange(3); });
    AddCommandHandler(IDC_SELECTION_TEXT, EN_CHANGE, [this] { OnSelectionChanged(); });
    AddCommandHandler(IDC_PREVIOUS, [this] { OnPreviousSheet(); });
    AddCommandHandler(IDC_NEXT, [this] { OnNextSheet(); });
    AddCommandHandler(IDC_PORTRAIT, [this] { OnPortrait(); });
    AddCommandHandler(IDC_LANDSCAPE, [this] { OnLandscape(); });
}

// A control member is tied to its window here, so a new control needs its line before
// InitSheetControls or a handler may use it.
void SheetDialog::DoDataExchange()
{
    DDX_Control(IDC_ALL, m_radioAll);
    DDX_Control(IDC_CURRENT_PAGE, m_radioCurrentPage);
    DDX_Control(IDC_SELECTION, m_radioSelection);
    DDX_Control(IDC_HEADER_TEXT, m_editHeader);
    DDX_Control(IDC_FOOTER_TEXT, m_editFooter);
    DDX_Control(IDC_DATE_TEXT, m_editDate);
    DDX_Control(IDC_SELECTION_TEXT, m_editSelection);
    DDX_Control(IDC_COLUMNS, m_comboColumns);
    DDX_Control(IDC_ROWS, m_comboRows);
    DDX_Control(IDC_SHOW_HEADER, m_checkHeader);
    DDX_Control(IDC_SHOW_FOOTER, m_checkFooter);
    DDX_Control(IDC_SHOW_DATE, m_checkDate);
    DDX_Control(IDC_SHOW_PAGE_NUMBERS, m_checkPageNumbers);
    DDX_Control(IDC_SHOW_BORDERS, m_checkBorders);
    DDX_Control(IDC_SHOW_TITLES, m_checkTitles);
    DDX_Control(IDC_SHEET_COUNTER, m_staticCounter);
    DDX_Control(IDC_PREVIOUS, m_btnPrevious);
    DDX_Control(IDC_NEXT, m_btnNext);
    DDX_Control(IDC_PORTRAIT, m_btnPortrait);
    DDX_Control(IDC_LANDSCAPE, m_btnLandscape);
}

void SheetDialog::InitSheetControls()
{
    // The entries run from 1 in steps of one, so an entry's index plus one is its value; OnGrid
    // and the SetCurSel calls below rely on that.
    for (CComboBox* grid : {&m_comboColumns, &m_comboRows})
        for (const char* value : {"1", "2", "3"})
            grid->AddString(QString::fromLatin1(value));
    // The selection's text is read again, and counted, by its change notice.
    CheckRange(m_settings.rangeMode);
    // The radio button has to be checked by now, because OnSelectionChanged ignores the text
    // otherwise. The old list is cleared first, so pages parsed for an earlier document cannot
    // remain if the text is now refused.
    if (m_settings.rangeMode == 3) {
        m_settings.selection.clear();
        m_editSelection.SetWindowText(m_settings.selectionText);
    }
    // Clamped to the three entries: a stored 0 shows 1 (index 0) and a stored 7 shows 3 (index 2).
    m_comboColumns.SetCurSel(std::clamp(m_settings.columns, 1, 3) - 1);
    m_comboRows.SetCurSel(std::clamp(m_settings.rows, 1, 3) - 1);
    m_editHeader.SetWindowText(m_settings.headerText);
    m_editFooter.SetWindowText(m_settings.footerText);
    // A date typed in an earlier dialog is replaced by today's each time the controls are filled.
    m_settings.dateText = SheetDialogDate();
    // The date's change notice stores only while the date is shown; the date is today's anyway.
    m_editDate.SetWindowText(m_settings.dateText);
    m_checkHeader.SetCheck(m_settings.showHeader ? BST_CHECKED : BST_UNCHECKED);
    m_checkFooter.SetCheck(m_settings.showFooter ? BST_CHECKED : BST_UNCHECKED);
    m_checkDate.SetCheck(m_settings.showDate ? BST_CHECKED : BST_UNCHECKED);
    m_checkPageNumbers.SetCheck(m_settings.showPageNumbers ? BST_CHECKED : BST_UNCHECKED);
    m_checkBorders.SetCheck(m_settings.showBorders ? BST_CHECKED : BST_UNCHECKED);
    m_checkTitles.SetCheck(m_settings.showTitles ? BST_CHECKED : BST_UNCHECKED);
    // Runs once the range is restored and before the counter is written, since CounterText reads
    // currentSheet and sheetCount. A selection without pages brings up its message here, while the
    // dialog is still opening.
    CountSheets();
    m_staticCounter.SetWindowText(CounterText());
    PlacePictureButtons();
    const struct {
        UINT id;
        const char16_t* key;
        const char16_t* english;
    } texts[] = {{IDC_GROUP_HEADER_FOOTER, u"HeaderandFooter", u"Header and Footer"},
        {IDC_LABEL_HEADER, u"Header", u"Header:"}, {IDC_LABEL_FOOTER, u"Footer", u"Footer:"},
        {IDC_LABEL_DATE, u"Date", u"Date:"},
        {IDC_SHOW_PAGE_NUMBERS, u"ShowPageNumbers", u"Show page numbers"},
        {IDC_GROUP_RANGE, u"PageRange", u"Page Range"}, {IDC_ALL, u"All", u"All"},
        {IDC_CURRENT_PAGE, u"CurrentPage", u"Current Page"}, {IDC_SELECTION, u"Selection", u"Selection"},
        {IDC_GROUP_HANDOUT, u"Handout", u"Handout"}, {IDC_LABEL_COLUMNS, u"Cross", u"Cross:"},
        {IDC_LABEL_ROWS, u"Down", u"Down:"}, {IDC_SHOW_TITLES, u"ShowPageTitles", u"Show page titles"},
        {IDC_SHOW_BORDERS, u"ShowPageBorders", u"Show page borders"}};
    // An id that the dialog's template lacks is skipped, so one table can serve both templates.
    for (const auto& text : texts)
        if (CWnd* item = GetDlgItem(text.id))
            item->SetWindowText(PrintText(text.key, text.english));
    if (CWnd* hint = GetDlgItem(IDC_SELECTION_HINT))
        hint->SetWindowText(QStringLiteral("Ex: 1,2,4-7"));
}

void SheetDialog::PlacePictureButtons()
{
    const struct {
        CHoverPNGButton* button;
        const char* stem;
        POINT place;
        const char16_t* key;
        const char16_t* english;
    } pictures[] = {{&m_btnPrevious, "Previous", {118, 540}, u"Previouspage", u"Previous page"},
        {&m_btnNext, "NextPage", {228, 540}, u"Nextpage", u"Next page"},
        {&m_btnPortrait, "Portrait", {156, 570}, u"Portrait", u"Portrait"},
        {&m_btnLandscape, "Landscape", {186, 570}, u"Landscape", u"Landscape"}};
    for (const auto& picture : pictures) {
        CHoverPNGButton& button = *picture.button;
        button.m_nHoverStyle = 3;
        button.LoadPNG(PicturePath(m_installFolder, picture.stem, "Over"), 'p');
        button.LoadPNG(PicturePath(m_installFolder, picture.stem, "Select"), 'q');
        // Loaded last, so the button takes the normal picture's size.
        button.LoadPNG(PicturePath(m_installFolder, picture.stem, "Normal"), 'o');
        button.MoveTo(picture.place.x, picture.place.y);
        button.SetTooltip(PrintText(picture.key, picture.english));
    }
}

bool SheetDialog::HasPages() const
{
    return m_source.PageCount() > 0;
}

int SheetDialog::ParseSelection()
{
    // Parses what the edit box holds now, not the stored selectionText, against the document's
    // page count.
    return sheets::ParseSelection(m_settings, m_editSelection.GetWindowText(), m_source.PageCount()) ? 1 : 0;
}

// Returns 0 silently when there are no pages, but with a message when the range yields no sheet.
// In both cases currentSheet keeps its value, so callers must not take it for a valid sheet after
// a 0.
unsigned SheetDialog::CountSheets()
{
    if (!HasPages())
        return 0;
    const unsigned sheets = sheets::CountSheets(m_settings, m_source.PageCount());
    if (sheets == 0) {
        MessageBox(this, SelectionRefusedText(), QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
        Invalidate();
        return 0;
    }
    // The old position may lie beyond the new count: on sheet 5 of 6 single pages, a change to 2
    // by 2 leaves only 2 sheets.
    currentSheet = 1;
    return sheets;
}

QString SheetDialog::CounterText() const
{
    return QStringLiteral("%1 / %2").arg(currentSheet).arg(m_settings.sheetCount);
}

// Call this after the settings, the count and currentSheet are up to date: the counter text is
// built at once, while the preview is drawn from them at the next paint.
void SheetDialog::RefreshPreview()
{
    Invalidate(true);
    m_staticCounter.SetWindowText(CounterText());
}

void SheetDialog::OnHeaderSwitch()
{
    m_settings.showHeader = m_checkHeader.GetCheck() == BST_CHECKED;
    // Turning the header on takes the text from the box again, so the preview shows what the user
    // sees there. OnFooterSwitch does the same.
    if (m_settings.showHeader)
        m_settings.headerText = m_editHeader.GetWindowText();
    RefreshPreview();
}

void SheetDialog::OnFooterSwitch()
{
    m_settings.showFooter = m_checkFooter.GetCheck() == BST_CHECKED;
    if (m_settings.showFooter)
        m_settings.footerText = m_editFooter.GetWindowText();
    RefreshPreview();
}

void SheetDialog::OnSwitch(CButton& check, int& setting)
{
    // The reference names the PrintSettings field bound in the constructor, which receives 1 or 0.
    // These switches do not recount, so the preview stays on its sheet.
    setting = check.GetCheck() == BST_CHECKED;
    RefreshPreview();
}

void SheetDialog::OnGrid()
{
    // With nothing chosen GetCurSel gives -1, which max raises to 0, so the grid falls back to 1.
    // Indexes 1 and 2 give 2 columns, 3 rows and 6 pages per sheet, all stored before the recount.
    m_settings.columns = std::max(0, m_comboColumns.GetCurSel()) + 1;
    m_settings.rows = std::max(0, m_comboRows.GetCurSel()) + 1;
    m_settings.pagesPerSheet = m_settings.columns * m_settings.rows;
    CountSheets();
    RefreshPreview();
}

// Sets the three buttons together so that at most one is checked; a mode other than 0, 1 or 3
// leaves them all clear.
void SheetDialog::CheckRange(int mode)
{
    m_radioAll.SetCheck(mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_radioCurrentPage.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_radioSelection.SetCheck(mode == 3 ? BST_CHECKED : BST_UNCHECKED);
}

void SheetDialog::OnRange(int mode)
{
    CheckRange(mode);
    m_settings.rangeMode = mode;
    // The mode is stored first, because the count depends on it. An empty selection box is not
    // counted, which spares the user a refusal before anything is typed; the cleared list makes
    // OnPaint leave the sheet out. With text present the parse result can be ignored, as
    // CountSheets reports a list without pages.
    if (mode != 3)
        CountSheets();
    else if (!m_editSelection.GetWindowText().isEmpty()) {
        ParseSelection();
        CountSheets();
    } else
        m_settings.selection.clear();
    RefreshPreview();
}

void SheetDialog::OnSelectionChanged()
{
    // Runs on each edit, so half-typed text that is refused returns without a message or a
    // repaint. The button is tested first: while another range is active, the text is not even
    // parsed and the settings stay as they are.
    if (m_radioSelection.GetCheck() != BST_CHECKED || !ParseSelection())
        return;
    m_settings.rangeMode = 3;
    CountSheets();
    RefreshPreview();
}

void SheetDialog::OnPreviousSheet()
{
    if (!HasPages())
        return;
    // A selection without pages has no sheet to step to; the repaint just leaves the preview
    // empty.
    if (m_settings.rangeMode == 3 && m_settings.selection.empty()) {
        Invalidate();
        return;
    }
    if (currentSheet > 1) {
        --currentSheet;
        RefreshPreview();
    }
}

void SheetDialog::OnNextSheet()
{
    if (!HasPages())
        return;
    if (m_settings.rangeMode == 3 && m_settings.selection.empty()) {
        Invalidate();
        return;
    }
    // sheetCount is the last valid number, as sheets count from 1; on the last sheet the button
    // does nothing, just as OnPreviousSheet stops at 1.
    if (currentSheet < m_settings.sheetCount) {
        ++currentSheet;
        RefreshPreview();
    }
}

void SheetDialog::LeaveEmptySelection()
{
    // The settings outlive the dialog, so without this their next user could start from a
    // selection of no pages.
    if (m_settings.rangeMode == 3 && m_settings.selection.empty())
        m_settings.rangeMode = 0;
}

void SheetDialog::OnPaint(QPainter& dc)
{
    PaintGroupFrames(*this, dc);
    // The group frames are already drawn, so they appear even when there is no sheet to preview.
    if (!HasPages() || (m_settings.rangeMode == 3 && m_settings.selection.empty()))
        return;
    const std::optional<SheetSize> size = CurrentSheetSize();
    if (!size)
        return;
    const int frameHeight = SheetPreviewFrame().Height();
    // The subclass gives the size in its own units, and the preview is scaled from it to suit the
    // frame's height. A scale of zero or less leaves nothing to draw.
    const SheetPreview preview = SheetPreview::Of(
        size->width, size->height, size->margin, size->previewTitleOffset, frameHeight, m_settings);
    if (preview.scale <= 0)
        return;
    sheetLeft = preview.layout.left;
    sheetTop = preview.layout.top;
    sheetWidth = preview.layout.width;
    sheetHeight = preview.layout.height;
    const RECT client = GetClientRect();
    // The picture covers the whole client area, not just the sheet, so the layout's positions are
    // dialog positions and the image goes to 0,0. The inner block ends the Graphics before the
    // image is read.
    paint::Bitmap picture(client.Width(), client.Height());
    picture.SetResolution(96, 96);
    {
        paint::Graphics graphics(&picture);
        graphics.SetSmoothingMode(paint::SmoothingModeAntiAlias);
        PaintSheet(
            graphics, preview.layout, PreviewStyle(preview.scale), m_source.Sheet(m_settings, currentSheet));
    }
    dc.drawImage(0, 0, picture.MemoryImage());
}
