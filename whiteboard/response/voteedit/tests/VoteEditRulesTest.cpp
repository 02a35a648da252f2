// The question editor's rules as tables.
#include "whiteboard/response/voteedit/VoteEditRules.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(VoteEditRules, PointsAreTheLeadingDecimalNumber)
{
    struct Case {
        const char* text;
        int points;
    };
    // Reading stops at the first character that cannot continue the number, and text without
    // leading digits gives 0: "1.5" ends at the dot with 1, "0x10" at the x with 0. Numbers too
    // large for an int stop at its limits instead of wrapping.
    for (const Case& c : {Case{"12", 12}, Case{"12a", 12}, Case{"abc", 0}, Case{"", 0}, Case{"  7", 7},
             Case{"-3", -3}, Case{"+4", 4}, Case{"1.5", 1}, Case{"99999999999", INT_MAX},
             Case{"-99999999999", INT_MIN}, Case{"0x10", 0}})
        EXPECT_EQ(ParsePoints(QString::fromLatin1(c.text)), c.points) << c.text;
}

TEST(VoteEditRules, ChoicesAreLabelledByLetterOrDigitAndTheirGraphicsCarryTheLabel)
{
    struct Case {
        int index;
        int numberType;
        const char* label;
        const char* graphic;
    };
    // The index counts from 0, so 5 is the sixth choice, "F" or "6". Number type 0 gives digits;
    // the row with type 7 pins that a type other than 0 and 1 gets letters.
    for (const Case& c : {Case{0, 1, "A", "A.Paris"}, Case{5, 1, "F", "F.Paris"}, Case{0, 0, "1", "1.Paris"},
             Case{5, 0, "6", "6.Paris"}, Case{2, 7, "C", "C.Paris"}}) {
        EXPECT_EQ(ChoiceLabel(c.index, c.numberType).toStdString(), c.label);
        EXPECT_EQ(ChoiceGraphicText(c.index, c.numberType, QStringLiteral("Paris")).toStdString(), c.graphic);
    }
    struct Strip {
        const char* choice;
        const char* listed;
    };
    // Only the text up to the first dot goes, so "1.2.3" keeps "2.3"; text without a dot stays
    // whole.
    for (const Strip& s : {Strip{"A.Paris", "Paris"}, Strip{"Paris", "Paris"}, Strip{"1.2.3", "2.3"},
             Strip{".", ""}, Strip{"", ""}})
        EXPECT_EQ(StripChoicePrefix(QString::fromLatin1(s.choice)).toStdString(), s.listed) << s.choice;
}

TEST(VoteEditRules, TheTemplateIsNamedByTheNumberOfChoices)
{
    for (int choices = 0; choices <= 6; ++choices)
        EXPECT_EQ(QuestionTemplateFile("/opt/board", choices),
            std::filesystem::path("/opt/board/ToolBarDialogImage")
                / ("SRSType" + std::to_string(choices) + ".kbx"));
    // Counts outside 0 to 6 take the nearest template.
    EXPECT_EQ(QuestionTemplateFile("/opt/board", 9).filename(), "SRSType6.kbx");
    EXPECT_EQ(QuestionTemplateFile("/opt/board", -1).filename(), "SRSType0.kbx");
}

TEST(VoteEditRules, ATextBoxIsTwiceTheTextAndWrapsToThePageWhenTooWide)
{
    struct Case {
        const char* what;
        QSizeF measured;
        int bytes;
        double x;
        QSizeF box;
    };
    // A page 1000 wide; the template gave the graphic 300.
    for (const Case& c : {
             // Up to 0.8 of the page, 800 here, the box is twice the measured size. A wider one
             // gets the page less x on both sides: 1200 at x 100 becomes 1000 - 200 = 800 wide and
             // 20 * (1200 / 800 + 1) = 50 high. At x 600 that width would be negative, so the
             // template's 300 is used.
             Case{"narrow", {100, 20}, 10, 50, {200, 40}},
             Case{"at 0.8 of the page", {400, 20}, 40, 50, {800, 40}},
             Case{"wrapped", {450, 20}, 45, 50, {900, 20 * (900.0 * 20 / 900 / 20 + 1)}},
             Case{"wrapped far right", {600, 20}, 60, 100, {800, 20 * (1200.0 * 20 / 800 / 20 + 1)}},
             Case{"nothing measured", {0, 0}, 8, 50, {200, 36}},
             Case{"right of the middle", {600, 20}, 60, 600, {300, 20 * (1200.0 * 20 / 300 / 20 + 1)}},
         }) {
        const QSizeF box = TemplateTextBox(c.measured, 24, c.bytes, 1000, c.x, 300);
        EXPECT_DOUBLE_EQ(box.width(), c.box.width()) << c.what;
        EXPECT_DOUBLE_EQ(box.height(), c.box.height()) << c.what;
    }
}

} // namespace
