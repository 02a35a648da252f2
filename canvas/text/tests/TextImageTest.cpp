#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/tests/TextFixtures.h"
#include "platform/paint/Font.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "platform/richtext/TextMetafile.h"

#include <gtest/gtest.h>

namespace {

using namespace textfixtures;
using paint::Bitmap;
using paint::RectF;

// Columns of the picture that hold any ink.
std::vector<bool> InkColumns(const paint::Image& image)
{
    const QImage pixels = image.ToQImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> columns(size_t(pixels.width()), false);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(pixels.pixel(x, y)) > 0)
                columns[size_t(x)] = true;
    return columns;
}

// The first inked column at or after `from` that follows at least `gap` empty ones.
int InkAfterGap(const std::vector<bool>& columns, int from, int gap)
{
    int empty = 0;
    for (int x = 0; x < int(columns.size()); ++x) {
        if (!columns[size_t(x)]) {
            ++empty;
            continue;
        }
        if (x >= from && empty >= gap)
            return x;
        empty = 0;
    }
    return -1;
}

// Where the outline of the text begins, drawn from x = 0 in the family.
int LeftBearing(const QString& text, const QString& family, int style, float emSize)
{
    Bitmap probe(400, 200);
    {
        paint::Graphics g(&probe);
        paint::GraphicsPath path;
        path.AddString(text, family, style, emSize, paint::PointF(0, 0));
        g.FillPath(paint::SolidBrush(paint::Color(255, 0, 0, 0)), path);
    }
    const std::vector<bool> columns = InkColumns(probe);
    return int(std::find(columns.begin(), columns.end(), true) - columns.begin());
}

// The bottom of the last text run of the control's layout at the box's width.
LONG LastRunBottom(TextGraphic& box)
{
    const SIZE size = PixelsToHimetric(SIZE{LONG(box.frame.Width), 3000});
    MetafileRecorder recorder(RECT{0, 0, 1000, 1000});
    FORMATRANGE range;
    range.hdc = range.hdcTarget = &recorder;
    range.rc = range.rcPage = RECT{0, 0, size.cx * 1000 / 1760, size.cy * 1000 / 1760};
    range.chrg = CHARRANGE{0, -1};
    Control(box).FormatRange(&range, TRUE);
    Control(box).FormatRange(nullptr, FALSE);
    const std::unique_ptr<TextMetafile> metafile = recorder.Close();
    LONG bottom = 0;
    for (const MetafileRecord& record : metafile->Records())
        if (record.type == EMR_EXTTEXTOUTW && record.charCount > 0)
            bottom = record.bounds.bottom;
    return bottom;
}

// The text box of a single-graphic text, read onto the page as a file's page reads it.
TextGraphic* ReadOntoPage(Page& page, const std::string& text)
{
    LxDocUNArchiver reader;
    EXPECT_TRUE(reader.LoadXML(text));
    reader.decodeObject();
    reader.decodeObjectForKey("kov_graphic");
    auto* read = new TextGraphic;
    read->canvas = &page.page;
    GraphicArchive::ReadUnit(read, reader.SelectObjectForID(0));
    page.page.rootGraphic->AddSubgraphic(read);
    return read;
}

TEST(TextImage, TheSecondRunOfALineFollowsTheMeasuredFirstOne)
{
    const char* face = "DejaVu Sans";
    auto box = MadeBox(Rtf({{"AAAA ", 48, true}, {"BBBB", 48}}, face), RectF(0, 0, 900, 120));
    ASSERT_EQ(box->pictureReady, 1);
    CAutoRichEditCtrl& rich = Control(*box);
    const float emSize = 48 * 20 / 15.3f;

    paint::Bitmap screen(1, 1);
    paint::Graphics measuring(&screen);
    paint::StringFormat format = paint::StringFormat::GenericTypographic();
    format.flags |= paint::StringFormatFlagsMeasureTrailingSpaces;
    const float boldWidth = measuring
                                .MeasureString(QStringLiteral("AAAA "),
                                    paint::Font(face, emSize, paint::FontStyleBold, paint::UnitPixel),
                                    RectF(0, 0, 1000, 1000), &format)
                                .Width;
    const int firstLeft = rich.PosFromChar(0).x;
    const int secondStart = int(float(firstLeft) + boldWidth);
    const int bearing = LeftBearing(QStringLiteral("BBBB"), face, paint::FontStyleRegular, emSize);

    const std::vector<bool> columns = InkColumns(*box->image);
    // The space between the words is far wider than any gap between two letters.
    const int inkOfSecond = InkAfterGap(columns, firstLeft + 40, 12);
    ASSERT_GE(inkOfSecond, 0);
    EXPECT_NEAR(inkOfSecond, secondStart + bearing, 1);
    // The control's own layout places the second word elsewhere; the picture does not follow it.
    const int laidOut = rich.PosFromChar(5).x;
    if (std::abs(laidOut - secondStart) > 3) {
        EXPECT_GT(std::abs(inkOfSecond - (laidOut + bearing)), 2);
    }
}

TEST(TextImage, SoftLineEndsGetASpaceOnlyWhileThePictureIsMade)
{
    struct Case {
        const char* name;
        QString rtf;
        QString text;
        QString whileMade; // empty: no other text is ever seen
    };
    const QString head = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 ");
    const Case cases[] = {
        {"wrapped line", head + "aaaa bbbb}", "aaaa bbbb", "aaaa  bbbb"},
        {"paragraph break", head + "aaaa\\par bbbb}", "aaaa\rbbbb", ""},
        {"one short line", head + "ab}", "ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGraphic box(0, 0, 60, 80);
        box.SetRTFString(c.rtf);
        ASSERT_EQ(Control(box).GetWindowText(), c.text);
        std::vector<QString> seen;
        box.editor->AddCommandHandler(
            CRicheditDialog::IDC_RICHEDIT, EN_CHANGE, [&] { seen.push_back(Control(box).GetWindowText()); });
        box.GenerateImage();
        EXPECT_EQ(Control(box).GetWindowText(), c.text);
        EXPECT_EQ(box.pictureReady, 1);
        const bool spaced = std::find(seen.begin(), seen.end(), c.whileMade) != seen.end();
        if (!c.whileMade.isEmpty()) {
            EXPECT_TRUE(spaced);
        }
        for (const QString& text : seen) {
            if (text != c.text && text != c.whileMade)
                ADD_FAILURE() << text.toStdString();
        }
    }
}

TEST(TextImage, AFaceWithoutAFontIsDrawnInArial)
{
    EXPECT_EQ(TextGraphic::RunFontFamily(QStringLiteral("No Such Face 123")), QStringLiteral("Arial"));
    EXPECT_EQ(TextGraphic::RunFontFamily(QString()), QStringLiteral("Arial"));
    EXPECT_EQ(TextGraphic::RunFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));

    auto unknown = MadeBox(Rtf("Fallback", 20, "No Such Face 123"));
    auto arial = MadeBox(Rtf("Fallback", 20, "Arial"));
    ASSERT_GT(InkOf(*static_cast<Bitmap*>(unknown->image)).pixels, 0);
    EXPECT_EQ(unknown->image->ToQImage(), arial->image->ToQImage());
}

TEST(TextImage, OpacityStrokeFlagAndTheOpenEditorDecideWhatIsDrawn)
{
    auto box = MadeBox(Rtf("Ink", 28));
    EXPECT_EQ(InkOf(*Drawn(*box)).maxAlpha, 255);
    box->graphicData.opacity = 0.5f;
    EXPECT_NEAR(InkOf(*Drawn(*box)).maxAlpha, 128, 1);
    box->graphicData.drawsStroke = 0;
    EXPECT_EQ(InkOf(*Drawn(*box)).pixels, 0);
    box->graphicData.drawsStroke = 1;
    box->editor->ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(InkOf(*Drawn(*box)).pixels, 0);
    box->editor->ShowWindow(SW_HIDE);
    box->pictureReady = 0;
    EXPECT_EQ(InkOf(*Drawn(*box)).pixels, 0);
}

TEST(TextImage, ResizeModesAndSizeLimitsDrawThePictureTheirWay)
{
    auto box = MadeBox(Rtf("Wide text", 24), RectF(0, 0, 200, 50));
    // Counted at half alpha, so that the smoothing of a stretched picture does not count.
    const int plain = InkOf(*Drawn(*box), 128).pixels;
    ASSERT_GT(plain, 0);

    // Re-flow: an opaque white box with the picture unfaded, clipped to the frame.
    box->resizeMode = 2;
    box->graphicData.opacity = 0.3f;
    const auto reflow = Drawn(*box, 0);
    EXPECT_EQ(InkOf(*reflow).pixels, 200 * 50);
    EXPECT_EQ(InkOf(*reflow).maxAlpha, 255);

    // Scale: the picture stretched over the frame.
    box->graphicData.opacity = 1;
    box->resizeMode = 1;
    box->frame = RectF(0, 0, 400, 100);
    EXPECT_NEAR(double(InkOf(*Drawn(*box), 128).pixels) / plain, 4.0, 0.5);

    // A size-limited box draws at its picture scale.
    box->resizeMode = 0;
    box->frame = RectF(0, 0, 200, 50);
    box->limitedSize = 1;
    box->pictureScale = 0.5f;
    EXPECT_NEAR(double(InkOf(*Drawn(*box), 128).pixels) / plain, 0.25, 0.1);
}

TEST(TextImage, AFirstInsertTakesItsHeightFromTheLaidOutText)
{
    Page page;
    page.document.windowsPlatform = 0;
    const QString rtf = Rtf("one two three four five six seven", 18);
    auto stored = std::make_unique<TextGraphic>(0, 0, 120, 60);
    stored->rtfText = rtf;
    const std::string text = GraphicArchive::SingleGraphicText(stored.get());

    TextGraphic* read = ReadOntoPage(page, text);
    EXPECT_FALSE(read->IsFirstInsert());
    EXPECT_EQ(read->frame.Height, float(LastRunBottom(*read) + 20));
    EXPECT_GT(read->frame.Height, 60);
    EXPECT_EQ(read->image->GetHeight(), unsigned(read->frame.Height));
    EXPECT_EQ(read->image->GetWidth(), 120u);
    EXPECT_EQ(read->pictureReady, 1);

    // A text that lays out no run gets the margin alone, whatever box was laid out before it.
    auto empty = std::make_unique<TextGraphic>(0, 0, 120, 60);
    empty->rtfText = QStringLiteral("{\\rtf1\\ansi }");
    EXPECT_EQ(ReadOntoPage(page, GraphicArchive::SingleGraphicText(empty.get()))->frame.Height, 20);

    // A file of this platform keeps its stored height.
    page.document.windowsPlatform = 1;
    EXPECT_EQ(ReadOntoPage(page, text)->frame.Height, 60);
}

TEST(TextImage, AnEmptyTextMakesAnEmptyPictureThatIsReady)
{
    auto box = MadeBox(QStringLiteral("{\\rtf1\\ansi }"));
    EXPECT_EQ(box->pictureReady, 1);
    EXPECT_EQ(box->pictureMade, 1);
    EXPECT_EQ(box->editState, 1);
    ASSERT_NE(box->image, nullptr);
    EXPECT_EQ(InkOf(*static_cast<Bitmap*>(box->image)).pixels, 0);
    // A second picture replaces the first.
    box->SetRTFString(Rtf("now", 20));
    box->GenerateImage();
    EXPECT_GT(InkOf(*static_cast<Bitmap*>(box->image)).pixels, 0);
    EXPECT_EQ(box->renderedWidth, 300);
}

} // namespace

TEST(TextImage, TheWidestFramesTheArchiveAcceptsMakeAPictureWithoutOverflow)
{
    // Stored sizes are kept to ten million either way; a picture that large cannot be held,
    // but working out its sizes must not overflow.
    const char* frames[] = {
        "{{0, 0}, {10000000, 40}}",
        "{{0, 0}, {10000000, 10000000}}",
        "{{0, 0}, {40, 10000000}}",
        "{{-10000000, -10000000}, {-10000000, -10000000}}",
        "{{0, 0}, {1e30, 1e30}}",
    };
    Page page;
    auto stored = std::make_unique<TextGraphic>(0, 0, 120, 60);
    stored->rtfText = Rtf("one two three four five six seven", 18);
    const std::string text = GraphicArchive::SingleGraphicText(stored.get());
    const std::string small = "{{0.000000, 0.000000}, {120.000000, 60.000000}}";
    ASSERT_NE(text.find(small), std::string::npos);
    for (const char* frame : frames) {
        for (int platform : {1, 0}) {
            page.document.windowsPlatform = platform;
            std::string wide = text;
            wide.replace(wide.find(small), small.size(), frame);
            EXPECT_EQ(ReadOntoPage(page, wide)->pictureReady, 1) << frame;
        }
    }
}
