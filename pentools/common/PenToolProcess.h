#pragma once
// What each pen tool does with the other programs: one running copy per program, windows of
// other programs found by title (and class) and sent copy data, a running window brought to
// the front, and the other tools started from the install folder.

#include "platform/base/WinTypes.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

class CWnd;

// Another process of this program (by file name, without regard to case) runs in this session.
bool AnotherCopyRuns(std::string_view program);

// A window of another program exists with that title (and class, when given).
bool WindowExists(std::optional<std::u16string_view> className, const QString& title);

// WM_COPYDATA to the window with that title (and class), when one exists; sender is the
// message's wParam. False when there is none or it did not answer.
bool SendCopyDataTo(std::optional<std::u16string_view> className, const QString& title, uint64_t code,
    std::span<const BYTE> payload, WPARAM sender = 0);

// Brings the window with that title of another program to the front; false when there is none.
bool BringWindowToFront(const QString& title);
// Lets other programs bring window to the front (BringWindowToFront).
void AcceptBringToFront(CWnd& window);

// Starts program (a file name) from the install folder without arguments; false with a line
// on standard error when it is not there or could not start.
bool StartPenTool(const std::filesystem::path& installFolder, std::string_view program);
