/*
 * Checks the width, height and background colour that FlashReader takes from movie headers. The
 * tests build movies in memory, save them to a temporary folder and let the reader open them by
 * path. Well-formed movies are read plain and compressed. Bad files are given to a reader that
 * already holds a movie's values, which shows what is kept and what is reset. The last test skips
 * files and hands the rectangle's bytes straight to the calculation.
 */
#include "canvas/media/FlashReader.h"
#include "canvas/media/tests/SwfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// firstByte is the field width in the top five bits, followed by three zero bits of the first
// coordinate: 15 << 3 is 0x78 and 17 << 3 is 0x88.
struct MovieCase {
    const char* name;
    int width;
    int height;
    int fieldWidth;
    uint8_t firstByte;
};

// Sizes are stored in twips, 20 to a pixel, as signed fields, so the width must leave room for a
// sign bit. 550 pixels are 11000 twips, 14 bits and the sign, hence 15. 3276 pixels are 65520,
// which just fits 16 bits and the sign, hence 17.
const MovieCase kMovies[] = {
    {"550x400", 550, 400, 15, 0x78},
    {"1024x768", 1024, 768, 16, 0x80},
    {"1920x1080", 1920, 1080, 17, 0x88},
    {"13x13", 13, 13, 10, 0x50},
    {"3276x100", 3276, 100, 17, 0x88},
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const MovieCase& movie, std::ostream* out)
{
    *out << movie.name;
}

// Each call writes the bytes to a new file of a folder of the test's own.
class MovieFolder {
protected:
    QString Save(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("movie%1.swf").arg(++count));
        EXPECT_TRUE(swf::Write(path, bytes));
        return path;
    }

    // The folder and the movies in it are deleted when the test object is destroyed.
    QTemporaryDir dir;
    int count = 0;
};

class SwfHeaderTest : public testing::TestWithParam<MovieCase>, protected MovieFolder { };

TEST_P(SwfHeaderTest, SizeAndBackgroundOfPlainAndCompressedMovies)
{
    const MovieCase movie = GetParam();
    const QByteArray body = swf::Body(movie.width, movie.height, movie.fieldWidth, 0x12, 0x34, 0x56);
    // Checks the fixture before the reader: a wrong first byte would make the results below
    // meaningless.
    ASSERT_EQ(uint8_t(body[0]), movie.firstByte);
    for (const QByteArray& file : {swf::Uncompressed(body), swf::Compressed(body)}) {
        FlashReader reader;
        reader.GetSwfFileInfo(Save(file));
        EXPECT_EQ(reader.GetSwfWidth(), movie.width) << file.left(3).constData();
        EXPECT_EQ(reader.GetSwfHeight(), movie.height) << file.left(3).constData();
        // The file stores only the three colour bytes, and the reader adds the full alpha.
        EXPECT_EQ(reader.GetSwfBGColor().GetValue(), 0xFF123456u) << file.left(3).constData();
    }
}

// Test names may hold only letters, digits and underscores, which the movie names keep to.
INSTANTIATE_TEST_SUITE_P(Movies, SwfHeaderTest, testing::ValuesIn(kMovies),
    [](const testing::TestParamInfo<MovieCase>& info) { return std::string("Movie") + info.param.name; });

class SwfHeaderFileTest : public testing::Test, protected MovieFolder {
protected:
    // A reader that has already read a 550 x 400 movie, so "nothing changes" shows.
    void ReadAfterAMovie(FlashReader& reader, const QByteArray& bytes)
    {
        // This movie leaves 550 x 400 and the colour 0xFF010203 in the reader, the values to look
        // for afterwards.
        reader.GetSwfFileInfo(Save(swf::Uncompressed(swf::Body(550, 400, 15, 1, 2, 3))));
        reader.GetSwfFileInfo(Save(bytes));
    }
};

// A wrong signature sets the size to -1, and a good signature with an undecodable header sets it
// to 0. The compressed file with length 0 leaves the old size alone. The old colour survives in
// all the cases.
TEST_F(SwfHeaderFileTest, FilesThatAreNoMovieOrAreNotDecoded)
{
    const QByteArray good = swf::Body(550, 400, 15, 9, 8, 7);
    // The body is 20 bytes, so with the 400 added it inflates to 420, well beyond what the
    // declared length allows.
    const QByteArray lyingLength = swf::Compressed(good + QByteArray(400, 'x'), 20); // inflates past 20 + 100
    QByteArray damaged = swf::Compressed(good);
    // Bytes 0 to 7 are the file header and 8 and 9 the zlib header, so this alters the first byte
    // of the deflated data.
    damaged[10] = char(damaged[10] ^ 0x5A);
    // Field widths 9 and 18 lie just outside the 10 to 17 that kMovies shows being accepted.
    struct Case {
        const char* name;
        QByteArray bytes;
        int width;
        int height;
        uint32_t colour;
    } cases[] = {
        {"picture", QByteArray("GIF89a\x01\x00\x01\x00", 10), -1, -1, 0xFF010203},
        {"lower-case signature", "fws" + good, -1, -1, 0xFF010203},
        {"two bytes", "FW", -1, -1, 0xFF010203},
        {"empty", QByteArray(), -1, -1, 0xFF010203},
        {"field width 9", swf::Uncompressed(swf::Body(200, 100, 9, 9, 8, 7)), 0, 0, 0xFF010203},
        {"field width 18", swf::Uncompressed(swf::Body(200, 100, 18, 9, 8, 7)), 0, 0, 0xFF010203},
        {"header cut short", QByteArray("FWS\x0A\x10\x00\x00\x00", 8), 0, 0, 0xFF010203},
        {"compressed, length 0", swf::Compressed(good, 0xFFFFFFFF).left(4) + swf::LittleEndian32(0), 550, 400,
            0xFF010203},
        {"compressed, damaged", damaged, 0, 0, 0xFF010203},
        {"compressed, cut short", swf::Compressed(good).left(12), 0, 0, 0xFF010203},
        {"compressed, length too small", lyingLength, 0, 0, 0xFF010203},
    };
    for (const Case& c : cases) {
        FlashReader reader;
        ReadAfterAMovie(reader, c.bytes);
        EXPECT_EQ(reader.GetSwfWidth(), c.width) << c.name;
        EXPECT_EQ(reader.GetSwfHeight(), c.height) << c.name;
        EXPECT_EQ(reader.GetSwfBGColor().GetValue(), c.colour) << c.name;
    }
}

TEST_F(SwfHeaderFileTest, MissingFileChangesNothing)
{
    FlashReader reader;
    reader.GetSwfFileInfo(Save(swf::Compressed(swf::Body(1024, 768, 16, 4, 5, 6))));
    reader.GetSwfFileInfo(dir.filePath(QStringLiteral("absent.swf")));
    // A folder cannot be read as a file and counts as missing. An empty file is different: it sets
    // the size to -1.
    reader.GetSwfFileInfo(dir.path());
    EXPECT_EQ(reader.GetSwfWidth(), 1024);
    EXPECT_EQ(reader.GetSwfHeight(), 768);
    EXPECT_EQ(reader.GetSwfBGColor().GetValue(), 0xFF040506u);
}

TEST(SwfAttributeTest, MinimumCoordinatesAreTakenAsZero)
{
    // Ymin is not zero here: the height is still Ymax alone.
    swf::BitWriter rect;
    // The fields are the width, then Xmin, Xmax, Ymin and Ymax. 8000 / 20 gives the expected 400,
    // where subtracting Ymin would give 300.
    rect.Put(15, 5);
    rect.Put(0, 15);
    rect.Put(11000, 15);
    rect.Put(2000, 15);
    rect.Put(8000, 15);
    QByteArray bytes = rect.Bytes() + QByteArray(19, char(0));
    FlashReader reader;
    // The first byte goes in by value and the pointer starts at the second, so the two together
    // make up the rectangle.
    reader.CalculateFlashAttribute(
        uint8_t(bytes[0]), reinterpret_cast<const uint8_t*>(bytes.constData()) + 1);
    EXPECT_EQ(reader.GetSwfWidth(), 550);
    EXPECT_EQ(reader.GetSwfHeight(), 400);
}

} // namespace
