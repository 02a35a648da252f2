#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"

void LxDocument::encode(LxDocArchiver& archiver)
{
    archiver.encodeObjectForKey("kov_graphic_doc");
    archiver.SetObjectAttribute("platform", "Windows");
    archiver.SetObjectAttribute("archiver_version", "1.5");
    archiver.m_document.appendRoot(archiver.m_current);

    archiver.encodeObjectForKey("kov_document");
    archiver.SetObjectAttribute("class_id", "document");
    archiver.encodeObject();
    archiver.encodeObjectForKey("kov_canvas-list");
    archiver.SetObjectAttribute("class_id", "array");
    archiver.encodeObject();

    for (const CCanvasData& entry : canvases) {
        if (!entry.canvas)
            continue;
        LxDocArchiver page;
        entry.canvas->encode(page);
        if (const xml::Node root = page.m_document.root())
            archiver.m_document.appendChild(archiver.m_current, root);
    }
}

int LxDocument::decode(
    LxDocUNArchiver& unarchiver, Subject* frameSource, paint::Image* stillImage, const wchar_t* basePath)
{
    if (!unarchiver.decodeObject())
        return 0;
    if (!unarchiver.decodeObjectForKey("kov_graphic_doc"))
        return 0;
    const xml::Node root = unarchiver.SelectObjectForID(0);
    if (const ArchiveValue* platform = unarchiver.GetObjectAttribute(root, "platform"))
        windowsPlatform = *platform == "Windows" ? 1 : 0;
    archiverVersion
        = LxDocUNArchiver::DecodeNumberForBSTR(unarchiver.GetObjectAttribute(root, "archiver_version"));

    // Every page element of the file, wherever it stands, fixed before any page is read.
    unarchiver.decodeObjectForKey("kov_canvas");
    const std::vector<xml::Node> pages = unarchiver.KeptList();
    for (const xml::Node& element : pages) {
        auto* page = new Canvas(frameSource, stillImage, basePath);
        addCanvas(CCanvasData{page, nullptr});
        ++count;
        LxDocUNArchiver reader;
        reader.LoadElement(element);
        page->decode(reader);
        // Never opened without the pictures that did not fit: saved again, they would be lost.
        if (unarchiver.Pictures().Broken())
            return 0;
    }
    return 1;
}
