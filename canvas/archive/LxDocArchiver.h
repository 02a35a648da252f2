#pragma once
// The archive writer: builds the XML tree of one stored object while the object writes itself
// into it. It keeps one current and one parent element, not a stack; a deeper object is
// written with a fresh writer whose root element the caller then appends where it belongs.
// Building errors (appending to nothing, a second root) raise xml::Error.

#include "canvas/archive/Base64Coder.h"
#include "platform/xml/Document.h"

#include <QString>
#include <string_view>

class LxDocArchiver {
public:
    // The document starts with the processing instruction of every archive file.
    LxDocArchiver();
    ~LxDocArchiver() = default;
    LxDocArchiver(const LxDocArchiver&) = delete;
    LxDocArchiver& operator=(const LxDocArchiver&) = delete;

    // One level down: the current element becomes the parent of a new, unattached element.
    xml::Node encodeObjectForKey(const char* name);
    // A sibling: a new, unattached current element under the same parent.
    xml::Node encodeObjectForKey1(const char* name);
    void SetObjectAttribute(const char* name, const char* value);
    void SetObjectAttribute(const char* name, std::string_view value);
    void SetObjectAttribute(const char* name, const QString& value);
    // The current element's text.
    void SetObjectValue(const char* value);
    void SetObjectValue(std::string_view value);
    void SetObjectValue(const QString& value);
    // Appends the current element to the parent; both stay as they are.
    void encodeObject();

    xml::Document m_document;
    xml::Node m_current;
    xml::Node m_parent;
    Base64Coder m_coder; // turns picture bytes into picture text
};
