/*
 * Checks the names given to saved pictures, a prefix followed by date, weekday and time, and the
 * number added when a name is taken, with a fixed time and a set of names in place of clock and
 * disk.
 */
#include "whiteboard/camera/panels/SnapshotFileName.h"

#include <gtest/gtest.h>
#include <set>

namespace {

std::tm aThursdayEvening()
{
    std::tm t{};
    // Years count from 1900 and months from 0, so 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 3;
    // Set by hand, as nothing here derives the weekday from the date; 4 is Thursday.
    t.tm_wday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

TEST(SnapshotFileName, DatedNameInEnglishWhateverTheDesktopLanguage)
{
    EXPECT_EQ(snapshot::DatedName(QStringLiteral("lab-"), aThursdayEvening()),
        QStringLiteral("lab-2026-Dec-03_Thu_09-05-07"));
}

TEST(SnapshotFileName, PicturesOfTheSameSecondGetNamesOfTheirOwn)
{
    std::set<std::filesystem::path> taken;
    // Each name found joins the set, so the next search must pass it: first no number, then _2,
    // then _3.
    const auto exists = [&taken](const std::filesystem::path& p) { return taken.count(p) > 0; };
    const std::filesystem::path folder = "/pictures";
    for (const char* expected : {"2026-Dec-03_Thu_09-05-07.jpg", "2026-Dec-03_Thu_09-05-07_2.jpg",
             "2026-Dec-03_Thu_09-05-07_3.jpg"}) {
        const std::filesystem::path name
            = snapshot::FreeFileName(folder, QString(), aThursdayEvening(), exists);
        EXPECT_EQ(name, folder / expected);
        taken.insert(name);
    }
}

} // namespace
