#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/StrokeLimits.h"
#include "platform/paint/ImageCodec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Enough Base64 text for the header of any picture the reader takes (a JPEG's frame header
// comes after its application blocks).
constexpr size_t kPictureHeaderText = size_t(1) << 17;

struct StatedParts {
    int64_t pixels = 0;
    int64_t bytes = 0;

    void Add(int64_t morePixels, int64_t moreBytes)
    {
        pixels = std::min(pixels + std::max<int64_t>(morePixels, 0), INT64_MAX / 8);
        bytes = std::min(bytes + std::max<int64_t>(moreBytes, 0), INT64_MAX / 8);
    }
};

// Every element of that name in the whole file, wherever it stands.
std::vector<xml::Node> elementsNamed(LxDocUNArchiver& reader, const char* key)
{
    if (!reader.decodeObjectForKey(key))
        return {};
    return reader.KeptList();
}

// Pictures by their headers: their pixels, and those at four bytes each with their bytes.
void addPictures(LxDocUNArchiver& reader, const char* key, StatedParts& parts)
{
    std::string scratch;
    Base64Coder coder;
    for (const xml::Node& element : elementsNamed(reader, key)) {
        const std::string_view text = element.wholeText(scratch);
        const std::string_view head = text.substr(0, kPictureHeaderText);
        if (!coder.Decode(head.data(), static_cast<unsigned long>(head.size())))
            continue;
        const int64_t pixels = paint::StatedPixels(coder.DecodedMessage(), coder.m_decodedLength);
        parts.Add(pixels, pixels * 4 + int64_t(text.size() / 4 * 3));
    }
}

// Strokes by the length of their text: a point takes four characters at least.
void addStrokes(LxDocUNArchiver& reader, StatedParts& parts)
{
    std::string scratch;
    for (const xml::Node& element : elementsNamed(reader, LxDocUNArchiver::kStrokeKey)) {
        const size_t points = std::min(element.wholeText(scratch).size() / 4, kMaxStrokePoints);
        parts.Add(0, int64_t(points) * DocumentBudget::kBytesPerPoint);
    }
}

void addParts(LxDocUNArchiver& reader, StatedParts& parts)
{
    for (const char* key : LxDocUNArchiver::kPictureKeys)
        addPictures(reader, key, parts);
    addStrokes(reader, parts);
}

// A document of strokes alone, none inside another, states at most two bytes of points for
// each byte of its file (a point takes four characters at least): when even that fits, what
// its pages state fits too, and they need no look of their own.
bool fitsByItsSize(LxDocUNArchiver& reader)
{
    if (reader.PageCount() == 0 || reader.PictureCount() > 0 || reader.StrokeNesting() > 1)
        return false;
    const auto most = int64_t(reader.FileBytes() / 4) * DocumentBudget::kBytesPerPoint;
    return reader.Budget().Fits(0, most);
}

// The whole file looked over before any page is built, so that a document past the budget is
// refused before it takes anything. Pages left out of the tree are read one at a time for it; one that
// cannot be read makes the document unreadable.
bool foreseeParts(LxDocUNArchiver& reader)
{
    if (fitsByItsSize(reader))
        return true;
    StatedParts parts;
    addParts(reader, parts);
    for (int i = 0; i < reader.PageCount(); ++i) {
        LxDocUNArchiver page;
        if (!page.LoadPage(reader, i))
            return false;
        page.decodeObject();
        addParts(page, parts);
    }
    return reader.Budget().Foresee(parts.pixels, parts.bytes);
}

} // namespace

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

int LxDocument::decode(LxDocUNArchiver& unarchiver, Subject* frameSource, paint::Image* stillImage,
    const wchar_t* basePath, const std::function<void()>& betweenPages)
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

    if (!foreseeParts(unarchiver))
        return 0;
    // Every page element of the file, wherever it stands, fixed before any page is read.
    unarchiver.decodeObjectForKey("kov_canvas");
    const std::vector<xml::Node> pages = unarchiver.KeptList();
    // Pages left out of the tree stand in the list as empty elements, in the same order.
    const bool keptAsBytes = unarchiver.PageCount() > 0;
    for (const xml::Node& element : pages) {
        if (betweenPages && &element != &pages.front())
            betweenPages();
        if (unarchiver.Budget().Cancelled())
            return 0;
        LxDocUNArchiver reader;
        if (!keptAsBytes)
            reader.LoadElement(element);
        else if (!reader.LoadPage(unarchiver, int(&element - pages.data())))
            return 0;
        auto* page = new Canvas(frameSource, stillImage, basePath);
        addCanvas(CCanvasData{page, nullptr});
        ++count;
        page->decode(reader);
        // Never opened without the parts that did not fit: saved again, they would be lost.
        if (unarchiver.Budget().Broken())
            return 0;
    }
    return 1;
}
