// The settings files and profile values of the whiteboard.
#include "platform/base/AtomicFile.h"
#include "platform/base/TextCodec.h"
#include "platform/settings/Profile.h"
#include "whiteboard/camera/recorder/service/TimedCapture.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/NumberString.h"

namespace {

constexpr const char16_t* kSettings = u"Settings";
constexpr const char16_t* kBuiltInFeedbackMail = u"feedback@boardapp.example";
constexpr const char16_t* kBuiltInHelpPage = u"!Zel17.htm";

// The first lines of a text file as a text-mode read gives them, in the ANSI code page.
std::vector<QString> firstLines(const std::string& bytes, size_t count)
{
    std::vector<QString> lines;
    std::string_view rest(bytes);
    while (lines.size() < count && !rest.empty()) {
        const size_t end = rest.find('\n');
        // Without a further newline the end is npos and the line takes all that remains, so a last
        // line without a line break is still read.
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(QString::fromStdU16String(multiByteToWide(line)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    // Pads with empty strings so that the caller can index up to count. The bytes "a\r\n" with a
    // count of 2 give "a" and an empty string.
    lines.resize(count);
    return lines;
}

} // namespace

void CQuorNoteApp::ReadAskConfig()
{
    m_askConfig.Read(m_strDocumentsFolder / "AskConfig.ini");
    std::string bytes;
    const auto webInfo = m_strInstallFolder / "ToolBarDialogImage" / "ToolBarDialog" / "WebInfo.ini";
    // The built-in address and page stand in only when the file cannot be read. A readable file
    // always decides, even when it is short: a missing second line leaves the help page empty.
    if (readWholeFile(webInfo, bytes) != FileRead::Read) {
        m_strFeedbackMail = QString::fromUtf16(kBuiltInFeedbackMail);
        m_strHelpPage = QString::fromUtf16(kBuiltInHelpPage);
        return;
    }
    const auto lines = firstLines(bytes, 2);
    m_strFeedbackMail = lines[0];
    m_strHelpPage = lines[1];
}

void CQuorNoteApp::WriteAskConfig()
{
    // The overload with an error code does not throw, so a file that is absent or cannot be
    // removed does not stop the settings below from being written.
    std::error_code error;
    // The next start begins without a remembered database path.
    std::filesystem::remove(m_strDocumentsFolder / "CurDBPath.ini", error);
    m_askConfig.Write(m_strDocumentsFolder / "AskConfig.ini");
}

void CQuorNoteApp::ReadProfileSettings()
{
    // A value not yet in the profile reads as 0.
    Recording().Capture().captureOption = int(m_profile.GetProfileInt(kSettings, u"Capture", 0));
    Recording().Capture().totalTimeIndex = int(m_profile.GetProfileInt(kSettings, u"TotalTime", 0));
    Recording().Capture().intervalIndex = int(m_profile.GetProfileInt(kSettings, u"IntervalTime", 0));
    // The count is derived from the two indexes, so it must come after both have been read.
    Recording().Capture().shotCount
        = timedcapture::ShotCount(Recording().Capture().totalTimeIndex, Recording().Capture().intervalIndex);
}

// Stores the choices but not the shot count, which ReadProfileSettings works out again from the
// two time indexes.
void CQuorNoteApp::WriteProfileSettings()
{
    m_profile.WriteProfileInt(kSettings, u"Capture", Recording().Capture().captureOption);
    m_profile.WriteProfileInt(kSettings, u"TotalTime", Recording().Capture().totalTimeIndex);
    m_profile.WriteProfileInt(kSettings, u"IntervalTime", Recording().Capture().intervalIndex);
    m_profile.WriteProfileInt(kSettings, u"ShowHint", Recording().Capture().showHint);
}
