#pragma once
// What the print dialog and the PDF export dialog share: the range (all pages, the current
// page or a selection list), the grid of pages on a sheet, the header, footer, date, sheet
// number, border and title switches, previous and next sheet, portrait and landscape, and a
// live preview of one sheet at a time, all reading and writing the main frame's
// PrintSettings. The dialog sheet's size and how its preview is drawn are the subclass's.

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/PlainControls.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/print/SheetPainter.h"
#include "whiteboard/view/print/SheetSource.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <filesystem>
#include <optional>

class SheetDialog : public CDialog {
public:
    enum : UINT {
        IDC_ALL = 3045,
        IDC_CURRENT_PAGE = 3048,
        IDC_SELECTION = 3061,
        IDC_HEADER_TEXT = 3021,
        IDC_FOOTER_TEXT = 3024,
        IDC_DATE_TEXT = 3027,
        IDC_SELECTION_TEXT = 3063,
        IDC_COLUMNS = 3040,
        IDC_ROWS = 3042,
        IDC_SHOW_HEADER = 5075,
        IDC_SHOW_FOOTER = 5083,
        IDC_SHOW_DATE = 5076,
        IDC_SHOW_PAGE_NUMBERS = 3030,
        IDC_SHOW_BORDERS = 417,
        IDC_SHOW_TITLES = 3034,
        IDC_PREVIEW_FRAME = 5077,
        IDC_SHEET_COUNTER = 5081,
        IDC_PREVIOUS = 5074,
        IDC_NEXT = 5082,
        IDC_PORTRAIT = 5078,
        IDC_LANDSCAPE = 5080,
        IDC_GROUP_COPIES = 1073,
        IDC_GROUP_HEADER_FOOTER = 1077,
        IDC_GROUP_RANGE = 1072,
        IDC_GROUP_HANDOUT = 1076,
        IDC_LABEL_HEADER = 475,
        IDC_LABEL_FOOTER = 485,
        IDC_LABEL_DATE = 487,
        IDC_LABEL_COLUMNS = 5107,
        IDC_LABEL_ROWS = 1034,
        IDC_SELECTION_HINT = 1200,
    };

    int currentSheet = 1;
    float sheetLeft = 0;
    float sheetTop = 0;
    float sheetWidth = 0;
    float sheetHeight = 0;
    int textSize;

    RadioButton m_radioAll;
    RadioButton m_radioCurrentPage;
    RadioButton m_radioSelection;
    NotifyingEdit m_editHeader;
    NotifyingEdit m_editFooter;
    NotifyingEdit m_editDate;
    NotifyingEdit m_editSelection;
    CComboBox m_comboColumns;
    CComboBox m_comboRows;
    CButton m_checkHeader;
    CButton m_checkFooter;
    CButton m_checkDate;
    CButton m_checkPageNumbers;
    CButton m_checkBorders;
    CButton m_checkTitles;
    CStatic m_staticCounter;
    CHoverPNGButton m_btnPrevious;
    CHoverPNGButton m_btnNext;
    CHoverPNGButton m_btnPortrait;
    CHoverPNGButton m_btnLandscape;

    // The selection text as parsed, or 0 when it was refused (the selection is then empty).
    int ParseSelection();
    // The sheet count, or 0 when nothing can be printed; an empty selection says so.
    unsigned CountSheets();
    // Repaints the dialog and writes the sheet counter.
    void RefreshPreview();
    void OnPreviousSheet();
    void OnNextSheet();
    // The counter's text, "current / count".
    QString CounterText() const;

protected:
    enum class Kind { Print, Pdf };
    SheetDialog(Kind kind, PrintSettings& settings, SheetSource source, std::filesystem::path installFolder,
        int textSizeBeforeScaling);

    // The sheet's size and margin in its own units, and the title offset of the preview; none
    // when there is no sheet to show (no printer).
    struct SheetSize {
        float width = 0;
        float height = 0;
        float margin = 0;
        float previewTitleOffset = 0;
    };
    virtual std::optional<SheetSize> CurrentSheetSize() = 0;
    virtual SheetStyle PreviewStyle(float scale) const = 0;
    // The text of an empty selection.
    virtual QString SelectionRefusedText() const = 0;
    virtual void OnPortrait() = 0;
    virtual void OnLandscape() = 0;

    void DoDataExchange() override;
    // The opening shared by both dialogs (the range, grid, texts, switches, counter, pictures).
    void InitSheetControls();
    void OnPaint(QPainter& dc) override;
    // Cancel and Close: an empty selection leaves the settings in all-pages mode.
    void LeaveEmptySelection();

    PrintSettings& m_settings;
    SheetSource m_source;
    std::filesystem::path m_installFolder;

private:
    bool HasPages() const;
    void OnHeaderSwitch();
    void OnFooterSwitch();
    void OnSwitch(CButton& check, int& setting);
    void OnGrid();
    void OnRange(int mode);
    void OnSelectionChanged();
    void CheckRange(int mode);
    void PlacePictureButtons();
};

// A caption as the controls show it, without its mnemonic marks.
QString SheetDialogCaption(const QString& text);
// Both dialogs come up in the middle of the primary screen, their size unchanged.
void CentreOnPrimaryScreen(CWnd& window);
// The save dialog of a PDF file ("PDF file(*.pdf)|*.pdf||", asking before a file is
// replaced), offering suggested (may be empty); nothing when cancelled.
std::optional<QString> AskForPdfFile(CWnd* owner, const QString& suggested);
// Today's date as the dialogs show it: "year/month/day" without leading zeros.
QString SheetDialogDate();
