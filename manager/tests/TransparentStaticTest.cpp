// The labels' layout: a static control's styles give the DrawText flags, which Qt draws with
// its own alignment, wrap and elision.
#include "manager/CTransparentStatic.h"

#include <gtest/gtest.h>

namespace {

TEST(TransparentStatic, StylesGiveTheDrawTextFlags)
{
    struct Case {
        DWORD style;
        UINT flags;
    };
    // Text wraps unless a style rules it out: SS_CENTERIMAGE centres vertically, which DrawText
    // does for a single line only, and each ellipsis style brings DT_WORD_ELLIPSIS in place of
    // wrapping. The ellipsis styles share bits, so they have to be compared as a whole value and
    // not tested bit by bit.
    const Case cases[] = {
        {0, DT_WORDBREAK},
        {SS_RIGHT, DT_RIGHT | DT_WORDBREAK},
        {SS_CENTER, DT_CENTER | DT_WORDBREAK},
        {SS_CENTERIMAGE, DT_VCENTER | DT_SINGLELINE},
        {SS_NOPREFIX | SS_CENTER, DT_NOPREFIX | DT_CENTER | DT_WORDBREAK},
        {SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
        {SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
        {SS_WORDELLIPSIS, DT_WORD_ELLIPSIS},
        // The low bits 0x0C (SS_BLACKRECT and its kin) draw no wrapped text either.
        {0x04, 0},
        {0x08 | SS_RIGHT, DT_RIGHT},
    };
    // The style is printed in hexadecimal, which makes a failing case easy to find in the table.
    for (const Case& c : cases)
        EXPECT_EQ(TransparentStaticDrawFlags(c.style), c.flags) << std::hex << c.style;
}

TEST(TransparentStatic, DrawTextFlagsBecomeQtAlignmentAndElision)
{
    struct Case {
        UINT flags;
        QtTextLayout layout;
    };
    // Left and top are the defaults, as DT_LEFT and DT_TOP are 0. Without DT_NOPREFIX an ampersand
    // marks a shortcut letter, hence TextShowMnemonic. DT_PATH_ELLIPSIS has to win over the
    // DT_WORD_ELLIPSIS it comes with, or a path would be cut at its end and not in the middle.
    const Case cases[] = {
        {0, {Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, Qt::ElideNone}},
        {DT_WORDBREAK | DT_NOPREFIX, {Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Qt::ElideNone}},
        {DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
            {Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, Qt::ElideNone}},
        {DT_CENTER | DT_NOPREFIX, {Qt::AlignHCenter | Qt::AlignTop, Qt::ElideNone}},
        {DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_NOPREFIX, {Qt::AlignLeft | Qt::AlignTop, Qt::ElideRight}},
        {DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS | DT_NOPREFIX, {Qt::AlignLeft | Qt::AlignTop, Qt::ElideMiddle}},
        {DT_WORD_ELLIPSIS | DT_NOPREFIX, {Qt::AlignLeft | Qt::AlignTop, Qt::ElideRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const QtTextLayout layout = QtTextLayoutOf(c.flags);
        EXPECT_EQ(layout.flags, c.layout.flags);
        EXPECT_EQ(layout.elide, c.layout.elide);
    }
}

} // namespace
