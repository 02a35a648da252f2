/*
 * Sets up, changes, copies and destroys a page along with the graphics and background picture it
 * owns. The constructor makes the root, shade and spotlight graphics and points each back at the
 * page; Clone builds a page the same way and then swaps those three for copies of its own. Colour
 * and hatch setters drop the background picture, while SetData replaces the picture and leaves the
 * mode to its caller. GetData goes the other way and hands the picture out as PNG bytes.
 */
#include "canvas/document/Canvas.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "canvas/graphics/VisorGraphic.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Image.h"
#include "platform/paint/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <string>

Canvas::Canvas(Subject* frameSource_, paint::Image* stillImage_, const wchar_t* basePath_)
    : frameSource(frameSource_)
    , stillImage(stillImage_)
    , basePath(basePath_)
{
    pageLock = std::make_unique<CriticalSection>();
    rootGraphic = new Graphic(0, 0, 1024, 768);
    rootGraphic->canvas = this;
    visorGraphic = new VisorGraphic(0, 0, size.Width, size.Height);
    visorGraphic->canvas = this;
    spotlightGraphic = new SpotlightGraphic(90, 90, 150, 200);
    spotlightGraphic->canvas = this;
}

Canvas::~Canvas()
{
    DeleteBackgroundImage();
    delete visorGraphic;
    visorGraphic = nullptr;
    delete spotlightGraphic;
    spotlightGraphic = nullptr;
    delete rootGraphic;
    rootGraphic = nullptr;
    pageLock.reset();
}

std::string Canvas::className() const
{
    return "LxTelmir::Color";
}

// Resizes the page and its root graphic only. The shade keeps its old size until
// SetVisorFitToCanvas runs, so call that afterwards when the shade has to cover the new page.
void Canvas::SetFrame(float width, float height)
{
    size = paint::SizeF(width, height);
    rootGraphic->SetFrame(paint::RectF(0, 0, width, height));
}

void Canvas::SetScale(float scale)
{
    scaleX = scale;
    scaleY = scale;
}

void Canvas::SetVisorFitToCanvas()
{
    auto* visor = dynamic_cast<PathGraphic*>(visorGraphic);
    if (!visor)
        return;
    visor->path->Reset();
    // The rectangle is centred on the origin: a page of 1024 by 768 gets one starting at -512,
    // -384.
    visor->path->AddRectangle(paint::RectF(-size.Width / 2, -size.Height / 2, size.Width, size.Height));
    visor->frame.Width = size.Width;
    visor->frame.Height = size.Height;
}

void Canvas::DeleteBackgroundImage()
{
    delete backgroundImage;
    backgroundImage = nullptr;
}

void Canvas::SetBackgroundColor(uint32_t color)
{
    backgroundMode = 0;
    backgroundColor = color;
    DeleteBackgroundImage();
}

void Canvas::SetBackgroundPattern(paint::HatchStyle style, uint32_t fore, uint32_t back)
{
    backgroundMode = 1;
    hatchStyle = style;
    hatchForeColor = fore;
    hatchBackColor = back;
    DeleteBackgroundImage();
}

void Canvas::SetBackgroundImage(paint::Image* picture, int mode, int layout)
{
    backgroundMode = mode;
    backgroundLayout = layout;
    // Passing the picture the page already holds changes only mode and layout; deleting it here
    // would leave the page with a dangling pointer.
    if (picture != backgroundImage)
        DeleteBackgroundImage();
    backgroundImage = picture;
}

void Canvas::SetData(unsigned char* bytes, int64_t length)
{
    DeleteBackgroundImage();
    if (!bytes || length < 0)
        length = 0;
    backgroundImage = paint::Image::FromBytes(bytes, size_t(length)).release();
}

void Canvas::GetData(unsigned char* buffer, int64_t* length)
{
    // The same variable brings the capacity in and takes the size out, so the capacity is saved
    // before the reset to 0. That 0 is what the caller sees when there is no picture, no PNG
    // encoder or a failed encoding.
    int64_t capacity = *length;
    *length = 0;
    if (!backgroundImage)
        return;
    paint::CLSID png;
    if (paint::GetEncoderClsid(u"image/png", &png) < 0)
        return;
    std::vector<uint8_t> encoded;
    if (backgroundImage->Save(encoded, png) != paint::Ok)
        return;
    *length = int64_t(encoded.size());
    // With a capacity of 100 and 5000 encoded bytes, nothing is copied and *length is 5000, which
    // tells the caller how much to allocate.
    if (buffer && capacity >= *length)
        std::memcpy(buffer, encoded.data(), encoded.size());
}

int Canvas::GetEncoderClsid(const wchar_t* mimeType, paint::CLSID* clsid)
{
    std::u16string mime;
    // A null mimeType gives an empty name instead of a crash.
    for (const wchar_t* c = mimeType; c && *c; ++c)
        mime.push_back(char16_t(*c));
    return paint::GetEncoderClsid(mime, clsid);
}

void Canvas::AddInsertedGraphicOffset()
{
    // From the initial 5 the offset goes 25, 45 and so on to 385; then (385 + 20) % 400 returns it
    // to 5, so twenty steps make one round.
    insertOffset.cx = (insertOffset.cx + 20) % 400;
    insertOffset.cy = (insertOffset.cy + 20) % 400;
}

void Canvas::EnableGraphics(int enable)
{
    if (!rootGraphic)
        return;
    for (Graphic* child : rootGraphic->subgraphics)
        child->lockItem.unselectable = enable == 0 ? 1 : 0;
}

namespace {

Graphic* CloneOverlay(Graphic* overlay, Canvas* page)
{
    if (!overlay)
        return nullptr;
    Graphic* copy = overlay->Clone();
    copy->canvas = page;
    return copy;
}

} // namespace

Canvas* Canvas::Clone()
{
    // The frame source, still image and base path are shared with the copy, since no page owns
    // them.
    auto* copy = new Canvas(frameSource, stillImage, basePath);
    copy->size = size;
    copy->document = document;
    copy->title = title;

    // The constructor has already made default graphics, which must be freed before their pointers
    // are replaced.
    delete copy->rootGraphic;
    copy->rootGraphic = rootGraphic->Clone();
    copy->rootGraphic->canvas = copy;
    delete copy->visorGraphic;
    copy->visorGraphic = CloneOverlay(visorGraphic, copy);
    if (visorVisible)
        copy->visorVisible = visorVisible;
    delete copy->spotlightGraphic;
    copy->spotlightGraphic = CloneOverlay(spotlightGraphic, copy);
    if (spotlightVisible)
        copy->spotlightVisible = spotlightVisible;

    copy->backgroundMode = backgroundMode;
    copy->backgroundLayout = backgroundLayout;
    copy->backgroundColor = backgroundColor;
    copy->hatchStyle = hatchStyle;
    copy->hatchForeColor = hatchForeColor;
    copy->hatchBackColor = hatchBackColor;
    // Each page deletes its own picture, so the copy needs a separate one.
    if (backgroundImage)
        copy->backgroundImage = backgroundImage->Clone().release();
    for (Graphic* child : copy->rootGraphic->subgraphics)
        child->SetCanvas();

    const VotingTable& from = votingTable;
    VotingTable& to = copy->votingTable;
    to.kind = from.kind;
    to.singleAnswer = from.singleAnswer;
    to.hasAnswer = from.hasAnswer;
    to.choiceNumberType = from.choiceNumberType;
    to.showNames = from.showNames;
    to.needCountdown = from.needCountdown;
    to.choiceCount = from.choiceCount;
    to.countdownIndicatorType = from.countdownIndicatorType;
    to.responseCounterType = from.responseCounterType;
    to.question = from.question;
    std::copy(std::begin(from.answers), std::end(from.answers), std::begin(to.answers));
    std::copy(std::begin(from.correctAnswers), std::end(from.correctAnswers), std::begin(to.correctAnswers));
    to.points = from.points;
    // Voting settings go over to the copy, but resultTable stays as constructed and the vote state
    // is 0.
    copy->voteState = 0;
    return copy;
}
