/*
 * Translates between Qt's clipboard data and ClipboardContent. Format numbers hold only within one
 * process, so reading turns the name behind the suite's MIME prefix into a local number, and
 * writing turns the number back into a MIME type. Both go through one shared object that keeps no
 * content between calls.
 */
#include "platform/ui/Clipboard.h"

#include "platform/ui/ClipboardFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Must equal the prefix ClipboardFormatMimeType puts on, or Read would miss what Write stored.
const QString kSuitePrefix = QStringLiteral("application/x-boardapp-suite.");

class DesktopClipboard : public Clipboard {
public:
    bool Read(ClipboardContent& content) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        if (!data)
            return false;
        // Cleared only once there is data, so a failed read leaves the caller's content as it was.
        content = {};
        for (const QString& type : data->formats()) {
            if (type.startsWith(kSuitePrefix))
                content.formats[RegisterClipboardFormatW(type.mid(kSuitePrefix.size()))] = data->data(type);
        }
        if (data->hasImage())
            content.picture = qvariant_cast<QImage>(data->imageData());
        // Pictures of other programs as they put them; Qt's reader bounds what they may allocate.
        for (const char* type : {"image/png", "image/bmp", "image/x-bmp", "image/jpeg"}) {
            // The first type that decodes wins: once picture is set, the remaining types are
            // skipped.
            if (content.picture.isNull() && data->hasFormat(QString::fromLatin1(type)))
                content.picture = QImage::fromData(data->data(QString::fromLatin1(type)));
        }
        content.hasText = data->hasText();
        if (content.hasText)
            content.text = data->text();
        return true;
    }

    bool Write(const ClipboardContent& content) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        auto* data = new QMimeData;
        for (const auto& [format, bytes] : content.formats) {
            const QString type = ClipboardFormatMimeType(format);
            // A number never registered has no MIME type and is left out.
            if (!type.isEmpty())
                data->setData(type, bytes);
        }
        if (!content.picture.isNull())
            data->setImageData(content.picture);
        if (content.hasText)
            data->setText(content.text);
        clipboard->setMimeData(data); // the clipboard owns it
        return true;
    }
};

} // namespace

Clipboard& Clipboard::Desktop()
{
    static DesktopClipboard desktop;
    return desktop;
}
