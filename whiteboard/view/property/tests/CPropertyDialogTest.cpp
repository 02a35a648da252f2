/*
 * Drives the property panel the way a user would, with commands, keys and scroll messages, and
 * checks both its controls and the graphics behind them. PanelHost takes the program's place: it
 * hands out the view and the template, answers the colour dialog with a prepared value and records
 * messages and closing. The graphics, the selection and the undo history come from the included
 * fixture. A test without the panel compares the palette's values with the swatch pictures.
 */
#include "whiteboard/view/property/CPropertyDialog.h"

#include "whiteboard/view/property/PropertyPanelHost.h"
#include "whiteboard/view/property/tests/PropertyFixture.h"

#include <QTemporaryDir>

namespace {

using namespace propertytest;

class PanelHost : public PropertyPanelHost {
public:
    CQuorNoteView* CurrentView() override { return view; }
    GraphicTemplate* CurrentTemplate() override { return toolTemplate; }
    std::optional<DWORD> ChooseColor(DWORD initial) override
    {
        askedColour = initial;
        return chosen;
    }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    bool MainFrameDisabled() override { return false; }
    void PanelClosed() override { closed = true; }
    void SyncCurrentPage() override { }
    void RepaintCurrentTemplateButton() override { }
    // Does nothing, so a test that changes a graphic directly has to call panel.Refresh itself
    // before it checks the controls.
    void RefreshPanel() override { }
    void BringPanelToFront() override { }

    CQuorNoteView* view = nullptr;
    GraphicTemplate* toolTemplate = nullptr;
    // Empty stands for a cancelled dialog, which is what a test gets unless it sets a colour.
    std::optional<DWORD> chosen;
    // Optional, so that a dialog that was not opened differs from one opened on black, which is 0.
    std::optional<DWORD> askedColour;
    std::vector<QString> messages;
    bool closed = false;
};

class PropertyPanelTest : public PropertyFixture {
protected:
    PropertyPanelTest()
    {
        panelHost.view = &view;
        panelHost.toolTemplate = &toolTemplate;
        // ASSERT_TRUE cannot be used in a constructor, so a failed creation is recorded and the
        // test still runs on.
        EXPECT_TRUE(panel.CreatePanel(nullptr));
    }

    void Command(UINT id, UINT code = BN_CLICKED)
    {
        // Packed as a control's own notification: the id in the low word, the code in the high
        // word.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(code)), 0);
    }
    // What a key pressed in the panel does.
    BOOL Key(UINT key)
    {
        MSG msg{&panel, WM_KEYDOWN, key, 0, 0, {}};
        // Calls the step a key passes before it is dispatched; a TRUE result means the panel used
        // the key up.
        return panel.PreTranslateMessage(&msg);
    }

    QTemporaryDir install; // no pictures: the controls still work
    PanelHost panelHost;
    // Has to stay below install and panelHost. Members are built in the order they are declared
    // and destroyed in reverse, so the folder and the host exist for the panel's whole life.
    CPropertyDialog panel{install.path().toStdU16String(), panelHost};
};

TEST_F(PropertyPanelTest, StartsHiddenOnTheColourTabAndSwitchesTheControlsWithTheTab)
{
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(panel.CurrentTab(), PropertyTab::Colour);
    EXPECT_TRUE(panel.m_btnColorTab.m_bChecked);
    panel.ShowWindow(SW_SHOW);
    EXPECT_TRUE(panel.m_sliderTransparency.IsWindowVisible());
    EXPECT_FALSE(panel.m_sliderThickness.IsWindowVisible());

    // A tab switch has to hide the old tab's controls, show the new tab's and move the check mark,
    // so all three are looked at.
    Command(CPropertyDialog::IDC_LINE_TAB);
    EXPECT_EQ(panel.CurrentTab(), PropertyTab::Line);
    EXPECT_TRUE(panel.m_btnLineTab.m_bChecked);
    EXPECT_FALSE(panel.m_btnColorTab.m_bChecked);
    EXPECT_FALSE(panel.m_sliderTransparency.IsWindowVisible());
    EXPECT_TRUE(panel.m_editThickness.IsWindowVisible());
    Command(CPropertyDialog::IDC_SHAPE_TAB);
    EXPECT_TRUE(panel.m_btnShapes[0].IsWindowVisible());
    EXPECT_FALSE(panel.m_editThickness.IsWindowVisible());
    // The select tool is current and nothing is selected: the shapes are off.
    EXPECT_FALSE(panel.m_btnShapes[0].IsWindowEnabled());
}

TEST_F(PropertyPanelTest, ShowsTheSelectionAndLocksItsControlsByTheFirstGraphic)
{
    panel.ShowWindow(SW_SHOW);
    PenGraphic* stroke = Add(Stroke());
    stroke->graphicData.opacity = 0.25f;
    stroke->graphicData.angle = 90;
    Select({stroke});
    panel.Refresh();
    EXPECT_EQ(panel.m_editTransparency.GetWindowText(), QStringLiteral("25"));
    EXPECT_EQ(panel.m_sliderTransparency.GetPos(), 25);
    EXPECT_EQ(panel.m_editRotation.GetWindowText(), QStringLiteral("90") + QChar(176));
    EXPECT_TRUE(panel.m_btnPalette[0].IsWindowEnabled());

    // Written straight into the graphic, so the panel learns of the lock at the next refresh.
    stroke->lockItem.locked = 1;
    panel.Refresh();
    EXPECT_FALSE(panel.m_btnPalette[0].IsWindowEnabled());
    EXPECT_FALSE(panel.m_sliderTransparency.IsWindowEnabled());
    // The lock has to hold on a tab that was not the current one when the panel was refreshed.
    Command(CPropertyDialog::IDC_LINE_TAB);
    EXPECT_FALSE(panel.m_sliderThickness.IsWindowEnabled());
    EXPECT_FALSE(panel.m_comboStartArrow.IsWindowEnabled());
}

TEST_F(PropertyPanelTest, ItsControlsChangeTheSelectionWithUndo)
{
    panel.ShowWindow(SW_SHOW);
    // Two kinds are selected, so that one command can be seen to reach both or just the one it
    // applies to.
    PenGraphic* stroke = Add(Stroke(3));
    ChangingShapeGraphic* shape = Add(Shape(0, 3));
    Select({stroke, shape});
    panel.Refresh();

    // Enter in the rotation entry.
    panel.m_editRotation.SetWindowText("725");
    // Calls the entry's Enter handler directly. 725 leaves 5 after two full turns, and the entry
    // is rewritten with the angle applied.
    panel.m_editRotation.m_pfnOnEnter();
    EXPECT_FLOAT_EQ(stroke->graphicData.angle, 5);
    EXPECT_EQ(panel.m_editRotation.GetWindowText(), QStringLiteral("5") + QChar(176));

    // The thumb let go on the Line tab.
    Command(CPropertyDialog::IDC_LINE_TAB);
    panel.m_sliderThickness.SetPos(9);
    // Setting the position by code sends no notification, so the end of the drag is sent by hand,
    // with the slider's handle naming the sender.
    panel.SendMessage(
        WM_HSCROLL, MAKEWPARAM(WORD(TB_ENDTRACK), 0), LPARAM(panel.m_sliderThickness.GetSafeHwnd()));
    EXPECT_FLOAT_EQ(shape->graphicData.strokeWidth, 9);
    EXPECT_EQ(panel.m_editThickness.GetWindowText(), QStringLiteral("9"));
    EXPECT_EQ(History().GetUndoTip(), QStringLiteral("Change Line Thickness"));

    // A typed thickness out of range is rewritten.
    panel.m_editThickness.SetWindowText("0");
    panel.m_editThickness.m_pfnOnEnter();
    EXPECT_EQ(panel.m_editThickness.GetWindowText(), QStringLiteral("1"));
    EXPECT_EQ(panel.m_sliderThickness.GetPos(), 1);

    // The fill target and a palette swatch: only the shape fills, the button shows it in front.
    Command(CPropertyDialog::IDC_COLOR_TAB);
    // The outline is the target at the start, so one click brings the fill to the front.
    Command(CPropertyDialog::IDC_COLOR_TARGET);
    EXPECT_EQ(panel.m_btnColorTarget.m_nFront, 1);
    Command(CPropertyDialog::IDC_PALETTE_FIRST + 1);
    // The mask drops the alpha byte, which carries the transparency and not the palette colour.
    // The button's copy is compared whole, as opaque red.
    EXPECT_EQ(shape->graphicData.fillColor & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(panel.m_btnColorTarget.m_crFill, 0xFFFF0000u);

    // The colour dialog opens on red; cancelled, nothing changes.
    const size_t steps = History().UndoCount();
    Command(CPropertyDialog::IDC_MORE_COLORS);
    EXPECT_EQ(panelHost.askedColour, 0xFF0000u);
    // The undo count shows that a cancelled dialog leaves no empty step in the history.
    EXPECT_EQ(History().UndoCount(), steps);
    panelHost.chosen = 0x123456;
    Command(CPropertyDialog::IDC_MORE_COLORS);
    EXPECT_EQ(shape->graphicData.fillColor & 0xFFFFFF, 0x123456u);

    Command(CPropertyDialog::IDC_FLIP);
    EXPECT_TRUE(panel.m_btnFlip.m_bChecked);
    EXPECT_TRUE(shape->graphicData.flippedVertically);
    Command(CPropertyDialog::IDC_SHAPE_FIRST + 4); // the rhombus button
    EXPECT_EQ(shape->GetShapeType(), 4);
    EXPECT_TRUE(panel.m_btnShapes[4].m_bChecked);
    EXPECT_FALSE(panel.m_btnShapes[0].m_bChecked);
}

TEST_F(PropertyPanelTest, EnterAndEscapeNeverCloseItAndTheTextTabChecksTheTypedSize)
{
    panel.ShowWindow(SW_SHOW);
    // A dialog normally closes on Escape and Enter; TRUE shows that the panel kept both keys to
    // itself.
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(panel.IsWindowVisible());
    // The Colour tab is current here, so Enter must not run the font size check.
    EXPECT_TRUE(panelHost.messages.empty());

    TextGraphic* text = Add(Text("DejaVu Sans", 20, 0));
    text->graphicData.fontSize = 20;
    Select({text});
    Command(CPropertyDialog::IDC_TEXT_TAB);
    // One past the largest size: the entry is refused and goes back to 20. 1638, tried next, is
    // the limit itself and is applied.
    panel.m_comboFontSize.SetWindowText("1639");
    EXPECT_TRUE(Key(VK_RETURN));
    // Has to stop the test on failure, since the next line reads the first message.
    ASSERT_EQ(panelHost.messages.size(), 1u);
    EXPECT_EQ(panelHost.messages[0], QStringLiteral("Number must be between 1 and 1638. "));
    EXPECT_EQ(panel.m_comboFontSize.GetWindowText(), QStringLiteral("20"));
    panel.m_comboFontSize.SetWindowText("1638");
    Key(VK_RETURN);
    EXPECT_EQ(text->graphicData.fontSize, 1638);

    Command(CPropertyDialog::IDC_BOLD);
    EXPECT_TRUE(panel.m_btnBold.m_bChecked);
    EXPECT_TRUE(text->graphicData.fontBold);
}

TEST_F(PropertyPanelTest, ItsCloseButtonHidesItAndTellsTheProgram)
{
    panel.ShowWindow(SW_SHOW);
    Command(CPropertyDialog::IDC_CLOSE);
    EXPECT_FALSE(panel.IsWindowVisible());
    // Hiding alone is not enough: the host must hear of it to update its record of the panel as
    // shown.
    EXPECT_TRUE(panelHost.closed);
}

} // namespace

namespace {

TEST(PropertyPalette, EachSwatchPictureShowsTheColourItsButtonApplies)
{
    const QString folder = QStringLiteral(PROPERTY_IMAGE_DIR "/ToolBarDialogImage/Property/");
    for (size_t i = 0; i < PropertyChanges::kPalette.size(); ++i) {
        // The pictures are numbered from 1 and the palette from 0, so picture 1 belongs to entry
        // 0.
        const QImage swatch(folder + QStringLiteral("Property-ColorTemplate-%1.png").arg(i + 1));
        ASSERT_FALSE(swatch.isNull()) << i;
        const QRgb middle = swatch.pixel(swatch.width() / 2, swatch.height() / 2);
        // QRgb keeps alpha in its top byte; it is masked off because the palette values are
        // compared as plain red, green and blue.
        EXPECT_EQ(middle & 0xFFFFFFu, PropertyChanges::kPalette[i]) << i;
    }
}

} // namespace

namespace {

// The program destroys the panel's window at its exit, before the panel object goes.
TEST_F(PropertyPanelTest, DestroyedAtExitItLeavesNothingBehind)
{
    panel.DestroyWindow();
    // The panel object outlives its window here. The refresh that follows has no check of its own
    // and passes by returning normally.
    EXPECT_EQ(panel.GetWidget(), nullptr);
    // A refresh after the exit changes nothing.
    panel.Refresh();
}

} // namespace
