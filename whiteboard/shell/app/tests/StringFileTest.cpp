// Every text the code looks up by literal section and key is in the English string file of
// the install image, so no English user ever sees a missing text.
#include "platform/base/AtomicFile.h"
#include "platform/settings/Profile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace {

// The order leaves the path out, so two lookups of the same section and key count as equal in a
// set. The entry inserted first stays, and its path is the one a failed check reports.
struct Lookup {
    QString section;
    QString key;
    QString where;
    bool operator<(const Lookup& other) const
    {
        return std::tie(section, key) < std::tie(other.section, other.key);
    }
};

// zynGetString(u"Section", u"Key", ...), the programs' localText(u"Section", u"Key", ...) and
// zynMessageBox(owner, u"Section", u"TextKey", u"CaptionKey" or nullptr, ...).
std::set<Lookup> lookupsInSources(const QString& root)
{
    // Matches calls whose section and key are both written as literals; a key held in a variable
    // is passed over. The blanks allowed by \s* include line breaks, so a call wrapped after its
    // comma is found too.
    static const QRegularExpression text(
        QString::fromUtf8(R"re((?:zynGetString|localText)\(\s*u"([^"]*)"\s*,\s*u"([^"]*)")re"));
    // The owner is matched as a run without commas, and the caption is either a literal, captured
    // as group 3, or nullptr.
    static const QRegularExpression box(QString::fromUtf8(
        R"re(zynMessageBox\([^,]*,\s*u"([^"]*)"\s*,\s*u"([^"]*)"\s*,\s*(?:u"([^"]*)"|nullptr))re"));
    std::set<Lookup> lookups;
    QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Tests look up keys of their own fixtures; the build trees hold no sources of ours.
        if (path.contains(u"/tests/") || path.contains(u"/build/") || path.contains(u"/support/strings/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = text.globalMatch(source); match.hasNext();) {
            const auto m = match.next();
            lookups.insert({m.captured(1), m.captured(2), path});
        }
        for (auto match = box.globalMatch(source); match.hasNext();) {
            const auto m = match.next();
            lookups.insert({m.captured(1), m.captured(2), path});
            // With nullptr as caption, group 3 takes no part in the match and reads as empty, so
            // the text key alone is recorded.
            if (!m.captured(3).isEmpty())
                lookups.insert({m.captured(1), m.captured(3), path});
        }
    }
    return lookups;
}

const std::u16string englishFile
    = std::filesystem::path(BOARDAPP_IMAGE_DIR "/Language/ZOdovedo_en.ini").u16string();

TEST(StringFiles, EnglishFileIsUtf16WithAByteOrderMark)
{
    std::string bytes;
    ASSERT_EQ(readWholeFile(englishFile, bytes), FileRead::Read);
    // Two bytes of mark and at least one 16-bit unit of text; an assertion, since the checks below
    // read from these bytes.
    ASSERT_GE(bytes.size(), 4u);
    // FF FE is the mark of little-endian UTF-16. The even size below means that no 16-bit unit is
    // cut off.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u);
}

TEST(StringFiles, EveryLookedUpKeyIsInTheEnglishFile)
{
    const auto lookups = lookupsInSources(QStringLiteral(BOARDAPP_SOURCE_DIR));
    // With a wrong source directory or a pattern that matches nothing, the loop below would check
    // nothing and still pass.
    EXPECT_GE(lookups.size(), 4u) << "the scan finds the whiteboard's own lookups";
    for (const Lookup& lookup : lookups) {
        char16_t value[512];
        const std::u16string section = lookup.section.toStdU16String(), key = lookup.key.toStdU16String();
        // The call copies the default when the section or key is absent. Its leading control
        // character keeps it apart from a real text that reads "missing".
        GetPrivateProfileStringW(
            section.c_str(), key.c_str(), u"\x01missing", value, 512, englishFile.c_str());
        EXPECT_NE(std::u16string_view(value), u"\x01missing")
            << "[" << lookup.section.toStdString() << "] " << lookup.key.toStdString() << " looked up in "
            << lookup.where.toStdString();
        // A key that stands in the file with nothing after it yields an empty string and not the
        // default, so it needs its own check.
        EXPECT_NE(value[0], u'\0') << lookup.key.toStdString() << " has an empty text";
    }
}

} // namespace
