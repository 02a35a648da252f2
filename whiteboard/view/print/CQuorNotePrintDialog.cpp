/*
 * Adds the choice of printer, its properties and the copies to the shared sheet dialog. Choosing a
 * printer or an orientation changes the printer object at once and repaints, and the preview then
 * asks CurrentSheetSize for the new sheet. Those sizes are cached by printer name and orientation,
 * with an empty name standing for the PDF file. OnOK checks the range, settles the PDF file and
 * sets the copies before it closes the dialog.
 */
#include "whiteboard/view/print/CQuorNotePrintDialog.h"

#include "support/strings/LocalText.h"

CQuorNotePrintDialog::CQuorNotePrintDialog(
    print::Printer& printer, PrintSettings& settings, SheetSource source, std::filesystem::path installFolder)
    : SheetDialog(Kind::Print, settings, source, std::move(installFolder), 60)
    , m_printer(printer)
{
    AddCommandHandler(IDC_PRINTER, CBN_SELCHANGE, [this] { OnPrinterChosen(); });
    AddCommandHandler(IDC_PROPERTIES, [this] { OnProperties(); });
}

void CQuorNotePrintDialog::DoDataExchange()
{
    SheetDialog::DoDataExchange();
    DDX_Control(IDC_PRINTER, m_comboPrinter);
    DDX_Control(IDC_COPIES, m_editCopies);
}

BOOL CQuorNotePrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const QString& name : print::Printer::AvailablePrinters())
        m_comboPrinter.AddString(name);
    // The PDF entry must be added last, since PdfEntry takes the final index for it. With two
    // printers it is entry 2, and with none it is entry 0.
    m_comboPrinter.AddString(LocalText(u"Print", u"PdfFile", u"PDF file"));
    const int chosen
        = m_printer.PrinterName().isEmpty() ? -1 : m_comboPrinter.FindString(-1, m_printer.PrinterName());
    // An empty or unknown printer name falls back to entry 0, which is the first installed
    // printer, or the PDF file if there is none.
    m_comboPrinter.SetCurSel(chosen >= 0 ? chosen : 0);
    // Called directly so that the printer object matches the entry shown before the copies and
    // sheet controls are filled in.
    OnPrinterChosen();
    m_editCopies.SetWindowText(QString::number(m_printer.Copies()));
    InitSheetControls();
    const struct {
        UINT id;
        const char16_t* key;
        const char16_t* english;
    } texts[] = {{462, u"Printer", u"Printer"}, {IDC_PROPERTIES, u"Properties", u"&Properties..."},
        {IDC_GROUP_COPIES, u"Copyies", u"Copyies"}, {1092, u"NumberofCopies", u"Number of &copies:"},
        {IDOK, u"Print", u"Print"}, {IDCANCEL, u"Cancel", u"Cancel"}};
    for (const auto& text : texts)
        if (CWnd* item = GetDlgItem(text.id))
            item->SetWindowText(SheetDialogCaption(LocalText(u"Print", text.key, text.english)));
    SetWindowText(LocalText(u"Print", u"Title", u"Print"));
    CentreOnPrimaryScreen(*this);
    return TRUE;
}

int CQuorNotePrintDialog::PdfEntry() const
{
    return m_comboPrinter.GetCount() - 1;
}

void CQuorNotePrintDialog::OnPrinterChosen()
{
    const int chosen = m_comboPrinter.GetCurSel();
    // No selection counts as the PDF file. If the printer name is already empty, the printer is
    // left as it is.
    if (chosen < 0 || chosen == PdfEntry()) {
        if (!m_printer.PrinterName().isEmpty())
            m_printer.SetPdfFile(QString());
    } else {
        m_printer.UsePrinter(m_comboPrinter.GetLBText(chosen));
    }
    Invalidate();
}

void CQuorNotePrintDialog::OnProperties()
{
    // New properties can change the sheet while name and orientation, the cache key, stay the
    // same, so all stored sizes are dropped.
    if (m_printer.ShowProperties(GetWidget()))
        m_metrics.clear();
    Invalidate();
}

std::optional<SheetDialog::SheetSize> CQuorNotePrintDialog::CurrentSheetSize()
{
    const std::pair<QString, bool> key{m_printer.PrinterName(), m_printer.IsLandscape()};
    auto cached = m_metrics.find(key);
    if (cached == m_metrics.end())
        cached = m_metrics.emplace(key, m_printer.Metrics()).first;
    const print::SheetMetrics& sheet = cached->second;
    // A sheet without width or height yields no size, so callers must handle the empty result.
    if (sheet.Width() <= 0 || sheet.Height() <= 0)
        return std::nullopt;
    return SheetSize{float(sheet.Width()), float(sheet.Height()), float(sheet.offsetX),
        m_settings.showTitles ? 10.0f : 0.0f};
}

SheetStyle CQuorNotePrintDialog::PreviewStyle(float scale) const
{
    return SheetStyle::PrintPreview(scale);
}

QString CQuorNotePrintDialog::SelectionRefusedText() const
{
    return LocalText(u"Print", u"SelectedRangeErrorMsg", u"Selected range is invalid");
}

void CQuorNotePrintDialog::OnPortrait()
{
    // No cache entry needs dropping: orientation is part of the key, so the next paint looks up or
    // reads the portrait size.
    m_printer.SetLandscape(false);
    Invalidate();
}

void CQuorNotePrintDialog::OnLandscape()
{
    m_printer.SetLandscape(true);
    Invalidate();
}

void CQuorNotePrintDialog::OnOK()
{
    // With no sheets to print the dialog stays open.
    if (CountSheets() == 0)
        return;
    if (m_comboPrinter.GetCurSel() == PdfEntry()) {
        const std::optional<QString> file = AskForPdfFile(this, QString());
        // Giving up the file choice returns to the open dialog, with the printer and copies not
        // yet touched.
        if (!file)
            return;
        // The orientation is kept across SetPdfFile and set again, so the user's choice holds
        // whatever that call does to it.
        const bool landscape = m_printer.IsLandscape();
        m_printer.SetPdfFile(*file);
        m_printer.SetLandscape(landscape);
    }
    m_printer.SetCopies(m_editCopies.GetWindowText().toInt());
    CDialog::OnOK();
}

void CQuorNotePrintDialog::OnCancel()
{
    LeaveEmptySelection();
    CDialog::OnCancel();
}
