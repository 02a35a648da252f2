/*
 * Keeps a process-wide list of names in which a format's number is 0xC000 plus the name's index,
 * so the third name gets 0xC002; names are only appended, which keeps earlier numbers valid.
 */
#include "platform/ui/ClipboardFormats.h"

#include <mutex>
#include <vector>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

std::mutex formatsMutex;
// Call only with formatsMutex held, as the list is shared.
std::vector<QString>& registeredNames()
{
    static std::vector<QString> names;
    return names;
}

} // namespace

UINT RegisterClipboardFormatW(const QString& name)
{
    if (name.isEmpty())
        return 0;
    std::lock_guard lock(formatsMutex);
    auto& names = registeredNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return kFirstRegisteredFormat + UINT(i);
    // The first spelling is kept; later ones differing only in case share its number and MIME
    // type.
    names.push_back(name);
    return kFirstRegisteredFormat + UINT(names.size() - 1);
}

QString GetClipboardFormatName(UINT format)
{
    std::lock_guard lock(formatsMutex);
    const auto& names = registeredNames();
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size())
        return {};
    return names[format - kFirstRegisteredFormat];
}

QString ClipboardFormatMimeType(UINT format)
{
    const QString name = GetClipboardFormatName(format);
    return name.isEmpty() ? QString() : QStringLiteral("application/x-boardapp-suite.") + name;
}
