/*
 * Turns the stored enhancement texts into slider positions and back, and reads and writes them in
 * the settings file. On the way in, Load hands out the raw text, StoredEnhanceValue parses it and
 * EnhanceSliderPosition picks the position; on the way out, Save formats positions with
 * EnhanceValueText. The file object holds just the path, so each call sees the file as it is at
 * that moment.
 */
#include "utilities/enhancesetup/EnhanceSettings.h"

#include "platform/settings/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr const char16_t* kSection = u"ImageEnhance";

} // namespace

int EnhanceSliderPosition(double value)
{
    // NaN would pass through std::clamp unchanged and give std::lround no meaningful result, so it
    // lands in the middle, 10; an infinity does too.
    if (!std::isfinite(value))
        return (kEnhanceSliderMin + kEnhanceSliderMax) / 2;
    // For 0.26 this gives 12.6, which rounds to 13. Halves round up here, as positions are not
    // negative: 12.5 becomes 13 and 7.5 becomes 8.
    const double position = std::clamp(value * 10 + 10, double(kEnhanceSliderMin), double(kEnhanceSliderMax));
    return int(std::lround(position));
}

QString EnhanceValueText(int position)
{
    const double value = (std::clamp(position, kEnhanceSliderMin, kEnhanceSliderMax) - 10) / 10.0;
    char text[16];
    // to_chars writes no terminator, so the length comes from the returned end. After the clamp
    // the longest text is "-1.0".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
    return QString::fromLatin1(text, end - text);
}

double StoredEnhanceValue(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    // from_chars takes a leading minus but not a plus, so a plus is stepped over.
    size_t start = bytes.starts_with('+') ? 1 : 0;
    double value = 0;
    const auto result = std::from_chars(bytes.data() + start, bytes.data() + bytes.size(), value);
    return result.ec == std::errc() ? value : 0;
}

EnhanceSettingsFile::EnhanceSettingsFile(const std::filesystem::path& installFolder)
    : path_(installFolder / "SystemSetting.ini")
{
}

bool EnhanceSettingsFile::Exists() const
{
    std::error_code error;
    return std::filesystem::is_regular_file(path_, error);
}

QString EnhanceSettingsFile::Read(const char16_t* key) const
{
    char16_t buffer[256] = {};
    const std::u16string file = path_.u16string();
    const DWORD length = GetPrivateProfileStringW(kSection, key, u"", buffer, 256, file.c_str());
    return QString::fromUtf16(buffer, length);
}

StoredEnhance EnhanceSettingsFile::Load() const
{
    const std::u16string file = path_.u16string();
    return {GetPrivateProfileIntW(kSection, u"image_enhance_enabled", 0, file.c_str()) == 1,
        Read(u"image_enhance_brightness"), Read(u"image_enhance_contrast")};
}

bool EnhanceSettingsFile::Save(bool enabled, int brightnessPosition, int contrastPosition) const
{
    if (!Exists())
        return false;
    const std::u16string file = path_.u16string();
    const std::u16string brightness = EnhanceValueText(brightnessPosition).toStdU16String();
    const std::u16string contrast = EnhanceValueText(contrastPosition).toStdU16String();
    const bool written
        = WritePrivateProfileStringW(kSection, u"image_enhance_brightness", brightness.c_str(), file.c_str())
        && WritePrivateProfileStringW(kSection, u"image_enhance_contrast", contrast.c_str(), file.c_str());
    // The flag is written even if a value before it failed; the result is true when all three
    // writes succeeded.
    return WritePrivateProfileStringW(kSection, u"image_enhance_enabled", enabled ? u"1" : u"0", file.c_str())
        && written;
}
