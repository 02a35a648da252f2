#include "whiteboard/shell/app/AskConfig.h"

#include "platform/base/AtomicFile.h"

namespace {

constexpr std::array<std::string_view, AskConfig::kFlagCount> kKeys{
    "AskCaptureBkGnd:", "AskCradleFlag:", "AutoSelect:", "ShowWelcomeFlag:", "AskDisplayOcrTips:",
    "ShowPageBrowserFlag:", "ShowPropertyPanelFlag:", "ShowResourceLibraryFlag:"};

// One line as a text-mode read gives it: without its line end, "\r\n" counting as one.
std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::string_view AskConfig::KeyOf(Flag flag)
{
    return kKeys[flag];
}

AskConfig::AskConfig()
{
    flags_[AskDisplayOcrTips] = true;
}

void AskConfig::SetMissingFileDefaults()
{
    // Auto-select and the OCR tips keep whatever they hold.
    flags_[AskCaptureBkGnd] = true;
    flags_[AskCradleFlag] = true;
    flags_[ShowWelcomeFlag] = true;
    flags_[ShowPageBrowserFlag] = false;
    flags_[ShowPropertyPanelFlag] = false;
    flags_[ShowResourceLibraryFlag] = false;
}

void AskConfig::ApplyFileText(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = withoutLineEnd(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        for (int i = 0; i < kFlagCount; ++i) {
            const std::string_view key = kKeys[i];
            if (line.find(key) == std::string_view::npos)
                continue;
            // The value is the line's tail as long as the line less the key, wherever the key stood.
            flags_[i] = line.substr(key.size()) == "TRUE";
        }
    }
}

std::string AskConfig::FileText() const
{
    std::string text;
    for (int i = 0; i < kFlagCount; ++i) {
        text += kKeys[i];
        text += flags_[i] ? "TRUE" : "FALSE";
        text += "\r\n";
    }
    return text;
}

void AskConfig::Read(const std::filesystem::path& file)
{
    std::string bytes;
    if (readWholeFile(file, bytes) != FileRead::Read) {
        SetMissingFileDefaults();
        return;
    }
    ApplyFileText(bytes);
}

bool AskConfig::Write(const std::filesystem::path& file) const
{
    std::error_code error;
    std::filesystem::remove(file, error);
    return writeFileAtomically(file, FileText());
}
