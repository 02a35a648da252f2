// The print and PDF dialogs on the offscreen screen, with this machine's printers or none (the
// PDF file is then the only printer).
#include "platform/print/Printer.h"
#include "whiteboard/view/print/CQuorNotePrintDialog.h"
#include "whiteboard/view/print/CQuorNotePrintPDFDialog.h"
#include "whiteboard/view/print/tests/SheetFixture.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// Names the button by its command id alone and passes 0 where a real click would carry the
// control's handle. SendMessage returns only once the dialog has handled the command, so a test
// can check the outcome on its next line.
void Click(CDialog& dialog, UINT id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0);
}

// The fixture owns the settings and the dialogs write into them: a test changes a control and then
// reads the same object back.
class SheetDialogTest : public SheetFixture {
protected:
    // Both dialogs over the same settings, each run through the same cases.
    std::vector<std::function<std::unique_ptr<SheetDialog>()>> Dialogs()
    {
        // Factories instead of finished dialogs, so that each case can put the settings right
        // before the constructor sees them. The order matters: print dialog first, PDF dialog
        // second, as the expected message texts below are indexed by it.
        return {[this] { return std::make_unique<CQuorNotePrintDialog>(printer, settings, source, Image()); },
            [this] { return std::make_unique<CQuorNotePrintPDFDialog>(settings, source, Image()); }};
    }
    // The dialog painted once, as the screen would show it.
    static QImage Painted(SheetDialog& dialog) { return dialog.GetWidget()->grab().toImage(); }

    print::Printer printer;
    PrintSettings settings;
};

TEST_F(SheetDialogTest, SteppingThroughTheSheetsUpdatesTheCounterAndStopsAtBothEnds)
{
    for (const auto& make : Dialogs()) {
        // Both dialogs share one settings object, so without this reset the second would start
        // with what the first one's controls left behind.
        settings = PrintSettings();
        settings.columns = settings.rows = 2;
        settings.pagesPerSheet = 4;
        const std::unique_ptr<SheetDialog> dialog = make();
        ASSERT_TRUE(dialog->Create(nullptr));
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("1 / 2"))
            << "seven pages, four a sheet";
        Click(*dialog, SheetDialog::IDC_NEXT);
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("2 / 2"));
        // Already on the last sheet: a further step must neither wrap round to 1 nor count past 2.
        Click(*dialog, SheetDialog::IDC_NEXT);
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("2 / 2"));
        Click(*dialog, SheetDialog::IDC_PREVIOUS);
        // Two steps back from sheet 2: the first reaches sheet 1, the second has to stay there.
        Click(*dialog, SheetDialog::IDC_PREVIOUS);
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("1 / 2"));

        // Three across and one down: three sheets, the count starting again at the first.
        Click(*dialog, SheetDialog::IDC_NEXT);
        // List entries count from 0, so entry 2 is three columns and entry 0 one row; seven pages
        // at three a sheet need three sheets.
        dialog->m_comboColumns.SetCurSel(2);
        dialog->m_comboRows.SetCurSel(0);
        // The change is announced by hand, and only for the rows. The expected 3 pages a sheet
        // also needs the new column count, so this one command has to take in both boxes.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(SheetDialog::IDC_ROWS), WORD(CBN_SELCHANGE)), 0);
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("1 / 3"));
        EXPECT_EQ(settings.pagesPerSheet, 3);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        dialog->DestroyWindow();
    }
}

TEST_F(SheetDialogTest, AnInvalidRangeSaysSoAndKeepsTheDialogOpen)
{
    const QString said[]
        = {QStringLiteral("Selected range is invalid"), QStringLiteral("Selected range is invalid.")};
    // Counts the dialogs along with the loop, to pick the wording that belongs to each; the two
    // differ only in the full stop.
    int which = 0;
    for (const auto& make : Dialogs()) {
        settings = PrintSettings();
        // The fixture appends every box to this list, so it is emptied for each dialog or the
        // counts below would include the previous one's.
        boxes.clear();
        const std::unique_ptr<SheetDialog> dialog = make();
        ASSERT_TRUE(dialog->Create(nullptr));
        dialog->ShowWindow(SW_SHOW);
        // The document has seven pages, so the range runs past its end. Typing it and then
        // choosing the selection must give one box in total.
        dialog->m_editSelection.SetWindowText(QStringLiteral("2-9"));
        Click(*dialog, SheetDialog::IDC_SELECTION);
        EXPECT_EQ(boxes, QStringList{said[which]});
        Click(*dialog, IDOK);
        // OK checks the text again and adds the second box instead of closing.
        EXPECT_EQ(boxes.size(), 2);
        EXPECT_TRUE(dialog->IsWindowVisible()) << "the dialog stays open";

        // A text that reads well counts at once.
        dialog->m_editSelection.SetWindowText(QStringLiteral("7-5"));
        // Page numbers become indices from 0 and a falling range keeps its direction. No button is
        // pressed in between: the edit itself updates the settings.
        EXPECT_EQ(settings.selection, (std::vector<int>{6, 5, 4}));
        EXPECT_EQ(dialog->m_staticCounter.GetWindowText(), QStringLiteral("1 / 3"));
        // Typing into the date while it is off changes nothing.
        const QString date = settings.dateText;
        EXPECT_EQ(date, SheetDialogDate());
        dialog->m_editDate.SetWindowText(QStringLiteral("someday"));
        EXPECT_EQ(settings.dateText, date);

        // Cancel with an empty selection leaves all pages chosen.
        dialog->m_editSelection.SetWindowText(QStringLiteral("x"));
        // An unreadable text also drops the pages 7-5 had put there, so the old selection cannot
        // linger behind it.
        EXPECT_TRUE(settings.selection.empty());
        Click(*dialog, IDCANCEL);
        // The settings outlive the dialog; left in selection mode with no page chosen, they would
        // describe a job without sheets.
        EXPECT_EQ(settings.rangeMode, 0);
        EXPECT_FALSE(dialog->IsWindowVisible());
        dialog->DestroyWindow();
        ++which;
    }
}

TEST_F(SheetDialogTest, ReopenedOnASelectionNamingADeletedPageItSaysSoAtOnce)
{
    // Mode 3 is the selection. Page 8 does not exist among the fixture's seven, and the box must
    // come from Create alone, before any click; the text stays in the field to be corrected.
    settings.rangeMode = 3;
    settings.selectionText = QStringLiteral("1,8");
    CQuorNotePrintPDFDialog dialog(settings, source, Image());
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Selected range is invalid.")});
    EXPECT_EQ(dialog.m_editSelection.GetWindowText(), QStringLiteral("1,8"));
    dialog.DestroyWindow();
}

TEST_F(SheetDialogTest, ThePreviewSheetIsTallFromTheTopAndCentredWhenTurned)
{
    for (const auto& make : Dialogs()) {
        settings = PrintSettings();
        const std::unique_ptr<SheetDialog> dialog = make();
        ASSERT_TRUE(dialog->Create(nullptr));
        Click(*dialog, SheetDialog::IDC_PORTRAIT);
        QImage shown = Painted(*dialog);
        EXPECT_FLOAT_EQ(dialog->sheetLeft, 25);
        EXPECT_FLOAT_EQ(dialog->sheetTop, 30);
        EXPECT_FLOAT_EQ(dialog->sheetWidth, 330);
        EXPECT_GT(dialog->sheetHeight, 330);
        // The point lies five pixels in from the sheet's corner at 25, 30, clear of its edge.
        EXPECT_EQ(QColor(shown.pixel(30, 35)), QColor(Qt::white)) << "the sheet's face";

        Click(*dialog, SheetDialog::IDC_LANDSCAPE);
        shown = Painted(*dialog);
        EXPECT_LT(dialog->sheetHeight, 330);
        // 260 is half the preview frame's height; the sheet's middle sits 20 below that, at 280.
        EXPECT_FLOAT_EQ(dialog->sheetTop, 260 + 20 - dialog->sheetHeight / 2);
        // The one page fills the sheet's cell: its blue square is on the preview.
        bool blue = false;
        // Looks over the whole sheet, from 25 to 25 + 330 across, and stops at the first hit. Low
        // red is required as well as high blue, since white paper is just as strong in blue.
        for (int y = int(dialog->sheetTop); y < int(dialog->sheetTop + dialog->sheetHeight) && !blue; ++y)
            for (int x = 25; x < 355 && !blue; ++x)
                blue = qBlue(shown.pixel(x, y)) > 200 && qRed(shown.pixel(x, y)) < 80;
        EXPECT_TRUE(blue);
        dialog->DestroyWindow();
    }
}

} // namespace
