/*
 * Carries out the handle's operations by wrapping the raw node pointer in a pugi node for each
 * call. Searches and text collection share one walk, nextInSubtree, which goes through a subtree
 * in document order without recursion and without a stack. A hinted attribute lookup keeps its
 * state in the caller's hint: small attribute lists are copied into it once and searched there,
 * larger ones go through pugi's own hinted search.
 */
#include "platform/xml/Node.h"

#include <cstring>
#include <pugixml.hpp>

namespace xml {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

bool isText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The next node after node in document order that still lies below top, or null.
pugi::xml_node nextInSubtree(pugi::xml_node node, const pugi::xml_node& top)
{
    if (pugi::xml_node child = node.first_child())
        return child;
    // Climbs until an ancestor has a next sibling. Stopping at top keeps the walk from leaving the
    // subtree, also when top itself has no children.
    while (node != top) {
        if (pugi::xml_node sibling = node.next_sibling())
            return sibling;
        node = node.parent();
    }
    return {};
}

} // namespace

bool Node::isElement() const
{
    return wrap(m_node).type() == pugi::node_element;
}

const char* Node::typeName() const
{
    switch (wrap(m_node).type()) {
    case pugi::node_document:
        return "document";
    case pugi::node_element:
        return "element";
    case pugi::node_pcdata:
        return "text";
    case pugi::node_cdata:
        return "cdatasection";
    case pugi::node_comment:
        return "comment";
    case pugi::node_pi:
    case pugi::node_declaration:
        return "processinginstruction";
    case pugi::node_doctype:
        return "documenttype";
    case pugi::node_null:
        break;
    }
    return "";
}

const char* Node::name() const
{
    return wrap(m_node).name();
}

const char* Node::attribute(const char* name) const
{
    pugi::xml_attribute attr = wrap(m_node).attribute(name);
    return attr ? attr.value() : nullptr;
}

const char* Node::attribute(const char* name, AttributeHint& hint) const
{
    pugi::xml_node node = wrap(m_node);
    // A hint used on another node is filled afresh. A null handle with a new hint skips this and
    // finds no attributes below.
    if (hint.m_node != m_node) {
        hint.m_node = m_node;
        hint.m_count = 0;
        hint.m_at = nullptr;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (hint.m_count == AttributeHint::kKept) {
                hint.m_count = -1;
                break;
            }
            hint.m_names[hint.m_count] = a.name();
            hint.m_values[hint.m_count] = a.value();
            ++hint.m_count;
        }
        // Starting at the end leaves the first loop below empty, so a fresh hint searches from the
        // first attribute.
        hint.m_next = hint.m_count;
    }
    if (hint.m_count < 0) {
        // pugi takes the hint by reference and moves it past the attribute found, so it is stored
        // back for the next call.
        pugi::xml_attribute at(hint.m_at);
        pugi::xml_attribute found = node.attribute(name, at);
        hint.m_at = at.internal_object();
        return found ? found.value() : nullptr;
    }
    // As the tree's own search: from the hint to the last attribute, then from the first up to
    // the hint.
    auto matches
        = [&](int i) { return hint.m_names[i][0] == name[0] && std::strcmp(hint.m_names[i], name) == 0; };
    for (int i = hint.m_next; i < hint.m_count; ++i)
        if (matches(i)) {
            // One past the hit, so asking for a repeated name again gives its next occurrence. A
            // miss leaves m_next as it was.
            hint.m_next = i + 1;
            return hint.m_values[i];
        }
    for (int i = 0; i < hint.m_next; ++i)
        if (matches(i)) {
            hint.m_next = i + 1;
            return hint.m_values[i];
        }
    return nullptr;
}

void Node::setAttribute(const char* name, std::string_view value)
{
    pugi::xml_node node = wrap(m_node);
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        attr = node.append_attribute(name);
    // The length is passed because a string_view need not end in a zero byte.
    attr.set_value(value.data(), value.size());
}

std::string_view Node::wholeText(std::string& scratch) const
{
    pugi::xml_node top = wrap(m_node);
    if (!top)
        return {};
    if (isText(top))
        return top.value();
    pugi::xml_node first = top.first_child();
    if (!first)
        return {};
    // The common case of a single text costs no copy, and scratch keeps what it held.
    if (isText(first) && !first.next_sibling())
        return first.value();
    scratch.clear();
    // Comments and instructions are walked over but add nothing, since only text and CDATA nodes
    // pass isText.
    for (pugi::xml_node n = first; n; n = nextInSubtree(n, top))
        if (isText(n))
            scratch.append(n.value());
    return scratch;
}

void Node::setText(std::string_view text)
{
    pugi::xml_node node = wrap(m_node);
    // The old children go before text is read, so text must not be a view into them, and handles
    // on them end here.
    while (pugi::xml_node child = node.first_child())
        node.remove_child(child);
    if (text.empty())
        return;
    node.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

std::vector<Node> Node::children() const
{
    std::vector<Node> result;
    // Takes nodes of every kind, so texts and comments count in the positions.
    for (pugi::xml_node child = wrap(m_node).first_child(); child; child = child.next_sibling())
        result.emplace_back(child.internal_object());
    return result;
}

void Node::collectElements(const char* name, std::vector<Node>& out) const
{
    pugi::xml_node top = wrap(m_node);
    for (pugi::xml_node n = top; n; n = nextInSubtree(n, top))
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
            out.emplace_back(n.internal_object());
}

Node Node::firstElement(const char* name) const
{
    pugi::xml_node top = wrap(m_node);
    for (pugi::xml_node n = top; n; n = nextInSubtree(n, top))
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
            return Node(n.internal_object());
    return {};
}

} // namespace xml
