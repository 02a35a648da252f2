#pragma once
// The PDF export dialog (2026): the shared range, grid and decoration controls and sheet
// preview, its own portrait/landscape choice, and OK, which asks for the file (".pdf" added
// unless the name ends so) and writes one PDF page per sheet. A file another program holds,
// too little room on the volume and a library failure each say so and keep the dialog open;
// a written file closes it. In the automatic mode of mail-as-PDF it exports at once to the
// path the command chose, without showing itself unless that fails.

#include "whiteboard/view/print/PdfSheetExport.h"
#include "whiteboard/view/print/SheetDialog.h"

class CQuorNotePrintPDFDialog : public SheetDialog {
public:
    CQuorNotePrintPDFDialog(PrintSettings& settings, SheetSource source, std::filesystem::path installFolder);

    // The file the save dialog offers first.
    QString m_strSuggestedPath;
    // The free room of the target's volume; tests put a volume of their own here.
    pdfexport::FreeSpace m_fnFreeSpace = pdfexport::VolumeFreeBytes;
    // The file last written.
    QString m_strWrittenPath;

    // Runs the dialog modally; in the automatic mode it shows only when the export failed.
    int RunModal(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // True when the file was written (the dialog is then closed).
    bool ExportPdf();

protected:
    std::optional<SheetSize> CurrentSheetSize() override;
    SheetStyle PreviewStyle(float scale) const override;
    QString SelectionRefusedText() const override;
    void OnPortrait() override;
    void OnLandscape() override;

private:
    void InitControls();
    std::optional<QString> TargetPath();

    bool m_bEnded = false;
    std::optional<QSizeF> m_portraitPage;
    bool m_bPageSizeAsked = false;
};
