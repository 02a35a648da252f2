// Sounds, links and infinite cloners attached to the selection, rotation steps and the media
// timer, on an offscreen view whose select tool plays what was attached.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Subject.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/text/AudioGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "canvas/text/WebLinkGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/CSelectTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/tests/QuietSelectHost.h"
#include "whiteboard/view/tools/tests/ToolTestPage.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

using paint::RectF;

// One object fills both host roles, which is why the fixture passes it twice to each select tool.
class Tools : public QuietToolHost, public QuietSelectHost { };

// Answers the dialogs as a user would, and notes the property panel's refreshes.
class DialogHost : public QuietViewHost {
public:
    // Notes the shared values before overwriting them, so a test can check what the command filled
    // in for the user. Without an answer it acts as Cancel and leaves those values as they were.
    bool RunSoundDialog() override
    {
        asked.push_back(SoundDialogShared());
        if (!sound)
            return false;
        SoundDialogShared() = *sound;
        return true;
    }
    // Works like the sound dialog. A title answered here stays in the shared values until
    // something overwrites it, which the link test relies on.
    bool RunLinkDialog() override
    {
        linkAsked.push_back(LinkDialogShared());
        if (!link)
            return false;
        LinkDialogShared() = *link;
        return true;
    }
    void RefreshPropertyPanel(size_t count) override { panelRefreshes.push_back(count); }

    // A value answers the dialog with OK and these entries; empty means Cancel.
    std::optional<SoundDialogValues> sound;
    std::optional<LinkDialogValues> link;
    // One entry for each dialog opened, cancelled ones included.
    std::vector<SoundDialogValues> asked;
    std::vector<LinkDialogValues> linkAsked;
    std::vector<size_t> panelRefreshes;
};

// Sets up a document with one page in a 600 by 400 view with the real select tools, so that
// commands and mouse events act on the same page. Tests change the selection and the dialog
// answers directly and then read the graphics and the undo history.
class AttachmentCommandsTest : public ::testing::Test {
protected:
    AttachmentCommandsTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // Collects the text of a message box instead of showing it, since nobody is there to close
        // one. The destructor fails the test if any text arrived.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            return 1;
        });
        doc.OnNewDocument();
        doc.OnNewPage();
        doc.selectTool = std::make_unique<CSelectTool>(tools, tools);
        doc.selectExTool = std::make_unique<CSelectExTool>(tools, tools);
        frame.CreateEx(0, "AttachTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        // The page exists only since OnNewPage, so the document's host is told of it here.
        docHost.current = Page();
        // The tool number and the selection are globals that outlive a fixture, so both are reset
        // before each test.
        ToolId = 0;
        SelectedGraphics.clear();
    }
    ~AttachmentCommandsTest() override
    {
        // Otherwise the next test would start with pointers to this test's graphics.
        SelectedGraphics.clear();
        // The presenter captures this fixture and must not outlive it.
        SetMessageBoxPresenter({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }

    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    // Returns the page's own list by reference, so a test can also empty it.
    std::vector<Graphic*>& Children() { return Page()->rootGraphic->subgraphics; }
    CUndoList& History() { return doc.lxDocument->undoList; }
    QWidget* Widget() { return view.GetWidget(); }
    // Scales a page point by the zoom and shifts it by the page's origin. With the origin at 20,
    // 10 and a zoom of 50, page point 100, 40 becomes 70, 30. The integer division drops
    // fractions, so a position reached by mouse can be slightly off.
    QPoint Client(QPoint page)
    {
        const POINT origin = view.ComputePageOrigin();
        const int zoom = view.ZoomPercent();
        return QPoint(origin.x + page.x() * zoom / 100, origin.y + page.y() * zoom / 100);
    }
    // Hands the same pointer back, so a graphic can be made and added in one expression.
    Graphic* Add(Graphic* g)
    {
        Page()->rootGraphic->AddSubgraphic(g);
        return g;
    }
    Graphic* AddRect(RectF frame)
    {
        auto* rect = new RectGraphic(frame.X, frame.Y, frame.Width, frame.Height);
        rect->graphicData.strokeWidth = 1;
        rect->graphicData.drawsFill = 1;
        return Add(rect);
    }
    // Moves in eight steps, so the tool sees points along the way as in a real drag. From x 120 to
    // 220 the second step is at 145 and the eighth exactly on the target.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(from));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(Widget(), Client(from + (to - from) * i / 8));
        QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(to));
    }
    // Seconds of 8 kHz 16-bit mono sound as FFmpeg writes it, LIST chunk and all.
    static bool WriteWave(const QString& path, int seconds)
    {
        return media::fixtures::WriteWav(path.toStdString(), 8000, 1, seconds);
    }
    // Gives an empty string for a graphic without an editor.
    static QString Text(Graphic& g) { return g.editor ? g.editor->richEdit.GetWindowText() : QString(); }

    QStringList messages;
    // The camera picture's frames outlive the document, as the program's frame source does.
    Subject frames;
    paint::Bitmap live{8, 6};
    Tools tools;
    PageHost docHost;
    DialogHost host;
    // Members are built in this order and destroyed in reverse. The document is given its host,
    // and the view is given the document and its own host, so each must stand after what it
    // receives.
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
    QTemporaryDir folder;
};

TEST_F(AttachmentCommandsTest, AnAttachedSoundPlaysOnTheSimulatedDeviceWhenItsIconIsClicked)
{
    // At the sound's own pace the bell still plays when the next sound replaces it.
    auto simulated = std::make_shared<audio::SimulatedAudio>();
    simulated->SetPacing(audio::SimulatedAudio::Pacing::RealTime);
    audio::UseSimulatedAudio(simulated);
    const QString bell = folder.filePath("bell.wav");
    const QString gong = folder.filePath("gong.wav");
    // Five seconds leave the bell sounding well past the one second awaited below, so the gong
    // replaces a sound that is still playing.
    ASSERT_TRUE(WriteWave(bell, 5));
    ASSERT_TRUE(WriteWave(gong, 1));
    Graphic* g = AddRect({100, 100, 10, 10});
    SelectedGraphics = {g};
    host.sound = SoundDialogValues{bell, QString(), 1};

    view.OnEditSound();
    EXPECT_EQ(g->graphicData.embeddedAudioURL, bell);
    EXPECT_EQ(g->soundMode, 1);
    // The 10 by 10 rectangle is smaller than a badge, so both sides grow to 24 while the top left
    // corner stays put.
    EXPECT_EQ(g->frame, RectF(100, 100, 24, 24)) << "room for the sound badge";
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Insert Sound");

    // The badge sits at the bottom left of the outline, 2 outside the frame.
    SelectedGraphics.clear();
    // The frame now ends at y 124, so the badge's bottom left corner is 98, 126. Half a badge, 12
    // units, inward from there is its centre at 110, 114.
    QTest::mouseClick(Widget(), Qt::LeftButton, {}, Client({100 - 2 + 12, 124 + 2 - 12}));
    ASSERT_TRUE(g->soundPlayer);
    // 8000 samples a second of two bytes each make 16000 bytes for one second.
    ASSERT_TRUE(simulated->WaitForPlayed(0, 16000, 5000)) << "a second of the bell played";

    // A new sound stops the one playing; undo gives the old path back, then no sound at all.
    SelectedGraphics = {g};
    host.sound = SoundDialogValues{gong, QString(), 0};
    view.OnEditSound();
    // Attaching drops the running player but starts no new one; the gong would need a click of its
    // own.
    EXPECT_FALSE(g->soundPlayer);
    EXPECT_EQ(host.asked.back().path, bell) << "the dialog starts from the first graphic's sound";
    EXPECT_EQ(host.asked.back().mode, 1);
    EXPECT_EQ(g->graphicData.embeddedAudioURL, gong);
    // Each attachment was its own step, so the first undo returns the bell and the second leaves
    // the graphic silent. The single redo then brings back only the bell.
    view.OnEditUndo();
    EXPECT_EQ(g->graphicData.embeddedAudioURL, bell);
    view.OnEditUndo();
    EXPECT_TRUE(g->graphicData.embeddedAudioURL.isEmpty());
    view.OnEditRedo();
    EXPECT_EQ(g->graphicData.embeddedAudioURL, bell);

    // Cancel changes nothing and records nothing.
    host.sound.reset();
    // Counted after the undos and the redo, which have already changed the number of steps.
    const size_t steps = History().UndoCount();
    view.OnEditSound();
    EXPECT_EQ(g->graphicData.embeddedAudioURL, bell);
    EXPECT_EQ(History().UndoCount(), steps);
    // The simulated device is installed for the whole program and would otherwise serve later
    // tests too.
    audio::UseSimulatedAudio(nullptr);
}

TEST_F(AttachmentCommandsTest, SoundAndLinkTogetherMakeRoomForTwoBadgesAndALineKeepsItsFrame)
{
    // Each row gives what the graphic carries beforehand, what is attached to it and the side its
    // frame should then have. One badge needs 24 units and two side by side 48. The rectangles
    // start at 10 by 10, so they have to grow in every case, while lines do not.
    const struct {
        const char* name;
        bool line;
        const char* soundBefore;
        const char* linkBefore;
        bool attachLink; // else a sound
        float side; // 0: the frame stays as it was
    } cases[] = {
        {"link alone", false, "", "", true, 24},
        {"link beside a sound", false, "a.wav", "", true, 48},
        {"sound beside a link", false, "", "https://a.example/", false, 48},
        {"sound alone", false, "", "", false, 24},
        {"a line keeps its frame", true, "a.wav", "", true, 0},
        {"a line with a sound", true, "", "", false, 0},
    };
    // The same two answers serve all rows; the command that runs decides which of them is taken.
    host.sound = SoundDialogValues{"b.wav", QString(), 0};
    host.link = LinkDialogValues{"https://b.example/", "B"};
    for (const auto& c : cases) {
        Graphic* g = c.line ? Add(new LineGraphic(50, 50, 10, 0)) : AddRect({50, 50, 10, 10});
        // Written straight into the data, so no command has made room for the first badge and the
        // frame is still at its starting size.
        g->graphicData.embeddedAudioURL = c.soundBefore;
        g->graphicData.linkURL = c.linkBefore;
        // A copy, because the command may change the frame itself; the line rows compare against
        // it.
        const RectF before = g->frame;
        SelectedGraphics = {g};
        if (c.attachLink)
            view.OnEditLink();
        else
            view.OnEditSound();
        EXPECT_EQ(g->frame, c.side ? RectF(50, 50, c.side, c.side) : before) << c.name;
    }
}

TEST_F(AttachmentCommandsTest, ALinkGoesOnEverySelectedGraphicAndALinkBoxShowsItsTitle)
{
    auto* box = static_cast<WebLinkGraphic*>(Add(new WebLinkGraphic()));
    box->SetFrame({20, 20, 120, 60});
    box->InputText("old");
    Graphic* rect = AddRect({200, 20, 40, 40});
    // A leftover title is planted here, so that finding it empty below proves the command cleared
    // it.
    host.LinkDialogShared().title = "kept";

    // The dialog starts from the first graphic's link; without one the title starts empty.
    SelectedGraphics = {rect, box};
    // The rectangle comes first, so its missing link decides what the dialog starts with, not the
    // link box.
    host.link = LinkDialogValues{"https://lesson.example/", "Lesson"};
    view.OnEditLink();
    ASSERT_EQ(host.linkAsked.size(), 1u);
    EXPECT_TRUE(host.linkAsked[0].url.isEmpty());
    EXPECT_TRUE(host.linkAsked[0].title.isEmpty());
    EXPECT_EQ(rect->graphicData.linkURL, "https://lesson.example/");
    EXPECT_EQ(box->graphicData.linkURL, "https://lesson.example/");
    // The box shows the title in place of its old text, while the address goes only into its data.
    EXPECT_EQ(Text(*box), "Lesson");
    // Two graphics were changed, yet the command records a single step.
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Insert Link");

    // With a link the title the dialog left stays.
    host.link.reset();
    // This opening is cancelled and serves only to note the starting values: the address comes
    // from the rectangle, the title from the previous answer.
    view.OnEditLink();
    EXPECT_EQ(host.linkAsked[1].url, "https://lesson.example/");
    EXPECT_EQ(host.linkAsked[1].title, "Lesson");

    // One undo clears both graphics, which also shows that the cancelled dialog recorded nothing.
    view.OnEditUndo();
    EXPECT_TRUE(rect->graphicData.linkURL.isEmpty());
    EXPECT_TRUE(box->graphicData.linkURL.isEmpty());

    // Remove Link on a plain graphic clears it, undo brings it back.
    rect->graphicData.linkURL = "https://a.example/";
    SelectedGraphics = {rect};
    view.OnRemoveLink();
    EXPECT_TRUE(rect->graphicData.linkURL.isEmpty());
    EXPECT_EQ(History().GetUndoTip(), "Remove Link");
    view.OnEditUndo();
    EXPECT_EQ(rect->graphicData.linkURL, "https://a.example/");
}

TEST_F(AttachmentCommandsTest, RemovingTheAttachmentOfASoundOrLinkObjectDeletesTheSelection)
{
    // Pairs each kind of object with the command that removes its own attachment. The functions
    // make a fresh object for each row.
    const struct {
        const char* name;
        Graphic* (*make)();
        void (CQuorNoteView::*remove)();
    } cases[] = {
        {"sound object", [] { return static_cast<Graphic*>(new AudioGraphic()); },
            &CQuorNoteView::OnRemoveSound},
        {"link object", [] { return static_cast<Graphic*>(new WebLinkGraphic()); },
            &CQuorNoteView::OnRemoveLink},
    };
    for (const auto& c : cases) {
        Graphic* object = Add(c.make());
        // Both objects carry both attachments, so the outcome depends on the kind of object and
        // not on which field is filled.
        object->graphicData.embeddedAudioURL = "a.wav";
        object->graphicData.linkURL = "https://a.example/";
        Graphic* other = AddRect({200, 20, 40, 40});
        // The plain rectangle is selected as well and goes along with the object, because the
        // command acts as Delete on the whole selection.
        SelectedGraphics = {object, other};
        const size_t steps = History().UndoCount();
        (view.*c.remove)();
        EXPECT_TRUE(Children().empty()) << c.name;
        EXPECT_EQ(History().UndoCount(), steps + 1) << c.name;
        EXPECT_EQ(History().GetUndoTip(), "Delete") << c.name;
        view.OnEditUndo();
        EXPECT_EQ(Children().size(), 2u) << c.name;
        // The history is emptied before the graphics are deleted, because its steps may still
        // refer to them. The child list is cleared last, so the next row starts on an empty page.
        History().ClearUndo();
        History().ClearRedo();
        SelectedGraphics.clear();
        for (Graphic* g : Children())
            delete g;
        Children().clear();
    }

    // On any other graphic the sound goes, and comes back with undo; a small graphic that had
    // no sound comes back as it was.
    Graphic* rect = AddRect({20, 20, 40, 40});
    rect->graphicData.embeddedAudioURL = "a.wav";
    // At 10 by 10 it would grow to 24 if undo treated it as receiving a sound, so the unchanged
    // frame checked at the end shows that undo left it alone.
    Graphic* silent = AddRect({100, 20, 10, 10});
    SelectedGraphics = {rect, silent};
    view.OnRemoveSound();
    EXPECT_TRUE(rect->graphicData.embeddedAudioURL.isEmpty());
    EXPECT_EQ(History().GetUndoTip(), "Remove Sound");
    view.OnEditUndo();
    EXPECT_EQ(rect->graphicData.embeddedAudioURL, "a.wav");
    EXPECT_TRUE(silent->graphicData.embeddedAudioURL.isEmpty());
    EXPECT_EQ(silent->frame, RectF(100, 20, 10, 10));
}

TEST_F(AttachmentCommandsTest, InfiniteCloneMarksOnlyWhatMayCloneAndEachDragLeavesACopy)
{
    // Only the second of the four may clone; the others are a locked rectangle, a voting question
    // and a camera picture.
    Graphic* locked = AddRect({20, 20, 40, 40});
    locked->lockItem.locked = 1;
    Graphic* free = AddRect({100, 100, 40, 40});
    auto* question = Add(new VotingQuestionGraphic());
    Graphic* camera = Add(new DoCamGraphic(300, 20, 120, 90, &frames, &live, SRC_TYPE_4_3));
    SelectedGraphics = {locked, free, question, camera};

    view.SetInfiniteCloneOn();
    EXPECT_FALSE(locked->infiniteClone);
    EXPECT_TRUE(free->infiniteClone);
    EXPECT_FALSE(question->infiniteClone);
    EXPECT_FALSE(camera->infiniteClone);
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Infinite Clone On");
    // One refresh, with the size of the whole selection and not the number of graphics marked.
    EXPECT_EQ(host.panelRefreshes, std::vector<size_t>{4});
    view.OnEditUndo();
    EXPECT_FALSE(free->infiniteClone);
    view.OnEditRedo();
    // Stops the test here on failure, since the drags below mean nothing without a cloner.
    ASSERT_TRUE(free->infiniteClone);

    // Each drag of the cloner leaves a copy where it was dragged; the cloner stays.
    SelectedGraphics.clear();
    // Both drags start at the middle of the rectangle and cover 100 units, one to the right and
    // one down. The copies should therefore lie at 200, 100 and 100, 200.
    Drag({120, 120}, {220, 120});
    Drag({120, 120}, {120, 220});
    // The four graphics added above and two copies; the copies were appended, so they are at
    // indexes 4 and 5.
    ASSERT_EQ(Children().size(), 6u);
    const auto at = [](Graphic* g) { return QPointF(g->frame.X, g->frame.Y); };
    EXPECT_EQ(at(free), QPointF(100, 100)) << "the cloner stays";
    EXPECT_NEAR(at(Children()[4]).x(), 200, 1);
    EXPECT_NEAR(at(Children()[4]).y(), 100, 1);
    EXPECT_NEAR(at(Children()[5]).x(), 100, 1);
    EXPECT_NEAR(at(Children()[5]).y(), 200, 1);
    // A copy must not clone in turn, or dragging it would leave further copies.
    EXPECT_FALSE(Children()[4]->infiniteClone);
    // The marking, undone and redone, counts once, and the two drags add one each.
    EXPECT_EQ(History().UndoCount(), 3u) << "one step per drag";

    SelectedGraphics = {free};
    view.SetInfiniteCloneOff();
    EXPECT_FALSE(free->infiniteClone);
    EXPECT_EQ(History().GetUndoTip(), "Infinite Clone Off");
    view.OnEditUndo();
    EXPECT_TRUE(free->infiniteClone);
}

TEST_F(AttachmentCommandsTest, RotationStepsTurnFromTheCurrentAngleAndASetAngleLeavesClonersAlone)
{
    // Right adds and left subtracts, and the result wraps into a full turn: 350 and 45 make 395,
    // hence 35, and 10 less 90 is -80, hence 280. The last row shows that the fraction is dropped,
    // as 12.75 and 90 make 102.75 but 102 is expected.
    const struct {
        float angle;
        void (CQuorNoteView::*command)();
        float expected;
        const char* caption;
    } cases[] = {
        {30, &CQuorNoteView::OnRotateRight45, 75, "Rotate Right 45°"},
        {350, &CQuorNoteView::OnRotateRight45, 35, "Rotate Right 45°"},
        {10, &CQuorNoteView::OnRotateLeft90, 280, "Rotate Left 90°"},
        {0, &CQuorNoteView::OnRotateLeft45, 315, "Rotate Left 45°"},
        {300, &CQuorNoteView::OnRotateRight90, 30, "Rotate Right 90°"},
        {12.75f, &CQuorNoteView::OnRotateRight90, 102, "Rotate Right 90°"},
    };
    Graphic* g = AddRect({100, 100, 40, 40});
    Graphic* cloner = AddRect({200, 100, 40, 40});
    cloner->infiniteClone = 1;
    for (const auto& c : cases) {
        // Both angles are set afresh for each row, so no row depends on the one before.
        g->SetAngle(c.angle);
        cloner->SetAngle(c.angle);
        SelectedGraphics = {g, cloner};
        const size_t steps = History().UndoCount();
        (view.*c.command)();
        EXPECT_EQ(g->graphicData.angle, c.expected) << c.angle;
        EXPECT_EQ(cloner->graphicData.angle, c.expected) << "steps turn cloners too";
        EXPECT_EQ(History().UndoCount(), steps + 1);
        EXPECT_EQ(History().GetUndoTip(), c.caption);
        view.OnEditUndo();
        // Undo puts the old angle back instead of turning the other way: in the last row 102 less
        // 90 would give 12, not 12.75.
        EXPECT_EQ(g->graphicData.angle, c.angle);
        EXPECT_EQ(cloner->graphicData.angle, c.angle);
    }

    g->SetAngle(10);
    cloner->SetAngle(10);
    SelectedGraphics = {g, cloner};
    // Sets an angle outright where the commands above add to the current one; the cloner keeps its
    // 10.
    view.SetSelectionAngle(123);
    EXPECT_EQ(g->graphicData.angle, 123);
    EXPECT_EQ(cloner->graphicData.angle, 10);
    EXPECT_EQ(History().GetUndoTip(), "Rotate");

    // Nothing selected: nothing recorded.
    SelectedGraphics.clear();
    const size_t steps = History().UndoCount();
    view.OnRotateLeft45();
    view.SetSelectionAngle(5);
    view.SetInfiniteCloneOn();
    EXPECT_EQ(History().UndoCount(), steps);
}

TEST_F(AttachmentCommandsTest, TheViewsTimerAdvancesOnlyTheVideoWhoseTimerItIs)
{
    // Static, because the tick source below is a lambda without captures and could not read an
    // ordinary local. The test moves this clock by hand, so the frame reached doesn't depend on
    // the machine's speed.
    static DWORD now = 100000;
    ZynAviPlayer::SetTickSource([] { return now; });
    AviClipShape shape;
    shape.frames = 25;
    const std::filesystem::path clip = folder.filePath("clip.avi").toStdString();
    ASSERT_TRUE(WriteAviClip(clip, shape));
    auto* video = new VideoGraphic(50, 50, 64, 61);
    Add(video);
    Page()->mediaGraphics.push_back(video);
    ASSERT_TRUE(video->aviPlayer.OpenFile(view.GetSafeHwnd(), clip.c_str(), video->picture));
    // The item and its player get the same number, so a timer event for 7002 matches neither.
    video->timerId = 7001;
    video->aviPlayer.SetTimerID(7001);
    video->aviPlayer.Seek(0);
    video->aviPlayer.Play(1.0f);

    // The clock moves before either timer event. The first one leaves the video at frame 0
    // although time has passed, so only the number can have held it back. The second finds 0.2
    // seconds gone, which at 25 frames a second is frame 5.
    now += 200;
    view.OnTimer(7002);
    EXPECT_EQ(video->aviPlayer.pos, 0) << "another video's timer";
    view.OnTimer(7001);
    EXPECT_EQ(video->aviPlayer.pos, 5) << "200 ms at 25 frames a second";

    video->aviPlayer.Stop();
    video->aviPlayer.Close();
    Page()->mediaGraphics.clear();
    // The tick source belongs to the player class, not to this player, so it would stay in force
    // after the test.
    ZynAviPlayer::SetTickSource(nullptr);
}

} // namespace
