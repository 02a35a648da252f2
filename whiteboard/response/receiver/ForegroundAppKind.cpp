/*
 * Sorts the foreground window into a small number by comparing its class, its owner's class and
 * its title in a fixed order, so the order of the tests decides when several match.
 */
#include "whiteboard/response/receiver/ForegroundAppKind.h"

#include <QString>

namespace {

// GetClassNameW's buffer of 256 characters.
constexpr size_t kClassNameChars = 255;

bool sameClass(std::u16string_view a, std::u16string_view b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

bool contains(std::u16string_view title, std::u16string_view word)
{
    return title.find(word) != std::u16string_view::npos;
}

} // namespace

int ForegroundAppKindOf(const std::optional<ForegroundWindowInfo>& window, std::u16string_view mainFrameClass)
{
    if (!window)
        return 0;
    const std::u16string_view className = std::u16string_view(window->className).substr(0, kClassNameChars);
    // Without the empty check, an unknown main frame class would match a window whose class name
    // is empty too.
    if (!mainFrameClass.empty() && sameClass(mainFrameClass, className))
        return 1;
    const std::u16string_view title = window->title;
    if (sameClass(window->ownerClassName, u"CMenuDialog"))
        return 1;
    // Tested before the whiteboard's title: "boardapp - PowerPoint" gives 3, not 1.
    if (contains(title, u"PowerPoint"))
        return 3;
    if (contains(title, u"Windows Media Player"))
        return 4;
    if (contains(title, u"boardapp"))
        return 1;
    if (contains(title, u"Quor+2"))
        return 2;
    if (contains(title, u"Device Management") || title == u"Dialog")
        return 5;
    return 0;
}

int GetForegroundAppKind(std::u16string_view mainFrameClass)
{
    return ForegroundAppKindOf(ForegroundWindow(), mainFrameClass);
}
