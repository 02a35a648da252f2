#pragma once
// What a page server does with its clients' drawing, on the UI thread while the network
// thread waits: a graphic sent as single-graphic archive text is added to the page with an
// undo step "Create Graphic"; an eraser stroke sent as path text erases along its segment
// with an undo step "Eraser". The text is outside input: the archive goes through the
// archive's bounded reader, and text that yields nothing, or a stroke of more points than a
// stroke may hold (kMaxStrokePoints), changes nothing and records nothing.

#include "platform/base/CriticalSection.h"
#include "platform/paint/PointF.h"

#include <string_view>

class Canvas;
class Graphic;
struct UndoContext;

// The stroke of an eraser path text "M x1 y1 L x2 y2 W width", signs kept. False when the
// text does not hold the five numbers in that form.
bool ParseEraserPath(std::string_view text, paint::PointF& from, paint::PointF& to, float& width);

// The document lock is taken first, then the graphic-list lock. The new graphic, or null.
Graphic* RemoteAddGraphic(Canvas& page, UndoContext& undo, std::string_view archive,
    CriticalSection& documentLock, CriticalSection& graphicListLock);
// Under the document lock. False when the text holds no stroke.
bool RemoteEraserPath(Canvas& page, std::string_view path, CriticalSection& documentLock);
