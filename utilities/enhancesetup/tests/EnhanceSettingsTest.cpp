/*
 * Checks the enhancement settings at three levels: the conversions alone, the settings file, and
 * the dialog on top of both. The file cases copy a fixture into a temporary install folder, act
 * through EnhanceSettingsFile, and read the result back through the profile call, so Save is not
 * judged by Load. The dialog cases reuse that folder, drive the dialog by messages inside the test
 * process and look at its controls, its labels and the file.
 */
#include "utilities/enhancesetup/EnhanceSettings.h"

#include "platform/settings/Profile.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/ProgramFonts.h"
#include "utilities/enhancesetup/CEnhancesetupDlg.h"
#include "utilities/testing/DialogTexts.h"
#include "utilities/testing/UtilityTestRoot.h"

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Sends each stored text through the whole chain of parsing, choosing a position and formatting.
// "-0.26", for example, gives 7.4, so position 7, which is written as "-0.3".
TEST(EnhanceSettings, StoredValuesAndSliderPositionsMapBothWays)
{
    struct Case {
        const char* stored;
        int position;
        const char* written; // what OK writes for that position
    } cases[] = {
        {"0.7", 17, "0.7"},
        {"-0.3", 7, "-0.3"},
        {"0.26", 13, "0.3"}, // the nearest position
        {"0.24", 12, "0.2"},
        {"0.25", 13, "0.3"}, // halves go away from the middle
        {"-0.25", 8, "-0.2"},
        {"-0.26", 7, "-0.3"},
        {"1.0", 20, "1.0"},
        {"-1", 0, "-1.0"},
        {"1.5", 20, "1.0"}, // beyond the range: its end
        {"-7", 0, "-1.0"},
        {"0", 10, "0.0"},
        {"", 10, "0.0"},
        {"abc", 10, "0.0"},
        {" 0.5xyz", 15, "0.5"}, // the leading number, as the programs read it
        {"+0.4", 14, "0.4"},
        {"nan", 10, "0.0"},
    };
    for (const Case& c : cases) {
        // Names the stored text in a failure, since the expectations in the loop are the same for
        // all cases.
        SCOPED_TRACE(c.stored);
        const int position = EnhanceSliderPosition(StoredEnhanceValue(QString::fromUtf8(c.stored)));
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(EnhanceValueText(position).toStdString(), c.written);
    }
    // Every position stands for its own tenth, and reads back to itself.
    for (int position = kEnhanceSliderMin; position <= kEnhanceSliderMax; ++position)
        EXPECT_EQ(EnhanceSliderPosition(StoredEnhanceValue(EnhanceValueText(position))), position);
}

// Opened in binary so that the "\r\n" line ends can be compared as they stand in the file.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An install folder of the test's own, with a copy of a fixture as its SystemSetting.ini.
class EnhanceFolder : public testing::Test {
protected:
    // The fixture path is relative, so the tests must run from the folder that holds
    // tests/fixtures. A file from an earlier call is replaced, which lets one test go through
    // several fixtures.
    void Use(const char* fixture)
    {
        fs::copy_file(fs::path("tests/fixtures") / fixture, File(), fs::copy_options::overwrite_existing);
    }
    fs::path File() const { return root.Path() / "SystemSetting.ini"; }
    std::string Value(const char16_t* key) const
    {
        char16_t buffer[64] = {};
        const std::u16string file = File().u16string();
        GetPrivateProfileStringW(u"ImageEnhance", key, u"<none>", buffer, 64, file.c_str());
        return QString::fromUtf16(buffer).toStdString();
    }

    utilitytest::TestRoot root;
};

// Goes through three states of the same folder with one settings object: no file, an enabled
// fixture and a disabled one. The object keeps no contents, so it picks up each newly copied file.
TEST_F(EnhanceFolder, TheFileIsReadAsStoredAndWrittenOnlyWhereItExists)
{
    EnhanceSettingsFile settings(root.Path());
    EXPECT_FALSE(settings.Exists());
    EXPECT_FALSE(settings.Save(true, 15, 5));
    EXPECT_FALSE(fs::exists(File())) << "the file is never made";

    Use("SystemSetting.ini");
    const StoredEnhance on = settings.Load();
    EXPECT_TRUE(on.enabled);
    EXPECT_EQ(on.brightness.toStdString(), "0.7");
    EXPECT_EQ(on.contrast.toStdString(), "0.26");
    // Position 15 is (15 - 10) / 10 = 0.5 and position 3 is -0.7, the texts expected below.
    EXPECT_TRUE(settings.Save(false, 15, 3));
    EXPECT_EQ(Value(u"image_enhance_enabled"), "0");
    EXPECT_EQ(Value(u"image_enhance_brightness"), "0.5");
    EXPECT_EQ(Value(u"image_enhance_contrast"), "-0.7");
    EXPECT_NE(contents(File()).find("[Capture]\r\nfolder=C:\\Shots\r\n"), std::string::npos)
        << "the rest stays";

    Use("SystemSetting-off.ini");
    EXPECT_FALSE(settings.Load().enabled) << "2 counts as off";
}

// The dialog on Qt's offscreen screen.
class EnhanceDialog : public EnhanceFolder {
protected:
    // Cases that need stored values call Use first, so that the file is there when the dialog is
    // made. A failed ASSERT in here ends this helper, not the test that called it.
    void Open()
    {
        dialog = std::make_unique<CEnhancesetupDlg>(root.Path());
        ASSERT_TRUE(dialog->Create());
    }
    std::string Label(UINT id) const { return dialog->GetDlgItem(id)->GetWindowText().toStdString(); }
    // Places the slider first, then tells the dialog what a trackbar tells its parent:
    // TB_THUMBTRACK with the position in the high word, then TB_ENDTRACK. The slider's handle in
    // LPARAM says which of the two sliders moved.
    void Drag(CSliderCtrl& slider, int position)
    {
        slider.SetPos(position);
        dialog->SendMessage(
            WM_HSCROLL, MAKEWPARAM(WORD(TB_THUMBTRACK), WORD(position)), LPARAM(slider.GetSafeHwnd()));
        dialog->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(TB_ENDTRACK), 0), LPARAM(slider.GetSafeHwnd()));
    }
    // Sends the notification of a click without touching the check box's state, so tests call
    // SetCheck before it.
    void Click(UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0); }

    std::unique_ptr<CEnhancesetupDlg> dialog;
};

// First of the dialog cases: the fonts are looked up once, when the first window is made.
TEST_F(EnhanceDialog, EveryTextFitsAtItsSizeAndEveryButtonHasItsCaption)
{
    // The fonts the program draws with, from the install image's set-up.
    ASSERT_TRUE(ProgramFonts::UseImageFontSetup(ProgramProcess::ImageFolder()));
    ProgramFonts::UseDialogFont();
    Open();
    dialog->ShowWindow(SW_SHOW);
    const utilitytest::TextCheck check = utilitytest::CheckDialogTexts(*dialog);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults themselves.
    EXPECT_EQ(check.faults, std::vector<std::string>{});
    EXPECT_EQ(check.measured, 12) << "the description, eight labels and three buttons";
}

// Labels and sliders may differ until a slider is moved: contrast shows the stored "0.26" while
// its slider stands at 13. OK writes positions, so the untouched contrast ends up as "0.3".
TEST_F(EnhanceDialog, TheStoredValuesShowAndOkWritesTheSliders)
{
    Use("SystemSetting.ini");
    Open();
    EXPECT_EQ(dialog->m_checkEnable.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(dialog->m_sliderBrightness.IsWindowEnabled());
    EXPECT_EQ(dialog->m_sliderBrightness.GetPos(), 17);
    EXPECT_EQ(dialog->m_sliderContrast.GetPos(), 13);
    EXPECT_EQ(Label(IDC_BRIGHTNESS_VALUE), "0.7");
    EXPECT_EQ(Label(IDC_CONTRAST_VALUE), "0.26") << "as stored";

    Drag(dialog->m_sliderBrightness, 4);
    // Position 4 stands for (4 - 10) / 10. The other label must keep its stored text, as its
    // slider was not moved.
    EXPECT_EQ(Label(IDC_BRIGHTNESS_VALUE), "-0.6");
    EXPECT_EQ(Label(IDC_CONTRAST_VALUE), "0.26");
    dialog->OnOK();
    EXPECT_EQ(Value(u"image_enhance_brightness"), "-0.6");
    EXPECT_EQ(Value(u"image_enhance_contrast"), "0.3");
    EXPECT_EQ(Value(u"image_enhance_enabled"), "1");
}

// The box governs both sliders, while their positions still come from the file when it is off.
TEST_F(EnhanceDialog, TheBoxTurnsTheSlidersOnAndOff)
{
    Use("SystemSetting-off.ini");
    Open();
    EXPECT_EQ(dialog->m_checkEnable.GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(dialog->m_sliderBrightness.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_sliderContrast.IsWindowEnabled());
    EXPECT_EQ(dialog->m_sliderBrightness.GetPos(), 7);
    EXPECT_EQ(dialog->m_sliderContrast.GetPos(), 10);
    dialog->m_checkEnable.SetCheck(BST_CHECKED);
    Click(IDC_ENHANCE_ENABLE);
    EXPECT_TRUE(dialog->m_sliderBrightness.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_sliderContrast.IsWindowEnabled());
    dialog->m_checkEnable.SetCheck(BST_UNCHECKED);
    Click(IDC_ENHANCE_ENABLE);
    EXPECT_FALSE(dialog->m_sliderContrast.IsWindowEnabled());
    // Off unless the box is ticked by then.
    dialog->OnOK();
    EXPECT_EQ(Value(u"image_enhance_enabled"), "0");
    // The values are written with the box off too: position 7 goes back as "-0.3".
    EXPECT_EQ(Value(u"image_enhance_brightness"), "-0.3");
}

// With no file the dialog still opens, with the box off and the sliders in the middle, and OK must
// leave the folder without a file.
TEST_F(EnhanceDialog, WithoutTheFileNothingCanBeSaved)
{
    Open();
    EXPECT_EQ(dialog->m_checkEnable.GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(dialog->m_sliderBrightness.IsWindowEnabled());
    // The label is "0" here, not the "0.0" that EnhanceValueText gives for position 10.
    EXPECT_EQ(Label(IDC_BRIGHTNESS_VALUE), "0");
    EXPECT_EQ(dialog->m_sliderBrightness.GetPos(), 10) << "where its label says";
    dialog->OnOK();
    EXPECT_FALSE(fs::exists(File()));
}

} // namespace
