/*
 * Builds an XML tree one element at a time: an element is created unattached, given attributes and
 * text, then hung under the parent by encodeObject. The setters all end in their string_view
 * overload, a QString passing through UTF-8 first.
 */
#include "canvas/archive/LxDocArchiver.h"

LxDocArchiver::LxDocArchiver()
{
    m_document.appendProcessingInstruction("xml", "version='1.0'   encoding='UTF-8'");
}

xml::Node LxDocArchiver::encodeObjectForKey(const char* name)
{
    // An element not appended before this call is out of encodeObject's reach afterwards, since
    // that only appends the new current element to it.
    m_parent = m_current;
    m_current = m_document.createElement(name);
    return m_current;
}

xml::Node LxDocArchiver::encodeObjectForKey1(const char* name)
{
    m_current = m_document.createElement(name);
    return m_current;
}

void LxDocArchiver::SetObjectAttribute(const char* name, const char* value)
{
    SetObjectAttribute(name, std::string_view(value));
}

void LxDocArchiver::SetObjectAttribute(const char* name, std::string_view value)
{
    if (m_current)
        m_current.setAttribute(name, value);
}

void LxDocArchiver::SetObjectAttribute(const char* name, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    SetObjectAttribute(name, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void LxDocArchiver::SetObjectValue(const char* value)
{
    SetObjectValue(std::string_view(value));
}

void LxDocArchiver::SetObjectValue(std::string_view value)
{
    if (m_current)
        m_current.setText(value);
}

void LxDocArchiver::SetObjectValue(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    SetObjectValue(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void LxDocArchiver::encodeObject()
{
    m_document.appendChild(m_parent, m_current);
}
