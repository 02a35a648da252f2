// The Insert menu's video, flash and sound commands and the start word that hands a video over:
// each file the dialog answers lands at the page's insertion offset with one undo step; a
// cancelled dialog, a file of another kind and a file no reader opens insert nothing.
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/text/AudioGraphic.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/view/tools/SelectedGraphics.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace MenuId;

// Runs the Insert menu's media commands against a real board page, with the dialogs replaced by
// hooks on the menu panel. A test puts a path, or nothing for a cancel, into answer and sends a
// command; the hook records the request and returns the answer. The panel then inserts or refuses
// the file, and the test reads the page's graphics, the undo steps, the insertion offset and the
// messages. The helpers write small files into the test folder, except File, which only builds a
// path. Some tests skip the menu and call InsertVideoFile or the view's InsertFile directly.
class MediaInsertCommandsTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        BoardCommandsFixture::SetUp();
        SelectedGraphics.clear();
        Panel().m_pfnChooseMediaFile = [this](const MediaFileRequest& request) {
            // Recorded before answering, so a cancelled dialog also counts as asked. An empty list
            // therefore proves that the command stopped before any dialog.
            requests.push_back(request);
            return answer;
        };
        // The sound dialog answers with the same file, in the object mode.
        Panel().m_pfnSoundDialog
            = [this](const SoundDialogValues& initial) -> std::optional<SoundDialogValues> {
            soundAsked.push_back(initial);
            if (!answer)
                return std::nullopt;
            // The title stays empty and the mode is 1, which the insertion test looks for in the
            // graphic's soundMode.
            return SoundDialogValues{*answer, QString(), 1};
        };
    }

public:
    // The case tables make their files through these.
    QString File(const std::string& name) const { return QString::fromStdString((root_ / name).string()); }
    QString Avi(const std::string& name) const
    {
        EXPECT_TRUE(WriteAviClip(root_ / name, AviClipShape{})); // 32 x 16
        return File(name);
    }
    QString Wmv(const std::string& name) const
    {
        EXPECT_TRUE(media::fixtures::WriteAsf(root_ / name, {})); // 64 x 48
        return File(name);
    }
    QString Wav(const std::string& name) const
    {
        EXPECT_TRUE(media::fixtures::WriteWav(root_ / name, 8000, 1, 0.2));
        return File(name);
    }
    QString Junk(const std::string& name) const
    {
        QFile file(File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes carry no media header, so a file with a proper extension passes the name check
        // and fails only when a reader tries to open it. QFile closes it when the function
        // returns, before the command reads it.
        file.write(QByteArray(300, 'x'));
        return File(name);
    }

protected:
    // A reference to the page's own list, so each call sees what the last command did. Offset()
    // returns a copy instead, which a test can keep from before a command.
    std::vector<Graphic*>& Graphics() const { return Page().rootGraphic->subgraphics; }
    SIZE Offset() const { return Page().GetInsertedGraphicOffset(); }

    std::optional<QString> answer;
    std::vector<MediaFileRequest> requests;
    std::vector<SoundDialogValues> soundAsked;
};

// A video's frame is its picture plus 32 in width and 45 in height: the 32 x 16 clip gives 64 x
// 61, and the 64 x 48 one gives 96 x 93. A sound takes 120 x 60.
TEST_F(MediaInsertCommandsTest, EachFileLandsAtTheInsertionOffsetWithOneUndoStep)
{
    struct Case {
        const char* name;
        UINT command;
        // Each row carries the helper that writes its file. The helpers have to be public for
        // this: a TEST_F body is a derived class, and C++ doesn't let it form a pointer to a
        // protected member through the base class's name.
        QString (MediaInsertCommandsTest::*make)(const std::string&) const;
        const char* file;
        int type;
        float width, height;
        const char* undoTip;
    } const cases[] = {
        // The clip's picture with its border and control bar.
        {"avi", VideoFile, &MediaInsertCommandsTest::Avi, "clip.avi", GRAPHIC_VIDEO, 64, 61,
            "Insert Video File"},
        {"upper-case wmv", VideoFile, &MediaInsertCommandsTest::Wmv, "CLIP.WMV", GRAPHIC_VIDEO, 96, 93,
            "Insert Video File"},
        {"wav from FFmpeg", Sound, &MediaInsertCommandsTest::Wav, "bell.wav", GRAPHIC_AUDIO, 120, 60,
            "Insert Sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew on each pass, because the redo at the end leaves the graphic on the page. The
        // second case starts with one graphic and the third with two.
        const size_t before = Graphics().size();
        const int steps = UndoSteps();
        const SIZE at = Offset();
        answer = (this->*c.make)(c.file);
        Command(c.command);

        EXPECT_TRUE(messages.empty()) << messages.join(" / ").toStdString();
        // Fatal, because the next line takes the last graphic and relies on there being one.
        ASSERT_EQ(Graphics().size(), before + 1);
        Graphic* item = Graphics().back();
        EXPECT_EQ(int(item->type), c.type);
        EXPECT_EQ(item->frame.X, float(at.cx));
        EXPECT_EQ(item->frame.Y, float(at.cy));
        EXPECT_EQ(item->frame.Width, c.width);
        EXPECT_EQ(item->frame.Height, c.height);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(Model().undoList.GetUndoTip().toStdString(), c.undoTip);
        // Only a successful insertion moves the offset; the cancelled cases in a later test expect
        // it unchanged.
        EXPECT_EQ(Offset().cx, at.cx + 20) << "the next object comes 20 pixels on";
        if (c.type == GRAPHIC_VIDEO) {
            EXPECT_EQ(Frame().m_pLastInserted, item);
            EXPECT_EQ(item->graphicData.url, *answer);
        } else {
            // A sound keeps its path in embeddedAudioURL and a video in url, so code that looks
            // for the file must go by the graphic's type.
            EXPECT_EQ(item->graphicData.embeddedAudioURL, *answer);
            EXPECT_EQ(item->soundMode, 1) << "the dialog's mode";
        }
        View()->OnEditUndo();
        EXPECT_EQ(Graphics().size(), before) << "one step takes it off again";
        // Redo must bring the graphic back without asking for the file again or adding a second
        // one.
        View()->OnEditRedo();
        EXPECT_EQ(Graphics().size(), before + 1);
    }
}

TEST_F(MediaInsertCommandsTest, TheDialogsAskForTheirKindOfFile)
{
    // The rows are in the order the commands are sent, because requests[i] is compared with
    // cases[i] below. No answer is set, so each dialog counts as cancelled.
    const std::pair<UINT, const char*> cases[] = {{VideoFile, "wmv"}, {FlashFiles, "swf"}};
    for (const auto& [command, extension] : cases)
        Command(command);
    Command(Sound);
    // Still two after the Sound command: sounds go through their own dialog and not through the
    // file chooser hook.
    ASSERT_EQ(requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(requests[i].defaultExtension.toStdString(), cases[i].second);
    ASSERT_EQ(soundAsked.size(), 1u) << "the sound dialog, with no file yet";
    EXPECT_TRUE(soundAsked[0].path.isEmpty());
    // The busy mark must be off again after cancelled dialogs too.
    EXPECT_EQ(Frame().m_bBusyDialog, 0);
    EXPECT_EQ(requests[0].filter,
        "Video Files (*.avi,*.flv,*.wmv)|*.avi;*.flv;*.wmv|AVI Files(*.avi)|*.avi|WMV Files(*.wmv)|*.wmv|"
        "FLV Files(*.flv)|*.flv||");
    EXPECT_EQ(requests[1].filter, "Flash Files (*.swf)|*.swf||");
}

// The two kinds of refusal differ: a video name with another extension is dropped silently, while
// a flash name with another extension gets a message. Neither clip.mp4 nor movie.txt is ever
// written, so the name alone decides.
TEST_F(MediaInsertCommandsTest, ACancelledDialogOrAFileOfAnotherKindInsertsNothing)
{
    struct Case {
        const char* name;
        UINT command;
        std::optional<QString> answer;
        const char* message; // "" for none
    } const cases[] = {
        {"video cancelled", VideoFile, std::nullopt, ""},
        {"flash cancelled", FlashFiles, std::nullopt, ""},
        {"sound cancelled", Sound, std::nullopt, ""},
        {"mp4 video", VideoFile, File("clip.mp4"), ""},
        {"flash of another kind", FlashFiles, File("movie.txt"), "File format error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const SIZE at = Offset();
        answer = c.answer;
        Command(c.command);
        EXPECT_TRUE(Graphics().empty());
        EXPECT_EQ(UndoSteps(), 0);
        EXPECT_EQ(Offset().cx, at.cx);
        EXPECT_EQ(messages.join("").toStdString(), c.message);
    }
    // The last case left movie.txt as the answer. It is cleared so that the hook can't supply a
    // file to the call with an empty path.
    answer = std::nullopt;
    EXPECT_EQ(Panel().InsertVideoFile(QString()), 0) << "stopped before the attempt";
    // The result tells how far the call got and not whether a video was inserted: clip.mp4 gives 1
    // although that kind of file is refused.
    EXPECT_EQ(Panel().InsertVideoFile(File("clip.mp4")), 1) << "went as far as the attempt";
}

// These names pass the extension check, so the failure comes from opening the content. Videos and
// sounds report it with different texts.
TEST_F(MediaInsertCommandsTest, AFileNoReaderOpensIsReportedAndInsertsNothing)
{
    struct Case {
        UINT command;
        const char* file;
        const char* message;
    } const cases[] = {
        {VideoFile, "broken.avi", "Can not open the file!"},
        {VideoFile, "broken.wmv", "Can not open the file!"},
        {Sound, "broken.wav", "Not support such format!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        answer = Junk(c.file);
        Command(c.command);
        EXPECT_EQ(messages.join(" / ").toStdString(), c.message);
        EXPECT_TRUE(Graphics().empty());
        // Checked beside the root's graphics, because the page keeps its media in a list of their
        // own and a failed insertion must leave nothing in either.
        EXPECT_TRUE(Page().mediaGraphics.empty());
        EXPECT_EQ(UndoSteps(), 0);
    }
}

TEST_F(MediaInsertCommandsTest, APageMirroredFromAnotherComputerTakesNoVideoOrSound)
{
    // Only its address matters. It stands in for a network panel, and the predicate below compares
    // the pointer without ever following it.
    int sharingPanel = 0;
    Model().canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&sharingPanel);
    Document().undoContext.isLiveClientPanel
        = [&](CNetWorkPanel* panel) { return panel == reinterpret_cast<CNetWorkPanel*>(&sharingPanel); };
    // Both files are valid and would open, so it is the mirrored page that stops them. The direct
    // call below, which brings its own path, is turned away with 0 as well.
    const std::pair<UINT, QString> cases[] = {{VideoFile, Wmv("clip.wmv")}, {Sound, Wav("bell.wav")}};
    for (const auto& [command, file] : cases) {
        answer = file;
        Command(command);
    }
    EXPECT_EQ(Panel().InsertVideoFile(File("clip.wmv")), 0);
    EXPECT_TRUE(requests.empty()) << "no file is asked for";
    EXPECT_TRUE(soundAsked.empty());
    EXPECT_TRUE(messages.empty()) << "a file that opens is not reported as unreadable";
    EXPECT_TRUE(Graphics().empty());
    // Both point to locals of this test, so they are cleared before it returns. The checks above
    // are all EXPECT, so a failed one can't skip this.
    Model().canvases[0].network = nullptr;
    Document().undoContext.isLiveClientPanel = nullptr;
}

// Without the flash plug-in (none is installed here) a movie or FLV video opens nowhere: the
// user is told and the page stays as it was.
TEST_F(MediaInsertCommandsTest, FlashAndFlvMoviesWithoutThePlugInSayTheyCannotOpen)
{
    for (const char* name : {"movie.SWF", "clip.flv"}) {
        SCOPED_TRACE(name);
        messages.clear();
        answer = File(name);
        testing::internal::CaptureStderr();
        // The comparison is case-sensitive, which is enough here: "clip.flv" goes to the video
        // command and "movie.SWF" to the flash command.
        Command(QString::fromUtf8(name).endsWith("flv") ? VideoFile : FlashFiles);
        const std::string note = testing::internal::GetCapturedStderr();
        EXPECT_EQ(note.find("not built yet"), std::string::npos) << note;
        EXPECT_EQ(messages.join(" / ").toStdString(), "Can not open the file!");
        EXPECT_TRUE(Graphics().empty());
        EXPECT_EQ(UndoSteps(), 0);
    }
}

// What the resource library inserts goes through the view's file insertion to the program: a
// single graphic at the next insertion point, a document's pages after the shown one, a movie
// that cannot open (no plug-in here) reported; none of it waits for later work any more.
TEST_F(MediaInsertCommandsTest, TheLibrarysGraphicsDocumentsAndMoviesGoOnTheBoard)
{
    RectGraphic shape(0, 0, 60, 30);
    QFile kept(File("QuorGraphic1.kbg"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(QByteArray::fromStdString(GraphicArchive::SingleGraphicText(&shape)));
    // Closed before it is inserted, so that buffered text is on disk when the view reads the file.
    kept.close();
    const QString lesson = File("lesson.kbx");
    // Saved before anything is inserted, so the document holds just the board's starting pages.
    // Inserting it later must then exactly double the page count.
    ASSERT_TRUE(Document().OnSaveDocument(lesson)) << "a document of the board's own pages";
    const int pages = Model().count;
    // One capture covers all three insertions and ends where the notes are read.
    testing::internal::CaptureStderr();

    View()->InsertFile(File("QuorGraphic1.kbg"));
    ASSERT_EQ(Graphics().size(), 1u);
    EXPECT_NE(dynamic_cast<RectGraphic*>(Graphics()[0]), nullptr);
    EXPECT_EQ(UndoSteps(), 1);
    View()->InsertFile(lesson);
    EXPECT_EQ(Model().count, 2 * pages);
    // The board showed page 0, so the document's first page goes in at index 1.
    EXPECT_EQ(View()->pageIndex, 1) << "the first page put in is shown";
    View()->InsertFile(File("movie.swf"));

    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(notes.find("not built yet"), std::string::npos) << notes;
    // The messages of all three insertions are joined, so a single text proves that the graphic
    // and the document raised none.
    EXPECT_EQ(messages.join(" / ").toStdString(), "Can not open the file!");
}

TEST_F(MediaInsertCommandsTest, AVideoHandedOverByTheStartWordIsInsertedWithoutADialog)
{
    const QString clip = Avi("handed.avi");
    // Calls the menu dialog directly with a path. The hook is still in place, so the empty
    // requests list shows that a given path leads straight to the insertion.
    app_->GetMenuDialog()->InsertVideoFile(clip);
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(Graphics().size(), 1u);
    auto* video = dynamic_cast<VideoGraphic*>(Graphics().front());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->graphicData.url, clip);
    EXPECT_EQ(UndoSteps(), 1);
}

} // namespace
