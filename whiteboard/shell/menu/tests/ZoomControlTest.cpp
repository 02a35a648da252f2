// The zoom steps, the typed percentage and the scroll position kept around the view's centre.
#include "whiteboard/shell/menu/ZoomControl.h"

#include "whiteboard/shell/menu/ZoomView.h"

#include <gtest/gtest.h>

namespace {

using namespace ZoomControl;

// At the ends the step stays put: 25 goes down to 25 and 400 up to 400. A percentage between
// presets counts as the next higher one, so 110 steps like 125, to 100 and 150. Outside the range
// both directions lead to the nearest limit: 10 gives 25 and 500 gives 400.
TEST(ZoomSteps, FromEachPresetAndPastTheLimits)
{
    struct Case {
        int percent;
        int out;
        int in;
    };
    const Case cases[] = {{25, 25, 50}, {50, 25, 75}, {75, 50, 100}, {100, 75, 125}, {125, 100, 150},
        {150, 125, 200}, {200, 150, 400}, {400, 200, 400}, {110, 100, 150}, {10, 25, 25}, {500, 400, 400}};
    for (const Case& c : cases) {
        EXPECT_EQ(kZoomSteps[size_t(StepDownIndex(c.percent))], c.out) << c.percent;
        EXPECT_EQ(kZoomSteps[size_t(StepUpIndex(c.percent))], c.in) << c.percent;
    }
}

// The number is held between 25 and 400. Text without a leading number gives 25, and one too large
// for an int gives 400 instead of wrapping round.
TEST(TypedZoom, ClampsAndReadsTheLeadingNumber)
{
    const std::pair<const char*, int> cases[] = {{"12", 25}, {"1000", 400}, {"150", 150}, {"150%", 150},
        {" 80 %", 80}, {"abc", 25}, {"-50", 25}, {"5%", 25}, {"99999999999999", 400}, {"", 125}};
    for (const auto& [text, percent] : cases)
        EXPECT_EQ(TypedPercent(QString::fromUtf8(text), 1.25f), percent) << text;
}

// Holds each value in a public field, so a test can set the starting state and read back what the
// zoom code wrote.
class FakeZoomView : public ZoomView {
public:
    float zoom = 1.0f;
    float width = 1000;
    float height = 600;
    int percent = 100;
    SIZE client{800, 600};
    POINT scroll{0, 0};
    int scrollSizeUpdates = 0;

    float PageZoom() const override { return zoom; }
    void SetPageZoom(float factor) override { zoom = factor; }
    float PageWidth() const override { return width; }
    float PageHeight() const override { return height; }
    int ZoomPercent() const override { return percent; }
    void SetZoomPercent(int value) override { percent = value; }
    SIZE ClientSize() const override { return client; }
    POINT ScrollPosition() const override { return scroll; }
    void SetScrollPosition(POINT position) override { scroll = position; }
    void UpdateScrollSizes() override { ++scrollSizeUpdates; }
    void StoreActivePaneZoom() override { }
    void InvalidateView() override { }
};

TEST(ApplyZoom, KeepsTheCentreAndResetsAFittingPage)
{
    FakeZoomView view;
    ASSERT_TRUE(ApplyZoom(view, 2.0));
    EXPECT_EQ(view.percent, 200);
    EXPECT_EQ(view.zoom, 2.0f);
    // 1000 x 2 is wider than 800: the page point under the centre (x 400) stays there; the
    // same for the height, 600 x 2 against 600.
    EXPECT_EQ(view.scroll, (POINT{400, 300}));
    EXPECT_EQ(view.scrollSizeUpdates, 2);

    ASSERT_TRUE(ApplyZoom(view, 0.5));
    // At half size the page is 500 x 300 and fits the 800 x 600 view, so both scroll positions
    // return to 0.
    EXPECT_EQ(view.scroll, (POINT{0, 0}));
}

TEST(ApplyZoom, TheZoomThePageHasChangesNothing)
{
    FakeZoomView view;
    view.scroll = {30, 40};
    EXPECT_FALSE(ApplyZoom(view, 1.0));
    EXPECT_EQ(view.scroll, (POINT{30, 40}));
    EXPECT_EQ(view.scrollSizeUpdates, 0);
}

TEST(ScrollAfterZoom, OneDirection)
{
    // The centre is at 0 + 400; doubled it is 800, and taking off the half view of 400 leaves 400.
    EXPECT_EQ(ScrollAfterZoom(1000, 800, 0, 1.0, 2.0), 400);
    EXPECT_EQ(ScrollAfterZoom(800, 800, 100, 1.0, 1.0), 0); // fits exactly
    // Here (250 + 250) x 1.5 - 250 = 500.
    EXPECT_EQ(ScrollAfterZoom(1000, 500, 250, 1.0, 1.5), 500);
}

} // namespace
