// One file into a collection at a time: the thumbnail pictures' geometry, every kind of file
// with media written by the fixtures, the services run for another thread, and the flash
// thumbnail with the fake plug-in, with a movie that never paints, and with no plug-in at all.
#include "canvas/media/tests/SwfFixtures.h"
#include "classdb/ItemRecord.h"
#include "manager/intake/MaterialIntakeRules.h"
#include "manager/intake/tests/IntakeFixture.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

namespace {

using intaketest::IntakeFixture;
namespace fixtures = media::fixtures;

// Each colour channel is compared on its own and alpha is left out. A difference of 12 in all
// three channels still passes, while 13 in a single one fails, which leaves room for smoothing and
// lossy coding.
bool near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class IntakeTest : public IntakeFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first. mkpath also succeeds when the folder already exists, so the
        // assertion fails only if it cannot be made.
        IntakeFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    }

    // Sets only what a caller knows beforehand: collection, title, source and destination. Type,
    // size, time, artist and page are left for the intake, and the tests read them back from the
    // same record.
    ItemRecord Request(const QString& name) const
    {
        ItemRecord record;
        record.SetCollectionID(1);
        record.SetTitle(name);
        record.SetSourcePath(Source(name));
        record.SetLibraryPath(Collection() + QLatin1Char('/') + name);
        return record;
    }

    // The record goes in by reference because the intake's findings are checked on it afterwards.
    // With the default caller the whole call runs on the test's own thread.
    bool Add(ItemRecord& record, CLibraryIntake::Caller caller = CLibraryIntake::Caller::LibraryManager)
    {
        return intake->AddOneFile(record, Collection(), caller, Teller());
    }

    // The import thread's way: the services run on this (the UI) thread meanwhile.
    bool AddFromImporter(ItemRecord& record)
    {
        std::atomic<bool> finished = false;
        // A plain bool is enough here: the importer writes it before it sets the atomic flag, and
        // this thread reads it only after the join.
        bool added = false;
        std::thread importer([&] {
            added = Add(record, CLibraryIntake::Caller::Importer);
            finished = true;
        });
        // Joining at once would block the very thread that has to run the services, and neither
        // side could go on. Pumping events until the flag is set keeps them served.
        const bool ended = suitetest::PumpUntil([&] { return finished.load(); }, 20000);
        // The join comes before the result of the wait is checked, because destroying a thread
        // that is still joinable ends the program. The check is an EXPECT since a fatal assertion
        // cannot be used in a function that returns a value.
        importer.join();
        EXPECT_TRUE(ended);
        return added;
    }

    // A failed assertion returns from this helper only; the calling test carries on.
    void WriteMovie(const QString& name, int width = 550, int height = 400)
    {
        ASSERT_TRUE(
            swf::Write(Source(name), swf::Uncompressed(swf::Body(width, height, 15, 0x10, 0x20, 0x30))));
    }
};

TEST_F(IntakeTest, PictureThumbnailsFitCentredAtTheSourceResolution)
{
    // The longer side is scaled to 64 and the rest is split evenly. For 640x480 the factor is 0.1,
    // so the height is 48 and the top is (64 - 48) / 2 = 8. For 100x400 the width becomes 16 and
    // the left edge (64 - 16) / 2 = 24.
    struct Case {
        int width, height;
        QRect picture; // where the source lies in the thumbnail
    } cases[] = {
        {640, 480, QRect(0, 8, 64, 48)}, // wide: white rows above and below
        {100, 400, QRect(24, 0, 16, 64)}, // tall: white columns left and right
        {10, 5, QRect(0, 16, 64, 32)}, // small: drawn larger
        {64, 64, QRect(0, 0, 64, 64)},
    };
    const QRgb red = qRgb(200, 0, 0);
    for (const Case& c : cases) {
        // The size is part of the name, so each case has its own source file and its own
        // thumbnail.
        const QString name = QStringLiteral("p%1x%2.png").arg(c.width).arg(c.height);
        ASSERT_TRUE(intaketest::WritePicture(Source(name), c.width, c.height, red, 150));
        ItemRecord record = Request(name);
        ASSERT_TRUE(Add(record)) << name.toStdString();
        EXPECT_EQ(record.GetType(), 3);
        EXPECT_EQ(record.GetSize(), IntakeRules::SizeText(c.width, c.height));

        const QImage thumbnail(Thumbnail(name));
        ASSERT_EQ(thumbnail.size(), QSize(64, 64)) << name.toStdString();
        EXPECT_FALSE(thumbnail.hasAlphaChannel());
        // Dots per metre times 0.0254 gives dots per inch. 150 per inch is 5905.5 per metre, which
        // has to be stored as a whole number, hence the tolerance.
        EXPECT_NEAR(thumbnail.dotsPerMeterX() * 0.0254, 150, 1);
        // Four points near the corners and one at the top middle. All of them lie outside the
        // caption's rows 48 to 55, so its writing cannot disturb the colour check.
        for (const QPoint at : {QPoint(1, 1), QPoint(62, 62), QPoint(1, 62), QPoint(62, 1), QPoint(32, 2)}) {
            // The rectangle shrunk by one pixel must be source colour and everything beyond the
            // grown one white. For the tall picture in columns 24 to 39 that means red from 25 to
            // 38, while 23, 24, 39 and 40 are not judged.
            const QRgb expected = c.picture.adjusted(1, 1, -1, -1).contains(at) ? red : qRgb(255, 255, 255);
            if (c.picture.adjusted(-1, -1, 1, 1).contains(at)
                && !c.picture.adjusted(1, 1, -1, -1).contains(at))
                continue; // the smoothed edge
            EXPECT_TRUE(near(thumbnail.pixel(at), expected))
                << name.toStdString() << " at " << at.x() << "," << at.y();
        }
        // The caption: white writing over the picture right of (21, 48).
        int light = 0;
        // The source colour has red 200 and green 0, so bare picture pixels miss both thresholds
        // and only light writing over them is counted. Pixels outside the picture are left out
        // because the white margin would count as well.
        for (int y = 48; y < 56; ++y)
            for (int x = 21; x < 64; ++x)
                light += c.picture.contains(x, y) && qRed(thumbnail.pixel(x, y)) > 220
                    && qGreen(thumbnail.pixel(x, y)) > 120;
        // The strip covers columns 21 to 63 and rows 48 to 55. Only the 10x5 picture, whose rows
        // end at 47, does not reach it.
        EXPECT_EQ(light > 0, c.picture.intersects(QRect(21, 48, 43, 8))) << name.toStdString();
    }
}

TEST_F(IntakeTest, EveryKindGetsItsTypeFactsAndThumbnails)
{
    // 40 frames at 10 per second make 4 seconds, the "0:0:4" expected below.
    AviClipShape clip;
    clip.width = 32;
    clip.height = 16;
    clip.frames = 40;
    clip.rate = 10;
    clip.mjpeg = false;
    ASSERT_TRUE(WriteAviClip(Source(QStringLiteral("clip.avi")).toStdString(), clip));

    // The 2.5 seconds are cut to whole seconds, so the text is "0:0:2" and not "0:0:3".
    fixtures::ClipShape wmv;
    wmv.frames = 25;
    wmv.audioSeconds = 2.5;
    ASSERT_TRUE(fixtures::WriteAsf(Source(QStringLiteral("lesson.wmv")).toStdString(), wmv));
    // Only the frame count changes; the sound still lasts 2.5 seconds. The file is accepted as a
    // video all the same, but gets neither a time nor a thumbnail.
    wmv.frames = 5;
    ASSERT_TRUE(fixtures::WriteAsf(Source(QStringLiteral("short.wmv")).toStdString(), wmv));

    // Without a picture track the file counts as sound: 3.2 seconds become "0:0:3" and the author
    // becomes the artist.
    fixtures::ClipShape sound;
    sound.video = false;
    sound.audioSeconds = 3.2;
    sound.author = "Ada Byron";
    ASSERT_TRUE(fixtures::WriteAsf(Source(QStringLiteral("song.wma")).toStdString(), sound));

    ASSERT_TRUE(intaketest::WriteDocument(
        Source(QStringLiteral("Three.kbx")), {{1024, 768}, {768, 1024}, {800, 600}}, 0xFF00C000));
    // Twenty letters are enough for a .kbg: it is added with page "0", whereas a .kbx with
    // unreadable content is refused in the next test.
    fixtures::WriteBytes(Source(QStringLiteral("one.kbg")).toStdString(), std::vector<uint8_t>(20, 'g'));

    struct Case {
        const char* name;
        int type;
        const char* time;
        const char* artist;
        const char* page;
        bool thumbnail;
    } cases[] = {
        {"clip.avi", 2, "0:0:4", "", "", true},
        {"lesson.wmv", 2, "0:0:2", "", "", true},
        {"short.wmv", 2, "", "", "", false}, // fewer than ten frames
        {"song.wma", 1, "0:0:3", "Ada Byron", "", false},
        {"Three.kbx", 4, "", "", "3", false},
        {"one.kbg", 4, "", "", "0", false},
    };
    for (const Case& c : cases) {
        ItemRecord record = Request(QString::fromUtf8(c.name));
        ASSERT_TRUE(Add(record)) << c.name;
        EXPECT_EQ(record.GetType(), c.type) << c.name;
        EXPECT_EQ(record.GetTime(), QString::fromUtf8(c.time)) << c.name;
        EXPECT_EQ(record.GetArtist(), QString::fromUtf8(c.artist)) << c.name;
        EXPECT_EQ(record.GetPage(), QString::fromUtf8(c.page)) << c.name;
        // Comparing with the expected flag also proves absence. Three.kbx must have no thumbnail
        // under its own name, since its pictures go into a folder, one for each page.
        EXPECT_EQ(QFileInfo::exists(Thumbnail(QString::fromUtf8(c.name))), c.thumbnail) << c.name;
    }
    // The messages are not cleared inside the loop, so this covers all six files together.
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();

    // The clip's thumbnail shows frame 30: its top half over the scaled picture's top rows.
    const QImage clipThumbnail(Thumbnail(QStringLiteral("clip.avi")));
    const AviClipColour top = TopColour(30);
    // The 32x16 clip is drawn 64x32 in rows 16 to 47. Row 20 therefore lies in the frame's upper
    // half and row 10 in the white margin above it.
    EXPECT_TRUE(near(clipThumbnail.pixel(10, 20), qRgb(top.red, top.green, top.blue)));
    EXPECT_TRUE(near(clipThumbnail.pixel(10, 10), qRgb(255, 255, 255)));

    // One picture per page, the tall page centred across.
    const QString pages = Collection() + QStringLiteral("/Zel_thumbnail_tmp/Three/");
    // Page pictures are numbered from 1, and a fourth one must not exist for a document of three
    // pages.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(QImage(pages + QStringLiteral("%1.png").arg(n)).size(), QSize(64, 64)) << n;
    EXPECT_FALSE(QFileInfo::exists(pages + QStringLiteral("4.png")));
    // Page 2 is 768x1024 and becomes 48x64 with its left edge at (64 - 48) / 2 = 8. Column 32 is
    // thus inside the page and column 3 in the margin.
    const QImage tall(pages + QStringLiteral("2.png"));
    EXPECT_TRUE(near(tall.pixel(32, 32), qRgb(0, 0xC0, 0)));
    EXPECT_TRUE(near(tall.pixel(3, 32), qRgb(255, 255, 255)));
}

TEST_F(IntakeTest, FilesThatCannotBeReadAreRefused)
{
    // Three ways to fail: an ending that is no known kind although ".mp3" stands inside the name,
    // a .kbx with unreadable content, and a well-formed document without pages.
    fixtures::WriteBytes(Source(QStringLiteral("song.mp3.txt")).toStdString(), std::vector<uint8_t>(64, 'x'));
    fixtures::WriteBytes(Source(QStringLiteral("Broken.kbx")).toStdString(), std::vector<uint8_t>(64, '<'));
    ASSERT_TRUE(intaketest::WriteDocument(Source(QStringLiteral("Empty.kbx")), {}, 0xFFFFFFFF));
    for (const char* name : {"song.mp3.txt", "Broken.kbx", "Empty.kbx"}) {
        // Cleared for each file, because the comparison below demands exactly one message and no
        // leftovers.
        told.clear();
        ItemRecord record = Request(QString::fromUtf8(name));
        EXPECT_FALSE(Add(record)) << name;
        EXPECT_EQ(told, QStringList{QStringLiteral("Not support such format!")}) << name;
        EXPECT_FALSE(QFileInfo::exists(Thumbnail(QString::fromUtf8(name)))) << name;
    }
    // The import thread is refused an unreadable document as well, never stored with page -1.
    told.clear();
    ItemRecord broken = Request(QStringLiteral("Broken.kbx"));
    EXPECT_FALSE(AddFromImporter(broken));
    EXPECT_EQ(told, QStringList{QStringLiteral("Not support such format!")});
}

TEST_F(IntakeTest, TheImportThreadReachesTheMakersThroughTheServices)
{
    // 40 frames at 20 per second give the expected "0:0:2", half of what the same frame count
    // gives at 10 per second.
    AviClipShape clip;
    clip.frames = 40;
    clip.rate = 20;
    ASSERT_TRUE(WriteAviClip(Source(QStringLiteral("clip.avi")).toStdString(), clip));
    ASSERT_TRUE(intaketest::WriteDocument(
        Source(QStringLiteral("Three.kbx")), {{1024, 768}, {1024, 768}, {1024, 768}}, 0xFFFFFFFF));
    ASSERT_TRUE(intaketest::WritePicture(Source(QStringLiteral("a.png")), 640, 480, qRgb(0, 0, 255)));

    ItemRecord video = Request(QStringLiteral("clip.avi"));
    ASSERT_TRUE(AddFromImporter(video));
    EXPECT_EQ(video.GetTime(), QStringLiteral("0:0:2"));
    EXPECT_TRUE(QFileInfo::exists(Thumbnail(QStringLiteral("clip.avi"))));

    ItemRecord document = Request(QStringLiteral("Three.kbx"));
    ASSERT_TRUE(AddFromImporter(document));
    EXPECT_EQ(document.GetPage(), QStringLiteral("3"));

    ItemRecord picture = Request(QStringLiteral("a.png"));
    ASSERT_TRUE(AddFromImporter(picture));
    // The size text is width, the sign U+2105 and height, with no spaces between them.
    EXPECT_EQ(picture.GetSize(),
        QString::fromUtf16(u"640\u2105"
                           u"480"));
}

TEST_F(IntakeTest, MoviesGetTheirFirstPaintedFrameOneAfterAnother)
{
    WriteMovie(QStringLiteral("intro.swf"));
    WriteMovie(QStringLiteral("second.swf"), 100, 100);
    for (const char* name : {"intro.swf", "second.swf"}) {
        ItemRecord movie = Request(QString::fromUtf8(name));
        // The thumbnail is looked at as soon as the call returns, so for the importer the add must
        // not come back before the frame has been painted and saved.
        ASSERT_TRUE(AddFromImporter(movie)) << name;
        EXPECT_EQ(movie.GetType(), 6);
        const QImage thumbnail(Thumbnail(QString::fromUtf8(name)));
        ASSERT_EQ(thumbnail.size(), QSize(64, 64)) << name;
        // The expected colour is the one the fake plug-in paints with, not one taken from the
        // movie file.
        EXPECT_TRUE(near(thumbnail.pixel(32, 32), fakeFlashLog().paintColour)) << name;
    }
    EXPECT_EQ(page.painted, 2);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();

    // Painted: the flag is up until the next tick of timer 0 ends the plug-in.
    EXPECT_EQ(g_bFlashThumbDone, 1);
    EXPECT_TRUE(page.HasTimer(FlashThumbnail::kTimer));
    // A single tick after the painting must lower the flag, stop the timer and release the
    // plug-in.
    page.SendMessage(WM_TIMER, FlashThumbnail::kTimer, 0);
    EXPECT_EQ(g_bFlashThumbDone, 0);
    EXPECT_FALSE(page.HasTimer(FlashThumbnail::kTimer));
    // Zero covers both movies, so the first one's instance must have gone as well.
    EXPECT_EQ(fakeFlashLog().instancesAlive, 0);
}

TEST_F(IntakeTest, AVideoThatNeverPaintsEndsAtTheTimeLimitWithoutAThumbnail)
{
    fixtures::WriteBytes(dir.filePath(QStringLiteral("FlvVideoPlayer/FlvPlayer.swf")).toStdString(),
        std::vector<uint8_t>(50, 'p'));
    fixtures::WriteBytes(Source(QStringLiteral("talk.flv")).toStdString(), std::vector<uint8_t>(100, 1));
    ItemRecord video = Request(QStringLiteral("talk.flv"));
    // Called on the UI thread, the add succeeds while the thumbnail is still pending; the ticks
    // below then decide how that ends.
    ASSERT_TRUE(Add(video));
    EXPECT_EQ(video.GetType(), 2);
    // The hundred filler bytes yield no duration, yet the text is "0:0:0" and not empty.
    EXPECT_EQ(video.GetTime(), QStringLiteral("0:0:0"));
    FlashThumbnail& flash = intake->Flash();
    // Read beforehand so that the later check counts only the ending caused by this test.
    const unsigned ended = flash.Ended();
    ASSERT_TRUE(flash.IsPending());
    // Starting at 1, the loop sends one tick fewer than the limit: for a limit of 10 it would send
    // nine. The job must still be pending then, and the single tick after it must end it.
    for (int tick = 1; tick < FlashThumbnail::kTimeLimitTicks; ++tick)
        page.SendMessage(WM_TIMER, FlashThumbnail::kTimer, 0);
    EXPECT_TRUE(flash.IsPending());
    EXPECT_EQ(fakeFlashLog().instancesAlive, 1);
    page.SendMessage(WM_TIMER, FlashThumbnail::kTimer, 0);
    EXPECT_FALSE(flash.IsPending());
    // Exactly one more, so running into the time limit counts as one ending and is not reported
    // twice.
    EXPECT_EQ(flash.Ended(), ended + 1);
    EXPECT_EQ(fakeFlashLog().instancesAlive, 0);
    EXPECT_FALSE(page.HasTimer(FlashThumbnail::kTimer));
    EXPECT_FALSE(QFileInfo::exists(Thumbnail(QStringLiteral("talk.flv"))));
    EXPECT_EQ(page.painted, 0);
}

TEST_F(IntakeTest, WithoutAPluginFlashFilesAreAddedWithTheirDefaultPicture)
{
    flash::UsePluginLibrary("/nonexistent/flash-plugin.so");
    WriteMovie(QStringLiteral("intro.swf"));
    ItemRecord movie = Request(QStringLiteral("intro.swf"));
    // A missing plug-in costs only the thumbnail: the file is still added with type 6, and the
    // user is told once.
    ASSERT_TRUE(AddFromImporter(movie));
    EXPECT_EQ(movie.GetType(), 6);
    EXPECT_EQ(told, QStringList{QStringLiteral("Can not open the file!")});
    EXPECT_FALSE(QFileInfo::exists(Thumbnail(QStringLiteral("intro.swf"))));
    // The flag reads 1 here too although nothing was painted, so 1 alone does not prove that a
    // thumbnail exists.
    EXPECT_EQ(g_bFlashThumbDone, 1);

    // A video path the plug-in host refuses names the '%'.
    told.clear();
    fixtures::WriteBytes(Source(QStringLiteral("100%.flv")).toStdString(), std::vector<uint8_t>(100, 1));
    ItemRecord video = Request(QStringLiteral("100%.flv"));
    ASSERT_TRUE(AddFromImporter(video));
    // The time stays empty here, unlike the "0:0:0" of the video that was accepted for playing.
    // QString treats null and empty as equal in this comparison.
    EXPECT_EQ(video.GetTime(), QString());
    ASSERT_EQ(told.size(), 1);
}

} // namespace
