/*
 * Lists one section's values, either from a fixed table or by asking the profile API first for the
 * section's keys and then for each key's value.
 */
#include "camera/sdk/CameraNameLists.h"

#include "platform/settings/Profile.h"

#include <string_view>

namespace {

constexpr DWORD kListLength = 512;

#ifdef CAMLINK_LEGACY

std::vector<std::u16string> builtInNames(std::u16string_view section)
{
    if (section == u"DOCCAM_NAMESTR")
        return {u"USB Document Camera", u"USB Visual Presenter", u"Document Camera 3M"};
    if (section == u"DOCCAM_NAMESTR_NEW")
        return {u"USB2.0 Document Camera", u"HD Document Camera"};
    if (section == u"DOCCAM_DEVICEDESC")
        return {u"USB2.0 Document Camera", u"HD Document Camera"};
    return {};
}

#endif

} // namespace

std::vector<std::u16string> cameraNameValues(const char16_t* iniPath, const char16_t* section)
{
#ifdef CAMLINK_LEGACY
    (void)iniPath;
    return builtInNames(section);
#else
    char16_t keys[kListLength] = {};
    // A null key name asks for the key names, packed one after another, each closed by a zero,
    // with one more zero at the end.
    GetPrivateProfileStringW(section, nullptr, u"", keys, kListLength, iniPath);
    std::vector<std::u16string> values;
    // For the keys "ab" and "c" the steps are 3 and 2, and the closing zero ends the loop.
    for (const char16_t* key = keys; *key && key < keys + kListLength;
         key += std::u16string_view(key).size() + 1) {
        char16_t value[kListLength] = {};
        GetPrivateProfileStringW(section, key, u"", value, kListLength, iniPath);
        values.emplace_back(value);
    }
    return values;
#endif
}
