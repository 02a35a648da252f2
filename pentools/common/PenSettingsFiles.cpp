/*
 * Finds, reads and writes the pen tools' settings through the private-profile calls. Reading
 * buttons goes from FindButtonSettingsFile to ReadButtonAssignment, which turns each text into a
 * number with DecimalPrefix, and then through KeepValidFunctions, which drops numbers outside the
 * range. Writing uses the Documents folder only. The automatic mode takes its own path through
 * SystemSettingFile and shares only the number parsing.
 */
#include "pentools/common/PenSettingsFiles.h"

#include "platform/settings/Profile.h"

#include <array>
#include <fstream>
#include <limits>
#include <string>

namespace {

// The counts include the closing zero, so 259 and 511 characters can be read.
constexpr DWORD kButtonValueChars = 260;
constexpr DWORD kAutoDetectChars = 512;

std::u16string fileName(const std::filesystem::path& file)
{
    return file.u16string();
}

bool canRead(const std::filesystem::path& file)
{
    std::error_code error;
    // A folder of that name must not pass as a settings file. The error code keeps a failing check
    // from throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    return std::ifstream(file, std::ios::binary).good();
}

std::u16string buttonKey(int button)
{
    // Adds a single digit, so this works for buttons 0 to 9 only; 5 gives "Btn5".
    return u"Btn" + std::u16string(1, char16_t(u'0' + button));
}

} // namespace

std::filesystem::path PenDatabaseFolder(const std::filesystem::path& folder)
{
    return folder / "QuorPen DataBase";
}

std::optional<std::filesystem::path> FindButtonSettingsFile(const PenToolFolders& folders, const char* name)
{
    for (const auto& folder : {folders.documents, folders.install}) {
        const auto file = PenDatabaseFolder(folder) / name;
        if (canRead(file))
            return file;
    }
    return std::nullopt;
}

int32_t DecimalPrefix(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        // Held at 2147483648, one above the largest 32-bit value, so a long run of digits cannot
        // overflow and the smallest negative number can still be reached. "9999999999" ends as
        // 2147483647 and "-9999999999" as -2147483648.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

ButtonAssignment ReadButtonAssignment(const std::filesystem::path& file)
{
    ButtonAssignment functions{};
    const std::u16string name = fileName(file);
    for (int button = 0; button < kPenButtonCount; ++button) {
        std::array<char16_t, kButtonValueChars> buffer{};
        GetPrivateProfileStringW(u"ButtonFunction", buttonKey(button).c_str(), u"", buffer.data(),
            kButtonValueChars, name.c_str());
        // Digits count up to the first other character: "12abc" gives 12, and the empty default
        // gives 0.
        functions[size_t(button)] = DecimalPrefix(buffer.data());
    }
    return functions;
}

ButtonAssignment ReadButtonSettings(const PenToolFolders& folders, const char* name)
{
    const auto file = FindButtonSettingsFile(folders, name);
    if (!file)
        return kDefaultAssignment;
    // A number outside 0 to 19 falls back to that button's default: 25 on button 1 becomes 3.
    return KeepValidFunctions(kDefaultAssignment, ReadButtonAssignment(*file));
}

bool WriteCurrentSetting(const PenToolFolders& folders, const ButtonAssignment& functions)
{
    const std::u16string name = fileName(PenDatabaseFolder(folders.documents) / kCurrentSettingFile);
    bool written = true;
    for (int button = 0; button < kPenButtonCount; ++button) {
        const std::u16string value = QString::number(functions[size_t(button)]).toStdU16String();
        // The call stands before "&& written", so the remaining buttons are still written after
        // one has failed.
        written = WritePrivateProfileStringW(
                      u"ButtonFunction", buttonKey(button).c_str(), value.c_str(), name.c_str())
            && written;
    }
    return written;
}

std::filesystem::path SystemSettingFile(const PenToolFolders& folders)
{
    return folders.documents / kSystemSettingFile;
}

bool ReadAutoDetect(const PenToolFolders& folders)
{
    const auto file = SystemSettingFile(folders);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        std::filesystem::copy_file(folders.install / kSystemSettingFile, file,
            std::filesystem::copy_options::overwrite_existing, error);
        return true;
    }
    std::array<char16_t, kAutoDetectChars> buffer{};
    GetPrivateProfileStringW(
        u"PenSetting", u"AutoDetect", u"1", buffer.data(), kAutoDetectChars, fileName(file).c_str());
    // Any number but 0 means on, so "2" is on, while a text without leading digits, such as "no",
    // reads as 0 and is off.
    return DecimalPrefix(buffer.data()) != 0;
}

bool WriteAutoDetect(const PenToolFolders& folders, bool on)
{
    return WritePrivateProfileStringW(
        u"PenSetting", u"AutoDetect", on ? u"1" : u"0", fileName(SystemSettingFile(folders)).c_str());
}
