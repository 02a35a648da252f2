/*
 * Routes messages to one program-wide handler, or to stderr as UTF-8 when none is installed.
 */
#include "classdb/DbMessage.h"

#include <QString>
#include <cstdio>
#include <utility>

namespace DataAccess {

namespace {
MessageHandler& currentHandler()
{
    // Built on first use, so a handler can be installed even while other static objects are still
    // being constructed.
    static MessageHandler handler;
    return handler;
}
} // namespace

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

void ShowMessage(const QString& text)
{
    ShowMessage(text, QString());
}

void ShowMessage(const QString& text, const QString& caption)
{
    // An empty std::function tests false, so installing an empty handler restores the stderr
    // output.
    if (const MessageHandler& handler = currentHandler()) {
        handler(text, caption);
        return;
    }
    if (caption.isEmpty())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    else
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
}

} // namespace DataAccess
