/*
 * Reads the pen-button functions and the volume keys, each from the user's file if it opens, else
 * from the install file, else from constants. The choice is made once per file, so values of the
 * two copies are not mixed. Key names from the file pass through the name table on their way to
 * the result.
 */
#include "whiteboard/shell/common/PenButtonSettings.h"

#include "platform/settings/Profile.h"

#include <fstream>
#include <string>

namespace {

// One place is for the terminating zero, which leaves 260 characters.
constexpr DWORD kValueCapacity = 261;
constexpr std::array<int, 6> kBuiltInFunctions{2, 3, 4, 5, 6, 7};
// F9, F8 and F7, in the order volume up, volume down, mute.
constexpr MediaPlayerHotkeys kBuiltInHotkeys{120, 119, 118};

bool readableFile(const std::filesystem::path& file)
{
    return std::ifstream(file, std::ios::binary).is_open();
}

} // namespace

QString ReadIniString(const std::filesystem::path& file, const char16_t* section, const char16_t* key)
{
    char16_t value[kValueCapacity];
    GetPrivateProfileStringW(section, key, u"", value, kValueCapacity, file.u16string().c_str());
    return QString::fromUtf16(value);
}

WORD HotkeyNameToKey(const QString& name)
{
    constexpr std::pair<const char16_t*, WORD> keys[]
        = {{u"F10", 121}, {u"F9", 120}, {u"F8", 119}, {u"F7", 118}};
    for (const auto& [text, key] : keys)
        if (name == QString::fromUtf16(text))
            return key;
    return 0;
}

std::array<int, 6> ReadPenButtonFunctions(
    const std::filesystem::path& userFile, const std::filesystem::path& installFile)
{
    const std::filesystem::path* file = readableFile(userFile) ? &userFile
        : readableFile(installFile)                            ? &installFile
                                                               : nullptr;
    if (!file)
        return kBuiltInFunctions;
    std::array<int, 6> functions{};
    // Keys run from Btn0 to Btn5. A key absent from a readable file gives 0, not its built-in
    // number.
    for (size_t i = 0; i < functions.size(); ++i) {
        const std::u16string key = u"Btn" + QString::number(i).toStdU16String();
        functions[i]
            = int(GetPrivateProfileIntW(u"ButtonFunction", key.c_str(), 0, file->u16string().c_str()));
    }
    return functions;
}

MediaPlayerHotkeys ReadMediaPlayerHotkeys(
    const std::filesystem::path& userFile, const std::filesystem::path& installFile)
{
    const std::filesystem::path* file = &userFile;
    if (!readableFile(userFile)) {
        if (!readableFile(installFile))
            return kBuiltInHotkeys;
        // Errors of the copying are dropped on purpose of the read below: it uses the install
        // file, so the keys are returned even if the user's folder cannot be written.
        std::error_code error;
        std::filesystem::create_directories(userFile.parent_path(), error);
        std::filesystem::copy_file(
            installFile, userFile, std::filesystem::copy_options::overwrite_existing, error);
        file = &installFile;
    }
    const auto key = [&](const char16_t* name) {
        return HotkeyNameToKey(ReadIniString(*file, u"VolumeControlHotkey", name));
    };
    return {key(u"volumeUp"), key(u"volumeDown"), key(u"mute")};
}
