#pragma once
// The layer's user-facing messages ("Invalid Database!", "Could not open <path>"). A program
// installs a handler that shows its message box; without one the text goes to stderr.

#include <functional>

class QString;

namespace DataAccess {

using MessageHandler = std::function<void(const QString& text)>;

// Installs the handler and returns the one it replaces (empty for the stderr default).
MessageHandler SetMessageHandler(MessageHandler handler);

void ShowMessage(const QString& text);

} // namespace DataAccess
