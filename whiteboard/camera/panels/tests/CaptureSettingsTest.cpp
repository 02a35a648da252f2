/*
 * Checks the capture settings from index arithmetic up to the settings file. The free functions
 * turn slider indices into intervals, shot counts, recorder flags and disk space. The model
 * applies those rules to its working values, which Accept copies into the stored ones and Load
 * replaces with the stored ones again. The last test reads and writes the camera folder in a
 * settings file under a temporary directory, where each step builds on the file the step before it
 * left.
 */
#include "platform/settings/Profile.h"
#include "whiteboard/camera/panels/CaptureSettingsModel.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace capturesettings;

TEST(CaptureSettings, ShotCountAndTheIntervalsATotalTimeAllows)
{
    // Both ends of the minute count: 60 / 5 + 1 = 13 shots.
    EXPECT_EQ(Values{}.shotCount, 13) << "one minute every five seconds";
    EXPECT_EQ(LargestInterval(0), 7) << "one minute allows up to 60 seconds";
    EXPECT_EQ(LargestInterval(19), 19);
    // The longest pair gives the same number: 72 hours / 6 hours + 1 = 13.
    EXPECT_EQ(ShotCount(19, 19), 13);
    // -3 and 99 both become 0, so this is the default pair again.
    EXPECT_EQ(ShotCount(-3, 99), 13) << "indices from outside count as 0";

    Model model;
    model.Load();
    model.SetTotalTimeIndex(19);
    model.SetIntervalIndex(19);
    EXPECT_EQ(model.Working().shotCount, 13);
    // The order matters: the interval is valid when set, and only the shorter total time
    // afterwards pulls it down. 60 / 60 + 1 then leaves 2 shots.
    model.SetTotalTimeIndex(0);
    EXPECT_EQ(model.Working().intervalIndex, 7) << "72 hours to 1 minute lowers 6 hours to 1 minute";
    EXPECT_EQ(model.Working().shotCount, 2);
    model.SetIntervalIndex(12);
    EXPECT_EQ(model.Working().intervalIndex, 7);
}

TEST(CaptureSettings, OkStoresOnlyAnAllowedPrefixAndCancelKeepsTheStoredValues)
{
    Model model;
    model.Load();
    model.SetTotalTimeIndex(4);
    model.SetResolution(XGA);
    // Each entry holds at least one character that Windows forbids in file names. A refusal must
    // leave the stored values whole, including the total time and resolution set above.
    for (const char* bad : {"a\\b", "a/b", "c:", "*", "why?", "\"q\"", "<", ">", "a|b"})
        EXPECT_FALSE(model.Accept(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(model.Stored(), Values{});

    ASSERT_TRUE(model.Accept(QStringLiteral("lab-")));
    EXPECT_EQ(model.Stored().prefix, QStringLiteral("lab-"));
    EXPECT_EQ(model.Stored().totalTimeIndex, 4);
    EXPECT_EQ(model.Stored().resolution, XGA);

    // Changes without OK are dropped by the next showing.
    model.SetTotalTimeIndex(9);
    model.Load();
    EXPECT_EQ(model.Working().totalTimeIndex, 4);
}

TEST(CaptureSettings, RecorderFlagsAndDiskSpace)
{
    EXPECT_EQ(FlagsFor(XGA), (RecorderFrameFlags{1, 0, 0, 0}));
    EXPECT_EQ(FlagsFor(SVGA), (RecorderFrameFlags{0, 1, 0, 0}));
    EXPECT_EQ(FlagsFor(VGA), (RecorderFrameFlags{0, 0, 1, 0}));
    // Twelve shots' worth of space is too little for 13 shots, while room for exactly 13 is
    // enough.
    EXPECT_TRUE(TooLittleSpace(51200 * 12, 13));
    EXPECT_FALSE(TooLittleSpace(51200 * 13, 13));
}

TEST(CaptureSettings, TheCameraFolderRoundTripsThroughTheSettingsFile)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path user = root / "user";
    const std::filesystem::path install = root / "install";
    const std::filesystem::path documents = root / "documents";
    std::filesystem::create_directories(install);
    std::ofstream(install / "SystemSetting.ini") << "[Capture]\nDocCam Default path=/from/install\n";

    // A first run copies the install folder's file and starts from the documents folder.
    EXPECT_EQ(
        ReadCameraFolder(user, install, documents), documents / "boardapp" / "My Library" / "camviewer");
    ASSERT_TRUE(std::filesystem::exists(user / "SystemSetting.ini"));
    // The copy made by the first read is what this read finds, so the same call now gives another
    // folder.
    EXPECT_EQ(ReadCameraFolder(user, install, documents), "/from/install");

    const std::filesystem::path chosen = root / "pictures and films";
    ASSERT_TRUE(WriteCameraFolder(user, chosen));
    EXPECT_EQ(ReadCameraFolder(user, install, documents), chosen);
    // Looks for the same key in another section. The empty default comes back when the key is
    // absent.
    char16_t other[64] = {};
    GetPrivateProfileStringW(
        u"Record", u"DocCam Default path", u"", other, 64, (user / "SystemSetting.ini").u16string().c_str());
    EXPECT_EQ(other[0], 0) << "one key only";

    // An empty folder counts as none chosen, so reading falls back to the documents folder instead
    // of the earlier choice.
    ASSERT_TRUE(WriteCameraFolder(user, ""));
    EXPECT_EQ(
        ReadCameraFolder(user, install, documents), documents / "boardapp" / "My Library" / "camviewer");
}

} // namespace
