// Feeds outside bytes to the picture graphics as a stored graphic element: the page reads it as
// a picture graphic and as a camera picture, draws it, and each graphic read is copied, paused
// and resumed, and written again.
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

void setUpOnce()
{
    static const bool done = [] {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        return true;
    }();
    (void)done;
}

void exercise(Graphic* graphic)
{
    std::unique_ptr<Graphic> copy(graphic->Clone());
    if (auto* camera = dynamic_cast<DoCamGraphic*>(graphic)) {
        camera->Start();
        camera->Pause();
    }
    LxDocArchiver writer;
    graphic->encode(writer);
    (void)writer.m_document.text();
}

void readAs(const char* classId, std::string_view text)
{
    LxDocUNArchiver reader;
    if (!reader.LoadXML(text))
        return;
    const xml::Node element = reader.decodeObject();
    if (!element)
        return;
    Canvas page(nullptr, nullptr, nullptr);
    ArchiveValue id;
    id.setAttributeText(classId);
    page.AddGraphic(&id, element);

    paint::Bitmap target(64, 48);
    paint::Graphics graphics(&target);
    page.SetScale(0.0625f);
    page.GetRootGraphic()->Draw(graphics);
    for (Graphic* graphic : page.GetRootGraphic()->subgraphics)
        exercise(graphic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs("image_graphic", text);
    readAs("doccam_graphic", text);
    return 0;
}
