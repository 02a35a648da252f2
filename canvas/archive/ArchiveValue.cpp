/*
 * Returns the attribute's text if one is set; otherwise joins the element's text on the first call
 * and reuses that view afterwards.
 */
#include "canvas/archive/ArchiveValue.h"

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
