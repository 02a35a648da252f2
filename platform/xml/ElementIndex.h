#pragma once
// The elements of one subtree in document order, each with its name and the extent of its own
// descendants, for readers that look elements up by name again and again. In a parsed document
// the element names lie in the parsed text in document order, so an index of one can hand the
// part that covers an inner element to another index without a second walk.

#include "platform/xml/Node.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xml {

class ElementIndex {
public:
    struct Entry {
        const char* name;
        Node node;
        uint32_t end; // the position just past the element's descendants
        // The name's first eight bytes (zeros past its end) once a lookup has read them, else 0:
        // later lookups, and the indexes this one hands parts to, pass over other names without
        // reading them again.
        mutable uint64_t prefix;
    };

    // What a walk met: the elements at and below its top, and the most of them nested inside
    // each other (an element alone is 1).
    struct Shape {
        std::size_t elements = 0;
        int depth = 0;
    };

    // Walks top: the node itself when it is an element, then every element below it. Past
    // maxEntries elements the walk only counts, and the index is left empty. expected, the
    // elements the caller knows are there, is room made at once (a large document's index is
    // then never held twice while it grows).
    Shape build(Node top, std::size_t maxEntries = SIZE_MAX, std::size_t expected = 0);
    // The position of the first entry at or after from named name, or the number of entries.
    // It notes the prefixes it reads, so an index serves one thread at a time.
    std::size_t find(const char* name, std::size_t from = 0) const;
    // Copies the part of this index that covers element and its descendants into into. False,
    // with into untouched, when this index cannot find element in itself.
    bool extract(Node element, ElementIndex& into) const;
    void clear();

    const std::vector<Entry>& entries() const { return m_entries; }
    // Whether extract can find elements here: the names lie at increasing addresses.
    bool searchable() const { return m_searchable; }

private:
    std::vector<Entry> m_entries;
    bool m_searchable = false;
};

} // namespace xml
