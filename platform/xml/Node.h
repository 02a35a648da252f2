#pragma once
// A handle on one node of an xml::Document: cheap to copy, valid while its document holds the
// node. A default-constructed handle is null.

#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

namespace xml {

// Where the last attribute lookup on a node stopped; attributes read in their stored order
// are then found at once. It keeps the node's attributes from its first lookup on, so it holds
// while they are not changed.
class AttributeHint {
public:
    AttributeHint() { }

private:
    friend class Node;
    static constexpr int kKept = 24;

    pugi::xml_node_struct* m_node = nullptr; // the node whose attributes are kept
    int m_count = 0; // the kept ones, or -1 when the node has more than kKept
    int m_next = 0; // where the next search begins; m_count stands for the first attribute
    const char* m_names[kKept];
    const char* m_values[kKept];
    pugi::xml_attribute_struct* m_at = nullptr; // where to begin when they are not kept
};

class Node {
public:
    Node() = default;
    explicit Node(pugi::xml_node_struct* node)
        : m_node(node)
    {
    }

    explicit operator bool() const { return m_node != nullptr; }
    friend bool operator==(const Node&, const Node&) = default;

    bool isElement() const;
    // The DOM's name for the node's kind: "element", "text", "cdatasection", "comment",
    // "processinginstruction", "documenttype" or "document"; "" for a null handle.
    const char* typeName() const;
    // The element's name; "" for nodes that have none.
    const char* name() const;

    // The attribute's text, or null when the element has no attribute of that name.
    const char* attribute(const char* name) const;
    // The same, searching on from where the hint's last lookup on this node stopped.
    const char* attribute(const char* name, AttributeHint& hint) const;
    // Sets or replaces an attribute; a new one goes after the existing ones.
    void setAttribute(const char* name, std::string_view value);

    // Every text and CDATA section below the node, joined in document order. The view points
    // into the document when one text node holds it all, otherwise into scratch.
    std::string_view wholeText(std::string& scratch) const;
    // Replaces the node's children by one text node (none for an empty text).
    void setText(std::string_view text);

    std::vector<Node> children() const;
    // The node itself when it is an element of that name, then every element of that name
    // below it, in document order.
    void collectElements(const char* name, std::vector<Node>& out) const;
    // The first of those, or null.
    Node firstElement(const char* name) const;

    pugi::xml_node_struct* handle() const { return m_node; }

private:
    pugi::xml_node_struct* m_node = nullptr;
};

} // namespace xml
