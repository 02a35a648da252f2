/*
 * Turns the raw bytes of a notice into text and that text into a reaction, and checks or encodes
 * names and texts for the library; the functions keep no state, and the window feeds
 * CopyDataText's result straight to NoticeOf.
 */
#include "whiteboard/library/window/LibraryWindowRules.h"

#include "canvas/archive/Base64Coder.h"

#include <QByteArray>

namespace LibraryWindowRules {

QString CopyDataText(const COPYDATASTRUCT& data)
{
    if (!data.lpData)
        return QString();
    const auto* bytes = static_cast<const unsigned char*>(data.lpData);
    QString text;
    // An odd last byte is dropped: 5 bytes give two units. Joining single bytes, low one first,
    // asks no alignment of lpData.
    for (DWORD i = 0; i + 1 < data.cbData; i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

Notice NoticeOf(const QString& text, const QString& currentCollectionPath, const QString& currentFolder)
{
    // Tested first, so a collection whose own path contains the marker below reloads its items
    // instead of rebuilding the tree.
    if (text == currentCollectionPath || (!text.isEmpty() && text == currentFolder))
        return Notice::ReloadItems;
    if (text.contains(QStringLiteral("QuorPlusInterProcess")))
        return Notice::RebuildTree;
    return Notice::Ignore;
}

bool IsRefusedFlvPath(const QString& path)
{
    return path.right(4).compare(QStringLiteral(".flv"), Qt::CaseInsensitive) == 0
        && path.contains(QLatin1Char('%'));
}

bool IsDocumentFile(const QString& name)
{
    return name.endsWith(QStringLiteral(".kbx"), Qt::CaseSensitive);
}

QString EncodeTextBase64(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // The low byte goes first: "A" becomes 41 00, which encodes as "QQA=".
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    Base64Coder coder;
    coder.Encode(
        reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    return QString::fromLatin1(reinterpret_cast<const char*>(coder.EncodedMessage()));
}

} // namespace LibraryWindowRules
