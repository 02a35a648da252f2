/*
 * Turns a downloaded manifest into the rows and the message of the update list. CheckManifest
 * tests the format first, then walks the component keys in file order, reads each component's
 * section into a row and lets ClassifyUpdate decide whether that row is dropped, offered or only
 * listed. An offered row also adds its sentence and the release notes to the message. No state is
 * kept between calls: every value is read by path through the profile functions.
 */
#include "utilities/updatecheck/UpdateManifest.h"

#include "platform/settings/Profile.h"
#include "support/strings/LocalText.h"
#include "utilities/updatecheck/UpdateVersion.h"

#include <QStringList>

namespace {

// Counted in UTF-16 units with the terminator, so a value keeps at most 511 characters.
constexpr DWORD kValueSize = 512;

std::u16string text16(const QString& text)
{
    return text.toStdU16String();
}

// The key names of a section, in file order.
QStringList keysOf(const std::filesystem::path& manifest, const QString& section)
{
    char16_t buffer[kValueSize] = {};
    const std::u16string file = manifest.u16string();
    const std::u16string name = text16(section);
    const DWORD length
        = GetPrivateProfileStringW(name.c_str(), nullptr, u"", buffer, kValueSize, file.c_str());
    QStringList keys;
    // The buffer holds the names one after another, each ended by a null. With the keys Viewer and
    // Board, start goes from 0 to 7 to 13, where the length ends the loop.
    for (DWORD start = 0; start < length;) {
        const QString key = QString::fromUtf16(buffer + start);
        if (key.isEmpty())
            break;
        keys << key;
        start += DWORD(key.size()) + 1;
    }
    return keys;
}

// The notes of every version newer than the installed one, each followed by a line break.
QString releaseNotes(const std::filesystem::path& manifest, const QString& installed, const QString& language)
{
    // The comparison minds upper and lower case, so the name must be spelled as in the manifest; a
    // notes section whose language is no key here is ignored.
    if (language.isEmpty() || !keysOf(manifest, QStringLiteral("Langurage")).contains(language))
        return {};
    QString notes;
    for (const QString& version : keysOf(manifest, language))
        if (CompareVersions(version, installed) > 0)
            notes += ManifestValue(manifest, language, version) + u'\n';
    return notes;
}

UpdateRow rowOf(const std::filesystem::path& manifest, const QString& component)
{
    UpdateRow row;
    row.name = component;
    row.latestVersion = ManifestValue(manifest, component, QStringLiteral("Version"));
    row.size = ManifestValue(manifest, component, QStringLiteral("FSize"));
    row.releaseDate = ManifestValue(manifest, component, QStringLiteral("ReleaseDate"));
    row.url = ManifestValue(manifest, component, QStringLiteral("Full Installation"));
    row.signatureUrl = ManifestValue(manifest, component, QStringLiteral("Signature"));
    row.destination = DestinationFileName(ManifestValue(manifest, component, QStringLiteral("Destination")))
                          .value_or(QString());
    return row;
}

} // namespace

QString ManifestValue(const std::filesystem::path& manifest, const QString& section, const QString& key)
{
    char16_t buffer[kValueSize] = {};
    const std::u16string file = manifest.u16string();
    const std::u16string sectionName = text16(section);
    const std::u16string keyName = text16(key);
    const DWORD length = GetPrivateProfileStringW(
        sectionName.c_str(), keyName.c_str(), u"", buffer, kValueSize, file.c_str());
    return QString::fromUtf16(buffer, length);
}

UpdateCheck CheckManifest(
    const std::filesystem::path& manifest, const QString& installedVersion, const QString& languageName)
{
    UpdateCheck check;
    // A missing VER counts as 9: a wrong format.
    const QString format = ManifestValue(manifest, QStringLiteral("INIFormatVersion"), QStringLiteral("VER"));
    // Text that is empty or no number converts to 0, so it ends here as well.
    if (format.trimmed().toInt() != 1) {
        check.outcome = UpdateCheck::Outcome::WrongFormat;
        check.message = QStringLiteral("Wrong ini file format");
        return check;
    }
    const QString components = QStringLiteral("Product Component");
    for (const QString& component : keysOf(manifest, components)) {
        // A missing value counts as 9: it takes part.
        const QString takesPart = ManifestValue(manifest, components, component);
        // Text that is no number also converts to 0 and leaves the component out.
        if (!takesPart.isEmpty() && takesPart.trimmed().toInt() == 0)
            continue;
        UpdateRow row = rowOf(manifest, component);
        const UpdateKind kind = ClassifyUpdate(installedVersion, row.latestVersion);
        if (kind == UpdateKind::None)
            continue;
        if (kind == UpdateKind::Offered) {
            check.updateFound = true;
            row.offered = true;
            // The string file's value loses its leading blank when read, so the blank is ours.
            check.message += component + u' '
                + LocalText(u"updatecheck", u"HasNewVersion", u" has new version.").trimmed();
            check.message += releaseNotes(manifest, installedVersion, languageName);
        } else {
            // One such row is enough to clear the flag for the whole check, whatever else is
            // offered.
            check.updateAllEnabled = false;
        }
        check.rows.push_back(row);
    }
    // Rows of another line alone also give Listed, with updateFound false and an empty message.
    check.outcome
        = check.rows.empty() ? UpdateCheck::Outcome::NoUpdateRequired : UpdateCheck::Outcome::Listed;
    if (check.rows.empty())
        check.message = LocalText(
            u"updatecheck", u"NoUpdateRequiredMsg", u"Your version is latest. No update is required.");
    return check;
}

std::optional<QString> DestinationFileName(const QString& destination)
{
    QString name = destination.trimmed();
    // One leading prefix is taken off before the tests, so ".\.." becomes ".." and is refused,
    // while ".\..\setup.sh" still holds a backslash and is refused for that. The colon keeps out
    // drive paths such as "C:\setup.exe".
    if (name.startsWith(QStringLiteral(".\\")) || name.startsWith(QStringLiteral("./")))
        name = name.mid(2);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(u':') || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}
