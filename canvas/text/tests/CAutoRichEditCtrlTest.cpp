/*
 * Exercises the rich edit control through its public calls: character and paragraph styles, RTF in
 * and out, system fonts and stream input. The fixture loads a fresh control for each test; the
 * style tests select a range, change it and read the format back. In a format read back, a mask
 * bit says that the whole selection agrees on that property, so the tests look at the mask as well
 * as the value.
 */
#include "canvas/text/CAutoRichEditCtrl.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

class AutoRichEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The text reads "bold plain", a paragraph mark and "second": 0 to 4 is the bold word, 10
        // the mark, and 11 to 17 the second paragraph. The tests' selections count on these
        // positions.
        edit.SetRTF(QStringLiteral(R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs24 \b bold\b0  plain\par second})"));
    }
    CAutoRichEditCtrl edit;
};

} // namespace

TEST_F(AutoRichEditTest, StyleToggleMakesAMixedSelectionAllStyledThenPlain)
{
    edit.SetSel(0, 10); // "bold plain"
    EXPECT_FALSE(edit.GetCharFormat().dwMask & CFM_BOLD);
    edit.SetSelectionBold();
    EXPECT_TRUE(edit.GetCharFormat().dwMask & CFM_BOLD);
    EXPECT_TRUE(edit.SelectionIsBold());
    edit.SetSelectionBold();
    // Both toggles leave the selection uniform, so the mask bit stays set and only the style
    // itself goes off.
    EXPECT_TRUE(edit.GetCharFormat().dwMask & CFM_BOLD);
    EXPECT_FALSE(edit.SelectionIsBold());

    edit.SetSelectionItalic();
    edit.SetSelectionUnderlined();
    EXPECT_TRUE(edit.SelectionIsItalic());
    EXPECT_TRUE(edit.SelectionIsUnderlined());
    edit.SetSel(11, 17); // "second" keeps its own styles
    EXPECT_FALSE(edit.SelectionIsItalic());
}

TEST_F(AutoRichEditTest, FontNameAndSize)
{
    edit.SetSel(0, 4);
    edit.SetFontName(QStringLiteral("Times New Roman"));
    edit.SetFontName(QStringLiteral("Sym"));
    EXPECT_EQ(edit.GetSelectionFontName(), "Sym"); // nothing of the longer name is left
    // The face name field has room for 32 characters with the closing zero, so 40 are cut to 31.
    edit.SetFontName(QString(40, u'x'));
    EXPECT_EQ(edit.GetSelectionFontName(), QString(31, u'x'));

    edit.SetFontSize(18);
    // Heights are in twips, 20 to the point: 18 * 20 = 360.
    EXPECT_EQ(edit.GetCharFormat().yHeight, 360);
    EXPECT_EQ(edit.GetSelectionFontSize(), 18);
    CHARFORMAT half;
    half.dwMask = CFM_SIZE;
    half.yHeight = 210; // 10.5 points
    edit.SetSelectionCharFormat(half);
    // 210 / 20 is 10.5; the size is given in whole points, without the half.
    EXPECT_EQ(edit.GetSelectionFontSize(), 10);
}

TEST_F(AutoRichEditTest, SelectColorSetsTheColourAndClearsAutomatic)
{
    edit.SetSel(0, 4);
    EXPECT_TRUE(edit.GetCharFormat().dwEffects & CFE_AUTOCOLOR);
    edit.SelectColor(RGB(200, 10, 20));
    const CHARFORMAT cf = edit.GetCharFormat();
    EXPECT_EQ(cf.crTextColor, RGB(200, 10, 20));
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD); // the colour alone changes
}

TEST_F(AutoRichEditTest, ResetSizeMakesAMixedSelectionTwelvePoints)
{
    // Only "plain" goes to 20 points while "bold" stays at 12, and so the whole text has no common
    // size.
    edit.SetSel(5, 10);
    edit.SetFontSize(20);
    edit.SetSel(0, -1);
    EXPECT_FALSE(edit.GetCharFormat().dwMask & CFM_SIZE);
    edit.ResetSelectionSize();
    const CHARFORMAT cf = edit.GetCharFormat();
    EXPECT_TRUE(cf.dwMask & CFM_SIZE);
    EXPECT_EQ(cf.yHeight, 240);
    edit.SetSel(0, 4);
    EXPECT_TRUE(edit.SelectionIsBold());
}

TEST_F(AutoRichEditTest, ParagraphAlignment)
{
    edit.SetSel(0, 0);
    EXPECT_TRUE(edit.ParagraphIsLeft());
    edit.SetParagraphCenter();
    EXPECT_TRUE(edit.ParagraphIsCentered());
    edit.SetParagraphRight();
    EXPECT_TRUE(edit.ParagraphIsRight());
    EXPECT_FALSE(edit.ParagraphIsCentered());
    // Position 12 lies in "second", which begins at 11.
    edit.SetSel(12, 12);
    EXPECT_TRUE(edit.ParagraphIsLeft()); // the other paragraph is untouched
    edit.SetSel(0, 0);
    edit.SetParagraphLeft();
    EXPECT_TRUE(edit.ParagraphIsLeft());
}

TEST_F(AutoRichEditTest, BulletToggleReturnsToNoBulletAndNoIndents)
{
    edit.SetSel(0, 0);
    PARAFORMAT indent;
    indent.dwMask = PFM_STARTINDENT;
    indent.dxStartIndent = 500;
    edit.SetParaFormat(indent);

    edit.SetParagraphBulleted();
    EXPECT_TRUE(edit.ParagraphIsBulleted());
    PARAFORMAT pf;
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.dxOffset, 4); // a bullet gets a hanging offset when it had none
    EXPECT_EQ(pf.dxStartIndent, 500);

    // Taking the bullet off clears the start indent too, even the 500 set before the bullet was
    // put on.
    edit.SetParagraphBulleted();
    EXPECT_FALSE(edit.ParagraphIsBulleted());
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.dxStartIndent, 0);
    EXPECT_EQ(pf.dxOffset, 0);
}

TEST_F(AutoRichEditTest, RtfOutReadsBackToTheSameContent)
{
    edit.SetSel(0, 4);
    edit.SelectColor(RGB(1, 2, 3));
    const QString rtf = edit.GetRTF();
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    CAutoRichEditCtrl other;
    other.SetRTF(rtf);
    EXPECT_EQ(other.GetWindowText(), "bold plain\rsecond");
    other.SetSel(0, 4);
    EXPECT_TRUE(other.SelectionIsBold());
    EXPECT_EQ(other.GetCharFormat().crTextColor, RGB(1, 2, 3));
    EXPECT_EQ(other.GetRTF(), rtf);
}

TEST_F(AutoRichEditTest, SystemFontsAreTheOutlineFonts)
{
    QStringList fonts;
    edit.GetSystemFonts(fonts);
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(AutoRichEditTest, FileStreamCallbackReadsTheFile)
{
    QByteArray bytes(R"({\rtf1 from a file})");
    QBuffer file(&bytes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EDITSTREAM es;
    // The cookie is a plain number, so the buffer's address is first converted to the QIODevice
    // base and then cast.
    es.dwCookie = DWORD_PTR(static_cast<QIODevice*>(&file));
    es.pfnCallback = CAutoRichEditCtrl::MyStreamInCallback;
    edit.StreamIn(SF_RTF, es);
    EXPECT_EQ(edit.GetWindowText(), "from a file");
}
