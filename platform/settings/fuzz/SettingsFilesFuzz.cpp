// Ini and registry files come from disk, where anything may stand in them. Checks that
// reading never fails hard, that an unchanged ini file is written back byte for byte, that
// a written value reads back, and that the registry file form is stable.

#include "platform/settings/IniDocument.h"
#include "platform/settings/RegistryHive.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    IniDocument ini = IniDocument::parse(bytes);
    if (ini.serialize() != bytes)
        std::abort();
    for (const auto& section : ini.sectionNames()) {
        for (const auto& key : ini.keyNames(section))
            (void)ini.value(section, key);
    }
    ini.setValue(u"Fuzz", u"Key", u"value");
    if (IniDocument::parse(ini.serialize()).value(u"fuzz", u"KEY") != u"value")
        std::abort();

    const std::string once = RegistryHive::parse(bytes).serialize();
    if (RegistryHive::parse(once).serialize() != once)
        std::abort();
    return 0;
}
