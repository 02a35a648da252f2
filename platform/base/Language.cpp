/*
 * One constant table links Windows language ids, locale names and ANSI code pages, and the lookups
 * scan it from the top. The system language comes from the environment: a forced id first, then
 * the locale variables, whose value goes through the same table. An unknown input yields a
 * fallback instead of an error: 0, an empty name or 1252.
 */
#include "platform/base/Language.h"

#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

struct LocaleRow {
    LANGID id;
    const char* locale;
    uint32_t codePage;
};

// The first row of a language is the one a bare language code ("de") maps to.
constexpr LocaleRow kLocales[] = {
    {0x0409, "en_US", 1252},
    {0x0809, "en_GB", 1252},
    {0x0C09, "en_AU", 1252},
    {0x1009, "en_CA", 1252},
    {0x1409, "en_NZ", 1252},
    {0x1809, "en_IE", 1252},
    {0x1C09, "en_ZA", 1252},
    {0x0401, "ar_SA", 1256},
    {0x0801, "ar_IQ", 1256},
    {0x0C01, "ar_EG", 1256},
    {0x0402, "bg_BG", 1251},
    {0x0403, "ca_ES", 1252},
    {0x0804, "zh_CN", 936},
    {0x0404, "zh_TW", 950},
    {0x0C04, "zh_HK", 950},
    {0x1004, "zh_SG", 936},
    {0x0405, "cs_CZ", 1250},
    {0x0406, "da_DK", 1252},
    {0x0407, "de_DE", 1252},
    {0x0807, "de_CH", 1252},
    {0x0C07, "de_AT", 1252},
    {0x0408, "el_GR", 1253},
    {0x0C0A, "es_ES", 1252},
    {0x080A, "es_MX", 1252},
    {0x2C0A, "es_AR", 1252},
    {0x040B, "fi_FI", 1252},
    {0x040C, "fr_FR", 1252},
    {0x080C, "fr_BE", 1252},
    {0x0C0C, "fr_CA", 1252},
    {0x100C, "fr_CH", 1252},
    {0x040D, "he_IL", 1255},
    {0x040E, "hu_HU", 1250},
    {0x040F, "is_IS", 1252},
    {0x0410, "it_IT", 1252},
    {0x0810, "it_CH", 1252},
    {0x0411, "ja_JP", 932},
    {0x0412, "ko_KR", 949},
    {0x0413, "nl_NL", 1252},
    {0x0813, "nl_BE", 1252},
    {0x0414, "nb_NO", 1252},
    {0x0814, "nn_NO", 1252},
    {0x0415, "pl_PL", 1250},
    {0x0416, "pt_BR", 1252},
    {0x0816, "pt_PT", 1252},
    {0x0418, "ro_RO", 1250},
    {0x0419, "ru_RU", 1251},
    {0x041A, "hr_HR", 1250},
    {0x081A, "sr_RS", 1250},
    {0x041B, "sk_SK", 1250},
    {0x041C, "sq_AL", 1250},
    {0x041D, "sv_SE", 1252},
    {0x081D, "sv_FI", 1252},
    {0x041E, "th_TH", 874},
    {0x041F, "tr_TR", 1254},
    {0x0421, "id_ID", 1252},
    {0x0422, "uk_UA", 1251},
    {0x0423, "be_BY", 1251},
    {0x0424, "sl_SI", 1250},
    {0x0425, "et_EE", 1257},
    {0x0426, "lv_LV", 1257},
    {0x0427, "lt_LT", 1257},
    {0x0429, "fa_IR", 1256},
    {0x042A, "vi_VN", 1258},
    {0x042D, "eu_ES", 1252},
    {0x0436, "af_ZA", 1252},
    {0x0438, "fo_FO", 1252},
};

// A name without an underscore comes back whole, because find then gives npos and substr stops at
// the end.
std::string_view languagePart(std::string_view locale)
{
    return locale.substr(0, locale.find('_'));
}

} // namespace

LANGID langIdOfLocale(std::string_view locale)
{
    // Cuts off encoding and modifier, so "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    for (const auto& row : kLocales)
        if (name == row.locale)
            return row.id;
    // A region the table lacks falls back to the first row of its language: "de_LU" gives 0x0407.
    // "C" and "POSIX" match no row and end at 0.
    std::string_view language = languagePart(name);
    for (const auto& row : kLocales)
        if (language == languagePart(row.locale))
            return row.id;
    return 0;
}

std::string localeNameOf(LANGID id)
{
    for (const auto& row : kLocales)
        if (row.id == id)
            return row.locale;
    return {};
}

uint32_t ansiCodePageOf(LANGID id)
{
    for (const auto& row : kLocales)
        if (row.id == id)
            return row.codePage;
    return 1252;
}

LANGID GetSystemDefaultLangID()
{
    if (const char* forced = std::getenv("SUITE_LANGID"); forced && *forced) {
        // The whole value must parse as hexadecimal, with or without 0x, and fit 16 bits;
        // otherwise it is ignored and the locale variables decide. The id is not looked up in the
        // table, so callers may receive one that has no row.
        char* end = nullptr;
        unsigned long id = std::strtoul(forced, &end, 16);
        if (end && *end == '\0' && id <= 0xFFFF)
            return LANGID(id);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        if (LANGID id = langIdOfLocale(value))
            return id;
        // The first variable that is set and not empty settles the matter even when its language
        // is unknown: LC_ALL=C with LANG=de_DE gives 0x0409, not German.
        break;
    }
    return 0x0409;
}
