/*
 * Picks the source's texts and panel pictures by the system's default language. zynPickStringFile
 * searches a table for the language and remembers the matching ini file in one shared path;
 * zynGetString reads from that path, and zynMessageBox builds its text and caption on
 * zynGetString. The file therefore has to be picked before texts are asked for. Pictures go a
 * separate way, through zynPickResource, which keeps no state.
 */
#include "twain/SourceStrings.h"

#include "platform/base/Language.h"
#include "platform/settings/Profile.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

// Keyed by Windows language ids, whose low ten bits are the language and whose upper bits are the
// regional variant, so each variant needs its own row. The search takes the first match, and row 0
// also serves as the fallback, so it must stay first.
const STRING_FILE_TABLE m_iniFileTable[80] = {
    {0x0000, u"Language\\ZOdovedo_en.ini"},
    {0x0400, u"Language\\ZOdovedo_en.ini"},
    {0x0404, u"Language\\ZOdovedo_tc.ini"},
    {0x0C04, u"Language\\ZOdovedo_tc.ini"},
    {0x1004, u"Language\\ZOdovedo_tc.ini"},
    {0x0804, u"Language\\ZOdovedo_sc.ini"},
    {0x0405, u"Language\\ZOdovedo_cz.ini"},
    {0x041B, u"Language\\ZOdovedo_cz.ini"},
    {0x0407, u"Language\\ZOdovedo_ger.ini"},
    {0x0807, u"Language\\ZOdovedo_ger.ini"},
    {0x0C07, u"Language\\ZOdovedo_ger.ini"},
    {0x1007, u"Language\\ZOdovedo_ger.ini"},
    {0x1407, u"Language\\ZOdovedo_ger.ini"},
    {0x0409, u"Language\\ZOdovedo_en.ini"},
    {0x0809, u"Language\\ZOdovedo_en.ini"},
    {0x0C09, u"Language\\ZOdovedo_en.ini"},
    {0x1009, u"Language\\ZOdovedo_en.ini"},
    {0x1409, u"Language\\ZOdovedo_en.ini"},
    {0x1809, u"Language\\ZOdovedo_en.ini"},
    {0x1C09, u"Language\\ZOdovedo_en.ini"},
    {0x2009, u"Language\\ZOdovedo_en.ini"},
    {0x2409, u"Language\\ZOdovedo_en.ini"},
    {0x2809, u"Language\\ZOdovedo_en.ini"},
    {0x0C0A, u"Language\\ZOdovedo_spa.ini"},
    {0x2C09, u"Language\\ZOdovedo_en.ini"},
    {0x0C0A, u"Language\\ZOdovedo_spa.ini"},
    {0x080A, u"Language\\ZOdovedo_mespa.ini"},
    {0x100A, u"Language\\ZOdovedo_mespa.ini"},
    {0x140A, u"Language\\ZOdovedo_mespa.ini"},
    {0x180A, u"Language\\ZOdovedo_mespa.ini"},
    {0x1C0A, u"Language\\ZOdovedo_mespa.ini"},
    {0x200A, u"Language\\ZOdovedo_mespa.ini"},
    {0x240A, u"Language\\ZOdovedo_mespa.ini"},
    {0x280A, u"Language\\ZOdovedo_mespa.ini"},
    {0x2C0A, u"Language\\ZOdovedo_mespa.ini"},
    {0x300A, u"Language\\ZOdovedo_mespa.ini"},
    {0x340A, u"Language\\ZOdovedo_mespa.ini"},
    {0x380A, u"Language\\ZOdovedo_mespa.ini"},
    {0x3C0A, u"Language\\ZOdovedo_mespa.ini"},
    {0x400A, u"Language\\ZOdovedo_mespa.ini"},
    {0x440A, u"Language\\ZOdovedo_mespa.ini"},
    {0x480A, u"Language\\ZOdovedo_mespa.ini"},
    {0x4C0A, u"Language\\ZOdovedo_mespa.ini"},
    {0x500A, u"Language\\ZOdovedo_mespa.ini"},
    {0x040C, u"Language\\ZOdovedo_fra.ini"},
    {0x080C, u"Language\\ZOdovedo_fra.ini"},
    {0x0C0C, u"Language\\ZOdovedo_fra.ini"},
    {0x100C, u"Language\\ZOdovedo_fra.ini"},
    {0x140C, u"Language\\ZOdovedo_fra.ini"},
    {0x0410, u"Language\\ZOdovedo_ita.ini"},
    {0x0810, u"Language\\ZOdovedo_ita.ini"},
    {0x0411, u"Language\\ZOdovedo_jap.ini"},
    {0x0412, u"Language\\ZOdovedo_kor.ini"},
    {0x0812, u"Language\\ZOdovedo_kor.ini"},
    {0x0413, u"Language\\ZOdovedo_dut.ini"},
    {0x0813, u"Language\\ZOdovedo_dut.ini"},
    {0x0415, u"Language\\ZOdovedo_po.ini"},
    {0x0416, u"Language\\ZOdovedo_por.ini"},
    {0x0816, u"Language\\ZOdovedo_por.ini"},
    {0x0419, u"Language\\ZOdovedo_rus.ini"},
    {0x041E, u"Language\\ZOdovedo_tha.ini"},
    {0x041F, u"Language\\ZOdovedo_tur.ini"},
    {0x040B, u"Language\\ZOdovedo_FL.ini"},
    {0x040E, u"Language\\ZOdovedo_MY.ini"},
    {0x0401, u"Language\\ZOdovedo_AR.ini"},
    {0x0801, u"Language\\ZOdovedo_AR.ini"},
    {0x0C01, u"Language\\ZOdovedo_AR.ini"},
    {0x1001, u"Language\\ZOdovedo_AR.ini"},
    {0x1401, u"Language\\ZOdovedo_AR.ini"},
    {0x1801, u"Language\\ZOdovedo_AR.ini"},
    {0x1C01, u"Language\\ZOdovedo_AR.ini"},
    {0x2001, u"Language\\ZOdovedo_AR.ini"},
    {0x2401, u"Language\\ZOdovedo_AR.ini"},
    {0x2801, u"Language\\ZOdovedo_AR.ini"},
    {0x2C01, u"Language\\ZOdovedo_AR.ini"},
    {0x3001, u"Language\\ZOdovedo_AR.ini"},
    {0x3401, u"Language\\ZOdovedo_AR.ini"},
    {0x3801, u"Language\\ZOdovedo_AR.ini"},
    {0x3C01, u"Language\\ZOdovedo_AR.ini"},
    {0x4001, u"Language\\ZOdovedo_AR.ini"},
};

// Searched like the string table, with row 0 for languages not listed: 0x0409 has no row and gets
// 121. An id added here also has to be known to LoadSourceBitmap, or no picture is found for it.
const RESOURCE_TABLE m_docCamPanelBmpTable[68] = {
    {0x0000, 121},
    {0x0400, 121},
    {0x0804, 121},
    {0x0404, 341},
    {0x0C04, 341},
    {0x1004, 341},
    {0x0405, 377},
    {0x0407, 395},
    {0x0807, 395},
    {0x0C07, 395},
    {0x1007, 395},
    {0x1407, 395},
    {0x0C0A, 413},
    {0x080A, 611},
    {0x100A, 611},
    {0x140A, 611},
    {0x180A, 611},
    {0x1C0A, 611},
    {0x200A, 611},
    {0x240A, 611},
    {0x280A, 611},
    {0x2C0A, 611},
    {0x300A, 611},
    {0x340A, 611},
    {0x380A, 611},
    {0x3C0A, 611},
    {0x400A, 611},
    {0x440A, 611},
    {0x480A, 611},
    {0x4C0A, 611},
    {0x500A, 611},
    {0x040C, 593},
    {0x080C, 593},
    {0x0C0C, 593},
    {0x100C, 593},
    {0x140C, 593},
    {0x0410, 431},
    {0x0810, 431},
    {0x0411, 449},
    {0x0412, 467},
    {0x0812, 467},
    {0x0413, 485},
    {0x0813, 485},
    {0x0415, 503},
    {0x0416, 521},
    {0x0816, 521},
    {0x0419, 539},
    {0x041E, 557},
    {0x041F, 575},
    {0x040E, 671},
    {0x040B, 671},
    {0x0401, 677},
    {0x0801, 677},
    {0x0C01, 677},
    {0x1001, 677},
    {0x1401, 677},
    {0x1801, 677},
    {0x1C01, 677},
    {0x2001, 677},
    {0x2401, 677},
    {0x2801, 677},
    {0x2C01, 677},
    {0x3001, 677},
    {0x3401, 677},
    {0x3801, 677},
    {0x3C01, 677},
    {0x4001, 677},
    {0x0C0A, 413},
};

namespace {

// The one piece of state shared by the string functions. As a static inside a function it is
// constructed on first use, whatever the order in which other globals are initialised.
std::filesystem::path& currentStringFile()
{
    static std::filesystem::path file;
    return file;
}

// "Language\ZOdovedo_en.ini" under a folder.
std::filesystem::path Under(const std::filesystem::path& folder, const char16_t* relative)
{
    std::u16string path(relative);
    // The table keeps Windows separators. On Linux a backslash is an ordinary character in a file
    // name, so without this the folder and file would be taken as one name.
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    return folder / std::filesystem::path(path);
}

// The link names the running executable, which is the application hosting the source. An error
// yields an empty path instead of an exception.
std::filesystem::path HostProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

} // namespace

// Looks up the module that contains this function, so the resources are found beside the source's
// library whichever application loads it. The name is made absolute because the loader may report
// it relative to the current folder.
std::filesystem::path SourceResourceFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&SourceResourceFolder), &info) || !info.dli_fname)
        return {};
    return std::filesystem::absolute(info.dli_fname).parent_path() / "QuorPlus";
}

// A match selects a file in the source's resource folder and returns 1. Without one, the file of
// row 0 is taken from the host program's folder and 0 is returned. The table must have at least
// one row, as row 0 is read without a check.
int zynPickStringFile(const STRING_FILE_TABLE* table, int rows)
{
    const LANGID language = GetSystemDefaultLangID();
    for (int i = 0; i < rows; ++i) {
        if (table[i].langId == language) {
            currentStringFile() = Under(SourceResourceFolder(), table[i].filePath);
            return 1;
        }
    }
    currentStringFile() = Under(HostProgramFolder(), table[0].filePath);
    return 0;
}

std::filesystem::path CurrentStringFile()
{
    return currentStringFile();
}

// The result lies in one static buffer of 511 characters and a terminator, which the next call
// overwrites. Callers must copy a text before asking for another, and calls from two threads would
// disturb each other.
const char16_t* zynGetString(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    static char16_t text[512];
    GetPrivateProfileStringW(
        section, key, defaultText ? defaultText : u"", text, 512, currentStringFile().u16string().c_str());
    return text;
}

// Returns the first row's resource when the language is not listed, so the table must not be
// empty.
WORD zynPickResource(const RESOURCE_TABLE* table, int rows)
{
    const LANGID language = GetSystemDefaultLangID();
    for (int i = 0; i < rows; ++i)
        if (table[i].langId == language)
            return table[i].resourceId;
    return table[0].resourceId;
}

int zynMessageBox(
    void*, const char16_t* section, const char16_t* textKey, const char16_t* captionKey, unsigned int flags)
{
    // Copied into a QString at once, because reading the caption below reuses the same buffer.
    const QString text = QString::fromUtf16(zynGetString(section, textKey, u"Caution!"));
    const QString caption
        = captionKey ? QString::fromUtf16(zynGetString(section, captionKey, u"Caution!")) : QString();
    // Zero flags stand for an error box here, so a caller cannot ask for a plain box without an
    // icon by passing 0.
    const UINT type = flags == 0 ? MB_ICONERROR : flags;
    // A box needs the application's user interface; a console application gets the text.
    const char* log = std::getenv("SUITE_MESSAGE_BOX_LOG");
    // QApplication is tested, not just any Qt application object, because a console program may
    // run a QCoreApplication that cannot show widgets. When the log variable is set, the call goes
    // on to MessageBox even then.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) && !(log && *log)) {
        std::fprintf(stderr, "scansource: %s\n", text.toUtf8().constData());
        // 1 is the value of IDOK, so the caller carries on as if the box had been confirmed.
        return 1;
    }
    return MessageBox(nullptr, text, caption, type);
}
