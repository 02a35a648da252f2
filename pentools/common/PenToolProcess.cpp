/*
 * Finds windows of other programs by title and optional class, sends them messages, counts running
 * copies and starts sibling tools. The lookups return an optional, and the public functions turn
 * an empty one into false, so a peer that is not running is an ordinary result.
 */
#include "pentools/common/PenToolProcess.h"

#include "platform/ipc/ProgramStart.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/SingleInstance.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

// A program that does not answer in this time is passed over, so a hung peer cannot hold the
// teacher's dialog for ever.
constexpr DWORD kSendTimeoutMs = 5000;

std::optional<WindowAddress> findWindow(std::optional<std::u16string_view> className, const QString& title)
{
    // The text needs a name of its own, because the view passed on points into it during the
    // lookup.
    const std::u16string text = title.toStdU16String();
    return FindWindowEndpoint(className, std::u16string_view(text));
}

} // namespace

bool AnotherCopyRuns(std::string_view program)
{
    // The count includes the calling process, hence more than one. A failed count reads as no
    // other copy, so the program goes on starting.
    const auto copies = CountRunningCopies(program);
    return copies && *copies > 1;
}

bool WindowExists(std::optional<std::u16string_view> className, const QString& title)
{
    return findWindow(className, title).has_value();
}

bool SendCopyDataTo(std::optional<std::u16string_view> className, const QString& title, uint64_t code,
    std::span<const BYTE> payload, WPARAM sender)
{
    const auto window = findWindow(className, title);
    if (!window)
        return false;
    // The code travels in lParam and the bytes in payload, as a pointer into this process would
    // mean nothing in the other.
    IpcMessage message;
    message.message = WM_COPYDATA;
    message.wParam = sender;
    message.lParam = LPARAM(code);
    message.payload.assign(payload.begin(), payload.end());
    return SendWindowMessage(*window, message, kSendTimeoutMs).has_value();
}

bool BringWindowToFront(const QString& title)
{
    return CompanionLauncher().ShowWindowTitled(title);
}

void AcceptBringToFront(CWnd& window)
{
    window.AcceptFromOtherProcesses(WM_SHOWWINDOW);
    // The handler keeps a reference to window, so window must outlive its handlers.
    window.AddMessageHandler(WM_SHOWWINDOW, [&window](WPARAM, LPARAM) {
        window.ShowWindow(SW_SHOW);
        window.BringWindowToTop();
        if (QWidget* widget = window.GetWidget())
            widget->activateWindow();
        return LRESULT(0);
    });
}

bool StartPenTool(const std::filesystem::path& installFolder, std::string_view program)
{
    const auto path = installFolder / std::string(program);
    std::error_code error;
    // With the error code a failing file check gives false instead of throwing, and the start is
    // tried only for an existing regular file.
    if (!std::filesystem::is_regular_file(path, error) || !StartProgram(path, {})) {
        std::fprintf(stderr, "%s: %s is not in the install folder\n",
            QCoreApplication::applicationName().toLocal8Bit().constData(), std::string(program).c_str());
        return false;
    }
    return true;
}
