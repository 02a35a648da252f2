/*
 * Follows one string table message box from zynMessageBox through the installed glue to the window
 * layer's presenter, checking that the owner's handle arrives as the panel itself and that the
 * presenter's answer comes back as the return value.
 */
#include "support/strings/StringTableBoxes.h"

#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The panel's window goes to a runtime folder of the binary's own.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.className = "CTestPanel";
    t.rect = RECT{50, 50, 250, 150};
    t.style = WS_POPUP | WS_VISIBLE;
    return t;
}

// A window to own the boxes.
class TestPanel : public CDialog {
public:
    TestPanel()
        : CDialog(panelTemplate())
    {
    }
};

TEST(MessageBoxTest, StringTableBoxesShowThroughThePresenterWithTheirOwner)
{
    zynUseWindowMessageBoxes(); // as a program does at start
    TestPanel panel;
    ASSERT_TRUE(panel.Create());
    CWnd* owner = nullptr;
    QString shown;
    UINT shownType = 0;
    SetMessageBoxPresenter([&](CWnd* o, const QString& text, const QString& caption, UINT type) {
        owner = o;
        shown = caption + "|" + text;
        shownType = type;
        return IDYES;
    });
    // Without a string file neither key is found, so text and caption both become "Caution!", and
    // flags of 0 arrive as MB_ICONERROR.
    zynSetiniFileName(u"");
    EXPECT_EQ(zynMessageBox(panel.GetSafeHwnd(), u"Messages", u"NoSuchKey", u"NoSuchCaption", 0), IDYES);
    EXPECT_EQ(owner, &panel);
    EXPECT_EQ(shown, "Caution!|Caution!");
    EXPECT_EQ(shownType, MB_ICONERROR);
    // The presenter refers to this test's locals, so it must be removed before they go.
    SetMessageBoxPresenter(nullptr);
}

} // namespace
