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
// are then found at once.
class AttributeHint {
private:
    friend class Node;
    pugi::xml_attribute_struct* m_at = nullptr;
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
