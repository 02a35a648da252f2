// The Set Background dialog: what each fill kind shows, the hatch list, and the page changes
// its buttons make at once.

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Image.h"
#include "platform/ui/CButton.h"
#include "whiteboard/view/dialogs/CSetBackground.h"

#include <gtest/gtest.h>

namespace {

using Choices = PageBackgroundChoices;

TEST(PageBackgroundChoices, EachFillShowsItsOwnControlsOnly)
{
    const std::vector<UINT> solid{Choices::IDC_RED, Choices::IDC_GREEN, Choices::IDC_BLUE, Choices::IDC_MORE};
    const std::vector<UINT> image{Choices::IDC_BROWSE};
    const std::vector<UINT> pattern{Choices::IDC_HATCH, Choices::IDC_FOREGROUND, Choices::IDC_BACKGROUND};
    const std::pair<Choices::Fill, std::vector<UINT>> cases[]
        = {{Choices::Fill::Solid, solid}, {Choices::Fill::Image, image}, {Choices::Fill::Pattern, pattern}};
    for (const auto& [fill, shown] : cases) {
        const auto visibility = Choices::Visibility(fill);
        // The loop below sees only the entries present, so this count is what catches a control
        // missing from the table.
        EXPECT_EQ(visibility.size(), 8u);
        for (const auto& [id, visible] : visibility)
            EXPECT_EQ(visible, std::count(shown.begin(), shown.end(), id) == 1) << id;
    }
}

// Tries the first and last valid index, the neighbours just outside (53 and -1), and entry 38 for
// its leading blank.
TEST(PageBackgroundChoices, HatchListAndColourDialogValues)
{
    EXPECT_EQ(Choices::HatchName(0), "HatchStyleHorizontal");
    EXPECT_EQ(Choices::HatchName(37), "HatchStyleWave");
    EXPECT_EQ(Choices::HatchName(38), " HatchStyleDiagonalBrick");
    EXPECT_EQ(Choices::HatchName(52), "HatchStyleSolidDiamond");
    EXPECT_EQ(Choices::HatchName(53), QString());
    EXPECT_EQ(Choices::HatchName(-1), QString());

    // The first colour has three different channels, so a swapped pair would show; black shows
    // that the alpha is added.
    const std::pair<COLORREF, uint32_t> colours[]
        = {{RGB(0x12, 0x34, 0x56), 0xFF123456}, {RGB(255, 0, 0), 0xFFFF0000}, {0, 0xFF000000}};
    for (const auto& [colorRef, argb] : colours)
        EXPECT_EQ(Choices::ArgbFromColorRef(colorRef), argb);
}

// The drawing library is set up before the first page exists.
struct DrawingLibrary {
    DrawingLibrary() { Graphic::GraphicInit(); }
};

// DrawingLibrary is a base class because bases are constructed before members, so GraphicInit has
// run by the time page is built.
class SetBackgroundTest : public ::testing::Test, private DrawingLibrary {
protected:
    // The lambdas read pageShown and colour at each call, so a test can change either one midway.
    // The colour picker is replaced here, so no Qt colour dialog opens.
    SetBackgroundTest()
    {
        dialog.m_pfnCurrentPage = [this] { return pageShown ? &page : nullptr; };
        dialog.m_pfnChooseColor = [this](COLORREF) { return colour; };
        EXPECT_TRUE(dialog.Create());
    }
    // Sends the message a clicked button would send, with the id in the low word and the
    // notification in the high word. The button itself is not pressed, so its automatic toggle
    // plays no part. SendMessage returns after the handler has run, which lets tests check the
    // page straight away.
    void Click(UINT id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0); }
    // Setting the selection from code does not notify the dialog, as in Win32, so the change
    // message is sent by hand.
    void PickHatch(int index)
    {
        dialog.HatchList().SetCurSel(index);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(Choices::IDC_HATCH), WORD(CBN_SELCHANGE)), 0);
    }
    bool Shown(UINT id) { return dialog.GetDlgItem(id)->IsWindowVisible(); }
    int Checked(UINT id) { return static_cast<CButton*>(dialog.GetDlgItem(id))->GetCheck(); }

    Canvas page{nullptr, nullptr, L""};
    bool pageShown = true;
    std::optional<COLORREF> colour = RGB(0, 0, 255);
    // Declared last, so it is destroyed before the page and the values its callbacks refer to.
    CSetBackground dialog;
};

TEST_F(SetBackgroundTest, OpensOnSolidFillWithTheFiftyThreeHatches)
{
    // A control counts as visible only while its parent is, so without this line every Shown check
    // would be false.
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(Checked(Choices::IDC_SOLID), 1);
    EXPECT_TRUE(Shown(Choices::IDC_RED));
    EXPECT_FALSE(Shown(Choices::IDC_BROWSE));
    EXPECT_FALSE(Shown(Choices::IDC_HATCH));
    EXPECT_EQ(dialog.HatchList().GetCount(), 53);
    EXPECT_EQ(dialog.HatchList().GetLBText(38), " HatchStyleDiagonalBrick");
    EXPECT_EQ(dialog.HatchList().GetCurSel(), 0);

    Click(Choices::IDC_PATTERN);
    EXPECT_EQ(Checked(Choices::IDC_PATTERN), 1);
    EXPECT_EQ(Checked(Choices::IDC_SOLID), 0);
    EXPECT_TRUE(Shown(Choices::IDC_HATCH));
    EXPECT_FALSE(Shown(Choices::IDC_RED));
}

TEST_F(SetBackgroundTest, ColourButtonsChangeThePageAtOnceAndCancelKeepsIt)
{
    // More yields blue because the fixture's colour is RGB(0, 0, 255). Red comes last and is the
    // colour that the cancelled picker must leave in place.
    const std::pair<UINT, uint32_t> buttons[] = {{Choices::IDC_GREEN, 0xFF00FF00},
        {Choices::IDC_BLUE, 0xFF0000FF}, {Choices::IDC_MORE, 0xFF0000FF}, {Choices::IDC_RED, 0xFFFF0000}};
    for (const auto& [id, argb] : buttons) {
        Click(id);
        EXPECT_EQ(page.backgroundMode, 0);
        EXPECT_EQ(page.backgroundColor, argb) << id;
    }
    colour.reset();
    Click(Choices::IDC_MORE); // the colour dialog cancelled
    Click(IDCANCEL);
    EXPECT_EQ(page.backgroundColor, 0xFFFF0000u);
}

TEST_F(SetBackgroundTest, PatternTakesTheLastHatchAndBothColours)
{
    // A colour before any hatch was picked gives the first hatch.
    colour = RGB(0x10, 0x20, 0x30);
    // The hatch and the white background expected below are the initial values of
    // PageBackgroundChoices, since only the foreground has been chosen.
    Click(Choices::IDC_FOREGROUND);
    EXPECT_EQ(page.backgroundMode, 1);
    EXPECT_EQ(page.hatchStyle, paint::HatchStyleHorizontal);
    EXPECT_EQ(page.hatchForeColor, 0xFF102030u);
    EXPECT_EQ(page.hatchBackColor, 0xFFFFFFFFu);

    PickHatch(38);
    EXPECT_EQ(page.hatchStyle, paint::HatchStyleDiagonalBrick);
    colour = RGB(0, 0, 0);
    // Only the background is new here; the hatch and the foreground must come back from what the
    // earlier choices stored.
    Click(Choices::IDC_BACKGROUND);
    EXPECT_EQ(page.hatchStyle, paint::HatchStyleDiagonalBrick);
    EXPECT_EQ(page.hatchForeColor, 0xFF102030u);
    EXPECT_EQ(page.hatchBackColor, 0xFF000000u);
}

TEST_F(SetBackgroundTest, WithoutAPageNothingIsAskedOrChanged)
{
    pageShown = false;
    // Counts calls of both pickers. It stays 0 because More, Browse and Foreground look for a page
    // first; Red opens no picker and depends on the null check in SetColor.
    int asked = 0;
    dialog.m_pfnChooseColor = [&](COLORREF) -> std::optional<COLORREF> {
        ++asked;
        return RGB(1, 2, 3);
    };
    dialog.m_pfnChoosePicture = [&] {
        ++asked;
        return QString("x.png");
    };
    for (const UINT id : {Choices::IDC_RED, Choices::IDC_MORE, Choices::IDC_BROWSE, Choices::IDC_FOREGROUND})
        Click(id);
    PickHatch(5);
    EXPECT_EQ(asked, 0);
    // The fixture's page still exists, although the callback no longer returns it, so its initial
    // mode and white colour can be checked.
    EXPECT_EQ(page.backgroundMode, 0);
    EXPECT_EQ(page.backgroundColor, 0xFFFFFFFFu);
}

TEST_F(SetBackgroundTest, BrowseGivesThePageTheFileStretchedEvenWhenItIsNoPicture)
{
    dialog.m_pfnChoosePicture = [] { return QString("/nonexistent/none.png"); };
    Click(Choices::IDC_BROWSE);
    EXPECT_EQ(page.backgroundMode, 2);
    EXPECT_EQ(page.backgroundLayout, 0);
    // The page receives an image object even though loading failed, and the failure is read from
    // that object's status. ASSERT stops the test on null, before the next line would dereference
    // it.
    ASSERT_NE(page.backgroundImage, nullptr);
    EXPECT_NE(page.backgroundImage->GetLastStatus(), paint::Ok);
}

} // namespace
