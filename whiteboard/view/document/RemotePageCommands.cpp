#include "whiteboard/view/document/RemotePageCommands.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PathGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/StrokeLimits.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/GraphicsPath.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// One number after the letter tag, with blanks before either; false when it is not there.
bool taggedNumber(std::string_view& text, char tag, float* value, bool withTag)
{
    auto skipBlanks = [&] {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
    };
    skipBlanks();
    if (withTag) {
        if (text.empty() || text.front() != tag)
            return false;
        text.remove_prefix(1);
        skipBlanks();
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    if (error != std::errc() || !std::isfinite(*value))
        return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

// True when graphic, or a graphic inside it, is a stroke of more points than a stroke may
// have, or a free-hand stroke the reader left without any (as it leaves one it refused).
bool holdsOversizedStroke(const Graphic& graphic)
{
    if (const auto* path = dynamic_cast<const PathGraphic*>(&graphic); path && path->path) {
        const size_t points = size_t(path->path->GetPointCount());
        if (points > kMaxStrokePoints || (points == 0 && dynamic_cast<const PenGraphic*>(&graphic)))
            return true;
    }
    return std::any_of(graphic.subgraphics.begin(), graphic.subgraphics.end(),
        [](const Graphic* child) { return child && holdsOversizedStroke(*child); });
}

// Reads the graphic on a page of its own, which nobody draws or watches, to judge it before
// the real page and its viewers see it.
bool acceptableGraphic(const std::string& text)
{
    Canvas scratch(nullptr, nullptr, nullptr);
    const Graphic* read = scratch.AddGraphic(text.c_str(), POINT{0, 0});
    return read && !holdsOversizedStroke(*read);
}

} // namespace

bool ParseEraserPath(std::string_view text, paint::PointF& from, paint::PointF& to, float& width)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, w = 0;
    if (!taggedNumber(text, 'M', &x1, true) || !taggedNumber(text, 'M', &y1, false)
        || !taggedNumber(text, 'L', &x2, true) || !taggedNumber(text, 'L', &y2, false)
        || !taggedNumber(text, 'W', &w, true))
        return false;
    from = {x1, y1};
    to = {x2, y2};
    width = w;
    return true;
}

Graphic* RemoteAddGraphic(Canvas& page, UndoContext& undo, std::string_view archive,
    CriticalSection& documentLock, CriticalSection& graphicListLock)
{
    // The reader takes terminated text; a zero inside the block ends it there.
    const std::string text(archive);
    // A stroke no hand draws would hold the teacher's screen at every repaint.
    if (!acceptableGraphic(text))
        return nullptr;
    CriticalSectionGuard document(documentLock);
    CriticalSectionGuard graphics(graphicListLock);
    Graphic* added = page.AddGraphic(text.c_str(), POINT{0, 0});
    if (!added)
        return nullptr;
    // The shared page's picture is drawn on the sharing's threads, where no editor can be made.
    TextGraphic::MakeEditorsIn(*added);
    RecordUndoCreate(undo, added, QStringLiteral("Create Graphic"));
    return added;
}

bool RemoteEraserPath(Canvas& page, std::string_view path, CriticalSection& documentLock)
{
    paint::PointF from, to;
    float width = 0;
    if (!ParseEraserPath(path, from, to, width))
        return false;
    CriticalSectionGuard document(documentLock);
    if (!page.document)
        return false;
    page.document->undoList.CreateUndoDataSet(QStringLiteral("Eraser"), &page);
    page.GetRootGraphic()->Eraser(from, to, width * 0.5f, page.document->undoList);
    return true;
}
