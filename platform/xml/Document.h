#pragma once
// An XML document held in memory: built element by element and written out as UTF-8 without
// indentation, or parsed from outside UTF-8 bytes. Parsing never expands or fetches anything:
// a document type declaration is refused, entity references other than the five predefined
// ones and character references stay text, and documents beyond the stated limits are
// refused with an error instead of being held. The elements and their nesting are counted
// from the bytes before any tree is built, so a refused document costs no memory beyond its
// bytes. Saving refuses, before it writes anything, a document that loading with the same
// limits would refuse.

#include "platform/xml/ElementIndex.h"
#include "platform/xml/Node.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class UniqueFd;

namespace pugi {
class xml_document;
}

namespace xml {

// Raised by the building operations when the tree cannot take the change asked for.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    std::size_t maxBytes = std::size_t(512) << 20;
    int maxDepth = 256; // elements nested inside each other, the root counting 1
    // Each element may become an object of its own in the reader, so their number is bounded
    // as well as the bytes.
    std::size_t maxElements = 8'000'000;
};

// The outcome of a load or a save.
struct Result {
    bool ok = false;
    std::string error; // empty when ok
    explicit operator bool() const { return ok; }
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Building.
    void appendProcessingInstruction(const char* target, std::string_view data);
    // A new element that belongs to no parent until it is appended.
    Node createElement(const char* name);
    // Makes the element the document's root element; a document has at most one.
    Node appendRoot(Node element);
    // Appends child as the last child of parent and returns it. A node of this document
    // moves; a node of another document is copied with its subtree.
    Node appendChild(Node parent, Node child);

    // The root element, or null.
    Node root() const;
    // Whether the node is in this document's tree.
    bool holds(Node node) const;

    // The whole document as UTF-8 text.
    std::string text() const;
    // Writes text() to the path atomically (see writeFileAtomically): a crash or a power cut
    // leaves the old file or the new one, and a replaced file keeps its permissions. Refused,
    // with the file as it was, when the file cannot be written or when loading it with these
    // limits would refuse it.
    Result save(const std::string& path, const Limits& limits = {}) const;

    // Replaces the content by the parsed bytes. On failure the document is left empty. When
    // elements is given it receives the index of the document's elements (left empty on
    // failure); it holds while the document is not changed.
    Result load(std::string_view bytes, const Limits& limits = {}, ElementIndex* elements = nullptr);
    Result loadFile(const std::string& path, const Limits& limits = {}, ElementIndex* elements = nullptr);
    // As loadFile, but the elements named section are kept out of the tree, so that a large
    // file is never held as one tree: each stands in it as an empty element of that name, to be
    // loaded by loadSection as a document of its own, one at a time; the file is kept open for
    // them and its bytes are not held. Taken so only where every element of that name stands
    // inside elements named in containers alone; otherwise the whole tree is built and
    // sectionCount() is 0. The limits hold for the whole file. The elements of each name in
    // noted are counted over the whole file when it is taken in sections.
    Result loadFileInSections(const std::string& path, const char* section,
        const std::vector<std::string_view>& containers, const std::vector<std::string_view>& noted,
        const Limits& limits = {}, ElementIndex* elements = nullptr);
    std::size_t sectionCount() const;
    // Replaces the content by section index of whole (document order), as load does.
    Result loadSection(const Document& whole, std::size_t index, ElementIndex* elements = nullptr);
    // Of a file taken in sections: the elements of each noted name, and the most of them
    // nested inside each other (1 when none stands inside another).
    struct Noted {
        std::size_t elements = 0;
        int depth = 0;
    };
    const std::vector<Noted>& noted() const;
    // The size of the file the sections lie in.
    std::size_t fileBytes() const;
    void clear();

private:
    pugi::xml_document& Doc();
    struct FreeBytes {
        void operator()(char* bytes) const;
    };
    // The whole file in the parser's memory, read from file, which is left open on it.
    Result readFile(const std::string& path, const Limits& limits, UniqueFd& file, std::string_view& read);
    // counts, when given, are the elements of bytes, counted and found within the limits before.
    Result parse(std::string_view bytes, char* owned, const Limits& limits, ElementIndex* elements,
        const std::size_t* counts = nullptr);
    bool isParking(Node node) const;
    Result refuse(std::string message);

    std::unique_ptr<pugi::xml_document> m_doc;
    Node m_parking; // holds created elements until they are appended
    struct SectionedFile;
    std::unique_ptr<SectionedFile> m_sectioned; // of a file read in sections
};

} // namespace xml
