/*
 * Gives graphics their starting state, frees the tree below them and announces their changes. The
 * setters change a field and call subjectDidChanged, which takes the library lock, names the
 * graphic in the page's changedGraphic, notifies the page's observers and then marks the document
 * modified. A graphic without a page changes silently. The empty and zero-returning virtuals are
 * defaults that subclasses can replace.
 */
#include "canvas/graphics/Graphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/LxDocumentOwner.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/text/CRicheditDialog.h"

#include <mutex>

CriticalSection* Graphic::cs = nullptr;

Graphic::Graphic()
{
    Init();
}

Graphic::Graphic(float x, float y, float width, float height)
{
    Init();
    // Has to follow Init, which zeroes the frame.
    frame = RectF(x, y, width, height);
}

void Graphic::Init()
{
    lock = std::make_unique<CriticalSection>();
    canvas = nullptr;
    superGraphic = nullptr;
    type = GRAPHIC_PLAIN;
    creating = 0;
    infiniteClone = 0;
    resizeStarting = 0;
    soundPlayer = nullptr;
    // Forgets the children without deleting them, so Init is meant for a graphic that has none.
    subgraphics.clear();
    graphicData = GraphicData();
    lockItem = LockItem();
    frame = RectF(0, 0, 0, 0);
}

Graphic::~Graphic()
{
    // A child's sound is stopped and freed here, before the child goes, because a graphic's
    // destructor does not touch its own soundPlayer. Deeper levels are handled by the children's
    // destructors in turn.
    for (Graphic* child : subgraphics) {
        StopAndFreeSound(child);
        delete child;
    }
    subgraphics.clear();
    lock.reset();
}

void Graphic::StopAndFreeSound(Graphic* graphic)
{
    if (!graphic->soundPlayer)
        return;
    if (graphic->soundPlayer->IsPlaying()) {
        graphic->soundPlayer->Stop();
        graphic->soundPlayer->Exit();
    }
    delete graphic->soundPlayer;
    graphic->soundPlayer = nullptr;
}

std::string Graphic::className() const
{
    return "LxTelmir::Color";
}

Graphic* Graphic::MyNew()
{
    return new Graphic;
}

paint::RectF Graphic::GetOriginOutlineRect()
{
    RectF border = GetOriginBorderRect();
    return RectF(-border.Width / 2, -border.Height / 2, border.Width, border.Height);
}

void Graphic::DrawReally(paint::Graphics&, paint::Pen&) { }

void Graphic::SetRTFString(QString) { }

void Graphic::SetData(unsigned char*, int64_t) { }

void Graphic::GetData(unsigned char*, int64_t*) { }

void Graphic::InputText(QString) { }

void Graphic::SetFontcolor(uint32_t) { }

void Graphic::Creation(PointF, PointF) { }

int Graphic::HitTestReally(PointF)
{
    return 0;
}

namespace {
std::mutex g_libraryLockGuard; // a late first announcement may race the program's GraphicInit
}

void Graphic::GraphicInit()
{
    std::lock_guard<std::mutex> guard(g_libraryLockGuard);
    // A repeated call keeps the existing lock, which other threads may be holding.
    if (!cs)
        cs = new CriticalSection;
}

// No thread may hold or wait for the library lock at this point; a later LibraryLock call would
// create a new one.
void Graphic::GraphicDelete()
{
    std::lock_guard<std::mutex> guard(g_libraryLockGuard);
    delete cs;
    cs = nullptr;
}

CriticalSection& Graphic::LibraryLock()
{
    // Programs call GraphicInit at start; a library user that forgot still gets a lock.
    if (!cs)
        GraphicInit();
    return *cs;
}

void Graphic::subjectDidChanged()
{
    if (!canvas)
        return;
    // Held through the notice and the owner's call, so changedGraphic still names this graphic
    // while observers read it. Neither may wait for another thread that needs this lock.
    CriticalSectionGuard guard(LibraryLock());
    canvas->changedGraphic = this;
    canvas->NotifyObservers(nullptr);
    // A change to the page root is shown to the observers but does not mark the document modified.
    if (this == canvas->rootGraphic)
        return;
    LxDocument* document = canvas->document;
    if (document && document->owner)
        document->owner->SetModifiedFlag(TRUE);
}

void Graphic::SetOpacity(float opacity)
{
    graphicData.opacity = opacity;
    subjectDidChanged();
}

void Graphic::SetImage(paint::Image* picture)
{
    image = picture;
    subjectDidChanged();
}

void Graphic::SetBackgroundColor(uint32_t color)
{
    graphicData.fillColor = color;
    subjectDidChanged();
}

void Graphic::SetStrokeColor(uint32_t color)
{
    graphicData.strokeColor = color;
    subjectDidChanged();
}

void Graphic::SetMirror(int flipped)
{
    graphicData.flippedHorizontally = flipped;
    subjectDidChanged();
}

void Graphic::SetFlip(int flipped)
{
    graphicData.flippedVertically = flipped;
    subjectDidChanged();
}

void Graphic::SetFrame(RectF rect)
{
    // Announced before and after, so observers see the graphic at both places: a move from x 10 to
    // x 200 is told once with each frame. The other geometry setters do the same.
    subjectDidChanged();
    frame = rect;
    subjectDidChanged();
}

void Graphic::SetFrameSize(SizeF size)
{
    subjectDidChanged();
    frame.Width = size.Width;
    frame.Height = size.Height;
    subjectDidChanged();
}

void Graphic::SetFrameOrigin(PointF origin)
{
    subjectDidChanged();
    frame.X = origin.X;
    frame.Y = origin.Y;
    subjectDidChanged();
}

void Graphic::Offset(float dx, float dy)
{
    subjectDidChanged();
    // The virtual step makes no announcement itself, so an override that moves more than the frame
    // still gives one pair of notices.
    OffsetReally(dx, dy);
    subjectDidChanged();
}

void Graphic::OffsetReally(float dx, float dy)
{
    frame.X += dx;
    frame.Y += dy;
}

void Graphic::SetStrokeWdith(float width)
{
    subjectDidChanged();
    graphicData.strokeWidth = width;
    // The group is brought up to date before the second notice, so observers do not see the new
    // width beside the group's old one.
    if (superGraphic && superGraphic->type == GRAPHIC_GROUP)
        static_cast<GroupGraphic*>(superGraphic)->UpdateStrokeWidth();
    subjectDidChanged();
}
