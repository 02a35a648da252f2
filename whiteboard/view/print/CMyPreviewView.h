#pragma once
// The print preview: the sheets of the print layout as they will print, one or two at a time,
// under a tool bar (3032) of print, next, previous, one/two sheets, zoom in and out, Close,
// and the grid's columns and rows. A new grid closes the preview and asks for a new one, so
// the sheets are counted afresh; Print closes it and asks for the print command.

#include "platform/print/PreviewSurface.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CMappedBitmapButton.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <filesystem>
#include <memory>

class CMyPreviewView : public CDialog {
public:
    enum : UINT {
        IDC_PRINT = 58116,
        IDC_NEXT = 58114,
        IDC_PREVIOUS = 58115,
        IDC_PAGES = 58113,
        IDC_ZOOM_IN = 58117,
        IDC_ZOOM_OUT = 58118,
        IDC_CLOSE = 58112,
        IDC_COLUMNS = 449,
        IDC_ROWS = 431,
        IDC_TIMES = 1201,
    };
    // What the preview was closed for.
    enum class Outcome { Closed, Print, Reopen };

    CMyPreviewView(print::Printer& printer, print::PrintInfo info, print::BeginJob begin,
        print::PrintSheet sheet, PrintSettings& settings, const std::filesystem::path& installFolder);
    ~CMyPreviewView() override;

    CMappedBitmapButton m_btnPrint;
    CMappedBitmapButton m_btnNext;
    CMappedBitmapButton m_btnPrevious;
    CMappedBitmapButton m_btnPages;
    CMappedBitmapButton m_btnZoomIn;
    CMappedBitmapButton m_btnZoomOut;
    CComboBox m_comboColumns;
    CComboBox m_comboRows;
    // Which one/two-sheet picture the button holds: 3015 while one sheet shows, 3013 with two.
    UINT m_nPagesBitmap = 3015;

    Outcome Run(CWnd* parent);
    print::PreviewSurface* Surface() { return m_surface.get(); }

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPages();
    void OnGrid();

protected:
    void DoDataExchange() override;

private:
    void UpdatePagesButton();

    print::Printer& m_printer;
    print::PrintInfo m_info;
    print::BeginJob m_begin;
    print::PrintSheet m_sheet;
    PrintSettings& m_settings;
    std::unique_ptr<print::PreviewSurface> m_surface;
    Outcome m_outcome = Outcome::Closed;
};

// The tool bar's bitmaps (3013 to 3029) from the install folder's pictures.
void RegisterPreviewBitmaps(const std::filesystem::path& installFolder);
