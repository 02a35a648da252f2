#include "whiteboard/shell/frame/PictureInsertRules.h"

#include <QRegularExpression>
#include <QStringList>

// Only what the picture readers take: no WMF, which nothing here reads.
const char16_t kPictureFileFilter[]
    = u"All Supported File Types (*.bmp, *.jpg, *.gif, *.tif, *.png)|*.bmp; *.jpg; *.gif; *.tif; *.png| BMP "
      u"Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|TIFF Files (*.tif)|*.tif|PNG "
      u"Files (*.png)|*.png||";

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
