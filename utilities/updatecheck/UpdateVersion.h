#pragma once
// Version texts of the update manifest ("1.5.1.23"): compared part by part as numbers, so that
// 1.5.1.23 is newer than 1.5.1.3. A part that is no number counts as 0, a missing part as 0.

#include <QString>

// Negative, 0 or positive as a is older than, the same as or newer than b.
int CompareVersions(const QString& a, const QString& b);

enum class UpdateKind {
    None, // not newer, or of another major version: no row
    Offered, // newer in the installed line (same major and minor): a row that can be downloaded
    OtherLine, // newer, same major, another minor: a row that is listed but not offered
};

UpdateKind ClassifyUpdate(const QString& installed, const QString& latest);
