// The PDF export read back with the poppler tools: one page per sheet at the library's A4,
// turned as chosen, each holding its sheet's picture, opening at the last page.
#include "platform/testing/PdfPages.h"
#include "whiteboard/view/print/CQuorNotePrintPDFDialog.h"
#include "whiteboard/view/print/PdfSheetExport.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/print/SheetRules.h"
#include "whiteboard/view/print/tests/SheetFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <utility>

namespace {

struct NameCase {
    const char* chosen;
    const char* saved;
};

TEST(PdfFileName, GetsThePdfExtensionUnlessItEndsInPdfInAnyCase)
{
    // "/d/pdf" ends in the letters but has no dot before them, so it still gets the extension.
    const NameCase cases[] = {{"/d/report.txt", "/d/report.txt.pdf"}, {"/d/Report.PDF", "/d/Report.PDF"},
        {"/d/lesson", "/d/lesson.pdf"}, {"/d/a.pdf", "/d/a.pdf"}, {"/d/a.Pdf", "/d/a.Pdf"},
        {"/d/pdf", "/d/pdf.pdf"}};
    for (const NameCase& c : cases)
        EXPECT_EQ(pdfexport::PdfFileName(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.saved))
            << c.chosen;
}

// The sizes of the pages in points, as a reader sees them.
std::vector<std::pair<double, double>> PageSizes(const QString& path)
{
    // The -f and -l options make pdfinfo print a size line for each page, in the form "Page 1
    // size: 595 x 842 pts" that the pattern below reads. Pages past 99 are not listed, and the
    // list is empty if the tool gives no output.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), path});
    info.waitForFinished(30000);
    std::vector<std::pair<double, double>> sizes;
    const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    auto matches = line.globalMatch(QString::fromUtf8(info.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

// The object the file opens at, and the page objects in their order (the file is written
// without compression).
std::pair<QString, QStringList> OpenActionAndPages(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(file.readAll());
    // The open action is a reference, so its object number is taken here and that object is looked
    // up next. It has to be an array naming a page and /Fit. The space or line start required
    // before the number keeps a search for object 5 from matching object 15.
    const auto action = QRegularExpression(QStringLiteral("/OpenAction\\s*(\\d+) 0 R")).match(text);
    const auto open = QRegularExpression(
        QStringLiteral("(?:^|\\s)%1 0 obj\\s*\\[\\s*(\\d+) 0 R\\s*/Fit\\s*\\]").arg(action.captured(1)))
                          .match(text);
    // Takes the first /Kids array, which lists the pages in order when the page tree is a single
    // level.
    const auto kids = QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(text);
    QStringList pages;
    auto refs = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(kids.captured(1));
    while (refs.hasNext())
        pages << refs.next().captured(1);
    // What was not found comes back as an empty string or an empty list; the caller checks the
    // number of pages before comparing.
    return {open.captured(1), pages};
}

class PdfExport : public SheetFixture {
protected:
    PdfExport()
        : SheetFixture(3)
    {
    }
    // Whether the rendered page shows the blue square of page in the sheet's cell.
    bool ShowsPage(const QImage& rendered, int cell, int page) const
    {
        // The tests render at 72 dots per inch, where one pixel is one point, so the image's size
        // can stand for the page's size in points.
        const SheetLayout layout
            = SheetLayout::ForPdfPage(float(rendered.width()), float(rendered.height()), settings);
        // The page size must match that of the fixture's canvases, or the sampled point misses the
        // square.
        const PagePlace place = layout.PlacePage(cell, 1024, 768);
        const paint::PointF centre = SquareCentre(page);
        const QRgb pixel = rendered.pixel(
            int(place.x + centre.X * place.scale), int(place.y + centre.Y * place.scale) + 1);
        // Limits instead of an exact colour leave room for small differences in rendering.
        return qBlue(pixel) > 200 && qRed(pixel) < 80;
    }
    PrintSettings settings;
};

TEST_F(PdfExport, EachSheetIsOnePageInTheSelectionsOrderAndTheFileOpensAtTheLast)
{
    settings.rangeMode = 3;
    // Page numbers become indices from 0, so the selection is 1, 0, 2, the same as order below.
    ASSERT_TRUE(sheets::ParseSelection(settings, QStringLiteral("2,1,3"), 3));
    const QString pdf = Path("three.pdf");
    ASSERT_EQ(pdfexport::ExportSheets(settings, source, pdf), pdfexport::Outcome::Written);
    ASSERT_EQ(suitetest::PdfPageCount(pdf), 3);
    // The library's A4 (its default page is whole points).
    const std::optional<QSizeF> a4 = pdfexport::DefaultPageSize(false);
    ASSERT_TRUE(a4);
    // A4 is 595.276 x 841.89 points. The tolerance of 1 allows for the library's whole points, and
    // the file's own pages are then held to the library's size within 0.01.
    EXPECT_NEAR(a4->width(), 595.276, 1);
    EXPECT_NEAR(a4->height(), 841.89, 1);
    for (const auto& size : PageSizes(pdf)) {
        EXPECT_NEAR(size.first, a4->width(), 0.01);
        EXPECT_NEAR(size.second, a4->height(), 0.01);
    }
    const std::pair<QString, QStringList> open = OpenActionAndPages(pdf);
    ASSERT_EQ(open.second.size(), 3);
    EXPECT_EQ(open.first, open.second.last()) << "opens at the third page, fitted";
    const int order[] = {1, 0, 2};
    for (int sheet = 0; sheet < 3; ++sheet) {
        const QImage rendered = suitetest::RenderPdfPage(pdf, sheet + 1, 72);
        ASSERT_FALSE(rendered.isNull());
        // Each sheet is tested for all three pages, so a wrong page fails, and so does a second
        // page drawn over the right one.
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(ShowsPage(rendered, 0, page), page == order[sheet])
                << "sheet " << sheet + 1 << ", page " << page;
    }
}

TEST_F(PdfExport, LandscapeSheetsHoldTheirGridAndTheBoardsScrollPositionStays)
{
    settings.pdfLandscape = 1;
    // The two settings go together: the layout takes its grid from columns, while SheetPages fills
    // a sheet by pagesPerSheet. Three pages at two to a sheet give two sheets, the second holding
    // page 2 alone.
    settings.columns = 2;
    settings.pagesPerSheet = 2;
    // Values other than 0 are needed here, since drawing sets the position to 0 and a lost restore
    // would otherwise go unnoticed.
    document.GetCanvas(1)->originX = 40;
    document.GetCanvas(1)->originY = -25;
    const QString pdf = Path("wide.pdf");
    ASSERT_EQ(pdfexport::ExportSheets(settings, source, pdf), pdfexport::Outcome::Written);
    EXPECT_EQ(document.GetCanvas(1)->originX, 40);
    EXPECT_EQ(document.GetCanvas(1)->originY, -25);
    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    const std::optional<QSizeF> turned = pdfexport::DefaultPageSize(true);
    ASSERT_TRUE(turned);
    EXPECT_GT(turned->width(), turned->height());
    EXPECT_NEAR(sizes[0].first, turned->width(), 0.01);
    EXPECT_NEAR(sizes[0].second, turned->height(), 0.01);
    const QImage second = suitetest::RenderPdfPage(pdf, 2, 72);
    EXPECT_TRUE(ShowsPage(second, 0, 2));
    EXPECT_FALSE(ShowsPage(second, 1, 2)) << "the last sheet's second cell is empty";
}

TEST_F(PdfExport, TheDialogRefusesAFileInUseAndAFullVolumeAndWritesNothing)
{
    CQuorNotePrintPDFDialog dialog(settings, source, Image());
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.ShowWindow(SW_SHOW);
    QString answer;
    // The presenter captures answer by reference, so each later assignment decides what the next
    // ExportPdf call is given.
    SetFileChooserPresenter([&](const FileChooserRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.filters, QStringLiteral("PDF file(*.pdf)|*.pdf||"));
        EXPECT_TRUE(request.overwritePrompt);
        return answer;
    });
    // A folder of that name cannot be read as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("held.pdf")));
    answer = Path("held.pdf");
    EXPECT_FALSE(dialog.ExportPdf());
    ASSERT_FALSE(boxes.isEmpty());
    // Only the last box is compared, because the question about replacing the existing name comes
    // before it.
    EXPECT_EQ(boxes.last(), QStringLiteral("Please Input Another Name"))
        << "after the question to replace it";

    boxes.clear();
    // Replaces the free-space query with one reporting 64 KiB, so the refusal does not depend on
    // the real disk.
    dialog.m_fnFreeSpace = [](const QString&) { return int64_t(64 * 1024); };
    answer = Path("report.txt");
    EXPECT_FALSE(dialog.ExportPdf());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("<!> There is not enough disk space.")});
    // The name is checked with the added extension, as the export would have written it.
    EXPECT_FALSE(QFileInfo::exists(Path("report.txt.pdf")));
    EXPECT_TRUE(dialog.IsWindowVisible());

    boxes.clear();
    // The same answer now succeeds with the real query, which shows that the refusal came from the
    // space alone and that the dialog can be used again after it.
    dialog.m_fnFreeSpace = pdfexport::VolumeFreeBytes;
    EXPECT_TRUE(dialog.ExportPdf());
    EXPECT_EQ(dialog.m_strWrittenPath, Path("report.txt.pdf"));
    EXPECT_EQ(suitetest::PdfPageCount(Path("report.txt.pdf")), 3);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "a written file closes the dialog";
    EXPECT_TRUE(boxes.isEmpty());
    dialog.DestroyWindow();
}

TEST_F(PdfExport, TheAutomaticModeExportsWithoutShowingAndShowsFilledWhenThatFails)
{
    settings.pdfMode = settings.pdfAuto = 1;
    settings.pdfAutoPath = Path("mailed.pdf");
    {
        CQuorNotePrintPDFDialog dialog(settings, source, Image());
        EXPECT_EQ(dialog.RunModal(nullptr), int(IDOK));
        EXPECT_EQ(suitetest::PdfPageCount(Path("mailed.pdf")), 3);
        // Passes if the columns list was never filled or the window is not visible.
        EXPECT_TRUE(dialog.m_comboColumns.GetCount() == 0 || !dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
    // The folders on this path do not exist, so the file cannot be created and the automatic
    // export fails.
    settings.pdfAutoPath = folder.filePath(QStringLiteral("missing/folder/mailed.pdf"));
    CQuorNotePrintPDFDialog dialog(settings, source, Image());
    // Create itself tries the export in this mode: the error box is already there when it returns,
    // and it still succeeds so the dialog can be used by hand.
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The PDF file could not be written.")});
    // Three entries match the 1 to 3 columns the layout accepts.
    EXPECT_EQ(dialog.m_comboColumns.GetCount(), 3) << "filled before it shows";
    // The first of three sheets, one for each page of the fixture's document.
    EXPECT_EQ(dialog.m_staticCounter.GetWindowText(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(QFileInfo::exists(settings.pdfAutoPath));
    dialog.DestroyWindow();
}

} // namespace
