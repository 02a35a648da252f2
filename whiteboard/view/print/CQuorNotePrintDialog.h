#pragma once
// The whiteboard's print dialog (2022): the printer (an installed one, or a PDF file, the only
// choice on a machine without printers), its properties and the number of copies beside the
// shared range, grid and decoration controls and the live sheet preview. Print checks the
// range (an empty selection says so and keeps the dialog open), asks for the PDF file when
// printing into one, and closes; the view then prints the sheets from the same settings.
// The sheet's size comes from the printer, read once per printer and orientation.

#include "platform/print/Printer.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/view/print/SheetDialog.h"

#include <map>
#include <utility>

class CQuorNotePrintDialog : public SheetDialog {
public:
    enum : UINT { IDC_PRINTER = 1139, IDC_PROPERTIES = 1025, IDC_COPIES = 1154 };

    CQuorNotePrintDialog(print::Printer& printer, PrintSettings& settings, SheetSource source,
        std::filesystem::path installFolder);

    CComboBox m_comboPrinter;
    CEdit m_editCopies;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPrinterChosen();
    void OnProperties();
    // The printer list's entry that prints into a PDF file (the last one).
    int PdfEntry() const;

protected:
    void DoDataExchange() override;
    std::optional<SheetSize> CurrentSheetSize() override;
    SheetStyle PreviewStyle(float scale) const override;
    QString SelectionRefusedText() const override;
    void OnPortrait() override;
    void OnLandscape() override;

private:
    print::Printer& m_printer;
    // Sheet sizes by printer (empty: the PDF file) and orientation.
    std::map<std::pair<QString, bool>, print::SheetMetrics> m_metrics;
};
