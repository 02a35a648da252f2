#pragma once
// The annotation sub-panels: the line panel (freehand and line: widths, four colours on two
// pages, three opacities, delete all of the current kind), the shape panel (rectangle and
// ellipse: widths, line and fill colours with their pages and opacities, delete all of the
// current shape) and the eraser panel (sizes, delete all). They hold no drawing: what they
// choose goes into the current tool's template and the eraser, which the tools read.

#include "viewer/annotation/AnnotationTools.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <vector>

namespace viewer {

// The palette the application fills at start: eight colours 0xRRGGBB (page 1, then page 2)
// and four widths.
struct AnnotationPalette {
    const std::vector<uint32_t>& colours;
    const std::vector<float>& widths;
};

// The colour of a colour button k (0 to 3) on a colour page (1 or 2) with an alpha.
uint32_t PaletteColour(const std::vector<uint32_t>& colours, int page, int k, int alpha);

class CAnnotationPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_TITLE = 140,
        IDC_WIDTH1 = 1031,
        IDC_WIDTH4 = 1034,
        IDC_COLOUR1 = 1035,
        IDC_COLOUR4 = 1038,
        IDC_DELETE_ALL = 1039,
        IDC_OTHERS = 1040,
        IDC_LINE_OTHERS = 1048,
        IDC_FILL1 = 1049,
        IDC_FILL4 = 1052,
        IDC_FILL_OTHERS = 1053,
        IDC_TRANSPARENT = 1071,
        IDC_SEMI_TRANSPARENT = 1019,
        IDC_SOLID = 1073,
        IDC_FILL_TRANSPARENT = 1083,
        IDC_FILL_SEMI_TRANSPARENT = 1084,
        IDC_FILL_SOLID = 1085,
    };
    // How a button shows: one fixed picture, the three pictures of a choice, or the page
    // button's two (its "_Focus" picture is also its pressed one).
    enum class Look { Fixed, Choice, Page, Press };
    struct Button {
        UINT id;
        const char* stem;
        Look look;
        int x, y;
        bool common; // under "ControlPanel/Common" instead of "ControlPanel/AnnotationPanel"
    };

    CAnnotationPanel(UINT idd, const char* title, std::vector<Button> buttons,
        std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette);

    // A child of the hosting panel at its place, with its background, hidden.
    bool CreateIn(CWnd* host, const char* background, POINT place);
    CHoverPNGButton& ButtonOf(UINT id) { return buttons_.at(id); }
    // The selected flag of a button.
    bool Selected(UINT id) { return buttons_.at(id).m_bChecked != FALSE; }
    BOOL OnInitDialog() override;
    // The tooltips in the current language.
    virtual void ApplyLanguage() = 0;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT) override { return HTNOWHERE; }
    void LoadPictures(UINT id, const char* stem);
    // The pressed button becomes the one selected of its group.
    void Choose(UINT first, UINT last, UINT chosen);
    void Choose(std::initializer_list<UINT> group, UINT chosen);
    // The current template's line colour, or its fill colour (which also sets the line flag).
    void SetTemplateLineColor(uint32_t colour);
    void SetTemplateFillColor(uint32_t colour);
    void SetLineWidth(UINT id);

    // One colour choice: its page, its alpha and the last colour chosen.
    struct ColourRow {
        int page = 1;
        int alpha = 255;
        uint32_t last = 0xFF000000;
    };
    enum class Into { Line, Fill };
    // A colour button k of the row whose first button is first.
    void PickColour(ColourRow& row, UINT first, int k, Into into);
    // An opacity of the row's group: the last colour takes the alpha.
    void PickOpacity(ColourRow& row, std::initializer_list<UINT> group, UINT id, int alpha, Into into);
    // The other colour page on the row's four buttons and its page button.
    void FlipPage(ColourRow& row, UINT first, UINT pageButton);

    LiveAnnotations& annotations_;
    AnnotationPalette palette_;
    std::filesystem::path skinFolder_;

private:
    std::vector<Button> looks_;
    std::map<UINT, CHoverPNGButton> buttons_;
};

class CAnnotationLine : public CAnnotationPanel {
public:
    enum : UINT { IDD = 145 };
    CAnnotationLine(
        std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette);
    BOOL OnInitDialog() override;
    // The delete tooltip of the tool that is current (freehand or line).
    void ApplyLanguage() override;
    // The delete button's tooltip, which the hosting panel sets per tool.
    void SetDeleteTooltip(const char16_t* key, const char16_t* fallback);

    ColourRow m_colour;
};

class CAnnotationRectangle : public CAnnotationPanel {
public:
    enum : UINT { IDD = 146 };
    CAnnotationRectangle(
        std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette);
    BOOL OnInitDialog() override;
    void ApplyLanguage() override;
    // The delete button's pictures and tooltip for the current shape kind.
    void UpdateDeleteButton();

    ColourRow m_line, m_fill;
};

class CAnnotationEraser : public CAnnotationPanel {
public:
    enum : UINT { IDD = 148 };
    CAnnotationEraser(
        std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette);
    BOOL OnInitDialog() override;
    void ApplyLanguage() override;

private:
    void OnSize(UINT id, int size);
};

} // namespace viewer
