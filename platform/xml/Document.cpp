#include "platform/xml/Document.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace xml {

namespace {

// Line ends inside texts are kept as written (no end-of-line folding), so that texts such as
// stored rich text come back byte for byte.
constexpr unsigned kParseOptions
    = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_doctype | pugi::parse_ws_pcdata_single;

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out)
        : m_out(out)
    {
    }
    void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

pugi::xml_node wrapNode(Node node)
{
    return pugi::xml_node(node.handle());
}

std::string TooLarge(const Limits& limits)
{
    return "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
}
std::string TooDeep(const Limits& limits)
{
    return "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
}
std::string TooMany(const Limits& limits)
{
    return "the document holds more than " + std::to_string(limits.maxElements) + " elements";
}
constexpr const char* kDocumentType = "document type declarations are not accepted";

// The scans below go by memchr and memmem rather than byte by byte: they run over every byte
// of every document read.
const char* Find(const char* from, const char* end, std::string_view what)
{
    return static_cast<const char*>(memmem(from, std::size_t(end - from), what.data(), what.size()));
}

const char* FindByte(const char* from, const char* end, char c)
{
    return static_cast<const char*>(std::memchr(from, c, std::size_t(end - from)));
}

// Where the sections of a document lie in its bytes, found by the walk that counts its elements:
// every element named name, each standing only inside elements named in containers. They can
// only be taken when the walk reads the whole text as markup it knows and no element of that
// name stands elsewhere (inside a section or another element); else split stays false. The
// elements of the noted names are counted on the way.
struct SectionSplit {
    SectionSplit(std::string_view name, const std::vector<std::string_view>& containers,
        const std::vector<std::string_view>& notedNames)
        : name(name)
        , containers(containers)
        , notedNames(notedNames)
        , noted(notedNames.size())
        , notedOpen(notedNames.size())
    {
    }

    std::string_view name;
    const std::vector<std::string_view>& containers;
    const std::vector<std::string_view>& notedNames;
    std::vector<std::string_view> sections;
    std::vector<std::size_t> counts; // the elements of each section
    std::vector<Document::Noted> noted;
    bool split = false;

    struct Open {
        char kind; // a container (1), a section (2) or neither (0)
        int noted; // the noted name's position, or -1
    };
    std::vector<Open> open;
    std::vector<int> notedOpen; // of each noted name, its open elements
    int others = 0; // open elements that are neither a container nor the section
    const char* sectionStart = nullptr;
    std::size_t sectionElements = 0; // those of the open section before its own

    bool failed = false;

    void Enter(const char* tag, const char* tagEnd, bool closed)
    {
        sectionElements += sectionStart != nullptr;
        std::string_view element(tag + 1, std::size_t(tagEnd - tag - 1));
        element = element.substr(0, element.find_first_of(" \t\r\n/>"));
        char kind = 0;
        if (element == name) {
            failed |= sectionStart || others > 0;
            sectionStart = tag;
            sectionElements = 0;
            kind = 2;
        } else if (std::find(containers.begin(), containers.end(), element) != containers.end()) {
            kind = 1;
        }
        const auto at = std::find(notedNames.begin(), notedNames.end(), element);
        const int n = at == notedNames.end() ? -1 : int(at - notedNames.begin());
        if (n >= 0) {
            ++noted[size_t(n)].elements;
            noted[size_t(n)].depth = std::max(noted[size_t(n)].depth, notedOpen[size_t(n)] + 1);
        }
        if (closed) {
            Left(kind, tagEnd);
            return;
        }
        open.push_back({kind, n});
        others += kind == 0;
        if (n >= 0)
            ++notedOpen[size_t(n)];
    }
    void Leave(const char* tagEnd)
    {
        if (open.empty()) {
            failed = true;
            return;
        }
        const Open left = open.back();
        open.pop_back();
        others -= left.kind == 0;
        if (left.noted >= 0)
            --notedOpen[size_t(left.noted)];
        Left(left.kind, tagEnd);
    }
    void Left(char kind, const char* tagEnd)
    {
        if (kind != 2 || !sectionStart)
            return;
        sections.emplace_back(sectionStart, std::size_t(tagEnd + 1 - sectionStart));
        counts.push_back(sectionElements + 1);
        sectionStart = nullptr;
    }
    // At the end of a text the walk read through.
    void Finish() { split = !failed && open.empty() && !sectionStart; }
};

// What stops the bytes within the limits, or empty: the elements and their nesting counted
// from the bytes as the parser will read them (to the first zero byte; comments, processing
// instructions, CDATA sections and quoted attribute values hold no markup). The count is exact
// for every text the parser accepts; where it cannot go on the text is malformed, and the
// parser stops there too, so the tree never holds more than was counted. counted, when given,
// receives the elements counted; split, when given, the sections.
std::string MarkupFault(std::string_view bytes, const Limits& limits, std::size_t* counted = nullptr,
    SectionSplit* split = nullptr)
{
    if (bytes.empty())
        return {};
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    if (const void* zero = std::memchr(p, 0, bytes.size())) {
        end = static_cast<const char*>(zero);
        if (split)
            split->failed = true; // the parser reads less than the sections would hold
    }
    std::size_t elements = 0;
    struct Tell {
        std::size_t& elements;
        std::size_t* counted;
        ~Tell()
        {
            if (counted)
                *counted = elements;
        }
    } tell{elements, counted};
    int depth = 0;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p || end - p < 2) {
            if (split)
                split->Finish();
            return {};
        }
        const std::string_view rest(p, std::size_t(end - p));
        const char* next = nullptr;
        if (p[1] == '/') {
            depth = std::max(depth - 1, 0);
            next = Find(p, end, ">");
            if (split && next)
                split->Leave(next);
        } else if (p[1] == '?') {
            next = Find(p + 2, end, "?>");
        } else if (p[1] == '!') {
            if (rest.starts_with("<!--"))
                next = Find(p + 4, end, "-->");
            else if (rest.starts_with("<![CDATA["))
                next = Find(p + 9, end, "]]>");
            else if (rest.starts_with("<!DOCTYPE"))
                return kDocumentType;
            else
                return {}; // no markup the parser reads past
        } else {
            if (++elements > limits.maxElements)
                return TooMany(limits);
            if (++depth > limits.maxDepth)
                return TooDeep(limits);
            // To the tag's end, over quoted values; "/>" closes the element again.
            for (const char* q = p + 1; !next;) {
                const char* close = FindByte(q, end, '>');
                const char* quote = FindByte(q, close ? close : end, '"');
                if (const char* other = FindByte(q, quote ? quote : close ? close : end, '\''))
                    quote = other;
                if (quote) {
                    q = FindByte(quote + 1, end, *quote);
                    if (!q)
                        return {};
                    ++q;
                } else if (close) {
                    next = close;
                    if (close - 1 > p && close[-1] == '/')
                        --depth;
                } else {
                    return {};
                }
            }
            if (split && next)
                split->Enter(p, next, next[-1] == '/');
        }
        if (!next)
            return {};
        p = next + 1;
    }
}

// Reads size bytes at offset of the open file; false when the file ends before or fails.
bool ReadAt(int file, char* into, std::size_t size, std::size_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(file, into, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= std::size_t(got);
        offset += std::size_t(got);
    }
    return true;
}

// Why the top level of a parsed document is not one of ours, or null when it is.
const char* topLevelFault(const pugi::xml_node& document)
{
    int elements = 0;
    for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype)
            return kDocumentType;
        if (n.type() == pugi::node_element && ++elements > 1)
            return "more than one root element";
    }
    return nullptr;
}

} // namespace

// A file read in sections keeps it open: each section is read again from it when it is loaded,
// so that the file's bytes are not held while its sections are built. The open file stays
// the one that was read, whatever takes its name meanwhile.
struct Document::SectionedFile {
    UniqueFd file;
    std::size_t size = 0;
    struct Section {
        std::size_t offset;
        std::size_t size;
        std::size_t elements;
    };
    std::vector<Section> sections;
    Limits limits;
    std::vector<Noted> noted;
};

// The tree is only allocated when there is one: a reader that views an element of another
// document never needs its own.
Document::Document() = default;

pugi::xml_document& Document::Doc()
{
    if (!m_doc)
        m_doc = std::make_unique<pugi::xml_document>();
    return *m_doc;
}

Document::~Document() = default;

void Document::appendProcessingInstruction(const char* target, std::string_view data)
{
    pugi::xml_node pi = Doc().append_child(pugi::node_pi);
    pi.set_name(target);
    pi.set_value(data.data(), data.size());
}

Node Document::createElement(const char* name)
{
    if (!m_parking)
        m_parking = Node(Doc().append_child(pugi::node_element).internal_object());
    pugi::xml_node element = wrapNode(m_parking).append_child(name);
    if (!element)
        throw Error(std::string("cannot create element ") + name);
    return Node(element.internal_object());
}

Node Document::appendRoot(Node element)
{
    if (!element || !element.isElement())
        throw Error("only an element can be the root");
    if (root())
        throw Error("the document already has a root element");
    pugi::xml_node placed
        = holds(element) ? Doc().append_move(wrapNode(element)) : Doc().append_copy(wrapNode(element));
    if (!placed)
        throw Error("cannot append the root element");
    return Node(placed.internal_object());
}

Node Document::appendChild(Node parent, Node child)
{
    if (!parent || !child)
        throw Error("cannot append to or from a null node");
    if (!holds(parent) || isParking(child))
        throw Error("the parent belongs to another document");
    pugi::xml_node placed = holds(child) ? wrapNode(parent).append_move(wrapNode(child))
                                         : wrapNode(parent).append_copy(wrapNode(child));
    if (!placed)
        throw Error("the node cannot be appended there");
    return Node(placed.internal_object());
}

Node Document::root() const
{
    if (!m_doc)
        return {};
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && !isParking(Node(n.internal_object())))
            return Node(n.internal_object());
    return {};
}

std::string Document::text() const
{
    std::string out;
    if (!m_doc)
        return out;
    StringWriter writer(out);
    for (pugi::xml_node n = m_doc->first_child(); n; n = n.next_sibling())
        if (!isParking(Node(n.internal_object())))
            n.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

Result Document::save(const std::string& path, const Limits& limits) const
{
    const std::string bytes = text();
    if (bytes.size() > limits.maxBytes)
        return {false, TooLarge(limits)};
    if (std::string fault = MarkupFault(bytes, limits); !fault.empty())
        return {false, std::move(fault)};
    if (!writeFileAtomically(path, bytes))
        return {false, "cannot write " + path};
    return {true, {}};
}

Result Document::load(std::string_view bytes, const Limits& limits, ElementIndex* elements)
{
    return parse(bytes, nullptr, limits, elements);
}

// owned, when given, holds bytes in the parser's own memory: the tree is made in place and
// keeps it, so that a large file is never held twice.
Result Document::parse(std::string_view bytes, char* owned, const Limits& limits, ElementIndex* elements,
    const std::size_t* counts)
{
    struct Owned {
        char* bytes;
        ~Owned()
        {
            if (bytes)
                pugi::get_memory_deallocation_function()(bytes);
        }
    } keep{owned};
    clear();
    if (elements)
        elements->clear();
    if (bytes.size() > limits.maxBytes)
        return refuse(TooLarge(limits));
    std::size_t counted = counts ? *counts : 0;
    if (std::string fault = counts ? std::string() : MarkupFault(bytes, limits, &counted); !fault.empty())
        return refuse(std::move(fault));
    // Read as UTF-8 whatever the bytes look like, as they were counted.
    keep.bytes = nullptr; // the parser frees them from here on, whatever it makes of them
    pugi::xml_parse_result parsed = owned
        ? Doc().load_buffer_inplace_own(owned, bytes.size(), kParseOptions, pugi::encoding_utf8)
        : Doc().load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return refuse(std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": "
            + parsed.description());
    if (const char* fault = topLevelFault(*m_doc))
        return refuse(fault);
    if (!elements)
        return {true, {}};
    // The bytes were counted already; the walk checks its own count as well.
    const ElementIndex::Shape shape
        = elements->build(Node(m_doc->internal_object()), limits.maxElements, counted);
    if (shape.depth > limits.maxDepth || shape.elements > limits.maxElements) {
        elements->clear();
        return refuse(shape.depth > limits.maxDepth ? TooDeep(limits) : TooMany(limits));
    }
    return {true, {}};
}

Result Document::readFile(
    const std::string& path, const Limits& limits, UniqueFd& file, std::string_view& read)
{
    clear();
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status { };
    if (!file || ::fstat(file.get(), &status) != 0)
        return refuse("cannot read " + path + ": " + std::strerror(errno));
    const auto size = std::size_t(status.st_size);
    if (size > limits.maxBytes)
        return refuse(TooLarge(limits));
    auto* bytes = static_cast<char*>(pugi::get_memory_allocation_function()(std::max<size_t>(size, 1)));
    if (!bytes)
        return refuse("cannot read " + path + ": out of memory");
    if (!ReadAt(file.get(), bytes, size, 0)) {
        pugi::get_memory_deallocation_function()(bytes);
        return refuse("cannot read " + path);
    }
    read = std::string_view(bytes, size);
    return {true, {}};
}

Result Document::loadFile(const std::string& path, const Limits& limits, ElementIndex* elements)
{
    UniqueFd file;
    std::string_view bytes;
    if (Result read = readFile(path, limits, file, bytes); !read)
        return read;
    return parse(bytes, const_cast<char*>(bytes.data()), limits, elements);
}

Result Document::loadFileInSections(const std::string& path, const char* section,
    const std::vector<std::string_view>& containers, const std::vector<std::string_view>& noted,
    const Limits& limits, ElementIndex* elements)
{
    auto sectioned = std::make_unique<SectionedFile>();
    std::string_view bytes;
    if (Result read = readFile(path, limits, sectioned->file, bytes); !read)
        return read;
    std::unique_ptr<char, FreeBytes> held(const_cast<char*>(bytes.data()));
    const std::size_t size = bytes.size();
    SectionSplit split(section, containers, noted);
    if (std::string fault = MarkupFault(bytes, limits, nullptr, &split); !fault.empty())
        return refuse(std::move(fault));
    if (!split.split || split.sections.empty())
        return parse(bytes, held.release(), limits, elements);
    // Each section stands in the tree as an empty element of its name.
    std::string placeholder = "<";
    placeholder.append(section).append("/>");
    std::string outside;
    const char* from = bytes.data();
    for (const std::string_view part : split.sections) {
        outside.append(from, std::size_t(part.data() - from));
        outside += placeholder;
        from = part.data() + part.size();
    }
    outside.append(from, std::size_t(bytes.data() + bytes.size() - from));
    std::vector<Node> standing;
    if (parse(outside, nullptr, limits, elements))
        root().collectElements(section, standing);
    // Read otherwise than the walk read it: the whole tree says what the text holds.
    if (standing.size() != split.sections.size())
        return parse(bytes, held.release(), limits, elements);
    for (std::size_t i = 0; i < split.sections.size(); ++i)
        sectioned->sections.push_back({std::size_t(split.sections[i].data() - bytes.data()),
            split.sections[i].size(), split.counts[i]});
    sectioned->size = size;
    sectioned->limits = limits;
    sectioned->noted = std::move(split.noted);
    m_sectioned = std::move(sectioned);
    return {true, {}};
}

std::size_t Document::sectionCount() const
{
    return m_sectioned ? m_sectioned->sections.size() : 0;
}

const std::vector<Document::Noted>& Document::noted() const
{
    static const std::vector<Noted> none;
    return m_sectioned ? m_sectioned->noted : none;
}

std::size_t Document::fileBytes() const
{
    return m_sectioned ? m_sectioned->size : 0;
}

Result Document::loadSection(const Document& whole, std::size_t index, ElementIndex* elements)
{
    clear();
    if (index >= whole.sectionCount())
        return refuse("there is no section " + std::to_string(index));
    const SectionedFile& file = *whole.m_sectioned;
    const SectionedFile::Section& section = file.sections[index];
    auto* bytes
        = static_cast<char*>(pugi::get_memory_allocation_function()(std::max<size_t>(section.size, 1)));
    if (!bytes)
        return refuse("cannot read section " + std::to_string(index) + ": out of memory");
    if (!ReadAt(file.file.get(), bytes, section.size, section.offset)) {
        pugi::get_memory_deallocation_function()(bytes);
        return refuse("cannot read section " + std::to_string(index));
    }
    // Counted and checked with the whole file already.
    return parse(std::string_view(bytes, section.size), bytes, file.limits, elements, &section.elements);
}

void Document::FreeBytes::operator()(char* bytes) const
{
    pugi::get_memory_deallocation_function()(bytes);
}

void Document::clear()
{
    if (m_doc)
        m_doc->reset();
    m_parking = {};
    m_sectioned.reset();
}

bool Document::holds(Node node) const
{
    return m_doc && wrapNode(node).root() == *m_doc;
}

bool Document::isParking(Node node) const
{
    return m_parking && node == m_parking;
}

Result Document::refuse(std::string message)
{
    clear();
    return {false, std::move(message)};
}

} // namespace xml
