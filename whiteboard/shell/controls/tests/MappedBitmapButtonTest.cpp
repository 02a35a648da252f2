/*
 * Checks a button whose four state images come from one bitmap strip, with greys replaced by
 * system colours. The tests draw such a strip, save it, register its path under a resource id and
 * let the button build its image list from that id. One test reads the list directly. The other
 * places the button in a dialog and compares grabbed pixels as its state and the application
 * palette change.
 */
#include "platform/ui/CDialog.h"
#include "platform/ui/SystemColors.h"
#include "whiteboard/shell/controls/BitmapResource.h"
#include "whiteboard/shell/controls/CMappedBitmapButton.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

namespace {

constexpr UINT IDB_PREVIEW_NEXT = 310;
constexpr UINT IDC_NEXT = 1600;

class Preview : public CDialog {
public:
    Preview()
        : CDialog(MakeTemplate())
    {
    }
    CMappedBitmapButton next;

protected:
    void DoDataExchange() override { DDX_Control(IDC_NEXT, next); }

private:
    // Static because it runs in the base class initialiser, before the members exist. The button
    // starts as 10 by 10, so a later height of 8 can only come from the image.
    static DialogTemplate MakeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 200, 100};
        t.style = WS_POPUP | WS_VISIBLE;
        t.controls = {{IDC_NEXT, ControlKind::OwnerDrawButton, RECT{10, 10, 20, 20}, "", "", ""}};
        return t;
    }
};

// Four 10 by 8 images: black, dark grey, light grey, red.
QImage fourStates(QImage::Format format)
{
    // Painted in RGB32 and converted at the end, since setPixelColor doesn't work on an indexed
    // image.
    QImage strip(40, 8, QImage::Format_RGB32);
    const QColor colours[]
        = {QColor(0, 0, 0), QColor(128, 128, 128), QColor(192, 192, 192), QColor(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x)
                strip.setPixelColor(i * 10 + x, y, colours[i]);
        }
    }
    return strip.convertToFormat(format);
}

QRgb rgbOf(COLORREF c)
{
    // COLORREF keeps red in its lowest byte while QRgb keeps blue there and adds an alpha, so the
    // two can't be compared as plain numbers.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class MappedBitmapButtonTest : public SkinFixture { };

TEST_F(MappedBitmapButtonTest, ListDepthFollowsTheBitmapAndGreysTakeSystemColours)
{
    struct Case {
        QImage::Format format;
        const char* file;
        int depth;
    };
    // The RGB32 row expects 24 because Qt writes such an image to BMP with 24 bits a pixel.
    for (const Case c : {Case{QImage::Format_Indexed8, "p8.bmp", 8},
             Case{QImage::Format_RGB32, "p32.bmp", 24}, Case{QImage::Format_RGB888, "p24.bmp", 24}}) {
        const QString path = folder_.filePath(c.file);
        ASSERT_TRUE(fourStates(c.format).save(path));
        // The rounds share one id, so each registration has to replace the path of the round
        // before.
        RegisterBitmapResource(IDB_PREVIEW_NEXT, path);
        CMappedBitmapButton button;
        ASSERT_TRUE(button.CreateImageList(IDB_PREVIEW_NEXT)) << c.file;
        EXPECT_EQ(button.m_imageList.colorDepth, c.depth) << c.file;
        ASSERT_EQ(button.m_imageList.images.size(), 4u);
        EXPECT_EQ(button.m_imageList.images[0].size(), QSize(10, 8));
        EXPECT_EQ(button.m_imageList.images[0].pixel(0, 0), rgbOf(GetSysColor(COLOR_BTNTEXT))) << c.file;
        EXPECT_EQ(button.m_imageList.images[2].pixel(0, 0), rgbOf(GetSysColor(COLOR_BTNFACE))) << c.file;
        EXPECT_EQ(button.m_imageList.images[3].pixel(0, 0), qRgb(255, 0, 0)) << c.file;
    }
    CMappedBitmapButton unknown;
    EXPECT_FALSE(unknown.CreateImageList(9999));
    // The id is kept even though loading failed.
    EXPECT_EQ(unknown.m_nResourceId, 9999);
}

TEST_F(MappedBitmapButtonTest, SizedToOneImageDrawnByStateAndRebuiltOnColourChange)
{
    const QString path = folder_.filePath("next.bmp");
    ASSERT_TRUE(fourStates(QImage::Format_RGB32).save(path));
    RegisterBitmapResource(IDB_PREVIEW_NEXT, path);
    Preview preview;
    ASSERT_TRUE(preview.Create());
    ASSERT_TRUE(preview.next.LoadBitmaps(IDB_PREVIEW_NEXT));
    // The 40 pixel strip holds four images, so one is 40 / 4 = 10 wide and 8 high.
    EXPECT_EQ(preview.next.GetClientRect(), (RECT{0, 0, 10, 8}));
    const auto pixel = [&] { return preview.next.GetWidget()->grab().toImage().pixel(5, 4); };
    EXPECT_EQ(pixel(), rgbOf(GetSysColor(COLOR_BTNTEXT)));
    preview.next.EnableWindow(false);
    // The disabled button shows the fourth image, whose red isn't a mapped colour.
    EXPECT_EQ(pixel(), qRgb(255, 0, 0));
    preview.next.EnableWindow(true);

    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // Lets posted change events reach the button before its list is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.next.m_imageList.images[0].pixel(0, 0), qRgb(1, 2, 3));
    // The palette belongs to the whole application, so it's put back for later tests. The check
    // above is an EXPECT, so a failure there doesn't skip this line.
    QApplication::setPalette(original);
}

} // namespace
