/*
 * Prints real PDF files into a temporary folder and checks them by page count and by the pixels of
 * rendered pages. SheetsInJob and DrawNumberedSheet play a job's two steps, and the vectors named
 * drawn record which sheets were asked for and in what order. No user is needed: a handler answers
 * for the print dialog, and a timer closes the preview window.
 */
#include "platform/print/Printer.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/testing/PdfPages.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

using print::Printer;
using print::PrintInfo;

// Sheet n gets a black square of 100 device pixels at (0, 0) and another one n squares to
// the right, so a rendered sheet shows both where the origin lies and which sheet it is.
void DrawNumberedSheet(paint::Graphics& graphics, PrintInfo& info)
{
    const paint::SolidBrush black(paint::Color(255, 0, 0, 0));
    graphics.FillRectangle(black, paint::RectF(0, 0, 100, 100));
    // Sheet 2 has this square at x 400, sheet 3 at 600.
    graphics.FillRectangle(black, paint::RectF(200.0f * float(info.curPage), 0, 100, 100));
}

print::BeginJob SheetsInJob(unsigned count)
{
    // A count of 0 puts maxPage below minPage, which is how a job says it has no sheets.
    return [count](PrintInfo& info) { info.maxPage = count; };
}

bool IsDark(QRgb pixel)
{
    // Black is 0 and white 255; the limit of 100 leaves room for softened edges.
    return qGray(pixel) < 100;
}

class PrinterJob : public testing::Test {
protected:
    // The handler is shared by the whole process. One left in place would answer the dialogs of
    // later tests, through references to locals that are gone.
    ~PrinterJob() override { print::SetPrintDialogForTests(nullptr); }
    QString Pdf(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder_;
};

TEST_F(PrinterJob, APdfFileGetsOneSheetPerPrintedSheetDrawnFromThePrintableCorner)
{
    Printer printer;
    printer.SetPdfFile(Pdf("three.pdf"));
    const print::SheetMetrics sheet = printer.Metrics();
    EXPECT_EQ(sheet.offsetX, 150) << "a quarter inch at 600 dpi";
    EXPECT_EQ(sheet.offsetY, 150);
    EXPECT_GT(sheet.Height(), sheet.Width()) << "portrait paper";

    PrintInfo info;
    std::vector<unsigned> drawn;
    EXPECT_EQ(printer.Print(info, SheetsInJob(3),
                  [&](paint::Graphics& graphics, PrintInfo& job) {
                      drawn.push_back(job.curPage);
                      DrawNumberedSheet(graphics, job);
                  }),
        3);
    EXPECT_EQ(drawn, (std::vector<unsigned>{1, 2, 3}));
    ASSERT_EQ(suitetest::PdfPageCount(Pdf("three.pdf")), 3);

    // At 60 dpi one device pixel is a tenth of a rendered one: the edge is 15 pixels, the
    // squares 10 wide, the second of sheet 2 at 40.
    const QImage second = suitetest::RenderPdfPage(Pdf("three.pdf"), 2, 60);
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(IsDark(second.pixel(10, 10))) << "the unprintable edge stays white";
    EXPECT_TRUE(IsDark(second.pixel(20, 20))) << "the origin square";
    // This is the gap between the squares: the origin square covers 15 to 25, sheet 2's own 55 to
    // 65.
    EXPECT_FALSE(IsDark(second.pixel(40, 20)));
    EXPECT_TRUE(IsDark(second.pixel(15 + 45, 20))) << "sheet 2's own square";
    // Pixel 80 lies within 75 to 85, where a square 600 device pixels from the origin would land.
    EXPECT_FALSE(IsDark(second.pixel(15 + 65, 20))) << "where sheet 3 would put it";
}

TEST_F(PrinterJob, TheDialogChoosesTheSheetsAndCancelPrintsNothing)
{
    Printer printer;
    PrintInfo info;
    // The handler does both things a user can do in the dialog: choose a PDF file as the target
    // and choose a range.
    print::SetPrintDialogForTests([&](Printer& chosen, PrintInfo& job) {
        chosen.SetPdfFile(Pdf("chosen.pdf"));
        job.fromPage = 2;
        job.toPage = 3;
        return true;
    });
    ASSERT_TRUE(printer.ShowPrintDialog(nullptr, info));
    std::vector<unsigned> drawn;
    // The job holds five sheets, but the range of 2 to 3 limits the run to two.
    EXPECT_EQ(printer.Print(info, SheetsInJob(5),
                  [&](paint::Graphics&, PrintInfo& job) { drawn.push_back(job.curPage); }),
        2);
    EXPECT_EQ(drawn, (std::vector<unsigned>{2, 3}));
    EXPECT_EQ(suitetest::PdfPageCount(Pdf("chosen.pdf")), 2);

    print::SetPrintDialogForTests([](Printer&, PrintInfo&) { return false; });
    EXPECT_FALSE(Printer().ShowPrintDialog(nullptr, info));
}

TEST_F(PrinterJob, AJobWithoutSheetsWritesNoFileAndAnUnwritableFileFails)
{
    Printer empty;
    empty.SetPdfFile(Pdf("empty.pdf"));
    PrintInfo info;
    int sheets = 0;
    EXPECT_EQ(empty.Print(info, SheetsInJob(0), [&](paint::Graphics&, PrintInfo&) { ++sheets; }), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_FALSE(QFileInfo::exists(Pdf("empty.pdf")));

    Printer nowhere;
    nowhere.SetPdfFile(Pdf("no-such-folder/sheet.pdf"));
    // info still has maxPage 0 from the empty job. SheetsInJob(1) sets it again before the range
    // is worked out, so the -1 comes from opening the file.
    EXPECT_EQ(nowhere.Print(info, SheetsInJob(1), [&](paint::Graphics&, PrintInfo&) { ++sheets; }), -1);
    EXPECT_EQ(sheets, 0);
}

TEST_F(PrinterJob, ThePreviewShowsEverySheetOfTheJob)
{
    Printer printer;
    printer.SetPdfFile(Pdf("never-written.pdf"));
    PrintInfo info;
    info.fromPage = info.toPage = 2; // a choice of an earlier dialog: the preview shows all
    std::vector<unsigned> drawn;
    int shownPages = 0;
    // Preview blocks in an event loop of its own, so the timer is set beforehand; it fires inside
    // that loop, reads the page count and closes the window.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shownPages = window->findChild<QPrintPreviewWidget*>()->pageCount();
        window->reject();
    });
    ASSERT_TRUE(
        printer.Preview(nullptr, info, SheetsInJob(3), [&](paint::Graphics& graphics, PrintInfo& job) {
            EXPECT_TRUE(job.preview);
            drawn.push_back(job.curPage);
            DrawNumberedSheet(graphics, job);
        }));
    // The window may ask for the sheets more than once, so at least three are expected and only
    // the first three compared.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(std::vector<unsigned>(drawn.begin(), drawn.begin() + 3), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(shownPages, 3);
    EXPECT_FALSE(QFileInfo::exists(Pdf("never-written.pdf")));
}

} // namespace

namespace {

TEST_F(PrinterJob, TurningThePaperSwapsTheSheetAndCopiesAreAtLeastOne)
{
    Printer printer;
    printer.SetPdfFile(Pdf("turned.pdf"));
    const print::SheetMetrics upright = printer.Metrics();
    EXPECT_FALSE(printer.IsLandscape());
    printer.SetLandscape(true);
    EXPECT_TRUE(printer.IsLandscape());
    const print::SheetMetrics turned = printer.Metrics();
    // Landscape exchanges the sides of the paper, so each measure has to reappear as the other.
    EXPECT_EQ(turned.physicalWidth, upright.physicalHeight);
    EXPECT_EQ(turned.physicalHeight, upright.physicalWidth);
    EXPECT_TRUE(printer.PrinterName().isEmpty()) << "a PDF file is no installed printer";
    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 3);
    // 0 is raised to 1 and not ignored: the earlier count of 3 does not survive the call.
    printer.SetCopies(0);
    EXPECT_EQ(printer.Copies(), 1);
}

} // namespace
