/*
 * Flattens a subtree into a vector in document order, where each entry keeps the position just
 * past its descendants, so an element and all below it form one unbroken run. build fills the
 * vector in one walk without recursion, find scans it by name, and extract cuts out one run and
 * shifts its ends. extract needs what build notes on the way: whether the name pointers rise from
 * entry to entry, which is what allows its binary search.
 */
#include "platform/xml/ElementIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <pugixml.hpp>

namespace xml {

namespace {

constexpr uint32_t kNotElement = UINT32_MAX;

uint64_t PrefixOf(const char* name)
{
    uint64_t prefix = 0;
    // A name with at least one byte never gives 0, so 0 can stand for a prefix not read yet.
    for (int i = 0; i < 8 && name[i]; ++i)
        prefix |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return prefix;
}

} // namespace

ElementIndex::Shape ElementIndex::build(Node top, std::size_t maxEntries, std::size_t expected)
{
    clear();
    m_entries.reserve(std::min(expected, maxEntries));
    m_searchable = true;
    Shape shape;
    pugi::xml_node root(top.handle());
    if (!root)
        return shape;
    // The position of each open node's entry, or kNotElement, from the top down to the node.
    std::vector<uint32_t> open;
    int depth = 0;
    auto enter = [&](const pugi::xml_node& node) {
        if (node.type() != pugi::node_element) {
            open.push_back(kNotElement);
            return;
        }
        shape.depth = std::max(shape.depth, ++depth);
        // Past the limit only the entries stop: elements and depth are still counted to the end of
        // the walk.
        if (++shape.elements > maxEntries) {
            open.push_back(kNotElement);
            return;
        }
        const char* name = node.name();
        if (!m_entries.empty() && !std::less<const char*>()(m_entries.back().name, name))
            m_searchable = false;
        open.push_back(uint32_t(m_entries.size()));
        m_entries.push_back({name, Node(node.internal_object()), 0, 0});
    };
    auto leave = [&](const pugi::xml_node& node) {
        // All descendants have been entered by now: for b holding only c, entered at 1 and 2, the
        // size is 3 and so is b's end.
        if (open.back() != kNotElement)
            m_entries[open.back()].end = uint32_t(m_entries.size());
        open.pop_back();
        if (node.type() == pugi::node_element)
            --depth;
    };
    pugi::xml_node n = root;
    enter(n);
    for (;;) {
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            enter(n);
            continue;
        }
        for (;;) {
            leave(n);
            // Tested before the siblings are looked at, or the walk would run on into the siblings
            // of top.
            if (n == root) {
                if (shape.elements > maxEntries)
                    clear();
                return shape;
            }
            if (pugi::xml_node sibling = n.next_sibling()) {
                n = sibling;
                enter(n);
                break;
            }
            n = n.parent();
        }
    }
}

std::size_t ElementIndex::find(const char* name, std::size_t from) const
{
    const uint64_t prefix = PrefixOf(name);
    for (std::size_t i = from; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.prefix == 0)
            entry.prefix = PrefixOf(entry.name);
        if (entry.prefix == prefix && std::strcmp(entry.name, name) == 0)
            return i;
    }
    return m_entries.size();
}

bool ElementIndex::extract(Node element, ElementIndex& into) const
{
    if (!m_searchable || !element.isElement())
        return false;
    const char* name = element.name();
    // Compares addresses, not letters, so the node check below is what proves that the entry is
    // this element.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), name,
        [](const Entry& entry, const char* n) { return std::less<const char*>()(entry.name, n); });
    if (found == m_entries.end() || found->node != element)
        return false;
    const auto first = uint32_t(found - m_entries.begin());
    into.m_entries.assign(found, m_entries.begin() + found->end);
    for (Entry& entry : into.m_entries)
        entry.end -= first;
    into.m_searchable = true;
    return true;
}

void ElementIndex::clear()
{
    m_entries.clear();
    m_searchable = false;
}

} // namespace xml
