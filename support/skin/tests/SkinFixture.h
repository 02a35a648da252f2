#pragma once
// Small pictures of the tests' own: the kit's built-in bitmaps in a folder of the test, and
// helpers that read back what a window painted.

#include "platform/ui/CWnd.h"
#include "support/skin/SkinResources.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// Every built-in id as a solid picture of its own colour and size; the frame pieces and the
// caption buttons at their usual small sizes.
class SkinFixture : public testing::Test {
protected:
    SkinFixture();
    ~SkinFixture() override;

    static QImage Solid(int width, int height, QColor colour);
    // The colour a built-in id's picture is filled with.
    static QColor ColourOf(UINT id);
    // Draws the window as it shows now and reads one pixel.
    static QColor PixelOf(CWnd& window, int x, int y);
    // Runs queued and posted work.
    static void Pump();

    QTemporaryDir folder;
};

// Regions compare by the area they cover, whatever rectangles make them up.
inline bool SameArea(const QRegion& a, const QRegion& b)
{
    return a.xored(b).isEmpty();
}

// A top-level window that records the commands its controls send or post.
class CommandSink : public CWnd {
public:
    CommandSink();
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
