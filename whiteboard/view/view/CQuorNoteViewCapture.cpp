// CQuorNoteView: screen, page, region and scanned pictures put on the page, and a screen copy
// as the page background.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/frame/CDIB.h"
#include "whiteboard/shell/frame/ConvertPalettedDib.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ScreenCapture.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Turns captured pictures of the screen, a region or the page, and scanned pictures, into image
// graphics on a page, or makes a screen copy the page background. The screen, region and page
// captures meet in InsertCapturedGraphic, which picks the page, places the graphic, records undo
// and repaints. Scans are converted to a 24-bit bitmap and added directly, and CaptureBackground
// sets the page's background without creating a graphic there. Additions to a page's graphics, and
// the drawing of a page into a picture, happen under the host's graphic list lock.
constexpr int kCapturePictureBackground = 2, kNaturalSize = 4;

// The scanner's 24-bit picture into dib: its header and its whole rows, each padded to 4
// bytes, as the rows lie in memory.
bool copy24BitDib(CDIB& dib, const CDIB& scanned)
{
    // Creating from the scanner's own header gives both pictures the same row length and height,
    // which the copy below depends on.
    if (!dib.CreateFromHeader(*scanned.m_pHeader))
        return false;
    dib.SetPalette(scanned.m_pPalette);
    // The stride includes the padding: a row of 10 pixels has 30 bytes of colour and takes 32. The
    // factors are widened before multiplying so that a large scan does not overflow int.
    std::memcpy(dib.m_pBits, scanned.m_pBits, size_t(scanned.m_nStride) * size_t(scanned.m_nHeight));
    return true;
}

} // namespace

void CQuorNoteView::InsertCapturedGraphic(
    ImageGraphic* captured, int toNewPage, const char16_t* tipKey, const char16_t* tip)
{
    // Takes ownership at once, so each early return below frees the captured graphic.
    std::unique_ptr<ImageGraphic> g(captured);
    if (!g)
        return;
    // The host is shown the picture before the page checks, and so receives it even if there is no
    // page to put it on.
    if (g->picture)
        host_.CapturedPicture(*g->picture);
    if (!host_.HasMainFrame() || !page || !HasPages())
        return;
    LxDocument& model = *document_->lxDocument;
    int target = pageIndex;
    if (toNewPage) {
        if (host_.DesktopAnnotationMode())
            host_.AskCaptureScreenAsBackground();
        // Kept because inserting a page may change pageIndex. The new page is looked for right
        // after the old one: from page 3 the target is 4, or 3 again if there is no page 4.
        const int before = pageIndex;
        document_->InsertNewPage();
        ExtendActivePageToWindow();
        target = model.GetCanvas(before + 1) ? before + 1 : before;
    }
    Canvas* targetPage = model.GetCanvas(target);
    if (!targetPage)
        return;
    // The offset is read first and advanced afterwards, so this graphic uses the current position
    // and the next insertion gets another.
    const SIZE offset = targetPage->GetInsertedGraphicOffset();
    targetPage->AddInsertedGraphicOffset();
    g->SetFrameOrigin(paint::PointF(float(offset.cx), float(offset.cy)));
    g->canvas = targetPage;
    RecordUndoCreate(document_->undoContext, g.get(), LocalText(u"CUndoTip", tipKey, tip));
    // From here the page's root graphic owns it; the plain pointer serves the remaining calls.
    Graphic* added = g.release();
    {
        CriticalSectionGuard guard(host_.GraphicListLock());
        targetPage->rootGraphic->AddSubgraphic(added);
    }
    added->SetOpacity(1.0f);
    RepaintPage(targetPage);
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::InsertScreenImage(int toNewPage)
{
    const SIZE screen = GetScreenSize();
    InsertCapturedGraphic(
        CaptureScreenRectAsImage(this, 0, 0, screen.cx, screen.cy, 0, 0, float(screen.cx), float(screen.cy)),
        toNewPage, u"GetScreenImage", u"Get Screen Image");
}

void CQuorNoteView::InsertRegionImage(int toNewPage, int left, int top, int right, int bottom)
{
    // The arguments are edges, not a size: left 100 and right 400 give a graphic 300 wide.
    InsertCapturedGraphic(CaptureScreenRectAsImage(
                              this, left, top, right, bottom, 0, 0, float(right - left), float(bottom - top)),
        toNewPage, u"GetRegionImage", u"Get Region Image");
}

void CQuorNoteView::InsertPageImage(int toNewPage)
{
    if (!page || !host_.HasMainFrame())
        return;
    const int width = int(page->size.Width), height = int(page->size.Height);
    if (width <= 0 || height <= 0)
        return;
    auto picture = std::make_unique<paint::Bitmap>(width, height);
    {
        // The block ends the drawing surface and releases the lock before the bitmap is cloned or
        // handed on.
        paint::Graphics surface(picture.get());
        surface.SetSmoothingMode(paint::SmoothingModeAntiAlias);
        CriticalSectionGuard guard(host_.GraphicListLock());
        // The view's next paint sets the drawing offsets again.
        page->originX = page->originY = 0;
        // The page is drawn at scale 1 from its origin, so the picture has the page's full size
        // whatever the zoom. Scale and flag are put back before the lock is released, so other
        // holders of the lock do not see the temporary values.
        const float savedX = page->scaleX, savedY = page->scaleY;
        page->scaleX = page->scaleY = 1;
        page->renderingToPicture = 1;
        page->UpdateDrawBuffer(surface);
        page->renderingToPicture = 0;
        page->scaleX = savedX;
        page->scaleY = savedY;
    }
    // A waiting OCR range takes the picture instead of the page: the cropped part goes to the host
    // and no graphic is inserted. An empty range adds nothing but still ends the call.
    if (const std::optional<RECT> range = host_.OcrRangeToCapture()) {
        const RECT r = *range;
        if (r.right > r.left && r.bottom > r.top)
            host_.AddOcrPicture(picture->Clone(
                paint::Rect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)),
                paint::PixelFormat32bppARGB));
        return;
    }
    InsertCapturedGraphic(new ImageGraphic(0, 0, float(width), float(height), picture.release()), toNewPage,
        u"GetPageImage", u"Get Page Image");
}

void CQuorNoteView::InsertTwainImage(std::span<const BYTE> packedDib, int bitsPerPixel)
{
    if (!document_ || !HasPages() || !page)
        return;
    CDIB scanned;
    if (!scanned.CreateFromHandle(packedDib))
        return;
    CDIB dib;
    // The caller's bit depth chooses between conversion and plain copy; either way the result must
    // be 24-bit to go on.
    const bool converted = bitsPerPixel != 24 ? ConvertPalettedDib(dib, scanned) : copy24BitDib(dib, scanned);
    if (!converted || dib.m_nBitCount != 24)
        return;
    const std::unique_ptr<paint::Bitmap> wrapper
        = paint::Bitmap::FromDib(dib.m_nWidth, dib.m_nHeight, 24, dib.m_pBits);
    // Drawing into a second bitmap gives the graphic pixels of its own, since dib and its bits are
    // freed when this method returns.
    auto picture = std::make_unique<paint::Bitmap>(dib.m_nWidth, dib.m_nHeight);
    {
        paint::Graphics surface(picture.get());
        surface.DrawImage(wrapper.get(), 0.0f, 0.0f, float(dib.m_nWidth), float(dib.m_nHeight));
    }
    // The frame is fixed at 200 by 200 from 100, 100, whatever the size of the scan.
    auto* g = new ImageGraphic(100, 100, 200, 200, picture.release());
    g->canvas = page;
    {
        CriticalSectionGuard guard(host_.GraphicListLock());
        page->rootGraphic->AddSubgraphic(g);
    }
    RecordUndoCreate(document_->undoContext, g, QStringLiteral("Get Twain Image"));
    RepaintPage(page);
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::CaptureBackground(
    int left, int top, int right, int bottom, int x, int y, int width, int height)
{
    if (!HasPages() || !page || pageIndex < 0)
        return;
    // The flag and the hidden panels bracket the capture and are undone in reverse order before
    // its result is checked, so a failed capture restores them too.
    host_.SetBackgroundCapture(true);
    host_.HideFloatingPanels();
    const std::vector<CWnd*> layers = host_.LayerWindows();
    std::unique_ptr<ImageGraphic> captured(CaptureScreenRectHidden(
        this, left, top, right, bottom, float(x), float(y), float(width), float(height), layers));
    host_.RestoreFloatingPanels();
    host_.SetBackgroundCapture(false);
    if (!captured || !captured->picture)
        return;
    paint::Image* picture = captured->picture;
    // Detached so that the temporary graphic, freed on return, does not take along the picture the
    // page now receives.
    captured->picture = nullptr;
    page->SetBackgroundImage(picture, kCapturePictureBackground, kNaturalSize);
    RepaintPage(page);
}
