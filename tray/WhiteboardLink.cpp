/*
 * Looks the whiteboard's window up afresh on each call, so a whiteboard started or closed in
 * between is noticed. Texts go to that window as zero-terminated bytes; a hand-over starts the
 * program instead when there is no window.
 */
#include "tray/WhiteboardLink.h"

#include "platform/ipc/WindowLookup.h"
#include "whiteboard/shell/common/CompanionLauncher.h"

#include <cstdio>

namespace tray {

namespace {

constexpr DWORD kSendTimeoutMs = 5000;

std::optional<WindowAddress> whiteboardWindow()
{
    return FindWindowEndpoint(u"CMenuDialog", u"boardapp");
}

} // namespace

bool WhiteboardRuns()
{
    return whiteboardWindow().has_value();
}

std::vector<BYTE> CopyDataText(std::string_view text)
{
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

bool SendWhiteboardText(std::string_view text)
{
    const auto window = whiteboardWindow();
    return window && SendCopyData(*window, 0, CopyDataText(text), kSendTimeoutMs).has_value();
}

bool HandOverToWhiteboard(std::string_view verb, const QString& file, CompanionLauncher& launcher,
    const std::optional<std::filesystem::path>& whiteboardProgram)
{
    const QByteArray path = file.toUtf8();
    if (const auto window = whiteboardWindow()) {
        const std::string text = std::string(verb) + ' ' + path.toStdString();
        // The limit counts UTF-8 bytes and the closing zero: "record2 " takes 8, which leaves 251
        // for the path.
        if (text.size() + 1 > kHandOverBufferBytes) {
            std::fprintf(stderr, "traylauncher: the path %s is too long to hand to the whiteboard\n",
                path.constData());
            return false;
        }
        // A failed send is the final answer; starting the program is tried only when no window was
        // found.
        return SendCopyData(*window, 0, CopyDataText(text), kSendTimeoutMs).has_value();
    }
    if (!whiteboardProgram)
        return false;
    return launcher.StartProgram(*whiteboardProgram, {std::string(verb), path.toStdString()});
}

} // namespace tray
