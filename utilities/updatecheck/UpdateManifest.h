#pragma once
// The update manifest "update.ini" and what a check makes of it: the components that take part,
// each compared with the installed version, the rows of the update list, and the message text
// with the release notes of the user's language.
//
//   [INIFormatVersion] UpdateInfoURL=<where the manifest is downloaded from>  VER=1
//   [Product Component] <component>=<nonzero: takes part; missing: takes part>
//   [<component>] Version, Full Installation (the installer's URL), Signature (the URL of its
//                 detached signature), Destination (".\<file name>"), FSize, ReleaseDate
//   [Langurage] <language name>=...            (one key per language with notes, as spelled)
//   [<language name>] <version>=<release note>

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

struct UpdateRow {
    QString name;
    QString latestVersion;
    QString size;
    QString releaseDate;
    QString url;
    QString signatureUrl;
    QString destination; // a plain file name in the download folder; empty when refused
    bool offered = false; // marked: its download may be started
};

struct UpdateCheck {
    enum class Outcome { Listed, WrongFormat, NoUpdateRequired };
    Outcome outcome = Outcome::NoUpdateRequired;
    std::vector<UpdateRow> rows;
    QString message;
    bool updateFound = false;
    // Cleared when a row of another line is listed.
    bool updateAllEnabled = true;
};

// Values as the profile functions read them: an empty default, 512 characters at most.
QString ManifestValue(const std::filesystem::path& manifest, const QString& section, const QString& key);

// The check of a downloaded manifest against the installed version, with the notes of
// languageName.
UpdateCheck CheckManifest(
    const std::filesystem::path& manifest, const QString& installedVersion, const QString& languageName);

// A manifest's Destination as a file name of the download folder: ".\setup.sh" and "setup.sh"
// give "setup.sh"; a name with a folder in it, "." or "..", or an absolute path give nothing.
std::optional<QString> DestinationFileName(const QString& destination);
