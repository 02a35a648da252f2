#pragma once
// The property panel: a small always-on-top skinned panel with four tabs (Colour, Line, Text,
// Shape) that shows what the current tool will draw with, or the selected graphics' shared
// properties, and changes them. What it shows comes from PropertyPanelRules, what it changes
// goes through PropertyChanges; the panel only moves values between them and its controls.
// One instance for the run, created hidden; UI thread only.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/combos/CFontComboBox.h"
#include "whiteboard/shell/controls/combos/CODrawCombo.h"
#include "whiteboard/shell/controls/drawing/CSpecialColorButton.h"
#include "whiteboard/shell/controls/lists/CImageListBox.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"
#include "whiteboard/shell/controls/text/CEditableEdit.h"
#include "whiteboard/view/property/PropertyChangeHost.h"
#include "whiteboard/view/property/PropertyChanges.h"
#include "whiteboard/view/property/PropertyDisplay.h"
#include "whiteboard/view/property/PropertyPanelState.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

class PropertyPanelHost;
struct PropertyContext;

class CPropertyDialog : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 6467,
        IDC_COLOR_TAB = 7287,
        IDC_LINE_TAB = 7288,
        IDC_TEXT_TAB = 7289,
        IDC_SHAPE_TAB = 7290,
        IDC_FONT_FACE = 7291,
        IDC_FONT_SIZE = 7292,
        IDC_BOLD = 7293,
        IDC_ITALIC = 7294,
        IDC_UNDERLINE = 7295,
        IDC_THICKNESS_EDIT = 7296,
        IDC_THICKNESS_SLIDER = 7297,
        IDC_LINE_STYLE = 7298,
        IDC_START_ARROW = 7300,
        IDC_END_ARROW = 7301,
        IDC_TRANSPARENCY_EDIT = 7302,
        IDC_TRANSPARENCY_SLIDER = 7303,
        IDC_FLIP = 7305,
        IDC_MIRROR = 7306,
        IDC_PALETTE_FIRST = 7307, // to 7318
        IDC_NO_COLOR = 7319,
        IDC_MORE_COLORS = 7320,
        IDC_COLOR_TARGET = 7321,
        IDC_SHAPE_FIRST = 7373, // to 7379
        IDC_CLOSE = 7425,
        IDC_ROTATION_EDIT = 7503,
    };

    CPropertyDialog(std::filesystem::path installFolder, PropertyPanelHost& host);
    ~CPropertyDialog() override;

    // Creates the hidden panel over its first tab's background.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The refresh rule: nothing selected, the tool; one graphic, that one; more, the shared values.
    void Refresh();
    void UpdateToolControls();
    void UpdateFromSelection();
    void RefreshCurrentTab();
    // The text format at the caret of the text the current view edits in place.
    void ShowCaretFormat();
    // The rotation entry while the select tool turns a graphic.
    void ShowAngle(const QString& text);
    void LoadTexts();
    void ApplyTransparency(int percent) { m_changes.ApplyTransparency(percent); }

    void OnColorTab();
    void OnLineTab();
    void OnTextTab();
    void OnShapeTab();
    void OnClose() override;

    // The panel's state, the tab shown and the command table, for the shell and the tests.
    PropertyTab CurrentTab() const { return m_nCurrentTab; }
    PropertyPanelState& State() { return m_state; }
    PropertyChanges& Changes() { return m_changes; }

    CHoverPNGButton m_btnColorTab, m_btnLineTab, m_btnTextTab, m_btnShapeTab, m_btnClose;
    CSpecialColorButton m_btnColorTarget;
    CHoverPNGButton m_btnNoColor, m_btnMoreColors;
    std::array<CHoverPNGButton, 12> m_btnPalette;
    CEditableEdit m_editTransparency, m_editRotation, m_editThickness;
    CMySliderControl m_sliderTransparency, m_sliderThickness;
    CHoverPNGButton m_btnFlip, m_btnMirror;
    CImageListBox_Sidebar m_listLineStyle;
    CODrawCombo m_comboStartArrow, m_comboEndArrow;
    CFontComboBox m_comboFontFace;
    CComboBox m_comboFontSize;
    CHoverPNGButton m_btnBold, m_btnItalic, m_btnUnderline;
    // By shape kind: 0 rectangle to 6 right triangle.
    std::array<CHoverPNGButton, 7> m_btnShapes;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The commands' host: the program's, with the panel's own refresh.
    class Commands : public PropertyChangeHost {
    public:
        Commands(CPropertyDialog& panel, PropertyPanelHost& host)
            : panel_(panel)
            , host_(host)
        {
        }
        CQuorNoteView* CurrentView() override;
        GraphicTemplate* CurrentTemplate() override;
        void SyncCurrentPage() override;
        void RepaintCurrentTemplateButton() override;
        void RefreshPanel() override { panel_.Refresh(); }
        void BringPanelToFront() override { panel_.BringWindowToTop(); }

    private:
        CPropertyDialog& panel_;
        PropertyPanelHost& host_;
    };

    QString Picture(const QString& name) const;
    void LayoutControls();
    void SetTabTooltips();
    void BuildLineStyleList();
    void PlaceControls();
    void BindCommands();
    PropertyContext Context() const;
    void ShowTab(PropertyTab tab);
    void Apply(const PropertyDisplay& display);
    void ApplyColour(const PropertyDisplay::Colour& colour);
    void ApplyLine(const PropertyDisplay::Line& line);
    void ApplyText(const PropertyDisplay::Text& text);
    void ApplyShape(const PropertyDisplay::Shape& shape);
    void ApplyLockRules(const PropertyDisplay& display);
    void HighlightCurrentTab();
    void ShowCurrentShapeKind();
    void ShowToggles();
    void ShowColorTarget();
    void SelectFace(const QString& face);
    std::vector<CWnd*> TabControls(PropertyTab tab);

    // The commands of the controls.
    void OnToggleColorTarget();
    void OnMoreColors();
    void OnTransparencyEntry();
    void OnRotationEntry();
    void OnThicknessEntry();
    void OnFontSizeEnter();
    void OnSliderReleased(HWND slider);
    void AfterCommand();

    std::filesystem::path m_installFolder;
    PropertyPanelHost& m_host;
    Commands m_commands{*this, m_host};
    PropertyPanelState m_state;
    PropertyChanges m_changes{m_commands, m_state};
    PropertyTab m_nCurrentTab = PropertyTab::Colour;
    std::array<QImage, 4> m_tabBackgrounds;
    std::vector<QImage> m_lineStyleImages;
    CPicDrawC m_startDrawer, m_endDrawer;
};
