/*
 * Turns copied graphics into archive text and back. Writing puts one unit per copy under a single
 * root element; reading checks that root, builds each graphic from its class id and hands over the
 * list only if the whole text was accepted.
 */
#include "whiteboard/view/view/ClipboardGraphics.h"

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"

#include <cstring>

std::vector<std::unique_ptr<Graphic>> ClipboardGraphics;
QByteArray ClipboardGraphicsText;

QByteArray ClipboardArchiveText(const std::vector<std::unique_ptr<Graphic>>& copies)
{
    LxDocArchiver writer;
    writer.encodeObjectForKey("kov_graphic_doc");
    writer.SetObjectAttribute("platform", "Windows");
    writer.SetObjectAttribute("archiver_version", "1.0");
    writer.m_document.appendRoot(writer.m_current);
    for (const auto& copy : copies)
        GraphicArchive::WriteUnit(copy.get(), writer);
    const std::string text = writer.m_document.text();
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool ReadClipboardArchive(std::string_view text, Canvas* page, std::vector<std::unique_ptr<Graphic>>& copies)
{
    copies.clear();
    LxDocUNArchiver reader;
    if (!reader.LoadXML(text))
        return false;
    const xml::Node root = reader.decodeObject();
    if (!root || std::strcmp(root.name(), "kov_graphic_doc") != 0)
        return false;
    std::vector<std::unique_ptr<Graphic>> read;
    for (const xml::Node& element : root.children()) {
        // Nodes that are not elements are skipped, but one unknown element rejects the whole text.
        if (!element.isElement())
            continue;
        const char* classId = element.attribute("class_id");
        std::unique_ptr<Graphic> graphic(std::strcmp(element.name(), "kov_graphic") == 0 && classId
                ? GraphicArchive::Create(classId)
                : nullptr);
        if (!graphic)
            return false;
        // The page is lent only while the graphic reads itself. It is cleared again because copies
        // belong to no page.
        graphic->canvas = page;
        GraphicArchive::ReadUnit(graphic.get(), element);
        graphic->canvas = nullptr;
        read.push_back(std::move(graphic));
    }
    // The budget is checked after the last unit, since any of them may have used it up.
    if (read.empty() || reader.Budget().Broken())
        return false;
    copies = std::move(read);
    return true;
}
