/*
 * Drives the real dialogs through their widgets and checks both what they show and what reaches
 * the filter. The fixture connects an input, runs the filter with a fake camera and attaches a
 * page made by DllGetClassObject. Later checks build on what earlier clicks left behind, so the
 * order of steps matters.
 */
#include "camera/filters/camtransform/PropertyPages.h"

#include "camera/filters/camtransform/TransformFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace camtransform;

// Run stores these ones apart from the picture values, which stay at 5000 until set.
class Camera : public Upstream {
public:
    bool ReadPictureValues(long (&values)[5]) override
    {
        for (long& v : values)
            v = 1;
        return true;
    }
};

// Relies on the dialog naming each widget by its decimal id; null when no widget of that type
// matches.
template <typename T> T* child(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

class ColorPage : public testing::Test {
protected:
    void SetUp() override
    {
        // The input has to be connected before Run, or the camera is not kept and the page ignores
        // its controls.
        filter.SetInputType(true, InputFormat::Yuy2, 640, 480);
        filter.Run(&camera);
        void* created = nullptr;
        ASSERT_EQ(DllGetClassObject(kColorPageClassId, &created), kOk);
        page.reset(static_cast<TwoOutProperty2*>(static_cast<PropertyPage*>(created)));
        page->SetObject(&filter);
    }

    struct Releaser {
        void operator()(PropertyPage* p) const { p->Release(); }
    };
    // Members are destroyed in reverse order: the page goes before the filter it points to, and
    // the filter stops before the camera goes.
    Camera camera;
    TransformFilter filter;
    std::unique_ptr<TwoOutProperty2, Releaser> page;
};

TEST(PropertyPages, FilterListsBothPagesInOrder)
{
    TransformFilter filter;
    const char* pages[2] = {};
    ASSERT_EQ(filter.GetPages(pages, 2), 2);
    EXPECT_STREQ(pages[0], kColorPageClassId);
    EXPECT_STREQ(pages[1], kSensorPageClassId);

    void* created = nullptr;
    ASSERT_EQ(DllGetClassObject(kSensorPageClassId, &created), kOk);
    auto* sensors = static_cast<PropertyPage*>(created);
    EXPECT_STREQ(sensors->Title(), "Four In Three Out");
    std::unique_ptr<QWidget> dialog(sensors->CreateDialog(nullptr));
    // Four sensors from 1014 and three relays from 1018 make seven, the last being 1020.
    EXPECT_EQ(dialog->findChildren<QCheckBox*>().size(), 7);
    EXPECT_EQ(child<QCheckBox>(*dialog, 1020)->text(), QStringLiteral("Relay3"));
    sensors->Release();
}

TEST_F(ColorPage, TrackBarsSetTheCurrentInputsValues)
{
    filter.SetPictureValue(3, 0, 1234);
    std::unique_ptr<QWidget> dialog(page->CreateDialog(nullptr));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Color"));
    EXPECT_TRUE(child<QRadioButton>(*dialog, 1015)->isChecked());
    // Track bar 1022 is array 3's, shown in label 1032.
    EXPECT_EQ(child<QSlider>(*dialog, 1022)->value(), 1234);
    EXPECT_EQ(child<QLabel>(*dialog, 1032)->text(), QStringLiteral("1234"));

    // 1021 - 1019 = 2, and that row of the track bar table has array 4, so the value lands there
    // for input 0.
    child<QSlider>(*dialog, 1021)->setValue(777);
    long value = 0;
    filter.GetPictureValue(4, 0, &value);
    EXPECT_EQ(value, 777);
    EXPECT_EQ(child<QLabel>(*dialog, 1033)->text(), QStringLiteral("777"));
    // Moving a track bar writes at once and does not mark the page dirty; choosing an input does.
    EXPECT_FALSE(page->IsDirty());

    filter.SetPictureValue(1, 2, 42);
    // 1017 - 1015 = 2, the input given 42 above.
    child<QRadioButton>(*dialog, 1017)->click();
    EXPECT_EQ(page->CurrentInput(), 2);
    EXPECT_EQ(child<QSlider>(*dialog, 1019)->value(), 42);
    EXPECT_TRUE(page->IsDirty());
    child<QSlider>(*dialog, 1023)->setValue(9000);
    filter.GetPictureValue(5, 2, &value);
    EXPECT_EQ(value, 9000);
    filter.GetPictureValue(5, 0, &value);
    EXPECT_EQ(value, TransformFilter::kDefaultValue); // other inputs keep theirs
}

TEST_F(ColorPage, DefaultButtonAndAbsentCamera)
{
    std::unique_ptr<QWidget> dialog(page->CreateDialog(nullptr));
    child<QSlider>(*dialog, 1020)->setValue(100);
    // The button moves only the track bars; the filter still holds 100, which the last check
    // relies on.
    child<QPushButton>(*dialog, 1029)->click();
    EXPECT_EQ(child<QSlider>(*dialog, 1020)->value(), 5000);
    EXPECT_TRUE(page->IsDirty());

    // Without the camera upstream the page changes nothing.
    filter.Stop();
    child<QSlider>(*dialog, 1020)->setValue(300);
    long value = 0;
    filter.GetPictureValue(2, 0, &value);
    EXPECT_EQ(value, 100);
}

} // namespace
