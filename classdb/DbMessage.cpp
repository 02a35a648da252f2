#include "classdb/DbMessage.h"

#include <QString>
#include <cstdio>
#include <utility>

namespace DataAccess {

namespace {
MessageHandler& currentHandler()
{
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
    if (const MessageHandler& handler = currentHandler()) {
        handler(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace DataAccess
