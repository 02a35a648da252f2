#pragma once
// What a key lookup or an attribute read of the archive reader hands back: the text of one
// attribute, or the whole text of one element, or nothing. An element's text is only joined
// when it is asked for, so a lookup of a container that the caller never reads costs nothing.
// A value stays valid until the next call on the reader that returned it.

#include "platform/xml/Node.h"

#include <QString>
#include <string>
#include <string_view>

class ArchiveValue {
public:
    // Set for every value a reader hands back, so kept inline.
    void clear()
    {
        m_attribute = nullptr;
        m_element = {};
        m_viewReady = false;
    }
    void setAttributeText(const char* text)
    {
        clear();
        m_attribute = text;
    }
    void setElement(xml::Node element)
    {
        clear();
        m_element = element;
    }

    bool isEmpty() const { return !m_attribute && !m_element; }
    // UTF-8, as stored.
    std::string_view text() const;
    QString toQString() const;
    bool operator==(std::string_view other) const { return !isEmpty() && text() == other; }

private:
    const char* m_attribute = nullptr;
    xml::Node m_element;
    mutable std::string m_joined;
    mutable std::string_view m_view;
    mutable bool m_viewReady = false;
};
