// Media files put on the shown page: each kind at the next insertion point with its undo step,
// and every file a reader cannot take refused without an item left on the page.
#include "whiteboard/view/view/tests/MediaFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using mediatest::MediaFixture;

// Checks the way a media file takes from its name to an item on the page: the name gives the kind,
// the shared InsertionPoint steps on, and the view's insert calls build the item with its undo
// step. Two tables feed InsertFile, one of files that are taken and one of files that are refused;
// their rows write the file into the fixture's temporary folder when the test runs. The remaining
// tests call the insert method of one kind directly with a point of their own.
TEST(MediaFilesTest, TheKindComesFromTheLastFourCharactersInAnyCase)
{
    // Anything not recognised counts as a picture. "/m/avi" shows that the dot matters: its last
    // four characters are "/avi".
    const std::pair<const char*, MediaKind> cases[] = {
        {"/m/clip.avi", MediaKind::Video},
        {"/m/CLIP.WMV", MediaKind::Video},
        {"/m/movie.Flv", MediaKind::Video},
        {"/m/lesson.kbx", MediaKind::Document},
        {"/m/song.MP3", MediaKind::Sound},
        {"/m/song.wma", MediaKind::Sound},
        {"/m/shape.kbg", MediaKind::Graphic},
        {"/m/anim.swf", MediaKind::Flash},
        {"/m/photo.JPG", MediaKind::Picture},
        {"/m/tone.wav", MediaKind::Picture}, // no sound by name: the picture reader refuses it
        {"/m/avi", MediaKind::Picture},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(MediaKindOf(path), kind) << path;
}

TEST(MediaFilesTest, InsertionsCascadeAndStartAgainAfterX500)
{
    // InsertionPoint is global, so it is set here and does not depend on which tests ran before.
    InsertionPoint = POINT{100, 100};
    std::vector<LONG> xs;
    for (int i = 0; i < 10; ++i) {
        const POINT at = StepInsertionPoint();
        EXPECT_EQ(at.x, at.y);
        xs.push_back(at.x);
    }
    // The point moves by 50 before it is returned, so the first is 150, not 100. From 500 it still
    // goes on to 550; from 550 it goes back to 100.
    EXPECT_EQ(xs, (std::vector<LONG>{150, 200, 250, 300, 350, 400, 450, 500, 550, 100}));
}

struct InsertCase {
    const char* name;
    // Called inside the test body, when the fixture and its folder exist; the table itself is
    // built long before that.
    std::function<QString(MediaFixture&)> make;
    paint::RectF frame;
    const char* caption;
    bool selected;
    // Also says whether the item must be listed in the page's mediaGraphics.
    bool video;
};

class InsertFileTest : public MediaFixture, public ::testing::WithParamInterface<InsertCase> { };

TEST_P(InsertFileTest, PutsTheItemAroundTheInsertionPointWithItsUndoStep)
{
    const InsertCase& c = GetParam();
    const QString path = c.make(*this);
    view.InsertFile(path);

    // The streamed operand is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    Graphic* item = OnlyChild();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->frame.X, c.frame.X);
    EXPECT_EQ(item->frame.Y, c.frame.Y);
    EXPECT_EQ(item->frame.Width, c.frame.Width);
    EXPECT_EQ(item->frame.Height, c.frame.Height);
    EXPECT_EQ(TopCaption().toStdString(), c.caption);
    // Compares the whole selection, so a selected item has to be the only one in it.
    EXPECT_EQ(SelectedGraphics == std::vector<Graphic*>{item}, c.selected);
    const bool listed = !Page(0)->mediaGraphics.empty() && Page(0)->mediaGraphics.back() == item;
    EXPECT_EQ(listed, c.video);
    if (auto* video = dynamic_cast<VideoGraphic*>(item)) {
        EXPECT_EQ(video->graphicData.url, path);
        EXPECT_NE(video->timerId, 0u);
    }
    if (auto* sound = dynamic_cast<AudioGraphic*>(item))
        EXPECT_EQ(sound->graphicData.embeddedAudioURL, path);
}

// The fixture starts at 100, so InsertFile uses (150, 150). The sound is centred: 150 - 60 = 90
// and 150 - 30 = 120. Both clips start 160 left of the point and 120 above it, at (-10, 30),
// whatever their size. The Avi row's 64 x 61 is its picture plus 32 across and 45 down.
const InsertCase kInsertCases[] = {
    // Point (150, 150): a picture centred on it at its own size.
    {"Picture", [](MediaFixture& f) { return f.Png("red.png", 40, 20); }, {130, 140, 40, 20}, "Picture File",
        true, false},
    // The clip's 32 x 16 picture with the border and control bar round it.
    {"Avi", [](MediaFixture& f) { return f.Avi("clip.avi"); }, {-10, 30, 64, 61}, "Insert Video File", true,
        true},
    {"UpperCaseWmv",
        [](MediaFixture& f) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns a path.
            EXPECT_TRUE(media::fixtures::WriteAsf(f.FsPath("CLIP.WMV"), {}));
            return f.Path("CLIP.WMV");
        },
        {-10, 30, 96, 93}, "Insert Video File", false, true},
    {"Wma",
        [](MediaFixture& f) {
            media::fixtures::ClipShape shape;
            // Without its video stream the file holds sound only, to match its name.
            shape.video = false;
            EXPECT_TRUE(media::fixtures::WriteAsf(f.FsPath("song.wma"), shape));
            return f.Path("song.wma");
        },
        {90, 120, 120, 60}, "Insert Sound", false, false},
};

// The row's name ends the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, InsertFileTest, ::testing::ValuesIn(kInsertCases),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFixture, AWindowsMediaVideoWaitsPausedOnItsOwnTimer)
{
    ASSERT_TRUE(media::fixtures::WriteAsf(FsPath("clip.wmv"), {}));
    ASSERT_TRUE(view.InsertVideoFileToPage(Path("clip.wmv"), POINT{400, 300}));
    auto* video = dynamic_cast<VideoGraphic*>(OnlyChild());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->GetVideoFileType(), VIDEO_FILE_WMV);
    EXPECT_TRUE(view.HasTimer(video->timerId));
    // The item's timer and its painter's timer must differ, or stopping or handling one would
    // affect the other.
    EXPECT_NE(video->painter.GetTimerID(), video->timerId);
    EXPECT_EQ(video->videoReader.IsPlaying(), 0);
    EXPECT_EQ(video->audioReader.IsPlaying(), 0);
}

TEST_F(MediaFixture, APictureLargerThanThePageShrinksIntoItKeepingItsAspect)
{
    // Twice as wide as the 1024 x 768 page and as high: the width decides.
    ASSERT_TRUE(view.InsertPictureFile(Png("wide.png", 2048, 768), POINT{512, 384}));
    Graphic* item = OnlyChild();
    ASSERT_TRUE(item);
    // The scale is 1024 / 2048 = 0.5, which makes the height 768 * 0.5 = 384. Centred on (512,
    // 384), the frame starts at 512 - 512 = 0 and 384 - 192 = 192.
    EXPECT_EQ(item->frame.Width, 1024);
    EXPECT_EQ(item->frame.Height, 384);
    EXPECT_EQ(item->frame.X, 0);
    EXPECT_EQ(item->frame.Y, 192);
}

struct RefusedCase {
    const char* name;
    std::function<QString(MediaFixture&)> make;
    const char* message; // empty: refused without a word
};

class RefusedFileTest : public MediaFixture, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedFileTest, LeavesThePageAndTheHistoryAsTheyWere)
{
    const RefusedCase& c = GetParam();
    view.InsertFile(c.make(*this));
    EXPECT_TRUE(Children().empty());
    // Checked apart from the children: an item dropped from the page but still listed here would
    // be a dangling pointer.
    EXPECT_TRUE(Page(0)->mediaGraphics.empty());
    EXPECT_TRUE(History().IsUndoEmpty());
    // An empty message gives an empty list, so such a row demands silence and does not merely skip
    // the check.
    const std::vector<std::string> expected
        = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(messages, expected);
}

// The text before the colon is the message box's caption, joined to its text by the fixture's
// presenter.
constexpr const char* kNotSupported = "Message: Not support such format!";
constexpr const char* kCannotOpen = "boardapp: Can not open the file!";

// The name decides which reader refuses the file. A broken .avi brings a message while a broken
// .wmv is refused silently, and a sound wave file is refused because .wav counts as a picture.
const RefusedCase kRefusedCases[] = {
    {"TextAsPicture", [](MediaFixture& f) { return f.Bytes("note.png", "just text"); }, kNotSupported},
    {"EmptyPicture", [](MediaFixture& f) { return f.Bytes("empty.jpg", ""); }, kNotSupported},
    {"CutPicture",
        [](MediaFixture& f) {
            // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 30 bytes look like a
            // PNG at the start but end inside the first chunk.
            QFile whole(f.Png("whole.png", 40, 20));
            EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
            return f.Bytes("cut.png", whole.read(30));
        },
        kNotSupported},
    {"MissingPicture", [](MediaFixture& f) { return f.Path("gone.png"); }, kNotSupported},
    {"FolderAsPicture",
        [](MediaFixture& f) {
            // The folder exists and has a picture's name, so a check that the path exists would
            // not be enough.
            EXPECT_TRUE(QDir(f.folder.path()).mkdir("album.png"));
            return f.Path("album.png");
        },
        kNotSupported},
    // A reader would wait on a pipe for ever.
    {"PipeAsPicture",
        [](MediaFixture& f) {
            EXPECT_EQ(mkfifo(f.FsPath("pipe.png").c_str(), 0600), 0);
            return f.Path("pipe.png");
        },
        kNotSupported},
    {"WaveByName", [](MediaFixture& f) { return f.Wav("tone.wav"); }, kNotSupported},
    {"TextAsClip", [](MediaFixture& f) { return f.Bytes("clip.avi", "RIFF but no clip"); }, kCannotOpen},
    {"MissingClip", [](MediaFixture& f) { return f.Path("gone.avi"); }, kCannotOpen},
    {"PipeAsClip",
        [](MediaFixture& f) {
            // The clip reader needs the same guard as the picture reader, since it opens files on
            // its own path.
            EXPECT_EQ(mkfifo(f.FsPath("pipe.avi").c_str(), 0600), 0);
            return f.Path("pipe.avi");
        },
        kCannotOpen},
    {"TextAsWindowsMedia", [](MediaFixture& f) { return f.Bytes("clip.wmv", "no media"); }, ""},
    {"TextAsSound", [](MediaFixture& f) { return f.Bytes("song.mp3", "no sound"); }, kNotSupported},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusedFileTest, ::testing::ValuesIn(kRefusedCases),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(MediaFixture, ASharedClientPageTakesNoMedia)
{
    // Only the address matters, as a panel that is not null. It is no real panel and must not be
    // dereferenced.
    static char panel;
    doc.lxDocument->canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&panel);
    doc.undoContext.isLiveClientPanel = [](CNetWorkPanel* p) { return p != nullptr; };
    // All three files are sound, so the refusals come from the page. They are silent too: false is
    // returned and no message box is shown.
    EXPECT_FALSE(view.InsertPictureFile(Png("red.png", 40, 20), POINT{200, 200}));
    EXPECT_FALSE(view.InsertVideoFileToPage(Avi("clip.avi"), POINT{200, 200}));
    EXPECT_FALSE(view.InsertSoundFile(Wav("tone.wav"), POINT{200, 200}));
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(messages.empty());
    doc.lxDocument->canvases[0].network = nullptr;
}

TEST_F(MediaFixture, AWaveSoundIsCaptionedWithItsFileName)
{
    const QString path = Wav("tone.wav");
    // InsertSoundFile is called directly because InsertFile would send a .wav name to the picture
    // reader. The frame is centred on the point: 300 - 60 = 240 and 200 - 30 = 170.
    ASSERT_TRUE(view.InsertSoundFile(path, POINT{300, 200}));
    auto* sound = dynamic_cast<AudioGraphic*>(OnlyChild());
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frame.X, 240);
    EXPECT_EQ(sound->frame.Y, 170);
    EXPECT_TRUE(sound->rtfText.contains(QStringLiteral("tone.wav"))) << sound->rtfText.toStdString();
    EXPECT_EQ(TopCaption(), QStringLiteral("Insert Sound"));
}

} // namespace
