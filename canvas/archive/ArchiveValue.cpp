#include "canvas/archive/ArchiveValue.h"

void ArchiveValue::clear()
{
    m_attribute = nullptr;
    m_element = {};
    m_viewReady = false;
}

void ArchiveValue::setAttributeText(const char* text)
{
    clear();
    m_attribute = text;
}

void ArchiveValue::setElement(xml::Node element)
{
    clear();
    m_element = element;
}

std::string_view ArchiveValue::text() const
{
    if (m_attribute)
        return m_attribute;
    if (!m_viewReady) {
        m_view = m_element.wholeText(m_joined);
        m_viewReady = true;
    }
    return m_view;
}

QString ArchiveValue::toQString() const
{
    const std::string_view bytes = text();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}
