/*
 * Prints a three-page document to a PDF through the view, renders the PDF back to images and looks
 * for ink where the layout says it belongs. Each page carries a blue square at its own place, so
 * the pixels tell which page a cell holds. The print settings live in the host, where the view
 * picks them up, so a test changes them there before it prints. The expected positions come from
 * SheetLayout, computed from the same settings and the turned sheet.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/print/Printer.h"
#include "platform/testing/PdfPages.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kDpi = 40;
constexpr float kSquare = 200; // page units
constexpr uint32_t kBlue = 0xFF0000FF;

// The Graphics ends when the function returns, so the drawing is finished before the caller gets
// the bitmap.
paint::Image* BlueSquare()
{
    auto* picture = new paint::Bitmap(16, 16);
    paint::Graphics g(picture);
    g.FillRectangle(paint::SolidBrush(paint::Color(kBlue)), paint::RectF(0, 0, 16, 16));
    return picture;
}

// Page i of the document holds a blue square at a place of its own, so a printed cell shows
// which page it holds.
paint::PointF SquareCentre(int pageIndex)
{
    // Centres at x 200, 500 and 800, all at y 400. The squares are 200 wide, so they leave gaps of
    // 100 and do not overlap.
    return {100 + 300.0f * float(pageIndex) + kSquare / 2, 300 + kSquare / 2};
}

// A print job and the pages expected on it, counted from 0. The number of inner lists is also the
// expected number of sheets.
struct ViewPrintCase {
    const char* name;
    int rangeMode;
    std::vector<int> selection;
    int rows;
    int columns;
    std::vector<std::vector<int>> sheets; // the page in each cell
};

void PrintTo(const ViewPrintCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintFixture : public testing::Test {
protected:
    // The sheet the PDF gives the fixture's pages, which are wider than high: the paper turned.
    print::SheetMetrics TurnedSheet()
    {
        // Asks a printer set up for the same PDF for its upright sheet, then swaps the sides and,
        // with them, the offsets of the printable area.
        print::Printer printer;
        printer.SetPdfFile(Pdf());
        const print::SheetMetrics upright = printer.Metrics();
        return print::SheetMetrics{
            upright.physicalHeight, upright.physicalWidth, upright.offsetY, upright.offsetX};
    }

    PrintFixture()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        doc.OnNewDocument();
        // Counts up to three instead of adding a fixed number, so it holds whatever number of
        // pages up to three a new document starts with.
        while (doc.lxDocument->count < 3)
            doc.OnNewPage();
        for (int i = 0; i < 3; ++i) {
            const paint::PointF centre = SquareCentre(i);
            doc.lxDocument->GetCanvas(i)->rootGraphic->AddSubgraphic(new ImageGraphic(
                centre.X - kSquare / 2, centre.Y - kSquare / 2, kSquare, kSquare, BlueSquare()));
        }
        frame.CreateEx(0, "PrintTestFrame", "", 0, {0, 0, 400, 300}, nullptr, 0);
        view.Create(&frame, {0, 0, 400, 300}, 1);
        // The middle page is shown, so a job for the current page cannot pass by printing the
        // first or the last one.
        view.SetCurrentCanvas(1);
    }

    QString Pdf() const { return folder.filePath(QStringLiteral("board.pdf")); }

    // Declared first and so destroyed last; the directory and the PDF in it are removed along with
    // it. The view comes last because it refers to the document and the host.
    QTemporaryDir folder;
    QuietDocumentHost docHost;
    QuietViewHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

// The parameter is mixed in here and not in PrintFixture, so the plain test further down can use
// the same fixture.
class ViewPrint : public PrintFixture, public testing::WithParamInterface<ViewPrintCase> { };

TEST_P(ViewPrint, EachSheetShowsThePagesOfItsCells)
{
    const ViewPrintCase& c = GetParam();
    PrintSettings& settings = host.Printing();
    settings.rangeMode = c.rangeMode;
    settings.selection = c.selection;
    settings.rows = c.rows;
    settings.columns = c.columns;
    // Kept equal to the grid: a separate setting from rows and columns, it has to agree with the
    // cells the layout places pages in.
    settings.pagesPerSheet = c.rows * c.columns;
    settings.showBorders = 0;

    // Both the number the view returns and the number of pages in the file must match, and both
    // are fatal because the loop below renders each sheet.
    ASSERT_EQ(view.PrintToPdf(Pdf()), int(c.sheets.size()));
    ASSERT_EQ(suitetest::PdfPageCount(Pdf()), int(c.sheets.size()));

    const print::SheetMetrics sheet = TurnedSheet();
    const SheetLayout layout = SheetLayout::ForPrinter(sheet, settings);
    // Sheet measures are 600 to the inch and the picture 40, so 600 units become 40 pixels.
    const float toRendered = float(kDpi) / 600;
    for (size_t s = 0; s < c.sheets.size(); ++s) {
        const QImage rendered = suitetest::RenderPdfPage(Pdf(), int(s) + 1, kDpi);
        ASSERT_FALSE(rendered.isNull());
        for (size_t cell = 0; cell < c.sheets[s].size(); ++cell) {
            const PagePlace place = layout.PlacePage(int(cell), 1024, 768);
            // Where each page's square would stand in this cell: only the cell's own is drawn.
            for (int page = 0; page < 3; ++page) {
                const paint::PointF centre = SquareCentre(page);
                // A place counts from the printable area while the picture shows the whole paper,
                // so the sheet's offset is added before scaling down.
                const int x = int((float(sheet.offsetX) + place.x + centre.X * place.scale) * toRendered);
                const int y = int((float(sheet.offsetY) + place.y + centre.Y * place.scale) * toRendered);
                // White paper is high in blue as well, so red must also be low. The limits leave
                // room for blending at the low resolution.
                const bool blue = qBlue(rendered.pixel(x, y)) > 200 && qRed(rendered.pixel(x, y)) < 80;
                EXPECT_EQ(blue, page == c.sheets[s][cell])
                    << "sheet " << s + 1 << " cell " << cell << ", the square of page " << page;
            }
        }
    }
}

// Three selected pages at two to a sheet need two sheets, and the second holds only page 0. On the
// 2 x 2 sheet only the three filled cells are checked.
INSTANTIATE_TEST_SUITE_P(Ranges, ViewPrint,
    testing::Values(ViewPrintCase{"three pages one to a sheet", 0, {}, 1, 1, {{0}, {1}, {2}}},
        ViewPrintCase{"a selection of the first page only", 3, {0}, 1, 1, {{0}}},
        ViewPrintCase{"a descending selection two to a sheet", 3, {2, 1, 0}, 1, 2, {{2, 1}, {0}}},
        ViewPrintCase{"three pages on a 2 x 2 sheet", 0, {}, 2, 2, {{0, 1, 2}}},
        ViewPrintCase{"the page the view shows", 1, {}, 1, 1, {{1}}}),
    [](const testing::TestParamInfo<ViewPrintCase>& info) { return "Case" + std::to_string(info.index); });

// Anything drawn within the device-pixel rectangle of the sheet (printable coordinates).
bool InkIn(const QImage& rendered, const print::SheetMetrics& sheet, float x, float y, float w, float h)
{
    // Three times kDpi, which must match the resolution the caller rendered with: 300 units become
    // 60 pixels.
    const float toRendered = float(kDpi * 3) / 600;
    for (int ry = int((float(sheet.offsetY) + y) * toRendered);
         ry <= int((float(sheet.offsetY) + y + h) * toRendered); ++ry)
        for (int rx = int((float(sheet.offsetX) + x) * toRendered);
             rx <= int((float(sheet.offsetX) + x + w) * toRendered); ++rx)
            if (rendered.valid(rx, ry) && qGray(rendered.pixel(rx, ry)) < 200)
                return true;
    return false;
}

TEST_F(PrintFixture, TheSheetCarriesItsTextsFramesAndTitlesOnlyWhenAskedFor)
{
    PrintSettings& settings = host.Printing();
    // Prints the page the view shows, which is page 1 and the one given a title below.
    settings.rangeMode = 1;
    settings.headerText = settings.footerText = settings.dateText = QStringLiteral("WWWW");
    doc.lxDocument->GetCanvas(1)->title = QStringLiteral("WWWW");
    const print::SheetMetrics sheet = TurnedSheet();

    // The run with everything off shows that the searched areas are blank by themselves, so ink in
    // the second run can only come from the texts and frames.
    for (const int on : {0, 1}) {
        settings.showHeader = settings.showFooter = settings.showDate = settings.showPageNumbers = on;
        settings.showBorders = settings.showTitles = on;
        ASSERT_EQ(view.PrintToPdf(Pdf()), 1);
        const QImage rendered = suitetest::RenderPdfPage(Pdf(), 1, kDpi * 3);
        ASSERT_FALSE(rendered.isNull());
        // Built anew in each run, because the title setting moves the page within its cell.
        const SheetLayout layout = SheetLayout::ForPrinter(sheet, settings);
        const PagePlace place = layout.PlacePage(0, 1024, 768);
        // The texts stand at the margin: the footer and the sheet number 50 above the bottom one.
        const float m = layout.margin;
        const paint::PointF header(m, m / 2), dateEnd(layout.width - m, m / 2);
        const paint::PointF footer(m, layout.height - m - 50),
            number(layout.width - m, layout.height - m - 50);
        EXPECT_EQ(InkIn(rendered, sheet, header.X, header.Y, 300, 100), on == 1) << "header";
        // The date ends at its point, so it is looked for to the left of it; the sheet number
        // below is looked for to the right of its own.
        EXPECT_EQ(InkIn(rendered, sheet, dateEnd.X - 300, dateEnd.Y, 290, 100), on == 1) << "date";
        EXPECT_EQ(InkIn(rendered, sheet, footer.X, footer.Y, 300, 100), on == 1) << "footer";
        EXPECT_EQ(InkIn(rendered, sheet, number.X, number.Y, 100, 100), on == 1) << "sheet number";
        // A strip 6 wide across the page's left edge. The blue square of page 1 starts 400 page
        // units further in, so it cannot be taken for the frame.
        EXPECT_EQ(InkIn(rendered, sheet, place.x - 3, place.y + place.height / 4, 6, 10), on == 1) << "frame";
        EXPECT_EQ(InkIn(rendered, sheet, layout.TitleCentreX(0) - 50, place.titleTop, 100, 100), on == 1)
            << "title";
    }
}

} // namespace
