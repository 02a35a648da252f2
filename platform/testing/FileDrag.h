#pragma once
// For drop tests: the data a file manager's drag of local files carries ("text/uri-list").

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace suitetest {

inline std::unique_ptr<QMimeData> FilesDrag(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace suitetest
