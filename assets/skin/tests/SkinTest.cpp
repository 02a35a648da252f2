/*
 * Checks the list parser on text held in memory and the painter on real glyph files. The parser
 * tests look at the fields of the items and at the messages for faulty lines. The painter tests
 * compare images or single pixels at places worked out from the drawing geometry, and where Write
 * is tested they use a temporary folder that goes away with the test.
 */
#include "assets/skin/SkinList.h"
#include "assets/skin/SkinPainter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SkinList, ReadsEveryKindWithItsOptions)
{
    QString error;
    // Seven lines give five items: the comment and the empty line are skipped. The indented button
    // and the two blanks after the quoted name check that extra white space does not shift the
    // words.
    const auto items
        = SkinList::Parse("# panel\n"
                          "background Menu-Background.png 997x33 colour=#102030\n"
                          "\n"
                          "  button BrightnessOut 90x34 glyph=sun-minus states=Normal,Select,Disable\n"
                          "region definedRgn.bmp 228x120 shape=ellipse\n"
                          "picture MainMenu-Hook.png 16x16 glyph=sun-minus\n"
                          "picture \"Quor Plus Logo.png\"  200x64 glyph=sun-minus colour=#102030\n",
            &error);
    ASSERT_TRUE(items) << error.toStdString();
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(items->size(), 5u);
    EXPECT_EQ((*items)[4].name, "Quor Plus Logo.png");
    EXPECT_EQ((*items)[4].size, QSize(200, 64));
    EXPECT_EQ((*items)[4].glyph, "sun-minus");
    EXPECT_EQ((*items)[0].kind, SkinItem::Kind::Background);
    EXPECT_EQ((*items)[0].size, QSize(997, 33));
    EXPECT_EQ((*items)[0].colour, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ((*items)[1].states, (QStringList{"Normal", "Select", "Disable"}));
    EXPECT_EQ((*items)[1].glyph, "sun-minus");
    EXPECT_EQ((*items)[2].shape, "ellipse");
    EXPECT_EQ((*items)[3].kind, SkinItem::Kind::Picture);
}

TEST(SkinList, FaultyLinesAreNamed)
{
    // The reason is only a fragment of the message, so the rest of the wording can change without
    // breaking the test.
    struct Case {
        const char* line;
        const char* reason;
    };
    // Each line breaks one rule. "0x10" has the right form but a zero side, and the three region
    // names try a leading "..", one in the middle and an absolute path.
    for (const Case c : {Case{"frame A.png 10x10", "unknown kind"}, Case{"button A", "expected kind"},
             Case{"button A 0x10", "bad size"}, Case{"button A 10x10 states=Normal,Pressed", "unknown state"},
             Case{"button A 10x10 colour=#zz", "bad colour"}, Case{"button A 10x10 size", "key=value"},
             Case{"picture P.png 10x10", "needs a glyph"}, Case{"region ../R.bmp 10x10", "leave"},
             Case{"region Sub/../R.bmp 10x10", "leave"}, Case{"region /R.bmp 10x10", "leave"},
             Case{"region R.bmp 10x10 shape=star", "unknown shape"},
             Case{"button A 10x10 joiner=.", "unknown joiner"},
             Case{"picture \"A B.png 10x10 glyph=x", "unclosed quote"}}) {
        QString error;
        EXPECT_FALSE(SkinList::Parse(QString("background B.png 5x5\n") + c.line, &error)) << c.line;
        EXPECT_TRUE(error.startsWith("line 2:")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

class SkinPainterTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no painter is shared between them.
    SkinPainter painter{QString(SKIN_GLYPH_DIR)};
};

TEST_F(SkinPainterTest, ButtonStatesShareTheSizeAndDifferInLook)
{
    SkinItem button;
    button.kind = SkinItem::Kind::Button;
    button.name = "BrightnessOut";
    button.size = QSize(90, 34);
    button.glyph = "sun-minus";
    const QImage normal = painter.ButtonState(button, "Normal");
    const QImage selected = painter.ButtonState(button, "Select");
    const QImage disabled = painter.ButtonState(button, "Disable");
    for (const QImage* image : {&normal, &selected, &disabled})
        EXPECT_EQ(image->size(), QSize(90, 34));
    // Select changes both fill and glyph colour. Normal and Disable share their fill, so the
    // second check passes only if the glyph was really drawn.
    EXPECT_NE(normal, selected);
    EXPECT_NE(normal, disabled);
    // The glyph shows in the middle; the rounded corner stays transparent.
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
    // The glyph's square starts at x = 33.1 on a 90x34 button, so x = 10 shows bare fill while
    // (45, 17) is the centre.
    EXPECT_NE(normal.pixel(45, 17), normal.pixel(10, 17));
}

TEST_F(SkinPainterTest, AButtonsArtworkKeepsItsOwnColoursInEveryStateAndMustExist)
{
    // Passing null for error also covers the parser's optional message.
    const auto items = SkinList::Parse("button Preview 64x64 artwork=record\n", nullptr);
    ASSERT_TRUE(items && items->size() == 1);
    SkinItem button = items->front();
    ASSERT_EQ(button.artwork, "record"); // a black lens at (12, 16) of its 32 x 32 box
    // The two states have different fills and glyph colours, so black in both shows that the
    // artwork is not tinted.
    for (const char* state : {"Normal", "Select"}) {
        const QImage image = painter.ButtonState(button, state);
        // The margin of 8 leaves a 48x48 box, which scales the 32-unit drawing by 1.5. The lens at
        // (12, 16) therefore lands on (8 + 18, 8 + 24) = (26, 32).
        EXPECT_EQ(image.pixel(26, 32), qRgb(0, 0, 0)) << state;
    }
    QTemporaryDir folder;
    QString error;
    button.artwork = "no-such-artwork";
    // The refusal comes from Write, which looks for the file before it draws.
    EXPECT_FALSE(painter.Write(button, folder.path(), &error));
    EXPECT_TRUE(error.contains("no-such-artwork"));
}

TEST_F(SkinPainterTest, ABackgroundsGlyphCoversThePicture)
{
    SkinItem background;
    background.kind = SkinItem::Kind::Background;
    background.size = QSize(64, 64);
    // The plain picture is the reference. Its shade varies by row, so the checks compare the same
    // coordinates in both images instead of fixed colours.
    const QImage plain = painter.Background(background);
    background.glyph = "plus";
    const QImage drawn = painter.Background(background);
    EXPECT_EQ(drawn.size(), QSize(64, 64));
    EXPECT_NE(drawn.pixel(32, 32), plain.pixel(32, 32)) << "the cross in the middle";
    // This point lies inside the rounded panel but off the cross, so equality shows that the mask
    // leaves uncovered pixels alone.
    EXPECT_EQ(drawn.pixel(6, 6), plain.pixel(6, 6)) << "outside the cross";
}

TEST_F(SkinPainterTest, RegionBitmapIsMagentaOutsideTheShape)
{
    SkinItem region;
    region.kind = SkinItem::Kind::Region;
    region.size = QSize(228, 120);
    const QImage image = painter.Region(region);
    // The mask drops the alpha byte, which pixel() returns as 0xFF for this format. No shape is
    // set, so the default "roundrect" is drawn.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(image.pixel(114, 60) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SkinPainterTest, WritesEveryStateFileAndRefusesAMissingGlyph)
{
    QTemporaryDir folder;
    SkinItem button;
    button.kind = SkinItem::Kind::Button;
    button.name = "BrightnessOut";
    button.size = QSize(90, 34);
    button.glyph = "sun-minus";
    button.states = {"Normal", "Select", "Disable"};
    QString error;
    // The error text is still empty at this point, since Write sets it only on failure.
    ASSERT_TRUE(painter.Write(button, folder.path(), &error)) << error.toStdString();
    for (const char* file :
        {"BrightnessOut-Normal.png", "BrightnessOut-Select.png", "BrightnessOut-Disable.png"})
        EXPECT_EQ(QImage(QDir(folder.path()).filePath(file)).size(), QSize(90, 34)) << file;

    button.joiner = "_";
    button.states = {"Normal"};
    ASSERT_TRUE(painter.Write(button, folder.path(), &error)) << error.toStdString();
    EXPECT_TRUE(QDir(folder.path()).exists("BrightnessOut_Normal.png"))
        << "the joiner takes the dash's place";

    SkinItem picture;
    picture.kind = SkinItem::Kind::Picture;
    // The test does not create the sub-folder, so the save succeeds only if Write makes it.
    picture.name = "Default_Thumbnail/Audio.png";
    picture.size = QSize(64, 64);
    picture.glyph = "speaker";
    ASSERT_TRUE(painter.Write(picture, folder.path(), &error)) << error.toStdString();
    EXPECT_EQ(QImage(QDir(folder.path()).filePath("Default_Thumbnail/Audio.png")).size(), QSize(64, 64))
        << "written into its sub-folder";

    // The button is otherwise the one written above, so the glyph alone causes the refusal.
    button.glyph = "no-such-glyph";
    EXPECT_FALSE(painter.Write(button, folder.path(), &error));
    EXPECT_TRUE(error.contains("no-such-glyph"));
}

} // namespace
