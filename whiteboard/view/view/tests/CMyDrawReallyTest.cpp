// The decoration drawer on an offscreen page: each skin picture is a solid colour of its own,
// so a pixel tells which picture, if any, landed there.
#include "whiteboard/view/view/CMyDrawReally.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/DecorationHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using paint::RectF;
using Picture = CMyDrawReally::Picture;

// Draw fills the surface with this first, so a pixel that is still white was not painted over with
// another colour.
constexpr uint32_t White = 0xFFFFFFFF;
// The live picture and the paused still have colours that no skin picture uses, so a sample inside
// a camera tells which of the two was drawn.
constexpr uint32_t LiveGreen = 0xFF00C000;
constexpr uint32_t PausedBlue = 0xFF0000C0;

// One row gives the file the fixture writes for a picture and the colour a test then looks for.
// The sizes matter as well, since the expected positions are worked out from them.
struct SkinPicture {
    Picture id;
    const char* path; // under the install folder
    int width, height;
    uint32_t colour;
};

// Colours must stay unique and opaque, because samples are matched exactly. Changing a size moves
// the sample points: the 16, 20 and 11 in the camera tests are the widths of the frame corners,
// the bar's left end and the bar's tile.
const SkinPicture kSkin[] = {
    {CMyDrawReally::SelectClose, "ToolBarDialogImage/SelectPanel/SelectPanal-Close-Normal.png", 28, 35,
        0xFF102030},
    {CMyDrawReally::SelectChange, "ToolBarDialogImage/SelectPanel/SelectPanel-ChangeMore-Normal.png", 28, 35,
        0xFF203040},
    {CMyDrawReally::FrameTopLeft, "ToolBarDialogImage/ControlPanel/BackgroundTopLeft.png", 16, 22,
        0xFF800000},
    {CMyDrawReally::FrameTopRight, "ToolBarDialogImage/ControlPanel/BackgroundTopRight.png", 16, 22,
        0xFF008000},
    {CMyDrawReally::FrameBottomLeft, "ToolBarDialogImage/ControlPanel/BackgroundBottomLeft.png", 16, 29,
        0xFF000080},
    {CMyDrawReally::FrameBottomRight, "ToolBarDialogImage/ControlPanel/BackgroundBottomRight.png", 16, 29,
        0xFF808000},
    {CMyDrawReally::FrameClose, "ToolBarDialogImage/Common/Close-Normal.png", 16, 16, 0xFF800080},
    {CMyDrawReally::BarLeft, "ToolBarDialogImage/ControlPanel/BottomLeft.png", 20, 29, 0xFF008080},
    {CMyDrawReally::BarCenter, "ToolBarDialogImage/ControlPanel/BottomCenter.png", 11, 29, 0xFF60A040},
    {CMyDrawReally::BarRight, "ToolBarDialogImage/ControlPanel/BottomRight.png", 20, 29, 0xFFC0C000},
    {CMyDrawReally::Play, "ToolBarDialogImage/ControlPanel/Play_f1.png", 40, 40, 0xFFFF8000},
    {CMyDrawReally::Logo, "ToolBarDialogImage/Icons/camviewerLogo-B.png", 120, 90, 0xFF00FFFF},
    {CMyDrawReally::Speaker, "ToolBarDialogImage/Icons/Speaker_f2.png", 24, 24, 0xFFFF0000},
    {CMyDrawReally::SpeakerPlaying, "ToolBarDialogImage/Icons/Speaker+ing_f2.png", 24, 24, 0xFFFF00FF},
    {CMyDrawReally::Link, "ToolBarDialogImage/Icons/url_f2.png", 24, 24, 0xFF0000E0},
    {CMyDrawReally::FullScreen, "ToolBarDialogImage/Common/Shrink_Src_f1.png", 20, 20, 0xFF604020},
    {CMyDrawReally::Return, "ToolBarDialogImage/ControlPanel/ControlPanel-DocCamReturn-Normal.png", 60, 20,
        0xFF206040},
    {CMyDrawReally::ReturnOver, "ToolBarDialogImage/ControlPanel/ControlPanel-DocCamReturn-Over.png", 60, 20,
        0xFF40A060},
    {CMyDrawReally::PanUp, "ToolBarDialogImage/PanningPanel/PANUp-Normal.png", 20, 20, 0xFF101010},
    {CMyDrawReally::PanDown, "ToolBarDialogImage/PanningPanel/PANDown-Normal.png", 20, 20, 0xFF202020},
    {CMyDrawReally::PanLeft, "ToolBarDialogImage/PanningPanel/PANLeft-Normal.png", 20, 20, 0xFF303030},
    {CMyDrawReally::PanRight, "ToolBarDialogImage/PanningPanel/PANRight-Normal.png", 20, 20, 0xFF505050},
    {CMyDrawReally::PanCenter, "ToolBarDialogImage/PanningPanel/PANCenter-Normal.png", 20, 20, 0xFF606060},
    {CMyDrawReally::PanUpPressed, "ToolBarDialogImage/PanningPanel/PANUp-Select.png", 20, 20, 0xFFA01010},
    {CMyDrawReally::PanDownPressed, "ToolBarDialogImage/PanningPanel/PANDown-Select.png", 20, 20, 0xFFA02020},
    {CMyDrawReally::PanLeftPressed, "ToolBarDialogImage/PanningPanel/PANLeft-Select.png", 20, 20, 0xFFA03030},
    {CMyDrawReally::PanRightPressed, "ToolBarDialogImage/PanningPanel/PANRight-Select.png", 20, 20,
        0xFFA05050},
};

// The 0 for an id without a row equals no colour in the table, as those are all opaque.
uint32_t ColourOf(Picture id)
{
    for (const SkinPicture& p : kSkin)
        if (p.id == id)
            return p.colour;
    return 0;
}

// It returns a reference, so an id without a row has to throw; there is no row to refer to.
const SkinPicture& SkinOf(Picture id)
{
    for (const SkinPicture& p : kSkin)
        if (p.id == id)
            return p;
    throw std::out_of_range("no such picture");
}

// Most answers are plain fields that a test sets before Draw. Two go the other way as well: the
// drawer reports the paused state into pausedShown and writes textScale back.
class RecordingHost : public DecorationHost {
public:
    bool HasMainWindow() override { return mainWindow; }
    QString InstallFolder() override { return install; }
    bool DesktopAnnotationMode() override { return desktop; }
    paint::Image* LiveImagePicture() override { return live; }
    CriticalSection& LiveImageLock() override { return liveLock; }
    bool CameraFrozen() override { return frozen; }
    bool LocalCameraPresent() override { return localCamera; }
    bool CameraCapturing() override { return capturing; }
    void SetCameraPausedShown(int shown) override { pausedShown = shown; }
    CameraSharing CameraSharingState() override { return sharing; }
    bool UnsupportedKeyShown() override { return unsupported; }
    int CurrentViewHoverCode() override { return hoverCode; }
    float PaneTextScale() override { return textScale; }
    void SetPaneTextScale(float scale) override { textScale = scale; }

    bool mainWindow = true;
    QString install;
    bool desktop = false;
    // Not owned: it points at the fixture's livePicture.
    paint::Image* live = nullptr;
    bool frozen = false, localCamera = false, capturing = false, unsupported = false;
    // Neither 0 nor 1, so a test can tell that the drawer has not reported yet.
    int pausedShown = -1;
    CameraSharing sharing;
    int hoverCode = 0;
    float textScale = 1;
    CriticalSection liveLock;
};

// Gives the document the drawer under test, which is how a plain page->UpdateDrawBuffer comes to
// draw the decorations. It keeps a reference, so the drawer must outlive it.
class Documents : public QuietDocumentHost {
public:
    explicit Documents(CDrawReallyVisitor& drawer)
        : drawer_(drawer)
    {
    }
    CDrawReallyVisitor* DecorationDrawer() override { return &drawer_; }

private:
    CDrawReallyVisitor& drawer_;
};

// Plays nothing. A test sets playing to choose what the drawer is told, and reads the icon flag
// inherited from CSoundPlay to see how the drawer reacted.
class FakePlayer : public CSoundPlay {
public:
    long IsPlaying() override { return playing; }
    long Stop() override { return 0; }
    long Exit() override { return 0; }
    long playing = 0;
};

// Used for the camera pictures and also for the white surface that Draw starts from.
std::unique_ptr<paint::Bitmap> Solid(int w, int h, uint32_t colour)
{
    auto picture = std::make_unique<paint::Bitmap>(w, h);
    paint::Graphics g(picture.get());
    g.FillRectangle(paint::SolidBrush(paint::Color(colour)), RectF(0, 0, float(w), float(h)));
    return picture;
}

// The constructor writes the skin files and opens a document; a test adds graphics to its first
// page, sets the host's fields, calls Draw and samples the result with At or Count. At zoom 1 page
// coordinates are surface pixels, so positions can be computed directly from the graphics' frames.
class DecorationTest : public ::testing::Test {
protected:
    DecorationTest()
    {
        Graphic::GraphicInit();
        host.install = skin.path();
        // The files must exist before the first Draw. The drawer has not read them by the time the
        // constructor ends, so a test can still remove one and have it count as missing.
        for (const SkinPicture& p : kSkin)
            WritePicture(p);
        host.live = livePicture.get();
        doc.OnNewDocument();
        doc.OnNewPage();
        page = doc.lxDocument->GetCanvas(0);
        // CameraHoverZone and PanPressed live outside the fixture. They are reset here and again
        // in the destructor so that one test's pointer state does not reach the next.
        CameraHoverZone = 0;
        PanPressed.fill(0);
    }
    ~DecorationTest() override
    {
        CameraHoverZone = 0;
        PanPressed.fill(0);
        // The player is declared after doc and so is destroyed before it. Detaching it here keeps
        // the graphics from pointing at a dead player while the document goes away.
        for (Graphic* g : withPlayer)
            g->soundPlayer = nullptr;
    }

    void WritePicture(const SkinPicture& p)
    {
        const QString path = QDir(skin.path()).filePath(QString::fromLatin1(p.path));
        // The skin paths have several folder levels, and QImage::save does not create folders.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(p.width, p.height, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(p.colour));
        ASSERT_TRUE(image.save(path));
    }
    void RemovePicture(Picture id)
    {
        ASSERT_TRUE(QFile::remove(QDir(skin.path()).filePath(QString::fromLatin1(SkinOf(id).path))));
    }

    template <typename T> T* Add(T* g)
    {
        page->rootGraphic->AddSubgraphic(g);
        return g;
    }
    DoCamGraphic* AddCamera(float x, float y, float w, float h)
    {
        // The frame the camera's own aspect rule would pick is not wanted here: the frame is set as is.
        auto* camera = Add(new DoCamGraphic(x, y, w, h, nullptr, livePicture.get(), SRC_TYPE_4_3));
        camera->frame = RectF(x, y, w, h);
        return camera;
    }
    // An empty string leaves that attachment out, so the shape gets the other badge alone or none.
    void Attach(Graphic* g, const char16_t* sound, const char16_t* link)
    {
        g->graphicData.embeddedAudioURL = QString::fromUtf16(sound);
        g->graphicData.linkURL = QString::fromUtf16(link);
    }
    // The graphic is remembered so that the destructor can detach the player. Setting soundPlayer
    // directly in a test would skip that.
    void GivePlayer(Graphic* g)
    {
        g->soundPlayer = &player;
        withPlayer.push_back(g);
    }

    // The page drawn as the view draws it, at zoom 1 from the page's origin.
    void Draw()
    {
        // A fresh surface for each call, so nothing from an earlier Draw in the same test can
        // satisfy a later check.
        surface = Solid(int(page->size.Width), int(page->size.Height), White);
        paint::Graphics g(surface.get());
        page->UpdateDrawBuffer(g);
    }
    uint32_t At(float x, float y) const
    {
        // Fractions are cut off, not rounded: 209.5 reads column 209.
        paint::Color c;
        surface->GetPixel(int(x), int(y), &c);
        return c.GetValue();
    }
    // Pixels in the box (page coordinates) for which the test holds.
    int Count(const RectF& box, const std::function<bool(uint32_t)>& test) const
    {
        int n = 0;
        // The right and bottom edges are outside the box. Points beyond the surface are skipped,
        // so a box may reach past the page.
        for (int y = int(box.Y); y < int(box.Y + box.Height); ++y)
            for (int x = int(box.X); x < int(box.X + box.Width); ++x)
                if (x >= 0 && y >= 0 && x < int(surface->GetWidth()) && y < int(surface->GetHeight())
                    && test(At(float(x), float(y))))
                    ++n;
        return n;
    }
    // Text edges blend with what lies behind them, so red text is found by range and not by an
    // exact value. The Speaker picture's pure red passes too; keep it out of the boxes counted
    // with this.
    static bool Reddish(uint32_t c)
    {
        const paint::Color k(c);
        return k.GetR() > 200 && k.GetG() < 70 && k.GetB() < 70;
    }

    // The order of these members matters. The drawer refers to the host, documents to the drawer
    // and doc to documents, so each must be built after the one it uses and is destroyed before
    // it.
    QTemporaryDir skin;
    RecordingHost host;
    std::unique_ptr<paint::Bitmap> livePicture = Solid(64, 48, LiveGreen);
    CMyDrawReally drawer{host};
    Documents documents{drawer};
    CQuorNoteDoc doc{documents};
    Canvas* page = nullptr;
    std::unique_ptr<paint::Bitmap> surface;
    FakePlayer player;
    std::vector<Graphic*> withPlayer;
};

TEST_F(DecorationTest, ACameraGraphicHasItsSkinnedFrameButtonsAndLivePicture)
{
    DoCamGraphic* camera = AddCamera(100, 100, 672, 530);
    // The corners are at 772 and 630. The border takes 16 on each side, 21 above and 29 below,
    // which leaves a picture area of exactly 640 x 480 starting at (116, 121).
    const float right = 100 + 672, bottom = 100 + 530;
    Draw();

    EXPECT_EQ(At(102, 102), ColourOf(CMyDrawReally::FrameTopLeft));
    EXPECT_EQ(At(right - 2, 102), ColourOf(CMyDrawReally::FrameTopRight));
    EXPECT_EQ(At(102, bottom - 2), ColourOf(CMyDrawReally::FrameBottomLeft));
    EXPECT_EQ(At(right - 2, bottom - 2), ColourOf(CMyDrawReally::FrameBottomRight));
    // The bottom bar from the left corner on: its left end, then the tiles.
    EXPECT_EQ(At(100 + 16 + 2, bottom - 2), ColourOf(CMyDrawReally::BarLeft));
    // Past the 16 wide corner and the 20 wide left end the first tile starts at x 136; the sample
    // is 5 inside it.
    EXPECT_EQ(At(100 + 16 + 20 + 5, bottom - 2), ColourOf(CMyDrawReally::BarCenter));
    // Full screen and close at the positions the camera's hit tests answer for.
    EXPECT_EQ(At(right - 60 + 2, 102), ColourOf(CMyDrawReally::FullScreen));
    // The buttons start 60 and 40 left of the right edge, at x 712 and 732. The hit tests below
    // are asked about the same points as the pixels, so drawing and clicking cannot drift apart
    // unnoticed.
    EXPECT_EQ(At(right - 40 + 2, 102), ColourOf(CMyDrawReally::FrameClose));
    EXPECT_TRUE(camera->HitTestFullscreen({right - 58, 102}));
    EXPECT_TRUE(camera->HitTestClose({right - 38, 102}));
    // The side borders' grey, the title bar's gradient, and the live picture inside.
    EXPECT_EQ(At(105, 300), 0xFFDCDCDCu);
    const paint::Color title(At(400, 105));
    // The gradient's exact shade is left open: it has to be a light tone with equal red and blue.
    EXPECT_EQ(title.GetR(), title.GetB());
    EXPECT_GE(title.GetR(), 205);
    EXPECT_EQ(At(436, 365), LiveGreen);
    // One pixel inside the top left of the picture area, to show that the picture starts right at
    // the border.
    EXPECT_EQ(At(100 + 17, 100 + 22), LiveGreen);
    // Drawing also has effects outside the surface: the camera now refers to the live picture, and
    // the host has been told that it is not paused.
    EXPECT_EQ(camera->picture, livePicture.get());
    EXPECT_EQ(host.pausedShown, 0);
    // Nothing the drawer shows in full-page mode.
    EXPECT_EQ(Count(RectF(right - 70, 100, 70, 22),
                  [](uint32_t c) {
                      return c == ColourOf(CMyDrawReally::Return) || c == ColourOf(CMyDrawReally::ReturnOver);
                  }),
        0);
}

TEST_F(DecorationTest, TheCaptionSaysFreezeInBlueWhileFrozenElseTheProgramNameInGrey)
{
    AddCamera(100, 100, 672, 530);
    const RectF caption(100 + 35, 100 + 530 - 20, 100, 16);
    // The two tests look at text, so they allow for blended edges. The bar tile behind it,
    // 0xFF60A040, is neither blue enough nor grey, so it counts for neither.
    const auto blue = [](uint32_t c) {
        const paint::Color k(c);
        return k.GetB() > k.GetR() + 60 && k.GetB() > 150;
    };
    // The limit of 160 keeps out white and the border's 0xDC grey.
    const auto grey = [](uint32_t c) {
        const paint::Color k(c);
        return k.GetR() == k.GetG() && k.GetG() == k.GetB() && k.GetR() < 160;
    };
    Draw();
    EXPECT_EQ(Count(caption, blue), 0);
    EXPECT_GT(Count(caption, grey), 10);

    host.frozen = true;
    Draw();
    EXPECT_GT(Count(caption, blue), 10);
    EXPECT_EQ(Count(caption, grey), 0);
}

TEST_F(DecorationTest, TheBottomBarAlwaysHasSixtyTilesAndTheRightCornerComesAfterIt)
{
    AddCamera(100, 100, 300, 250);
    Draw();
    const float barY = 100 + 250 - 5;
    // Tiles are 11 wide but advance by 10, overlapping by one pixel. The first starts at 136, the
    // sixtieth at 136 + 590 = 726, and the bar's right end at 736.
    const float firstTile = 100 + 16 + 20, step = 11 - 1;
    // Past the camera's right edge the tiles go on, up to the bar's right end after 60 of them.
    EXPECT_EQ(At(100 + 300 + 50, barY), ColourOf(CMyDrawReally::BarCenter));
    EXPECT_EQ(At(firstTile + 59 * step + 5, barY), ColourOf(CMyDrawReally::BarCenter));
    EXPECT_EQ(At(firstTile + 60 * step + 5, barY), ColourOf(CMyDrawReally::BarRight));
    // The right end covers 736 to 756, so x 761 is past it and still white.
    EXPECT_EQ(At(firstTile + 60 * step + 25, barY), White);
    // This corner lies at x 384 to 400, in the middle of the row of tiles. It is visible only
    // because it is drawn after them.
    EXPECT_EQ(At(100 + 300 - 4, barY), ColourOf(CMyDrawReally::FrameBottomRight));
}

// A page rendered into a picture outside desktop mode, and a camera filling the page, show
// the picture but no skin; desktop mode keeps the skin in a rendered page.
TEST_F(DecorationTest, RenderingAndFullPageModeDecideSkinAndButtons)
{
    // The skin flag covers the corner, the full screen button and the close button together. The
    // return button goes with full page mode, and hover code 3 switches it to its hovered picture.
    struct Case {
        const char* name;
        bool rendering, desktop, maximized;
        int hover;
        bool skin;
        uint32_t returnButton; // 0: none
    };
    const Case cases[] = {
        {"on screen", false, false, false, 0, true, 0},
        {"rendered", true, false, false, 0, false, 0},
        {"rendered in desktop mode", true, true, false, 0, true, 0},
        {"full page", false, false, true, 0, false, ColourOf(CMyDrawReally::Return)},
        {"full page, return hovered", false, false, true, 3, false, ColourOf(CMyDrawReally::ReturnOver)},
    };
    DoCamGraphic* camera = AddCamera(100, 100, 672, 530);
    host.capturing = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four switches are set for each case, because the cases share one camera and one
        // page.
        page->renderingToPicture = c.rendering;
        host.desktop = c.desktop;
        host.hoverCode = c.hover;
        camera->maximized = c.maximized;
        Draw();
        const float right = 100 + 672;
        EXPECT_EQ(At(102, 102) == ColourOf(CMyDrawReally::FrameTopLeft), c.skin);
        EXPECT_EQ(At(right - 58, 102) == ColourOf(CMyDrawReally::FullScreen), c.skin);
        EXPECT_EQ(At(right - 38, 102) == ColourOf(CMyDrawReally::FrameClose), c.skin);
        EXPECT_EQ(At(120, 300), LiveGreen) << "the picture";
        if (c.returnButton)
            EXPECT_EQ(At(right - 70 + 30, 110), c.returnButton);
        else
            EXPECT_NE(At(right - 70 + 30, 110), ColourOf(CMyDrawReally::Return));
        // The status text stays in every case.
        const RectF status(100 + 16 + 640 - 70, 100 + 21 + 480 - 25, 70, 24);
        // The box is the bottom right 70 x 24 or so of the picture area, which ends at (756, 601).
        // The text belongs to the picture and not to the skin, so it has to survive where the skin
        // is left out.
        EXPECT_GT(Count(status, Reddish), 5);
    }
    page->renderingToPicture = 0;
}

TEST_F(DecorationTest, APausedCameraShowsItsStillAndThePlayButtonOnlyWithACameraToResume)
{
    DoCamGraphic* camera = AddCamera(100, 100, 672, 530);
    // The still is what makes the camera count as paused; Start further down ends that state.
    camera->frozenPicture = Solid(64, 48, PausedBlue);
    const float cx = 100 + 336, cy = 100 + 265;
    // The play button appears with a local camera, or with panel and watching both set. Watching
    // alone is not enough.
    struct Case {
        bool local, panel, watching, play;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, false, true},
             Case{false, true, true, true}, Case{false, false, true, false}}) {
        host.localCamera = c.local;
        host.sharing = {c.panel, c.watching, false};
        // Reset for each case, so the 1 checked below must come from this Draw.
        host.pausedShown = -1;
        Draw();
        EXPECT_EQ(At(cx, cy) == ColourOf(CMyDrawReally::Play), c.play) << c.local << c.panel << c.watching;
        // The button is 40 wide around the centre, so 100 to the left of it the still itself must
        // show.
        EXPECT_EQ(At(cx - 100, cy), PausedBlue);
        EXPECT_EQ(host.pausedShown, 1);
    }
    camera->Start();
    Draw();
    EXPECT_EQ(At(cx, cy), LiveGreen);
    EXPECT_EQ(host.pausedShown, 0);
}

TEST_F(DecorationTest, TheNotConnectedLogoShrinksBelowThreeHundredAndConsumesTheTextScale)
{
    host.sharing = {true, false, false};
    const SkinPicture& logo = SkinOf(CMyDrawReally::Logo);
    for (float width : {299.f, 300.f}) {
        SCOPED_TRACE(width);
        DoCamGraphic* camera = AddCamera(100, 100, width, 300);
        // Set to 2 for each camera, so that finding 1 after the Draw proves the drawer put it
        // back.
        host.textScale = 2;
        Draw();
        const float cx = 100 + width / 2, cy = 100 + 150;
        // From a width of 300 on, the logo has its full 120, so half is 60. Below that half is 40,
        // a logo 80 wide. For 300 the centre is 250 and the left edge 190: x 191 is logo, x 188 is
        // not.
        const float half = width >= 300 ? logo.width / 2.f : logo.width / 3.f;
        EXPECT_EQ(At(std::floor(cx - half) + 1, cy), ColourOf(CMyDrawReally::Logo));
        EXPECT_NE(At(std::floor(cx - half) - 2, cy), ColourOf(CMyDrawReally::Logo));
        // The grey pill under the logo.
        const RectF d = camera->GetOriginDoccamRect();
        // GetOriginDoccamRect is relative to the camera's centre, hence the 100 + 150 added first.
        // The offset uses half the logo's full height, 45, for the shrunken logo as well.
        const float pillY = 100 + 150 + d.Y + 4 * d.Height / 7 + logo.height / 2 + 5;
        EXPECT_GT(Count(RectF(cx - 40, pillY, 80, 6), [](uint32_t c) { return c == 0xFF757575u; }), 20);
        EXPECT_EQ(host.textScale, 1);
        // Taken off the page before it is deleted, so the page keeps no pointer to it, and the
        // next camera is drawn in the same place without this one behind it.
        page->rootGraphic->RemoveGraphics(camera);
        delete camera;
    }

    // The text, and so its pill, is sized by the picture area's width over the pane's scale.
    DoCamGraphic* camera = AddCamera(100, 100, 600, 500);
    const RectF d = camera->GetOriginDoccamRect();
    // A box one pixel high turns the count into a measure of the pill's width, less the pixels the
    // text covers.
    const RectF pillRow(100, 100 + 250 + d.Y + 4 * d.Height / 7 + logo.height / 2 + 7, 600, 1);
    const auto pill = [](uint32_t c) { return c == 0xFF757575u; };
    Draw();
    const int wide = Count(pillRow, pill);
    // The first Draw ran at scale 1, where the loop had left it. Doubling the scale must make the
    // pill clearly narrower: the first has to be more than one and a half times the second.
    host.textScale = 2;
    Draw();
    const int narrow = Count(pillRow, pill);
    EXPECT_GT(narrow, 10);
    EXPECT_GT(wide, narrow * 3 / 2);
}

TEST_F(DecorationTest, TheUnsupportedNoticeIsShortUpToAPictureAreaOf250)
{
    host.unsupported = true;
    // Picture areas 250 and 251 wide.
    for (float width : {282.f, 283.f}) {
        SCOPED_TRACE(width);
        DoCamGraphic* camera = AddCamera(100, 100, width, 300);
        Draw();
        // The notice is measured from the right edge of the picture area, which for a width of 282
        // is 116 + 250 = 366.
        const float dRight = 100 + 16 + (width - 32);
        // The first box runs from 250 to 140 left of that edge, the second from 130 to 10. Both
        // wordings reach the second, but only the long one extends into the first.
        const int longPart = Count(RectF(dRight - 250, 100 + 21 + 15, 110, 22), Reddish);
        const int shortPart = Count(RectF(dRight - 130, 100 + 21 + 15, 120, 22), Reddish);
        EXPECT_GT(shortPart, 5);
        if (width - 32 > 250)
            EXPECT_GT(longPart, 5);
        else
            EXPECT_EQ(longPart, 0);
        page->rootGraphic->RemoveGraphics(camera);
        delete camera;
    }
}

TEST_F(DecorationTest, ThePanPadShowsOverThePanAreaWithTheHeldArrowPressed)
{
    DoCamGraphic* camera = AddCamera(100, 100, 672, 530);
    const float dx = 100 + 16, dBottom = 100 + 21 + 480;
    Draw();
    // Without hover the live picture shows at the point where the up arrow appears later, so the
    // arrow is known to come from the hover state.
    EXPECT_EQ(At(dx + 35, dBottom - 65), LiveGreen);

    CameraHoverZone = 2;
    PanPressed[2] = 1; // left
    Draw();
    // The pad is a cross of 20 x 20 buttons. Their middles are 15, 35 and 55 from the left of the
    // picture area and 65, 45 and 25 above its bottom, so the centre button is at (35, 45).
    EXPECT_EQ(At(dx + 35, dBottom - 65), ColourOf(CMyDrawReally::PanUp));
    // Only the held arrow changes to its pressed picture; the other arrows sampled and the centre
    // keep the normal one.
    EXPECT_EQ(At(dx + 15, dBottom - 45), ColourOf(CMyDrawReally::PanLeftPressed));
    EXPECT_EQ(At(dx + 35, dBottom - 45), ColourOf(CMyDrawReally::PanCenter));
    EXPECT_EQ(At(dx + 55, dBottom - 45), ColourOf(CMyDrawReally::PanRight));
    EXPECT_EQ(At(dx + 35, dBottom - 25), ColourOf(CMyDrawReally::PanDown));
    // The hit test is asked about the very point where the left arrow was found.
    EXPECT_TRUE(camera->HitTestPanLeft({dx + 15, dBottom - 45}));
}

TEST_F(DecorationTest, AVideoHasItsFrameCornersBordersAndCloseButton)
{
    auto* video = Add(new VideoGraphic(100, 100, 400, 300));
    Draw();
    const float right = 100 + 400, bottom = 100 + 300;
    EXPECT_EQ(At(102, 102), ColourOf(CMyDrawReally::FrameTopLeft));
    EXPECT_EQ(At(right - 2, 102), ColourOf(CMyDrawReally::FrameTopRight));
    EXPECT_EQ(At(102, bottom - 2), ColourOf(CMyDrawReally::FrameBottomLeft));
    EXPECT_EQ(At(right - 2, bottom - 2), ColourOf(CMyDrawReally::FrameBottomRight));
    // The close button left of the bottom corner's width, where the video's hit test looks.
    EXPECT_EQ(At(right - 16 - 16 + 2, 102), ColourOf(CMyDrawReally::FrameClose));
    EXPECT_TRUE(video->HitTestClose({right - 30, 105}));
    // One point in the middle of each border: top, left, right and bottom.
    for (const paint::PointF p : {paint::PointF(250, 105), paint::PointF(105, 250),
             paint::PointF(right - 5, 250), paint::PointF(250, bottom - 5)})
        EXPECT_EQ(At(p.X, p.Y), 0xFFDCDCDCu) << p.X << "," << p.Y;
}

TEST_F(DecorationTest, SoundAndLinkBadgesSitAtTheOutlinesCornerAndNotInsideAGroup)
{
    auto* both = Add(new RectGraphic(100, 100, 200, 150));
    Attach(both, u"/sounds/bell.wav", u"https://example.org/");
    auto* linkOnly = Add(new RectGraphic(500, 100, 200, 150));
    Attach(linkOnly, u"", u"https://example.org/");
    auto* group = Add(new GroupGraphic(100, 400, 300, 200));
    // Put into the group directly and not through Add, which would make it a child of the page's
    // root and let it have badges.
    auto* member = new RectGraphic(120, 420, 200, 150);
    group->AddSubgraphic(member);
    Attach(member, u"/sounds/bell.wav", u"https://example.org/");
    Draw();

    const RectF o = both->GetOriginOutlineRect();
    // The outline rectangle is relative to the graphic's centre, so the centre is added to get
    // page coordinates.
    const float left = both->GetCenter().X + o.X, bottom = both->GetCenter().Y + o.Y + o.Height;
    // Two 24 x 24 badges stand side by side: the speaker covers 0 to 24 from the left edge and the
    // link 24 to 48. Samples at 22 and 26 fall on either side of the seam, and 12 above the bottom
    // is half their height.
    EXPECT_EQ(At(left + 12, bottom - 12), ColourOf(CMyDrawReally::Speaker));
    EXPECT_EQ(At(left + 22, bottom - 12), ColourOf(CMyDrawReally::Speaker));
    EXPECT_EQ(At(left + 26, bottom - 12), ColourOf(CMyDrawReally::Link));
    EXPECT_EQ(At(left + 46, bottom - 12), ColourOf(CMyDrawReally::Link));
    EXPECT_TRUE(both->HitTestAudioPoint({left + 12, bottom - 12}));
    EXPECT_TRUE(both->HitTestLinkPoint({left + 36, bottom - 12}));
    // A link alone takes the corner.
    const RectF lo = linkOnly->GetOriginOutlineRect();
    EXPECT_EQ(At(linkOnly->GetCenter().X + lo.X + 12, linkOnly->GetCenter().Y + lo.Y + lo.Height - 12),
        ColourOf(CMyDrawReally::Link));
    // Inside a group: neither.
    const auto badge = [](uint32_t c) {
        return c == ColourOf(CMyDrawReally::Speaker) || c == ColourOf(CMyDrawReally::Link);
    };
    // The box is larger than the group, so badges at the outline of the group itself would be
    // found too.
    EXPECT_EQ(Count(RectF(100, 400, 320, 220), badge), 0);
}

TEST_F(DecorationTest, APlayingSoundShowsThePlayingSpeakerAndItsIconFlagFollows)
{
    auto* shape = Add(new RectGraphic(100, 100, 200, 150));
    Attach(shape, u"/sounds/bell.wav", u"");
    GivePlayer(shape);
    auto* line = Add(new LineGraphic(400, 300, 200, 100));
    // Puts the first end point at (400, 300), the point from which the badge positions below are
    // measured.
    line->startPoint = {0, 0};
    Attach(line, u"/sounds/bell.wav", u"https://example.org/");
    // Both graphics share one player, so there is a single icon flag for the two.
    GivePlayer(line);
    const RectF o = shape->GetOriginOutlineRect();
    const float left = shape->GetCenter().X + o.X, bottom = shape->GetCenter().Y + o.Y + o.Height;

    player.playing = 1;
    // The flag starts out opposite to the playing state, so the Draw itself has to raise it. The
    // second half does the reverse, from 1 back to 0.
    player.SetIconFlag(0);
    Draw();
    EXPECT_EQ(At(left + 12, bottom - 12), ColourOf(CMyDrawReally::SpeakerPlaying));
    // Above and left of the line's first end point, where its hit tests look.
    EXPECT_EQ(At(400 - 48, 300 - 12), ColourOf(CMyDrawReally::SpeakerPlaying));
    EXPECT_EQ(At(400 - 24, 300 - 12), ColourOf(CMyDrawReally::Link));
    EXPECT_TRUE(line->HitTestAudioPoint({400 - 48, 300 - 12}));
    EXPECT_TRUE(line->HitTestLinkPoint({400 - 24, 300 - 12}));
    EXPECT_EQ(player.GetIconFlag(), 1);

    player.playing = 0;
    Draw();
    EXPECT_EQ(At(left + 12, bottom - 12), ColourOf(CMyDrawReally::Speaker));
    EXPECT_EQ(player.GetIconFlag(), 0);
}

TEST_F(DecorationTest, TheOcrRangeShowsItsTipInRedAndOtherRectanglesShowNone)
{
    auto* range = Add(new RectGraphic(100, 100, 500, 120));
    range->SetIsForOcrRangeSelect(true);
    // The same size but without the flag: a control, so that red text cannot come from rectangles
    // in general.
    Add(new RectGraphic(100, 400, 500, 120));
    Draw();
    EXPECT_GT(Count(RectF(100, 100, 500, 120), Reddish), 50);
    EXPECT_EQ(Count(RectF(100, 400, 500, 120), Reddish), 0);
}

TEST_F(DecorationTest, TheScreenShadesButtonsStayAtThePagesTopRightWhenTheShadeIsPulledRight)
{
    page->SetVisorVisible(1);
    Graphic* shade = page->GetVisorGraphic();
    for (float pulled : {0.f, 200.f}) {
        SCOPED_TRACE(pulled);
        shade->frame.X = pulled;
        Draw();
        // Each button is 28 x 35. At the top right of a page 1024 wide their middles are x 1010
        // and 982 at y 17. Pulling the shade moves its frame but must leave these points alone.
        EXPECT_EQ(At(1024 - 14, 17), ColourOf(CMyDrawReally::SelectClose));
        EXPECT_EQ(At(1024 - 42, 17), ColourOf(CMyDrawReally::SelectChange));
    }
}

TEST_F(DecorationTest, TheSpotlightHasItsButtonsAtItsOutlinesTopRight)
{
    page->SetSpotlightVisible(1);
    Graphic* spotlight = page->GetSpotlightGraphic();
    Draw();
    // Here the buttons follow the graphic and not the page, so the corner is worked out from the
    // centre-relative outline.
    const RectF o = spotlight->GetOriginOutlineRect();
    const float right = spotlight->GetCenter().X + o.X + o.Width, top = spotlight->GetCenter().Y + o.Y;
    EXPECT_EQ(At(right - 14, top + 17), ColourOf(CMyDrawReally::SelectClose));
    EXPECT_EQ(At(right - 42, top + 17), ColourOf(CMyDrawReally::SelectChange));
}

TEST_F(DecorationTest, WithoutAMainWindowNothingIsDecorated)
{
    AddCamera(100, 100, 672, 530);
    Attach(Add(new RectGraphic(100, 650, 200, 100)), u"/sounds/bell.wav", u"https://example.org/");
    host.mainWindow = false;
    Draw();
    const auto decoration = [](uint32_t c) {
        for (const SkinPicture& p : kSkin)
            if (c == p.colour)
                return true;
        // The live picture counts as decoration as well: without a main window the camera shows
        // not even that.
        return c == LiveGreen;
    };
    EXPECT_EQ(Count(RectF(0, 0, 1024, 768), decoration), 0);
}

// The drawer writes nothing the file keeps: the same document saves to the same bytes.
TEST_F(DecorationTest, DrawingLeavesTheSavedFileAsItWas)
{
    // Set up to take the drawer through many of its branches at once: a paused camera, the pan
    // pad, both badges and the OCR tip.
    DoCamGraphic* camera = AddCamera(100, 100, 672, 530);
    camera->frozenPicture = Solid(64, 48, PausedBlue);
    auto* shape = Add(new RectGraphic(100, 650, 200, 100));
    Attach(shape, u"/sounds/bell.wav", u"https://example.org/");
    auto* range = Add(new RectGraphic(500, 650, 300, 100));
    range->SetIsForOcrRangeSelect(true);
    host.sharing = {true, false, true};
    CameraHoverZone = 2;

    QTemporaryDir out;
    const QString before = out.filePath("before.kbx"), after = out.filePath("after.kbx");
    // Saved before the first Draw, since drawing does change objects in memory, such as the
    // camera's picture pointer.
    ASSERT_EQ(doc.SaveCopy(before), Saved);
    for (int i = 0; i < 3; ++i)
        Draw();
    // Guards against an empty success: had nothing been drawn, the two files would match anyway.
    // The point is 100 above the centre, clear of the play button.
    EXPECT_EQ(At(100 + 336, 100 + 265 - 100), PausedBlue) << "drawn";
    ASSERT_EQ(doc.SaveCopy(after), Saved);
    QFile a(before), b(after);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

// A picture that is not there draws nothing and counts as 0 x 0; a picture once loaded stays.
TEST_F(DecorationTest, AMissingPictureDrawsNothingAndTakesNoRoom)
{
    // Has to happen before the first Draw, since a picture that is already loaded would go on
    // being drawn.
    RemovePicture(CMyDrawReally::FrameTopLeft);
    auto* shape = Add(new RectGraphic(100, 650, 200, 100));
    Attach(shape, u"/sounds/bell.wav", u"");
    AddCamera(100, 100, 672, 530);
    Draw();
    const float right = 100 + 672;
    EXPECT_NE(At(102, 102), ColourOf(CMyDrawReally::FrameTopLeft));
    // The left border is as wide as the missing corner: none of its grey.
    EXPECT_EQ(At(105, 300), White);
    // The other corner and the live picture are still in place, so one missing file does not stop
    // the rest.
    EXPECT_EQ(At(right - 2, 102), ColourOf(CMyDrawReally::FrameTopRight));
    EXPECT_EQ(At(120, 300), LiveGreen);

    const RectF o = shape->GetOriginOutlineRect();
    const paint::PointF badge(shape->GetCenter().X + o.X + 12, shape->GetCenter().Y + o.Y + o.Height - 12);
    // The badge must be seen once before its file is removed; otherwise the last check would say
    // nothing about keeping a loaded picture.
    ASSERT_EQ(At(badge.X, badge.Y), ColourOf(CMyDrawReally::Speaker));
    RemovePicture(CMyDrawReally::Speaker);
    Draw();
    EXPECT_EQ(At(badge.X, badge.Y), ColourOf(CMyDrawReally::Speaker));
}

} // namespace
