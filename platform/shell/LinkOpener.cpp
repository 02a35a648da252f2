/*
 * Turns a text or a path into a URL and passes it to one replaceable handler, or to
 * QDesktopServices while none is set. IsOpenableLink and OpenLink share the same parse, so the
 * check and the opening accept the same texts.
 */
#include "platform/shell/LinkOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {

LinkHandler& handler()
{
    static LinkHandler current;
    return current;
}

QUrl parsedLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

} // namespace

bool IsOpenableLink(const QString& text)
{
    return !parsedLink(text).isEmpty();
}

bool OpenLink(const QString& text)
{
    const QUrl url = parsedLink(text);
    if (url.isEmpty())
        return false;
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

bool OpenLocalFile(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void SetLinkHandlerForTests(LinkHandler replacement)
{
    handler() = std::move(replacement);
}

} // namespace shell
