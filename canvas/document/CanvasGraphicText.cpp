// Canvas: graphics created from their archive text (pasted, dropped, received, or read with a page).

#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"

namespace {

// The first "kov_graphic" element of text, in a reader of its own, with its class identifier.
struct GraphicUnit {
    LxDocUNArchiver reader;
    LxDocUNArchiver unit;
    // Fetched through unit, and both callers use it while the GraphicUnit is still in scope. It
    // can be null even when ReadUnit succeeds.
    const ArchiveValue* classId = nullptr;
};

bool ReadUnit(const char* text, GraphicUnit& u, bool requireDocument)
{
    if (!text || !u.reader.LoadXML(text))
        return false;
    // decodeObject stands first so that it runs in both modes; its failure matters only when the
    // document level is required.
    if (!u.reader.decodeObject() && requireDocument)
        return false;
    if (requireDocument && !u.reader.decodeObjectForKey("kov_graphic_doc"))
        return false;
    if (!u.reader.decodeObjectForKey("kov_graphic"))
        return false;
    // Index 0 is the one element taken, so further graphics in the same text are ignored.
    u.unit.LoadElement(u.reader.SelectObjectForID(0));
    u.unit.decodeObject();
    u.unit.decodeObjectForKey("kov_graphic");
    u.classId = u.unit.GetObjectAttribute(u.unit.SelectObjectForID(0), "class_id");
    return true;
}

} // namespace

// Returns the graphic it has added to the root, or null when the text cannot be read or no graphic
// can be created for its class.
Graphic* Canvas::AddGraphic(const char* text, POINT point)
{
    GraphicUnit u;
    if (!ReadUnit(text, u, true))
        return nullptr;
    Graphic* graphic = GraphicArchive::Create(u.classId);
    if (!graphic)
        return nullptr;
    graphic->canvas = this;
    graphic->decode(u.unit);
    // The shift follows decode, because it has to move the position read from the text.
    graphic->Offset(float(point.x), float(point.y));
    rootGraphic->AddSubgraphic(graphic);
    return graphic;
}

// Accepts text without the document level, leaves the graphic at its stored position and gives no
// sign of failure.
void Canvas::AddGraphic(const char* text)
{
    GraphicUnit u;
    if (!ReadUnit(text, u, false))
        return;
    Graphic* graphic = GraphicArchive::Create(u.classId);
    if (!graphic)
        return;
    graphic->decode(u.unit);
    rootGraphic->AddSubgraphic(graphic);
}

void Canvas::AddGraphic(const ArchiveValue* classId, xml::Node node)
{
    Graphic* graphic = GraphicArchive::Create(classId);
    if (!graphic)
        return;
    graphic->canvas = this;
    // The type test is what makes the static_cast valid. The image sources are set before the
    // stored data is read.
    if (graphic->type == GRAPHIC_DOCCAM)
        static_cast<DoCamGraphic*>(graphic)->SetImage(frameSource, stillImage);
    GraphicArchive::ReadUnit(graphic, node);
    rootGraphic->AddSubgraphic(graphic);
}

int Canvas::IsFreeHand(const char* text)
{
    LxDocUNArchiver reader;
    if (!text || !reader.LoadXML(text))
        return 0;
    if (!reader.decodeObject() || !reader.decodeObjectForKey("kov_graphic_doc")
        || !reader.decodeObjectForKey("kov_graphic"))
        return 0;
    // Stops at the first missing element with 1, or at the first one that is not a pen stroke with
    // 0. Two pen strokes followed by a text item give 0 at i = 2.
    for (int i = 0;; ++i) {
        xml::Node element = reader.SelectObjectForID(i);
        if (!element)
            return 1;
        const ArchiveValue* id = reader.GetObjectAttribute(element, "class_id");
        if (!id || !(*id == "pen_graphic"))
            return 0;
    }
}
