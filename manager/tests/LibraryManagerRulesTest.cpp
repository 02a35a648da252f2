// The library page's rules without a window: typed names of collections and materials, the
// collision test, new collection names, what goes with a removed material and the notices' bytes.
#include "manager/LibraryManagerRules.h"

#include "whiteboard/library/views/LibraryNames.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace LibraryManagerRules;

// Only the title is set, because the collision cases below differ in nothing but titles.
ItemRecord itemTitled(const char* title)
{
    ItemRecord record;
    record.SetTitle(QString::fromUtf8(title));
    return record;
}

TEST(LibraryManagerRules, ATypedCollectionNameLosesItsEndAndNeverHoldsAForbiddenCharacter)
{
    const QString forbidden = LibraryNames::ForbiddenCharactersMessage(LibraryNames::NameKind::Folder);
    // The whole text is compared, line break and double space included, so any change to its
    // wording or spacing shows up here.
    EXPECT_EQ(forbidden.toStdString(),
        "The Folder name can not contain the following characters: \r\n  \\ / : * ? \" < > |");
    struct Case {
        const char* typed;
        const char* name; // null: refused
    } cases[] = {
        {"Photos...", "Photos"},
        {"Maths . .", "Maths"},
        {"Term 1.2", "Term 1.2"},
        {" leading", " leading"},
        {"a:b", nullptr},
        {"a\\b", nullptr},
        {"a/b", nullptr},
        {"a*", nullptr},
        {"a?", nullptr},
        {"\"a\"", nullptr},
        {"<a", nullptr},
        {"a>", nullptr},
        {"a|b", nullptr},
        {" . .. ", nullptr}, // nothing would be left on disk
        {"", nullptr},
    };
    // Dots and spaces come off the end alone: "Maths . ." becomes "Maths", while "Term 1.2" keeps
    // its inner dot and " leading" its first space. A refusal must give both an empty result and a
    // message to show the user.
    for (const Case& c : cases) {
        QString refusal;
        const std::optional<QString> name = ValidateFolderName(QString::fromUtf8(c.typed), &refusal);
        if (!c.name) {
            EXPECT_FALSE(name) << c.typed;
            EXPECT_FALSE(refusal.isEmpty()) << c.typed;
            // A refused case has a null name, so it must not reach the comparison below.
            continue;
        }
        // ASSERT rather than EXPECT, since the next line dereferences the optional.
        ASSERT_TRUE(name) << c.typed;
        EXPECT_EQ(name->toStdString(), c.name);
    }
    QString refusal;
    ValidateFolderName(QStringLiteral("a:b"), &refusal);
    EXPECT_EQ(refusal, forbidden);
    EXPECT_TRUE(
        LibraryNames::ForbiddenCharactersMessage(LibraryNames::NameKind::File).startsWith("The File name"));
}

TEST(LibraryManagerRules, ARenamedMaterialIsWarnedOfItsExtensionAndCollidesOnlyWithAnExactName)
{
    // The part after the last dot is compared without regard to case, so "a.b.kbx" to "c.kbx"
    // gives no warning. A name without a dot has no extension: "a.jpg" to "jpg" loses one and is
    // warned of.
    struct Extension {
        const char* from;
        const char* to;
        bool warned;
    } extensions[] = {
        {"picture.jpg", "picture.png", true},
        {"Picture.JPG", "picture.jpg", false},
        {"sun.png", "moon.png", false},
        {"readme", "readme", false},
        {"readme", "readme.txt", true},
        {"a.b.kbx", "c.kbx", false},
        {"a.jpg", "jpg", true},
    };
    for (const Extension& c : extensions)
        EXPECT_EQ(LibraryNames::ExtensionChanges(c.from, c.to), c.warned) << c.from << " -> " << c.to;

    // '%' and '_' are wildcards of SQL's LIKE, so the list holds titles with both. A pattern match
    // would let "a%.png" catch "aXYZ.png"; the rule needs plain equality.
    const std::vector<ItemRecord> items{
        itemTitled("a%.png"), itemTitled("b_c.png"), itemTitled("Picture.JPG"), itemTitled("sun.png")};
    struct Collision {
        const char* from;
        const char* to;
        bool collides;
    } collisions[] = {
        {"sun.png", "a%.png", true},
        {"sun.png", "aXYZ.png", false}, // '%' is no wildcard
        {"sun.png", "bXc.png", false}, // nor is '_'
        {"sun.png", "b_c.png", true},
        {"sun.png", "picture.jpg", false}, // another case is another name here
        {"Picture.JPG", "picture.jpg", false}, // the material itself, its case changed
        {"Picture.JPG", "sun.png", true},
    };
    for (const Collision& c : collisions)
        EXPECT_EQ(LibraryNames::NameCollides(items, c.from, c.to), c.collides) << c.from << " -> " << c.to;
}

TEST(LibraryManagerRules, ANewCollectionTakesTheFirstFreeNumberAndARemovedMaterialItsThumbnail)
{
    QSet<QString> taken;
    // The lambdas capture by reference, so each new value of taken applies to the next call of
    // name().
    const auto name = [&] { return NewCollectionName([&](const QString& n) { return taken.contains(n); }); };
    EXPECT_EQ(name(), "NewFolder1");
    // A gap is filled before the numbering goes on: with 1 and 3 taken the answer is 2, not 4.
    taken = {"NewFolder1", "NewFolder3"};
    EXPECT_EQ(name(), "NewFolder2");
    taken = {"NewFolder1", "NewFolder2", "NewFolder3"};
    EXPECT_EQ(name(), "NewFolder4");

    // A .kbx material's thumbnail drops the extension, the three sound types have none, and the
    // other types here append ".png" to the full name, as in "sun.png.png". The capitals in
    // "Lesson.KBX" and "song.WAV" make no difference.
    struct Case {
        const char* name;
        const char* thumbnail; // null: none
    } cases[] = {
        {"Lesson.kbx", "Zel_thumbnail_tmp/Lesson"},
        {"Lesson.KBX", "Zel_thumbnail_tmp/Lesson"},
        {"song.mp3", nullptr},
        {"song.WAV", nullptr},
        {"song.wma", nullptr},
        {"sun.png", "Zel_thumbnail_tmp/sun.png.png"},
        {"clip.avi", "Zel_thumbnail_tmp/clip.avi.png"},
        {"shape.kbg", "Zel_thumbnail_tmp/shape.kbg.png"},
        {"movie.swf", "Zel_thumbnail_tmp/movie.swf.png"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> thumbnail = ThumbnailOfRemovedMaterial(c.name);
        if (!c.thumbnail)
            EXPECT_FALSE(thumbnail) << c.name;
        else
            EXPECT_EQ(thumbnail.value_or("<none>").toStdString(), c.thumbnail);
    }
}

TEST(LibraryManagerRules, ANoticeIsItsUtf16TextWithTheTerminatorAndTheTreesIs260Bytes)
{
    // The byte arrays get explicit lengths because they contain zeros, at which a plain C string
    // would end. Each unit is stored low byte first: U+4E2D becomes 2d 4e. The last text has five
    // units, so with the terminator it takes (5 + 1) * 2 = 12 bytes.
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray(2, '\0')},
        {QStringLiteral("AB"), QByteArray("A\0B\0\0\0", 6)},
        {QString::fromUtf16(u"/M\u00e9/\u4e2d"), QByteArray("/\0M\0\xe9\0/\0\x2d\x4e\0\0", 12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticePayload(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(NoticePayload(c.text).size(), (c.text.size() + 1) * 2);
    }
    const QByteArray tree = TreeEditNoticePayload();
    ASSERT_EQ(tree.size(), 260);
    // The name has 20 characters, so with its terminator it fills 21 * 2 = 42 bytes; the remaining
    // 218 must be zero.
    EXPECT_EQ(tree.left(42), NoticePayload(QStringLiteral("QuorPlusInterProcess")));
    EXPECT_EQ(tree.mid(42), QByteArray(260 - 42, '\0'));
}

} // namespace
