/*
 * Checks the mapping between locale names, language ids and code pages, the system language taken
 * from the environment, and the paths found for the running program and a shared library.
 */
#include "platform/base/Language.h"

#include "platform/base/ModulePath.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Encoding and modifier suffixes are ignored, a bare language gets a default region, and "C" or an
// unknown name gives 0. An unknown id falls back to code page 1252.
TEST(Language, LocaleNamesMapToLanguageIds)
{
    struct Case {
        const char* locale;
        LANGID id;
    } cases[] = {
        {"en_US.UTF-8", 0x0409},
        {"de_DE", 0x0407},
        {"zh_CN.GB18030", 0x0804},
        {"fr", 0x040C},
        {"pt_BR@x", 0x0416},
        {"C", 0},
        {"xx_YY", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(langIdOfLocale(c.locale), c.id) << c.locale;
    EXPECT_EQ(localeNameOf(0x0411), "ja_JP");
    EXPECT_EQ(ansiCodePageOf(0x0804), 936u);
    EXPECT_EQ(ansiCodePageOf(0x1234), 1252u);
}

TEST(Language, SystemLanguageFollowsTheEnvironment)
{
    setenv("SUITE_LANGID", "0411", 1);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
    // Cleared so that the checks below depend on LC_ALL alone.
    unsetenv("SUITE_LANGID");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
    // "C" names no language, so the system language falls back to 0x0409.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
    unsetenv("LC_ALL");
}

TEST(ModulePath, FindsThisTestBinary)
{
    auto exe = executablePath();
    EXPECT_EQ(exe.filename(), "base_tests");
    EXPECT_EQ(modulePathOf(reinterpret_cast<const void*>(&executablePath)).filename(), "libsuite_base.so");
}

} // namespace
