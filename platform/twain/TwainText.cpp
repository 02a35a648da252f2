/*
 * Turns the raw bytes of one capability item into text, choosing how to read them by the item
 * type.
 */
#include "platform/twain/TwainText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace twain {
namespace {

std::string Fix32Text(const TW_UINT8* bytes)
{
    // Copied rather than cast, as the bytes may lie at an address not aligned for the type.
    TW_FIX32 f;
    std::memcpy(&f, bytes, sizeof f);
    char text[32];
    // Frac counts 65536ths: Whole 10 with Frac 15729 is about 10.240005, times 100 rounds to 1024,
    // and %g prints 10.24.
    std::snprintf(text, sizeof text, "%g", std::round((f.Whole + f.Frac / 65536.0) * 100) / 100);
    return text;
}

template <typename T> std::string Number(const TW_UINT8* item)
{
    T value;
    std::memcpy(&value, item, sizeof value);
    return std::to_string(value);
}

} // namespace

std::string ItemText(TW_UINT16 itemType, const TW_UINT8* item)
{
    switch (itemType) {
    case TWTY_FIX32:
        return Fix32Text(item);
    case TWTY_FRAME:
        return Fix32Text(item) + "," + Fix32Text(item + 4) + "," + Fix32Text(item + 8) + ","
            + Fix32Text(item + 12);
    case TWTY_STR32:
        // The length stops at 33 bytes when no zero byte ends the text.
        return std::string(
            reinterpret_cast<const char*>(item), strnlen(reinterpret_cast<const char*>(item), 33));
    case TWTY_INT8:
        return Number<TW_INT8>(item);
    case TWTY_UINT8:
        return Number<TW_UINT8>(item);
    case TWTY_INT16:
        return Number<TW_INT16>(item);
    case TWTY_INT32:
        return Number<TW_INT32>(item);
    case TWTY_UINT32:
        return Number<TW_UINT32>(item);
    default:
        // Types without a case of their own, TWTY_UINT16 among them, are read as two unsigned
        // bytes.
        return Number<TW_UINT16>(item);
    }
}

} // namespace twain
