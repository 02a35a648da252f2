// The intake's rules as tables: kinds by extension, the Time and Size texts, the seconds of a
// media duration, the thumbnail places and the names of dropped paths.
#include "manager/intake/MaterialIntakeRules.h"

#include "classdb/LibraryPath.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using IntakeRules::Kind;

// Only the end of the name counts, in either case: "holiday.tar.avi" is a video, "clip.avi.png" is
// not, and "avi" is too short to match. A .png gives Other and -1 here although the intake stores
// pictures as type 3, so that type is not decided by these two functions.
TEST(MaterialIntakeRules, KindAndTypeByTheLastFourCharacters)
{
    struct Case {
        const char* name;
        Kind kind;
        int type;
    } cases[] = {
        {"clip.avi", Kind::Video, 2},
        {"CLIP.WMV", Kind::Video, 2},
        {"talk.flv", Kind::Video, 2},
        {"intro.swf", Kind::Flash, 6},
        {"song.MP3", Kind::Sound, 1},
        {"song.mp3", Kind::Sound, 1},
        {"voice.wav", Kind::Sound, 1},
        {"music.wma", Kind::Sound, 1},
        {"Lesson.kbx", Kind::Document, 4},
        {"QuorGraphic1.kbg", Kind::SingleGraphic, 4},
        {"song.mp3.txt", Kind::Other, -1},
        {"clip.avi.png", Kind::Other, -1},
        {"holiday.tar.avi", Kind::Video, 2},
        {"photo.jpeg", Kind::Other, -1},
        {"avi", Kind::Other, -1},
        {"", Kind::Other, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntakeRules::KindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
        EXPECT_EQ(IntakeRules::TypeOf(IntakeRules::KindOf(QString::fromUtf8(c.name))), c.type) << c.name;
    }
}

TEST(MaterialIntakeRules, TimeSecondsAndSizeTexts)
{
    // The parts are not padded with zeros, and hours run on past a day: 90061 = 25 * 3600 + 1 * 60
    // + 1 gives "25:1:1".
    struct TimeCase {
        uint64_t seconds;
        const char* text;
    } times[]
        = {{0, "0:0:0"}, {59, "0:0:59"}, {60, "0:1:0"}, {3600, "1:0:0"}, {3725, "1:2:5"}, {90061, "25:1:1"}};
    for (const TimeCase& c : times)
        EXPECT_EQ(IntakeRules::TimeText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;

    // Durations count units of 100 nanoseconds, ten million to the second, and the rest is
    // dropped: 9,999,999 is still 0. The largest value would overflow if anything were added for
    // rounding before the division.
    struct SecondsCase {
        uint64_t duration;
        uint64_t seconds;
    } durations[] = {{0, 0}, {9'999'999, 0}, {10'000'000, 1}, {37'250'000'000ull, 3725},
        {UINT64_MAX, UINT64_MAX / 10'000'000}};
    for (const SecondsCase& c : durations)
        EXPECT_EQ(IntakeRules::SecondsOf(c.duration), c.seconds) << c.duration;

    EXPECT_EQ(IntakeRules::SizeText(640, 480),
        QString::fromUtf16(u"640\u2105"
                           u"480"));
    // A side of one pixel and a large one are written plainly, without padding or digit grouping.
    EXPECT_EQ(IntakeRules::SizeText(1, 20000),
        QString::fromUtf16(u"1\u2105"
                           u"20000"));
}

TEST(MaterialIntakeRules, ThumbnailPlaces)
{
    const QString folder = QStringLiteral("/lib/My Library/Maths");
    // The thumbnail appends ".png" to the full name, so files that differ only in their extension
    // get separate pictures.
    EXPECT_EQ(IntakeRules::ThumbnailPath(folder, QStringLiteral("clip.avi")),
        QStringLiteral("/lib/My Library/Maths/Zel_thumbnail_tmp/clip.avi.png"));
    EXPECT_EQ(IntakeRules::PageFolder(folder, QStringLiteral("Lesson.kbx")),
        QStringLiteral("/lib/My Library/Maths/Zel_thumbnail_tmp/Lesson"));
    // Only the last extension is removed, whatever its case, and earlier dots stay:
    // "Two.Parts.KBX" gives "Two.Parts".
    EXPECT_EQ(IntakeRules::PageFolder(folder, QStringLiteral("Two.Parts.KBX")),
        QStringLiteral("/lib/My Library/Maths/Zel_thumbnail_tmp/Two.Parts"));
    EXPECT_EQ(IntakeRules::MaterialPath(folder, QStringLiteral("a.png")),
        QStringLiteral("/lib/My Library/Maths/a.png"));
}

// The name is what follows the last slash, and it is cut out without judging it; IsSafeName then
// decides. A backslash therefore survives into the name and is refused there, as are the dot names
// and the empty name left by a trailing slash.
TEST(MaterialIntakeRules, DroppedNamesAndWhichTheLibraryTakes)
{
    struct Case {
        const char* path;
        const char* name;
        bool taken;
    } cases[] = {
        {"/home/t/Photos", "Photos", true},
        {"/home/t/Photos.2010", "Photos.2010", true},
        {"/home/t/a.png", "a.png", true},
        {"/home/t/back\\slash.png", "back\\slash.png", false},
        {"/home/t/..", "..", false},
        {"/home/t/.", ".", false},
        {"/home/t/", "", false},
        {"plain.png", "plain.png", true},
    };
    for (const Case& c : cases) {
        const QString name = IntakeRules::DroppedName(QString::fromUtf8(c.path));
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(DataAccess::LibraryPath::IsSafeName(name), c.taken) << c.path;
    }
}

} // namespace
