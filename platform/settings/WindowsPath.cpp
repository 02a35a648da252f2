/*
 * Replaces each backslash with a slash and converts the UTF-16 name to a UTF-8 path.
 */
#include "platform/settings/WindowsPath.h"

#include "platform/base/TextCodec.h"

#include <algorithm>

std::filesystem::path nativePath(std::u16string_view windowsStylePath)
{
    std::u16string text(windowsStylePath);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    return std::filesystem::path(utf16ToUtf8(text));
}
