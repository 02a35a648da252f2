#pragma once
// The archive reader: holds one parsed document, or a view of one element of another reader's
// document, and answers the questions a stored object asks while it reads itself back.
// A key lookup finds every element of that name anywhere in the reader's document (not only
// below the current node), in document order, so a reader never holds more than the one
// object being read and that object's descendants.

#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/Base64Coder.h"
#include "canvas/archive/DocumentBudget.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"
#include "platform/xml/Document.h"
#include "platform/xml/ElementIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class LxDocUNArchiver {
public:
    LxDocUNArchiver() = default;
    ~LxDocUNArchiver();
    LxDocUNArchiver(const LxDocUNArchiver&) = delete;
    LxDocUNArchiver& operator=(const LxDocUNArchiver&) = delete;

    // Filling the document. A bad file or text leaves the reader empty and says why.
    xml::Result LoadFile(const std::string& path);
    xml::Result LoadXML(std::string_view text);
    // As LoadFile, for a whole document: each page (a "kov_canvas" in the document's page list)
    // stands in the tree as an empty element and is read again from the file, one at a time, by
    // LoadPage, so that a large document is never held as one tree, nor as its bytes, beside
    // the pages built from it. A file whose pages stand elsewhere is loaded whole (PageCount 0).
    xml::Result LoadDocumentFile(const std::string& path);
    // The pages left out of the tree, 0 when the document's tree is whole.
    int PageCount() const;
    // The elements whose stated sizes a document's budget looks over before its first page is
    // built: its pictures, and its strokes.
    static constexpr const char* kPictureKeys[]
        = {"kov_image", "flash_graphic_cachedImage", "kov_background_image"};
    static constexpr const char* kStrokeKey = "kov_path";
    // Of a document whose pages are left out of the tree, counted over the whole file: its picture
    // elements, the most stroke elements nested inside each other, and the file's size.
    std::size_t PictureCount() const;
    int StrokeNesting() const;
    std::size_t FileBytes() const;
    // Reads page index of whole, loaded by LoadDocumentFile, as this reader's whole document;
    // what is read takes from whole's budget.
    xml::Result LoadPage(LxDocUNArchiver& whole, int index);
    // Reads element and its descendants as this reader's whole document. The element's own
    // document must outlive this reader. When that document is held by a reader of this
    // thread, what this reader reads takes from that reader's document budget.
    void LoadElement(xml::Node element);
    // The budget what is read through this reader takes from: m_budget, or that of the
    // reader holding the document of its element.
    DocumentBudget& Budget();

    // The root element becomes the current node; null when there is none.
    xml::Node decodeObject();
    // Key lookup: every element named key, kept as the list; the first is selected and its
    // whole text returned. Null when nothing matches. The list beyond its first element is
    // only gathered when it is asked for (KeptList, KeptCount, SelectObjectForID).
    const ArchiveValue* decodeObjectForKey(const char* key);
    // The attribute's text, or null when node lacks it.
    const ArchiveValue* GetObjectAttribute(xml::Node node, const char* name);
    xml::Node SelectObjectForID(int index);
    // The current node's children become the kept list.
    void GetChilds();
    xml::Node GetChild(int index);
    // The kept list of the last key lookup or GetChilds, and its length.
    const std::vector<xml::Node>& KeptList();
    int KeptCount();
    // The key lookup again, from the selected node, into the child list; a value only when
    // exactly one element matches.
    const ArchiveValue* decodeObjectForKeyfromChild(const char* key);
    xml::Node SelectChiledObjectForID(int index);

    // Value parsers; a null or empty value gives the zero result.
    static float DecodeNumberForBSTR(const ArchiveValue* value);
    static paint::PointF DecodePointForBSTR(const ArchiveValue* value);
    static paint::RectF DecodeCanvassizeForBSTR(const ArchiveValue* value);
    static paint::RectF DecodeFramesizeForBSTR(const ArchiveValue* value);
    // 0xAARRGGBB; each part is rounded to the nearest byte value, so that a colour read back
    // and written again gives the same text.
    static uint32_t DecodeColorForBstr(const ArchiveValue* value);

    xml::Document m_document;
    xml::Node m_scope; // the element read as the whole document by LoadElement, else null
    xml::Node m_current;
    xml::Node m_selected;
    xml::Node m_child;
    std::vector<xml::Node> m_childList;
    int m_childCount = 0;
    ArchiveValue m_value;
    std::string m_text; // the type name of the node a lookup read last
    Base64Coder m_coder; // turns picture text back into bytes
    // Shared by the parts of the document this reader loads; given back at each load.
    DocumentBudget m_budget;

private:
    xml::Node Root() const;
    void CompleteList();
    void Index();
    void ResetIndex();
    xml::Result Indexed(xml::Result loaded);
    // A reader whose index covers its whole document lends parts of it to the readers of
    // elements inside that document (a page's graphics, a group's members) while it lives.
    void Lend();
    void StopLending();
    // The readers of this thread that hold a loaded document, for the readers of its elements.
    void Register();
    void Unregister();
    static bool Borrow(xml::Node element, xml::ElementIndex& into);
    const ArchiveValue* Read(xml::Node element);
    static xml::Node At(const std::vector<xml::Node>& list, int index);

    std::vector<xml::Node> m_list;
    int m_count = 0;
    // The name of the key whose matches m_list still has to gather, as the document holds it,
    // or null.
    const char* m_listKey = nullptr;
    // Every element of the document with its name, in document order: listed while a document
    // is loaded, else taken from a lender or walked at the first key lookup. A reader answers
    // several lookups and never changes its document.
    xml::ElementIndex m_index;
    bool m_indexed = false;
    bool m_lending = false;
    std::thread::id m_lendingThread;
    bool m_registered = false;
    DocumentBudget* m_documentBudget = nullptr; // the loading reader's, for an element's reader
    xml::Node m_hintNode;
    xml::AttributeHint m_hint;
};
