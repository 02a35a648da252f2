/*
 * Carries a PDF export from opening the dialog to a written file. Opening either exports at once
 * or fills the shared sheet controls, and OK takes the same path: count the sheets, settle the
 * target, test it, write, then close or report. Range and orientation edits go straight into the
 * caller's settings, so cancelling does not undo them.
 */
#include "whiteboard/view/print/CQuorNotePrintPDFDialog.h"

#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

namespace {

const QString& CannotCreateText()
{
    static const QString text = QStringLiteral("Error: cannot create PdfDoc object");
    return text;
}

} // namespace

CQuorNotePrintPDFDialog::CQuorNotePrintPDFDialog(
    PrintSettings& settings, SheetSource source, std::filesystem::path installFolder)
    : SheetDialog(Kind::Pdf, settings, source, std::move(installFolder), 8)
{
}

// Creation runs OnInitDialog, where an automatic export may already have ended the dialog;
// m_bEnded then returns that result without a modal loop. The flag is never cleared, so one object
// serves one successful export.
int CQuorNotePrintPDFDialog::RunModal(CWnd* parent)
{
    if (!GetWidget() && !Create(parent))
        return -1;
    if (m_bEnded)
        return GetResult();
    return DoModal(parent);
}

BOOL CQuorNotePrintPDFDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_settings.pdfMode == 1 && m_settings.pdfAuto != 0 && ExportPdf())
        return TRUE;
    // A failed automatic export shows the dialog filled as always; OK tries again.
    InitControls();
    return TRUE;
}

void CQuorNotePrintPDFDialog::InitControls()
{
    InitSheetControls();
    SetWindowText(LocalText(u"ExportPDF", u"Title", u"Export PDF"));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetWindowText(LocalText(u"ExportPDF", u"OK", u"OK"));
    if (CWnd* close = GetDlgItem(IDCANCEL))
        close->SetWindowText(LocalText(u"ExportPDF", u"Close", u"Close"));
    CentreOnPrimaryScreen(*this);
}

std::optional<QString> CQuorNotePrintPDFDialog::TargetPath()
{
    // Nothing in this dialog clears pdfAuto, so OK after a failed automatic export retries the
    // same path without a chooser. That path is used as given, with no ".pdf" added.
    if (m_settings.pdfAuto)
        return m_settings.pdfAutoPath;
    const std::optional<QString> file = AskForPdfFile(this, m_strSuggestedPath);
    if (!file)
        return std::nullopt;
    return pdfexport::PdfFileName(*file);
}

bool CQuorNotePrintPDFDialog::ExportPdf()
{
    // CountSheets reports an empty selection itself, so this returns without a message of its own,
    // and before a file is asked for.
    if (m_source.PageCount() <= 0 || CountSheets() == 0)
        return false;
    const std::optional<QString> path = TargetPath();
    if (!path)
        return false;
    if (pdfexport::FileInUse(*path)) {
        MessageBox(this, LocalText(u"Quor+_Warning", u"InputAnotherName", u"Please Input Another Name"),
            QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
        return false;
    }
    switch (pdfexport::ExportSheets(m_settings, m_source, *path, m_fnFreeSpace)) {
    case pdfexport::Outcome::Written:
        m_strWrittenPath = *path;
        m_bEnded = true;
        EndDialog(int(IDOK));
        return true;
    case pdfexport::Outcome::CannotCreate:
        MessageBox(this, CannotCreateText(), QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
        return false;
    case pdfexport::Outcome::NotEnoughSpace:
        MessageBox(this,
            LocalText(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space."),
            QString(), MB_OK | MB_ICONWARNING);
        return false;
    case pdfexport::Outcome::LibraryError:
        MessageBox(this, LocalText(u"CMenuDialog", u"PdfNotWritten", u"The PDF file could not be written."),
            QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
        return false;
    case pdfexport::Outcome::NoSheets:
        return false;
    }
    return false;
}

void CQuorNotePrintPDFDialog::OnOK()
{
    // CDialog::OnOK is not called: OK closes the dialog only through ExportPdf, after a successful
    // write.
    ExportPdf();
}

void CQuorNotePrintPDFDialog::OnCancel()
{
    LeaveEmptySelection();
    CDialog::OnCancel();
}

std::optional<SheetDialog::SheetSize> CQuorNotePrintPDFDialog::CurrentSheetSize()
{
    // OnPaint calls this on each repaint, so the flag limits the library query and its failure
    // message to the first. It is set before the message box, so a repaint meanwhile does not ask
    // again.
    if (!m_bPageSizeAsked) {
        m_bPageSizeAsked = true;
        m_portraitPage = pdfexport::DefaultPageSize(false);
        if (!m_portraitPage)
            MessageBox(this, CannotCreateText(), QStringLiteral("boardapp"), MB_OK | MB_ICONWARNING);
    }
    if (!m_portraitPage)
        return std::nullopt;
    QSizeF page = *m_portraitPage;
    if (m_settings.pdfLandscape)
        page.transpose();
    const float width = float(page.width()), height = float(page.height());
    // The margin is a fiftieth of the turned width: 600 points give a margin of 12 and a title
    // offset of 6, or 0 with titles hidden.
    return SheetSize{width, height, width / 50, m_settings.showTitles ? width / 100 : 0};
}

SheetStyle CQuorNotePrintPDFDialog::PreviewStyle(float scale) const
{
    return SheetStyle::PdfPreview(scale);
}

QString CQuorNotePrintPDFDialog::SelectionRefusedText() const
{
    return LocalText(u"Print", u"SelectionRangeErrorMsg", u"Selected range is invalid.");
}

void CQuorNotePrintPDFDialog::OnPortrait()
{
    m_settings.pdfLandscape = 0;
    Invalidate();
}

void CQuorNotePrintPDFDialog::OnLandscape()
{
    m_settings.pdfLandscape = 1;
    Invalidate();
}
