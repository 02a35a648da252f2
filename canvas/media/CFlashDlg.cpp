/*
 * Turns a flash plug-in's redraw requests into bitmap pictures. WM_PAINT enters through
 * WindowProc; management mode draws at once, while page mode only sets repaintPending and lets the
 * render timer draw in PlaybackFlash and then notify the graphic. Create has to come before
 * attaching a graphic or choosing a mode, because OnInitDialog resets that state. Page-mode
 * painting takes the graphic's lock before the page's lock.
 */
#include "canvas/media/CFlashDlg.h"

#include "canvas/document/Canvas.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <cmath>

bool CFlashDlg::m_bIsFirstInsertFlash = true;
int CFlashDlg::m_bTransparencyFlag = 0;
int CFlashDlg::flvPaintCount = 0;

namespace {

// Template 9000: an empty pop-up of 5 by 5 dialog units. It has no class name and no title,
// so no other process can find it.
DialogTemplate flashTemplate()
{
    DialogTemplate dialog;
    dialog.className.clear();
    dialog.rect = RECT{0, 0, 8, 8};
    dialog.style = WS_POPUP;
    return dialog;
}

// A null entry or a graphic of another class fails the cast and counts as no flash item.
bool isFlashItem(const Graphic* graphic)
{
    const auto* video = dynamic_cast<const VideoGraphic*>(graphic);
    return video
        && (video->GetVideoFileType() == VIDEO_FILE_FLV || video->GetVideoFileType() == VIDEO_FILE_SWF);
}

} // namespace

CFlashDlg::CFlashDlg(CWnd* parent)
    : CDialog(flashTemplate())
    , parentWindow(parent)
{
}

bool CFlashDlg::Create()
{
    return CDialog::Create(parentWindow);
}

CFlashDlg::~CFlashDlg()
{
    // While this is still a flash dialog, so that OnDestroy runs; and an instance made without
    // a window must not outlive the dialog its host data names.
    DestroyWindow();
    // If OnDestroy has already destroyed the instance, pluginDestruct is set and this call returns
    // at once.
    PluginDestructor();
}

BOOL CFlashDlg::OnInitDialog()
{
    // Clears per-instance state so that the same object can be created again. A graphic, drawable,
    // ratio or management mode set earlier is lost here; the management window and its path are
    // kept.
    flashReader.Reset();
    eventProcess.Reset();
    videoGraphic = nullptr;
    drawableBitmap = nullptr;
    pluginDestruct = false;
    useInManagement = false;
    timerStarted = false;
    repaintPending = false;
    newFile = true;
    widthHeightRatio = 1.0f;

    // Layered and fully transparent: it receives messages but is never seen.
    ModifyStyleEx(GetExStyle() & WS_EX_LAYERED, ~GetExStyle() & WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, 0, LWA_ALPHA);

    eventProcess.SetParentFlashDlg(this);
    return CDialog::OnInitDialog();
}

LRESULT CFlashDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled without the base class, so a WM_PAINT sent directly reaches the renderer too.
    if (message == WM_PAINT) {
        OnPaint();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

int CFlashDlg::InitializePlugin(
    CWnd* host, const QString& moviePath, bool flv, const QString& flvPlayerFolder)
{
    return flashReader.InitializePlugin(host, moviePath, flv, flvPlayerFolder);
}

void CFlashDlg::PluginDestructor()
{
    if (pluginDestruct)
        return;
    flashReader.PluginDestructor();
    pluginDestruct = true;
}

void CFlashDlg::AttachAVideoGraphic(VideoGraphic* graphic)
{
    if (graphic)
        videoGraphic = graphic;
}

void CFlashDlg::SetDrawableHDC(paint::Bitmap* bitmap)
{
    if (bitmap)
        drawableBitmap = bitmap;
}

// The painter goes unused because the movie is drawn into drawableBitmap, not into this window.
void CFlashDlg::OnPaint(QPainter&)
{
    OnPaint();
}

void CFlashDlg::OnPaint()
{
    if (useInManagement)
        PaintForManagement();
    else
        PaintForPage();
}

void CFlashDlg::PaintForManagement()
{
    if (!pluginDestruct)
        DrawSwf(drawableBitmap);
    // Compares only the last four characters, so "CLIP.FLV" takes this branch as well.
    if (managementFlashPath.right(4).compare(QStringLiteral(".flv"), Qt::CaseInsensitive) == 0) {
        // The player movie shows the video's first picture only some paints after it starts.
        if (newFile && flvPaintCount == 5) {
            // With the counter starting at 0, paints one to five raise it to 5 and the sixth sends
            // the message. Resetting it here lets the next new file count from 0 again.
            newFile = false;
            flvPaintCount = 0;
            if (managementDlg)
                managementDlg->SendMessage(WM_FLASH_PICTURE_READY, 0, 0);
        } else if (newFile) {
            ++flvPaintCount;
        }
        return;
    }
    // Without a management window newFile stays set, so a window supplied later is still told at
    // the next paint.
    if (managementDlg && newFile) {
        newFile = false;
        managementDlg->SendMessage(WM_FLASH_PICTURE_READY, 0, 0);
    }
}

// Draws nothing itself. Requests arriving between two ticks merge into one: three within 30 ms
// give a single rendered frame.
void CFlashDlg::PaintForPage()
{
    if (!videoGraphic || !videoGraphic->canvas)
        return;
    Canvas* page = videoGraphic->canvas;
    CriticalSectionGuard graphicLock(*videoGraphic->lock);
    CriticalSectionGuard pageLock(*page->pageLock);
    repaintPending = true;
    if (!timerStarted) {
        SetTimer(kRenderTimer, kRenderPeriodMs);
        // Taken from the actual timer, so if SetTimer failed, the next request tries again.
        timerStarted = HasTimer(kRenderTimer);
    }
}

void CFlashDlg::OnTimer(UINT_PTR id)
{
    if (id == kRenderTimer)
        PlaybackFlash();
    CDialog::OnTimer(id);
}

void CFlashDlg::PlaybackFlash()
{
    if (!repaintPending)
        return;
    // Cleared before drawing, so a request raised while the plug-in draws is kept for the next
    // tick.
    repaintPending = false;
    if (!videoGraphic || !videoGraphic->canvas)
        return;
    Canvas* page = videoGraphic->canvas;
    CriticalSectionGuard graphicLock(*videoGraphic->lock);
    CriticalSectionGuard pageLock(*page->pageLock);
    // An SWF item gets a fresh picture every rendered tick, sized from its current frame; other
    // types keep drawing into the bitmap already set.
    if (videoGraphic->GetVideoFileType() == VIDEO_FILE_SWF)
        CreateNewImage(videoGraphic);
    if (!pluginDestruct)
        DrawSwf(drawableBitmap);
    AnnounceFrame(page);
}

// Expects an attached graphic, which PlaybackFlash has checked, and runs while both of its locks
// are held. Example in transparency mode: for a page holding an idle AVI, then SWF A, then FLV B,
// only A is announced; B's frames are drawn but its graphic stays silent.
void CFlashDlg::AnnounceFrame(Canvas* page)
{
    if (!IsTransparencyMode()) {
        videoGraphic->subjectDidChanged();
        return;
    }
    // On the desktop only the page's first flash item is announced, and none while a clip plays.
    if (IsAnotherTypeVideoPlaying() != 0)
        return;
    for (Graphic* media : page->mediaGraphics) {
        if (!isFlashItem(media))
            continue;
        if (media == videoGraphic)
            videoGraphic->subjectDidChanged();
        // Stops at the first flash item whether or not it is ours, which keeps later items from
        // announcing.
        return;
    }
}

void CFlashDlg::CreateNewImage(VideoGraphic* graphic)
{
    if (!graphic)
        return;
    const paint::Image* render = graphic->videoSource ? graphic->videoSource->GetRenderBitmap() : nullptr;
    // A picture that is the video source's own render bitmap is not deleted here. When another one
    // is deleted, drawableBitmap is cleared first if it points to it, or the next DrawSwf would
    // use freed memory.
    if (graphic->picture && graphic->picture != render) {
        if (drawableBitmap == graphic->picture)
            drawableBitmap = nullptr;
        delete graphic->picture;
        graphic->picture = nullptr;
        graphic->sharedPicture = 0;
    }
    // Fits the movie's proportions into the frame less 32 across and 45 down. With ratio 2, a 232
    // by 245 frame leaves 200 by 200; 200 <= 400, so width limits and the picture is 200 by 100. A
    // 432 by 145 frame leaves 400 by 100; height limits, again giving 200 by 100.
    const float w = graphic->frame.Width - 32;
    const float h = graphic->frame.Height - 45;
    const float r = widthHeightRatio;
    float width = h * r;
    float height = h;
    if (w <= h * r) {
        width = w;
        height = w / r;
    }
    // A ratio or an item too small for any picture leaves the item without one.
    if (!(r > 0) || !std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1
        || width > paint::kMaxDecodedSide || height > paint::kMaxDecodedSide) {
        drawableBitmap = nullptr;
        return;
    }
    auto* bitmap = new paint::Bitmap(int(width), int(height), paint::PixelFormat32bppARGB);
    graphic->picture = bitmap;
    graphic->sharedPicture = 0;
    paint::Graphics(bitmap).Clear(graphic->GetSwfBGColor());
    drawableBitmap = bitmap;
}

int CFlashDlg::IsAnotherTypeVideoPlaying()
{
    if (!videoGraphic || !videoGraphic->canvas)
        return 0;
    for (Graphic* media : videoGraphic->canvas->mediaGraphics) {
        auto* video = dynamic_cast<VideoGraphic*>(media);
        if (!video)
            continue;
        // Each type keeps its playing state in a different member, so the file type decides which
        // one to ask.
        if (video->GetVideoFileType() == VIDEO_FILE_AVI && video->aviPlayer.IsPlaying())
            return 1;
        if (video->GetVideoFileType() == VIDEO_FILE_WMV && video->audioReader.IsPlaying())
            return 1;
    }
    return 0;
}

void CFlashDlg::OnDestroy()
{
    // The timer stops before the instance goes, so no further tick is scheduled for a destroyed
    // plug-in.
    KillTimer(kRenderTimer);
    PluginDestructor();
    CDialog::OnDestroy();
}
