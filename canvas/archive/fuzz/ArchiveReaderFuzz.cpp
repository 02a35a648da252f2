// Feeds outside bytes to the archive reader as a document text and as single-graphic text, then
// writes what was read again. The same seeds feed archive_file_fuzz (the bytes as a document
// file) and pasted_graphic_fuzz (the page's entries for graphic text): one entry point a
// target keeps each input cheap, so each target runs thousands of inputs a second.
#include "canvas/archive/Base64Coder.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/archive/fuzz/ArchiveFuzzSetup.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

void readAsDocument(std::string_view bytes)
{
    LxDocUNArchiver reader;
    if (!reader.LoadXML(bytes))
        return;
    LxDocument document;
    if (!document.decode(reader, nullptr, nullptr, nullptr))
        return;
    LxDocArchiver writer;
    document.encode(writer);
    (void)writer.m_document.text();
}

void readAsSingleGraphic(std::string_view bytes)
{
    LxDocUNArchiver reader;
    if (!reader.LoadXML(bytes) || !reader.decodeObject() || !reader.decodeObjectForKey("kov_graphic"))
        return;
    const xml::Node element = reader.SelectObjectForID(0);
    const char* classId = element.attribute("class_id");
    if (!classId)
        return;
    std::unique_ptr<Graphic> graphic(GraphicArchive::Create(classId));
    if (!graphic)
        return;
    GraphicArchive::ReadUnit(graphic.get(), element);
    LxDocArchiver writer;
    graphic->encode(writer);
    (void)writer.m_document.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    archivefuzz::SetUpOnce();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAsDocument(bytes);
    readAsSingleGraphic(bytes);
    Base64Coder coder;
    coder.Decode(data, static_cast<unsigned long>(size));
    return 0;
}
