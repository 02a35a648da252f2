/*
 * Runs CreatePanelFont over a small table of GDI-style font values and compares the resulting
 * QFont and escapement with the values expected for each row.
 */
#include "whiteboard/camera/recorder/CreatePanelFont.h"

#include <gtest/gtest.h>

TEST(CreatePanelFont, TakesThePanelsValuesAndLeavesTheRestPlain)
{
    struct Case {
        const char* name;
        BYTE pitchAndFamily;
        int height, escapement, weight;
        BOOL underline;
        int pixelSize; // -1: the default size
        int qtWeight;
        QFont::StyleHint hint;
        bool fixed;
    } cases[] = {
        {"bold underlined swiss", VARIABLE_PITCH | FF_SWISS, -16, 0, 700, TRUE, 16, 700, QFont::SansSerif,
            false},
        {"cell height, fixed pitch", FIXED_PITCH | FF_MODERN, 12, 900, 0, FALSE, 12, QFont::Normal,
            QFont::TypeWriter, true},
        {"default size, weight out of range", FF_ROMAN, 0, 0, 5000, FALSE, -1, 1000, QFont::Serif, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFont font;
        // Italic is set beforehand so that the italic check below proves the call overrides what
        // the font held, which a fresh font would pass anyway.
        font.font.setItalic(true);
        CreatePanelFont(QStringLiteral("Arial"), c.pitchAndFamily, 0, font, c.height, c.escapement, c.weight,
            c.underline);
        EXPECT_EQ(font.font.family(), "Arial");
        if (c.pixelSize > 0)
            EXPECT_EQ(font.font.pixelSize(), c.pixelSize);
        else
            EXPECT_EQ(font.font.pixelSize(), QFont().pixelSize());
        // Weight 0 must come out as QFont::Normal, and 5000 must be held to 1000, the highest
        // weight QFont takes. The sizes above ignore the sign: -16 gives 16 and 12 gives 12.
        EXPECT_EQ(int(font.font.weight()), c.qtWeight);
        EXPECT_EQ(font.font.underline(), c.underline != FALSE);
        EXPECT_EQ(font.font.styleHint(), c.hint);
        EXPECT_EQ(font.font.fixedPitch(), c.fixed);
        EXPECT_FALSE(font.font.italic());
        EXPECT_FALSE(font.font.strikeOut());
        EXPECT_EQ(font.escapement, c.escapement);
    }
}
