#pragma once
// The annotation tools' buttons (freehand, line, rectangle, ellipse, text, eraser) with the
// sub-panel of the chosen tool beside them. It stands under the camera buttons until the main
// control panel comes to host the tool buttons and the sub-panels.

#include "viewer/annotation/AnnotationPanels.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <array>
#include <filesystem>

namespace viewer {

class CAnnotationToolStrip : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_FREEHAND = 1009,
        IDC_LINE = 1010,
        IDC_RECTANGLE = 1011,
        IDC_ELLIPSE = 1012,
        IDC_TEXT = 1014,
        IDC_ERASER = 1016,
    };
    // The sub-panels' place in the strip.
    static constexpr POINT kSubPanelPlace{190, 0};
    // The sub-panel kinds of the tools: 2 freehand, 3 line, 4 rectangle, 5 ellipse, 6 eraser.
    enum SubPanel { Freehand = 2, Line = 3, Rectangle = 4, Ellipse = 5, Eraser = 6 };

    CAnnotationToolStrip(
        std::filesystem::path skinFolder, LiveAnnotations& annotations, AnnotationPalette palette);

    bool CreateStrip(CWnd* owner);
    BOOL OnInitDialog() override;
    void ApplyLanguage();
    // A tool chosen: its tool id, the shape kind of the rectangle or ellipse, its sub-panel.
    void ShowSubPanel(int kind);
    // The text tool: no sub-panel.
    void ChooseText();

    CAnnotationLine m_line;
    CAnnotationRectangle m_shape;
    CAnnotationEraser m_eraser;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT) override { return HTNOWHERE; }

private:
    void Pressed(UINT id, int kind);
    void ClearButtonStates();

    std::filesystem::path m_skinFolder;
    LiveAnnotations& m_annotations;
    std::array<CHoverPNGButton, 6> m_buttons;
};

} // namespace viewer
