#pragma once
// The layer's user-facing messages ("Invalid Database!", "Could not open <path>"). A program
// installs a handler that shows its message box; without one the text goes to stderr.

#include <functional>

class QString;

namespace DataAccess {

// caption is empty for the program's own caption.
using MessageHandler = std::function<void(const QString& text, const QString& caption)>;

// Installs the handler and returns the one it replaces (empty for the stderr default).
MessageHandler SetMessageHandler(MessageHandler handler);

void ShowMessage(const QString& text);
void ShowMessage(const QString& text, const QString& caption);

} // namespace DataAccess
