/*
 * Checks what becomes of the different text items when they are archived, drawn and cloned. A
 * graphic is written with GraphicArchive::SingleGraphicText and read back with AddGraphic onto a
 * Page, and the tests then compare its class, fields and control text. Link and sound items come
 * back as plain text boxes, while voting boxes keep their class and values. A voting box copies
 * its text into the page's votingTable when GenerateImage runs with its link flag set, and neither
 * reading nor cloning carries that flag over.
 */
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/AudioGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "canvas/text/WebLinkGraphic.h"
#include "canvas/text/tests/TextFixtures.h"
#include "platform/testing/SourceFiles.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace textfixtures;
using paint::RectF;

// The graphic written as a single-graphic text and read back onto the page.
Graphic* RoundTrip(Graphic& graphic, Canvas& page)
{
    // The string has to stay in a local variable, because AddGraphic is given a pointer into its
    // buffer. The returned graphic is not deleted by the tests.
    const std::string text = GraphicArchive::SingleGraphicText(&graphic);
    return page.AddGraphic(text.c_str(), POINT{0, 0});
}

// Gives a box recognisable values, so that an attribute lost or mixed up on the way shows in the
// comparison; the fill colour, for instance, has a different value in each byte. The text goes
// both into rtfText and into the control.
void Fill(TextGraphic& box, const char* text)
{
    box.frame = RectF(30, 40, 220, 60);
    box.rtfText = Rtf(text, 18);
    box.SetRTFString(box.rtfText);
    box.graphicData.opacity = 0.75f;
    box.graphicData.fillColor = 0xFF112233;
    box.lockItem.rotateLocked = 1;
}

TEST(TextKinds, TheRegistryReadsLinkAndSoundItemsAsTextBoxes)
{
    // This test builds no Page, so it registers the classes itself before Create looks them up by
    // identifier.
    CodingObject::RegisterRunTimeClasses();
    struct Case {
        const char* classId;
        signed char type;
    };
    const Case cases[] = {
        {"text_graphic", GRAPHIC_TEXT},
        {"url_graphic", GRAPHIC_TEXT},
        {"audio_graphic", GRAPHIC_TEXT},
        {"voting_question_graphic", GRAPHIC_VOTING_QUESTION},
        {"voting_choice_graphic", GRAPHIC_VOTING_CHOICE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        std::unique_ptr<Graphic> made(GraphicArchive::Create(c.classId));
        ASSERT_NE(dynamic_cast<TextGraphic*>(made.get()), nullptr);
        EXPECT_EQ(made->type, c.type);
    }
    // The type code alone would not prove which class was made, so the two voting identifiers are
    // also checked by cast.
    std::unique_ptr<Graphic> question(GraphicArchive::Create("voting_question_graphic"));
    EXPECT_NE(dynamic_cast<VotingQuestionGraphic*>(question.get()), nullptr);
    std::unique_ptr<Graphic> choice(GraphicArchive::Create("voting_choice_graphic"));
    EXPECT_NE(dynamic_cast<VotingChoiceGraphic*>(choice.get()), nullptr);
}

TEST(TextKinds, EachKindComesBackAsTheArchiveSays)
{
    Page page;
    struct Case {
        const char* name;
        // The unique_ptr makes a Case movable but not copyable, which is why the table is filled
        // with push_back instead of an initializer list.
        std::unique_ptr<TextGraphic> written;
        // The type after reading can differ from the written one: a WebLinkGraphic is stored as
        // url_graphic but comes back as GRAPHIC_TEXT.
        signed char typeRead;
        const char* classId;
    };
    std::vector<Case> cases;
    cases.push_back({"text box", std::make_unique<TextGraphic>(), GRAPHIC_TEXT, "text_graphic"});
    cases.push_back({"link", std::make_unique<WebLinkGraphic>(), GRAPHIC_TEXT, "url_graphic"});
    cases.push_back({"sound", std::make_unique<AudioGraphic>(), GRAPHIC_TEXT, "audio_graphic"});
    cases.push_back({"question", std::make_unique<VotingQuestionGraphic>(), GRAPHIC_VOTING_QUESTION,
        "voting_question_graphic"});
    cases.push_back(
        {"choice", std::make_unique<VotingChoiceGraphic>(), GRAPHIC_VOTING_CHOICE, "voting_choice_graphic"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(*c.written, "Stored words");
        // Link and sound addresses are set on every kind, not just on link and sound items,
        // because all of them store these attributes.
        c.written->graphicData.linkURL = "https://example.org/lesson";
        c.written->graphicData.embeddedAudioURL = "C:\\sounds\\bell.wav";
        const std::string text = GraphicArchive::SingleGraphicText(c.written.get());
        EXPECT_NE(text.find(std::string("class_id=\"") + c.classId + "\""), std::string::npos);

        auto* read = dynamic_cast<TextGraphic*>(page.page.AddGraphic(text.c_str(), POINT{0, 0}));
        ASSERT_NE(read, nullptr);
        // Read without an editor window: its text and font are there at once, and the first
        // drawing makes the editor and the picture.
        EXPECT_FALSE(read->editor.Made());
        // Kept from before the first drawing, to show below that making the editor does not
        // rewrite the stored rich text.
        const QString accepted = read->rtfText;
        EXPECT_EQ(read->graphicData.fontSize, 18);
        // The order matters: Made() must be asked before this drawing, since the drawing itself
        // creates the editor.
        EXPECT_GT(InkOf(*Drawn(*read)).pixels, 0);
        EXPECT_TRUE(read->editor.Made());
        EXPECT_EQ(read->rtfText, accepted);
        EXPECT_EQ(read->type, c.typeRead);
        EXPECT_EQ(read->frame, RectF(30, 40, 220, 60));
        EXPECT_EQ(read->graphicData.opacity, 0.75f);
        EXPECT_EQ(read->graphicData.fillColor, 0xFF112233u);
        EXPECT_EQ(read->lockItem.rotateLocked, 1);
        EXPECT_EQ(read->graphicData.linkURL, "https://example.org/lesson");
        EXPECT_EQ(read->graphicData.embeddedAudioURL, "C:\\sounds\\bell.wav");
        EXPECT_EQ(Control(*read).GetWindowText(), QStringLiteral("Stored words"));
        // The stored text is already in the form the control gives out, so field and control agree
        // character for character.
        EXPECT_EQ(read->rtfText, Control(*read).GetRTF());
        EXPECT_EQ(read->pictureReady, 1);
        EXPECT_EQ(read->editState, 1);
        // The picture was made for the stored frame, so its reference width is the frame's 220.
        EXPECT_EQ(read->renderedWidth, 220);
        EXPECT_EQ(read->graphicData.fontSize, 18);
        EXPECT_EQ(read->graphicData.fontFace, "DejaVu Sans");
        EXPECT_FALSE(read->editor->IsWindowVisible());

        // Written again, the stored text reads the same.
        Graphic* again = RoundTrip(*read, page.page);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Control(*again).GetWindowText(), QStringLiteral("Stored words"));
    }
}

TEST(TextKinds, OnlyVotingBoxesWriteTheirOwnAttributes)
{
    struct Case {
        const char* name;
        std::unique_ptr<TextGraphic> box;
        bool point, index;
    };
    std::vector<Case> cases;
    cases.push_back({"text", std::make_unique<TextGraphic>(), false, false});
    cases.push_back({"question", std::make_unique<VotingQuestionGraphic>(), true, false});
    cases.push_back({"choice", std::make_unique<VotingChoiceGraphic>(), false, true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = GraphicArchive::SingleGraphicText(c.box.get());
        // Comparing two booleans checks both directions: the attribute must be there for its own
        // kind and absent from the others.
        EXPECT_EQ(text.find("kov_voting_point") != std::string::npos, c.point);
        EXPECT_EQ(text.find("kov_voting_choice_index") != std::string::npos, c.index);
        EXPECT_EQ(text.find("kov_voting_is_correct_answer") != std::string::npos, c.index);
        // The attributes come before the class identifier, the rich text after the common children.
        const size_t rich = text.find("<kov_rich_text class_id=\"rich_text\"");
        // A failed find returns npos, the largest size_t, and the order check after this one would
        // then pass for a text without the element.
        EXPECT_NE(rich, std::string::npos);
        EXPECT_LT(text.find("kov_URL"), rich);
        if (c.point || c.index) {
            EXPECT_LT(text.find("kov_voting_"), text.find("class_id"));
        }
    }
}

TEST(TextKinds, VotingBoxesKeepTheirStoredValuesButNotTheirLinks)
{
    Page page;
    VotingQuestionGraphic question;
    Fill(question, "How many?");
    question.votingPoint = 2.5f;
    // The link is switched on before writing so that the 0 after reading shows it was dropped, not
    // merely never set.
    question.questionLinked = 1;
    auto* readQuestion = dynamic_cast<VotingQuestionGraphic*>(RoundTrip(question, page.page));
    ASSERT_NE(readQuestion, nullptr);
    EXPECT_EQ(readQuestion->votingPoint, 2.5f);
    EXPECT_EQ(readQuestion->questionLinked, 0);
    // A marker value: with the link off, making the picture must leave the page's question alone,
    // although the box has a text of its own.
    page.page.votingTable.question = "unchanged";
    readQuestion->GenerateImage();
    EXPECT_EQ(page.page.votingTable.question, "unchanged");

    VotingChoiceGraphic choice;
    Fill(choice, "Four");
    choice.choiceIndex = 3;
    choice.isCorrectAnswer = 1;
    choice.choiceLinked = 1;
    auto* readChoice = dynamic_cast<VotingChoiceGraphic*>(RoundTrip(choice, page.page));
    ASSERT_NE(readChoice, nullptr);
    EXPECT_EQ(readChoice->choiceIndex, 3);
    EXPECT_EQ(readChoice->isCorrectAnswer, 1);
    EXPECT_EQ(readChoice->choiceLinked, 0);
}

TEST(TextKinds, LinkedVotingBoxesCopyTheirTextIntoThePage)
{
    Page page;
    auto* question = new VotingQuestionGraphic;
    // The box must be on the page before GenerateImage, because the voting table it writes to
    // belongs to that page.
    page.page.rootGraphic->AddSubgraphic(question);
    question->SetRTFString(Rtf("Which planet?", 14));
    question->questionLinked = 1;
    question->GenerateImage();
    EXPECT_EQ(page.page.votingTable.question, "Which planet?");

    struct Case {
        int index;
        bool linked;
        int answerChanged; // -1: none
    };
    // The table has six answers, so 5 is the last valid index. Both 6 and -1 lie just outside and
    // must change nothing even when linked, and index 2 without the link must change nothing
    // either.
    const Case cases[] = {{2, true, 2}, {5, true, 5}, {2, false, -1}, {6, true, -1}, {-1, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // All passes share one page, so the answers are reset each time; otherwise a "Mars" from
        // an earlier case would remain.
        for (QString& answer : page.page.votingTable.answers)
            answer = "old";
        auto* choice = new VotingChoiceGraphic;
        page.page.rootGraphic->AddSubgraphic(choice);
        choice->SetRTFString(Rtf("Mars", 14));
        choice->choiceIndex = static_cast<signed char>(c.index);
        choice->choiceLinked = c.linked ? 1 : 0;
        choice->GenerateImage();
        // Every answer is compared, so a text written to the wrong slot is noticed as well as a
        // missing one.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(page.page.votingTable.answers[i], i == c.answerChanged ? "Mars" : "old") << i;
    }
}

TEST(TextKinds, AVotingChoiceCloneHasItsIndexAndFlagButNoLink)
{
    VotingChoiceGraphic choice;
    Fill(choice, "B");
    choice.choiceIndex = 4;
    choice.isCorrectAnswer = 1;
    choice.choiceLinked = 1;
    std::unique_ptr<Graphic> copy(choice.Clone());
    auto* cloned = dynamic_cast<VotingChoiceGraphic*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->choiceIndex, 4);
    EXPECT_EQ(cloned->isCorrectAnswer, 1);
    // The index and the correct-answer flag are copied, but the link is not, so making the clone's
    // picture cannot overwrite the answer that the source is linked to.
    EXPECT_EQ(cloned->choiceLinked, 0);
    EXPECT_EQ(Control(*cloned).GetWindowText(), QStringLiteral("B"));

    VotingQuestionGraphic question;
    question.votingPoint = 3;
    question.questionLinked = 1;
    std::unique_ptr<Graphic> questionCopy(question.Clone());
    auto* clonedQuestion = dynamic_cast<VotingQuestionGraphic*>(questionCopy.get());
    ASSERT_NE(clonedQuestion, nullptr);
    EXPECT_EQ(clonedQuestion->votingPoint, 3);
    EXPECT_EQ(clonedQuestion->questionLinked, 0);

    // Link and sound items copy as plain text boxes that keep their type code.
    WebLinkGraphic link;
    std::unique_ptr<Graphic> linkCopy(link.Clone());
    EXPECT_EQ(dynamic_cast<WebLinkGraphic*>(linkCopy.get()), nullptr);
    // This differs from reading an archive, where the same item becomes GRAPHIC_TEXT.
    EXPECT_EQ(linkCopy->type, GRAPHIC_WEB_LINK);
}

TEST(TextKinds, AnElementWithoutRichTextReadsAsAnEmptyBox)
{
    Page page;
    const std::string text = suitetest::SourceText("canvas/text/tests/files/text-graphic.xml");
    for (const char* classId : {"text_graphic", "url_graphic", "audio_graphic", "voting_choice_graphic"}) {
        SCOPED_TRACE(classId);
        // Each pass starts from a new copy, because the replacement below searches for the
        // original identifier.
        std::string element(text);
        // 12 is the length of "text_graphic". Only the first occurrence is replaced, so in the
        // file that one has to be the class identifier.
        element.replace(element.find("text_graphic"), 12, classId);
        auto* read = dynamic_cast<TextGraphic*>(page.page.AddGraphic(element.c_str(), POINT{0, 0}));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->frame, RectF(10, 20, 150, 40));
        EXPECT_EQ(read->graphicData.opacity, 0.5f);
        EXPECT_EQ(read->lockItem.moveLocked, 1);
        EXPECT_EQ(Control(*read).GetTextLength(), 0);
        EXPECT_EQ(read->pictureReady, 1);
        EXPECT_EQ(InkOf(*static_cast<paint::Bitmap*>(read->image)).pixels, 0);
    }
}

TEST(TextKinds, DamagedRichTextLeavesTheBoxReadable)
{
    Page page;
    // The inputs are groups that never close, text without an RTF header, a font size far beyond
    // the 32-bit range, and an empty string.
    for (const char* rtf : {"{\\rtf1 {{{{{{{{{{{{{{", "not rtf at all", "{\\rtf1\\fs99999999999 x}", ""}) {
        SCOPED_TRACE(rtf);
        TextGraphic box(10, 10, 100, 30);
        // Set straight into the field and not through SetRTFString, so the control has no chance
        // to tidy the text before it is written.
        box.rtfText = QString::fromLatin1(rtf);
        auto* read = dynamic_cast<TextGraphic*>(RoundTrip(box, page.page));
        ASSERT_NE(read, nullptr);
        // Damage in the rich text must not spread to the rest of the element: the frame still
        // reads correctly and a picture counts as ready.
        EXPECT_EQ(read->frame, RectF(10, 10, 100, 30));
        EXPECT_EQ(read->pictureReady, 1);
    }
}

} // namespace
