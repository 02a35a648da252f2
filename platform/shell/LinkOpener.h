#pragma once
// Opening a web link with the desktop's handler, in place of handing a text to the shell. Only
// an absolute http or https address with a host is opened; anything else (a file, a program, a
// script scheme, a text that is no address) is refused, so a link typed or read from a file
// can never start a program. Runs on the thread that owns the program's windows.

#include <QString>
#include <functional>

class QUrl;

namespace shell {

// True when the text, without surrounding blanks, is an address OpenLink would open.
bool IsOpenableLink(const QString& text);

// Hands the address to the desktop's handler; false when refused or when the handler fails.
bool OpenLink(const QString& text);

// Opens a local document (a help page, say) with the desktop's handler for its type; only an
// existing regular file is handed over. False when refused or when the handler fails.
bool OpenLocalFile(const QString& path);

// Tests put their own handler here (it sees links and local files), so that no browser starts;
// null restores the desktop's.
using LinkHandler = std::function<bool(const QUrl&)>;
void SetLinkHandlerForTests(LinkHandler handler);

} // namespace shell
