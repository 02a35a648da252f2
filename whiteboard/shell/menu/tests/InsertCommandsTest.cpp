// The Insert menu's commands on a started whiteboard: each adds its object at the page's
// insertion offset with one undo step; a picture that does not load adds nothing.
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/WebLinkGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/ImageCodec.h"
#include "whiteboard/shell/frame/PictureInsertRules.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/view/tools/CTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace MenuId;

TEST(PictureInsertSize, LargePicturesShrinkToThePageSmallOnesKeepTheirSize)
{
    struct Case {
        SIZE picture;
        paint::SizeF page;
        SIZE expected;
    } const cases[] = {
        {{4000, 3000}, {1000, 800}, {1000, 750}}, // narrower fit across
        {{400, 300}, {1000, 800}, {400, 300}},
        {{1024, 768}, {1024, 768}, {1024, 768}}, // exactly the page
        {{3000, 1000}, {1024, 768}, {1024, 341}},
        {{1000, 2000}, {1024, 768}, {384, 768}}, // too tall only
        {{1200, 700}, {1024, 768}, {1024, 597}}, // too wide only
        {{800, 1200}, {1920, 1080}, {720, 1080}},
        {{2400, 1600}, {2400, 1600}, {2400, 1600}},
    };
    for (const Case& c : cases) {
        const SIZE size = PictureInsertSize(c.picture, c.page);
        EXPECT_EQ(size.cx, c.expected.cx) << c.picture.cx << " x " << c.picture.cy << " on " << c.page.Width;
        EXPECT_EQ(size.cy, c.expected.cy) << c.picture.cx << " x " << c.picture.cy << " on " << c.page.Width;
    }
}

TEST(PictureInsertSize, TheDialogFilterReadsAsQtNameFilters)
{
    // The dialog's filter text is turned into Qt's form, a label with its patterns in brackets.
    // The first entry joins the five types, and each type then has an entry of its own.
    const QStringList filters = NameFiltersOf(QString::fromUtf16(kPictureFileFilter));
    ASSERT_EQ(filters.size(), 6);
    EXPECT_EQ(filters[0], "All Supported File Types (*.bmp *.jpg *.gif *.tif *.png)");
    EXPECT_EQ(filters[1], "BMP Files (*.bmp)");
    EXPECT_EQ(filters[5], "PNG Files (*.png)");
}

// The dialog offers no file type the program then fails to read.
TEST(PictureInsertSize, EveryFileTypeTheDialogOffersReads)
{
    // Gives the encoder that writes a sample for each ending. A type added to the dialog's filter
    // needs an entry here too, or the test stops at the lookup below.
    const std::map<QString, const char16_t*> writers{{"bmp", u"image/bmp"}, {"jpg", u"image/jpeg"},
        {"gif", u"image/gif"}, {"tif", u"image/tiff"}, {"png", u"image/png"}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString all = NameFiltersOf(QString::fromUtf16(kPictureFileFilter)).front();
    // Takes the text after the opening bracket, drops the closing one and splits at the spaces,
    // leaving "*.bmp", "*.jpg" and so on.
    const QStringList patterns = all.mid(all.indexOf(u'(') + 1).chopped(1).split(u' ');
    ASSERT_EQ(patterns.size(), 5);
    for (const QString& pattern : patterns) {
        // Drops the "*." in front, so "*.bmp" becomes "bmp".
        const QString extension = pattern.mid(2);
        const auto writer = writers.find(extension);
        ASSERT_NE(writer, writers.end()) << extension.toStdString();
        paint::Bitmap picture(6, 4);
        paint::CLSID id;
        // A negative result means that there is no encoder for the type, and then the id must not
        // be used for saving.
        ASSERT_GE(paint::GetEncoderClsid(writer->second, &id), 0);
        const QString path = folder.filePath(QStringLiteral("picture.") + extension);
        ASSERT_EQ(picture.Save(path, id), paint::Ok) << extension.toStdString();
        // Reads the file back with the program's own loader; the width of 6 shows that the picture
        // itself arrived, not just an empty object.
        const auto read = LoadPictureFile(path);
        ASSERT_TRUE(read) << extension.toStdString();
        EXPECT_EQ(read->GetWidth(), 6u) << extension.toStdString();
    }
}

class InsertCommandsTest : public BoardCommandsFixture {
protected:
    // A picture file of the size, in the test's folder.
    QString MakePicture(int width, int height)
    {
        // The size is part of the name, so pictures of different sizes in one test do not
        // overwrite each other.
        const auto path
            = root_ / ("picture-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
        return QString::fromStdString(path.string());
    }
    void InsertPicture(const QString& path)
    {
        // Replaces the file dialog with a function that returns the path. The path is captured by
        // value because the function stays set on the frame after this call returns.
        Frame().m_pfnChoosePictureFile = [path](CWnd*) { return std::optional<QString>(path); };
        Command(MenuId::PictureFile);
    }
    // A reference to the shown page's own list, not a copy, so the length must be noted before a
    // command in order to be compared afterwards.
    std::vector<Graphic*>& Graphics() const { return Page().rootGraphic->subgraphics; }
    // Reads the horizontal part of the place where the next object will go. The tests read it
    // before a command, because inserting moves it on.
    int Offset() const { return int(Page().GetInsertedGraphicOffset().cx); }
};

TEST_F(InsertCommandsTest, PicturesTakeTheirFitOnPagesOfSeveralSizes)
{
    struct Case {
        SIZE picture;
        paint::SizeF page;
        SIZE expected;
    } const cases[] = {
        {{4000, 3000}, {1000, 800}, {1000, 750}},
        {{400, 300}, {1000, 800}, {400, 300}},
        {{2000, 500}, {1024, 768}, {1024, 256}},
        {{300, 900}, {1024, 768}, {256, 768}},
        {{300, 900}, {2048, 1536}, {300, 900}},
    };
    for (const Case& c : cases) {
        // The size is set directly on the page and leaves no undo step. Pictures from earlier rows
        // stay on the page, so the checks compare with the counts taken just before the insert.
        Page().size = c.page;
        const size_t before = Graphics().size();
        const int steps = UndoSteps();
        const int offset = Offset();
        InsertPicture(MakePicture(c.picture.cx, c.picture.cy));
        ASSERT_EQ(Graphics().size(), before + 1) << c.picture.cx;
        const Graphic& picture = *Graphics().back();
        EXPECT_EQ(picture.type, GRAPHIC_LARGE_IMAGE);
        EXPECT_EQ(picture.frame.X, float(offset)) << c.picture.cx;
        // The fit is the one PictureInsertSize gives: 2000 by 500 on 1024 by 768 is scaled by
        // 0.512 to 1024 by 256, and 300 by 900 by 768 / 900 to 256 by 768.
        EXPECT_EQ(picture.frame.Width, float(c.expected.cx)) << c.picture.cx << " on " << c.page.Width;
        EXPECT_EQ(picture.frame.Height, float(c.expected.cy)) << c.picture.cx << " on " << c.page.Width;
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(Model().undoList.GetUndoTip(), "Insert Picture File");
        // The new picture replaces the previous selection, so the selection holds just that one
        // object.
        EXPECT_EQ(SelectedGraphics, std::vector<Graphic*>{Graphics().back()});
        // The offset moves on by 20 and starts again at 0 when it reaches 400, so 380 is followed
        // by 0.
        EXPECT_EQ(Offset(), (offset + 20) % 400) << "the next insert lands elsewhere";
        EXPECT_EQ(Frame().m_pLastInserted, Graphics().back());
    }
    EXPECT_TRUE(messages.isEmpty());
    // Five pictures went in as five steps, so one undo leaves four.
    Command(57643); // undo
    EXPECT_EQ(Graphics().size(), 4u);
}

TEST_F(InsertCommandsTest, APictureThatDoesNotLoadInsertsNothing)
{
    // The name says PNG but the content is text, so the file is found and then fails to decode.
    // The other path does not exist at all, and the two cases have different messages.
    const std::filesystem::path notAPicture = root_ / "notes.png";
    ASSERT_TRUE(writeFileAtomically(notAPicture, "no picture in here"));
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {QString::fromStdString(notAPicture.string()), "File format error!"},
        {QString::fromStdString((root_ / "gone.png").string()), "The image doesn't exist!"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const int steps = UndoSteps();
        const int offset = Offset();
        InsertPicture(c.path);
        EXPECT_TRUE(Graphics().empty()) << c.message;
        EXPECT_EQ(UndoSteps(), steps) << c.message;
        // A failed load does not use up the insertion offset either, so the next picture lands
        // where this one would have.
        EXPECT_EQ(Offset(), offset) << c.message;
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // The same through another program's or the start's hand-over.
    messages.clear();
    // Enters below the menu command, without a file dialog, and must report the failure in the
    // same way.
    Frame().InsertPictureFile(cases[0].path);
    EXPECT_TRUE(Graphics().empty());
    EXPECT_EQ(messages, QStringList{"File format error!"});
}

TEST_F(InsertCommandsTest, APageMirroredFromAnotherComputerAsksFirst)
{
    // Lends its address as a recognisable panel pointer. The check installed below compares the
    // pointer and does not read through it, so no real panel is needed.
    int sharingPanel = 0;
    Model().canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&sharingPanel);
    Document().undoContext.isLiveClientPanel
        = [&](CNetWorkPanel* panel) { return panel == reinterpret_cast<CNetWorkPanel*>(&sharingPanel); };
    const QString picture = MakePicture(40, 30);
    const int offset = Offset();
    // The reply to the question. Cancelling leaves the page without the picture; the second round
    // answers OK and the picture goes in.
    answers = {IDCANCEL};
    InsertPicture(picture);
    EXPECT_EQ(messages,
        QStringList{"This page is network shared page, this kind of object will only present in local."});
    EXPECT_TRUE(Graphics().empty());
    EXPECT_EQ(Offset(), offset) << "the offset is not taken";

    answers = {IDOK};
    InsertPicture(picture);
    EXPECT_EQ(Graphics().size(), 1u) << "kept on this computer";
    // Both the pointer and the function refer to a local variable of this test, so they are taken
    // out before it goes and the fixture's teardown begins.
    Model().canvases[0].network = nullptr;
    Document().undoContext.isLiveClientPanel = nullptr;
}

TEST_F(InsertCommandsTest, BlankPageComesAfterTheShownOneWithOneUndoStep)
{
    // Two menu ids must do the same. The loop shows page 1 again each time because the command
    // itself moves the view to the new page at index 2.
    for (UINT command : {BlankPage, AddPageButton}) {
        ShowPage(1);
        const int pages = Model().count;
        const int steps = UndoSteps();
        // The page's address, not its index, shows that the old page stayed at index 1 and the
        // blank one went in behind it.
        Canvas* shown = View()->page;
        Command(command);
        EXPECT_EQ(Model().count, pages + 1) << command;
        EXPECT_EQ(View()->pageIndex, 2) << command;
        EXPECT_EQ(Model().GetCanvas(1), shown) << command;
        EXPECT_TRUE(View()->page->rootGraphic->subgraphics.empty()) << command;
        EXPECT_EQ(UndoSteps(), steps + 1) << command;
    }
}

TEST_F(InsertCommandsTest, TheCameraPictureComesOnceCentredInTheView)
{
    const int steps = UndoSteps();
    Command(CameraPicture);
    ASSERT_EQ(Graphics().size(), 1u);
    const Graphic& camera = *Graphics().front();
    EXPECT_EQ(camera.type, GRAPHIC_DOCCAM);
    EXPECT_EQ(camera.frame.Width, 672);
    EXPECT_EQ(camera.frame.Height, 530);
    const RECT client = View()->GetClientRect();
    // The centre is worked out in window coordinates and converted in place to page coordinates.
    // The expected corner is half the picture's size away from it: 672 / 2 = 336 and 530 / 2 =
    // 265.
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    View()->ClientToCanvas(centre);
    EXPECT_EQ(camera.frame.X, float(centre.x - 336));
    EXPECT_EQ(camera.frame.Y, float(centre.y - 265));
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Model().undoList.GetUndoTip(), "Insert Camviewer");
    EXPECT_EQ(app_->InsertingCamera(), 1);

    // The page already holds a camera picture, so the command neither adds an object nor records a
    // step.
    Command(CameraPicture);
    EXPECT_EQ(Graphics().size(), 1u) << "one camera picture to a page";
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(InsertCommandsTest, ANewLinkBoxWithOneUndoStepOrNothing)
{
    // A closed dialog and an empty address both insert nothing, even when a title was given. These
    // rows come first, so the page is still empty at the last row and front() there is the new
    // link.
    const struct {
        std::optional<LinkChoice> answer;
        bool inserted;
    } cases[] = {
        {std::nullopt, false},
        {LinkChoice{"", "Nothing"}, false},
        {LinkChoice{"https://example.org/", "Example"}, true},
    };
    for (const auto& c : cases) {
        const int steps = UndoSteps();
        const int offset = Offset();
        // Stands in for the link dialog. With nothing selected there is no earlier address to
        // offer, so the dialog must start empty.
        Panel().m_pfnLinkDialog = [&](const LinkChoice& previous) {
            EXPECT_TRUE(previous.address.isEmpty());
            return c.answer;
        };
        Command(Link);
        EXPECT_EQ(Graphics().size(), c.inserted ? 1u : 0u);
        EXPECT_EQ(UndoSteps(), steps + (c.inserted ? 1 : 0));
        // The offset moves on even when no link is inserted, unlike with a picture that fails to
        // load.
        EXPECT_EQ(Offset(), (offset + 20) % 400);
        if (!c.inserted)
            continue;
        const Graphic& link = *Graphics().front();
        EXPECT_EQ(link.type, GRAPHIC_WEB_LINK);
        EXPECT_EQ(link.graphicData.linkURL, "https://example.org/");
        EXPECT_EQ(link.frame.X, float(offset));
        EXPECT_EQ(link.frame.Width, 120);
        EXPECT_EQ(Model().undoList.GetUndoTip(), "Insert Link");
    }
}

TEST_F(InsertCommandsTest, ALinkOnTheSelectionIsOneStepAndTheGroupClosesOnEveryWayOut)
{
    // Three kinds that are sized differently when they get a link. The line stays at 10. The
    // picture that also carries a sound grows to 48 by 48. The plain one is raised to 24 in width,
    // while its height of 30 is already enough and stays.
    auto* line = new ImageGraphic(10, 10, 10, 10);
    line->type = GRAPHIC_LINE;
    auto* picture = new ImageGraphic(40, 40, 10, 10);
    picture->graphicData.embeddedAudioURL = "/tmp/bell.wav";
    auto* plain = new ImageGraphic(80, 80, 10, 30);
    for (Graphic* g :
        {static_cast<Graphic*>(line), static_cast<Graphic*>(picture), static_cast<Graphic*>(plain)})
        Page().rootGraphic->AddSubgraphic(g);
    // With a selection the same command puts the address on the selected objects instead of
    // inserting a new box.
    SelectedGraphics = {line, picture, plain};
    Panel().m_pfnLinkDialog = [](const LinkChoice&) { return LinkChoice{"https://example.org/", ""}; };
    const int steps = UndoSteps();
    Command(Link);
    EXPECT_EQ(UndoSteps(), steps + 1) << "one step for the three";
    // Back at 0 means that the group holding the three changes has been closed, so later changes
    // do not join this step.
    EXPECT_EQ(Document().undoContext.addToOpenStep, 0);
    for (Graphic* g :
        {static_cast<Graphic*>(line), static_cast<Graphic*>(picture), static_cast<Graphic*>(plain)})
        EXPECT_EQ(g->graphicData.linkURL, "https://example.org/");
    EXPECT_EQ(line->frame.Width, 10) << "a line keeps its size";
    EXPECT_EQ(picture->frame.Width, 48);
    EXPECT_EQ(picture->frame.Height, 48);
    EXPECT_EQ(plain->frame.Width, 24);
    EXPECT_EQ(plain->frame.Height, 30);

    // The view leaves its page while the dialog is open.
    SelectedGraphics = {line};
    // Runs in the middle of the command, so the page can vanish between opening the dialog and
    // using its answer. The address given earlier comes in as the previous one, which shows that
    // the selected line's link is read.
    Panel().m_pfnLinkDialog = [this](const LinkChoice& previous) {
        EXPECT_EQ(previous.address, "https://example.org/");
        View()->pageIndex = -1;
        return LinkChoice{"https://example.com/", ""};
    };
    Command(Link);
    EXPECT_EQ(Document().undoContext.addToOpenStep, 0) << "no step left open";
    // The answer arrived without a page to apply it to, so the count is still the one left by the
    // first link.
    EXPECT_EQ(UndoSteps(), steps + 1);
    // Puts the view back on its page and empties the selection, which is global and would
    // otherwise still point at this test's objects.
    View()->pageIndex = 0;
    SelectedGraphics.clear();
}

TEST_F(InsertCommandsTest, TextPressesTheTextToolAtTheInsertionOffset)
{
    ::ToolId = ToolPen;
    const int offset = Offset();
    // The command switches to the text tool, away from the pen set before, and uses up one
    // insertion offset just as the object commands do.
    Command(InsertText);
    EXPECT_EQ(::ToolId, ToolText);
    EXPECT_EQ(Offset(), (offset + 20) % 400);
}

// The box the text tool left open is kept when another tool is chosen, as the next press would.
TEST_F(InsertCommandsTest, ChoosingAnotherToolClosesTheOpenTextBoxAndKeepsIt)
{
    ::ToolId = ToolText;
    CTool& textTool = *Document().textTool;
    // A press and release at the same point with the text tool opens a new text box for typing.
    textTool.OnLButtonDown(View(), MK_LBUTTON, 300, 200);
    textTool.OnLButtonUp(View(), 300, 200);
    TextGraphic* box = nullptr;
    // The box is found by its type; the loop keeps the last match on the page.
    for (Graphic* g : Page().rootGraphic->subgraphics)
        if (auto* text = dynamic_cast<TextGraphic*>(g))
            box = text;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->inPlaceEditing);
    box->editor->richEdit.SetWindowText(QStringLiteral("Hello class"));
    // Counted after the typing, so the one step expected below comes from closing the box.
    const int steps = UndoSteps();
    Command(704); // Tools, Move Tool
    EXPECT_EQ(::ToolId, 0);
    EXPECT_FALSE(box->inPlaceEditing);
    // The same object must still be on the page: closing ends the editing but neither removes nor
    // replaces the box.
    EXPECT_EQ(Page().rootGraphic->subgraphics.back(), box);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Model().undoList.GetUndoTip(), "Text");
}

} // namespace
