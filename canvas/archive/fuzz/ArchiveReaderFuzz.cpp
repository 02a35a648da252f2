// Feeds outside bytes to the archive reader as a document text, as a document file (read a page
// at a time as the whiteboard opens it, which must give what the whole tree gives) and as
// single-graphic text, then writes what was read again.
#include "canvas/archive/Base64Coder.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void setUpOnce()
{
    static const bool done = [] {
        // Text boxes own an editor window, which needs the application object.
        if (!QCoreApplication::instance()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            static int argc = 1;
            static char name[] = "archive_reader_fuzz";
            static char* argv[] = {name, nullptr};
            static QApplication application(argc, argv);
        }
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // Registered here too in case the library's table does not hold them yet.
        CodingObject::registerClass(
            "group_graphic", [] { return static_cast<CodingObject*>(new GroupGraphic); });
        CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
        return true;
    }();
    (void)done;
}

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

// What the whole tree of a document file gives: its text written again, or empty when it is
// not opened; read as the whiteboard opens its documents, a page at a time, when pages is set.
std::string documentFile(const std::string& path, bool pages)
{
    LxDocUNArchiver reader;
    if (!(pages ? reader.LoadDocumentFile(path) : reader.LoadFile(path)))
        return {};
    LxDocument document;
    if (!document.decode(reader, nullptr, nullptr, nullptr))
        return {};
    LxDocArchiver writer;
    document.encode(writer);
    return writer.m_document.text();
}

// The bytes as a document file: read a page at a time, it must open as the whole tree does.
void readAsDocumentFile(std::string_view bytes)
{
    static char path[] = "/tmp/archive-reader-fuzz-XXXXXX";
    static const bool made = [] {
        const int fd = ::mkstemp(path);
        if (fd < 0)
            return false;
        ::close(fd);
        std::atexit([] { std::remove(path); });
        return true;
    }();
    if (!made)
        return;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return;
    }
    if (documentFile(path, true) != documentFile(path, false))
        std::abort();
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

// The page's own entries for pasted, dropped and received graphic text.
void readAsPastedText(const std::string& text)
{
    Canvas page(nullptr, nullptr, nullptr);
    page.AddGraphic(text.c_str(), POINT{5, 5});
    page.AddGraphic(text.c_str());
    page.IsFreeHand(text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAsDocument(bytes);
    readAsDocumentFile(bytes);
    readAsSingleGraphic(bytes);
    readAsPastedText(std::string(bytes));
    Base64Coder coder;
    coder.Decode(data, static_cast<unsigned long>(size));
    return 0;
}
