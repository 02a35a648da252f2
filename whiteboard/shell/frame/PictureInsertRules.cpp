#include "whiteboard/shell/frame/PictureInsertRules.h"

#include <QRegularExpression>
#include <QStringList>

const char16_t kPictureFileFilter[]
    = u"All Supported File Types (*.bmp, *.jpg, *.gif, *.tif, *.png, *.wmf)|*.bmp; *.jpg; *.gif; *.tif; "
      u"*.png; *.wmf| BMP Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|TIFF Files "
      u"(*.tif)|*.tif|PNG Files (*.png)|*.png|WMF Files (*.wmf)|*.wmf||";

QStringList NameFiltersOf(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i].trimmed();
        if (label.isEmpty())
            break;
        // Qt reads the patterns from the label's parentheses: they take the pattern part's.
        label.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)$")));
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters << label + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}
