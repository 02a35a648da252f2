#pragma once
// What the drawing tools read of the running program beyond the view: the style templates,
// the lock that guards every page's child list, the clock of stroke grouping and the panels
// that follow the selection. The program fills every operation. UI thread only.

#include "platform/base/CriticalSection.h"
#include "platform/base/TickCount.h"

#include <cstdint>

class CQuorNoteView;
class Graphic;
struct GraphicTemplateTable;

// A student pen's colour, width and eraser size, by the indices chosen on its panel; -1 none
// chosen.
struct StudentPenStyle {
    int colourIndex = -1;
    int widthIndex = -1;
    int eraserSizeIndex = -1;
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    virtual GraphicTemplateTable* Templates() = 0;
    // The template chosen in the current tool's row (0 to 3).
    virtual int CurrentTemplateIndex() = 0;
    // While the OCR panel selects a region, a new shape becomes its range marker, which is
    // handed to the OCR panel (with the view it was drawn in) once drawn.
    virtual bool OcrRangeSelect() = 0;
    virtual void AddOcrRange(Graphic* /*range*/, CQuorNoteView*) = 0;

    // Taken around every addition of a graphic to a page.
    virtual CriticalSection& GraphicListLock() = 0;
    virtual uint32_t TickCount() { return GetTickCount(); }

    // The double click of a drawing tool hides every floating panel, the next one brings
    // them back.
    virtual void HideFloatingPanels() = 0;
    virtual void RestoreFloatingPanels() = 0;
    // The selection changed: the property panel shows the tool (none selected), the one
    // graphic, or the several.
    virtual void SelectionChanged(size_t /*selected*/) = 0;
    // What a text editor calls when its selection changes (the property panel shows the font
    // there); null for none.
    using TextSelectionNotice = void (*)();
    virtual TextSelectionNotice TextSelectionCallback() = 0;
    // A text edit ended: the main window comes back to the front.
    virtual void ActivateMainWindow() = 0;
    // The eraser panel's pressed size: 30 thin, 60 medium, 125 thick; 0 when none is pressed.
    virtual int EraserPanelWidth() = 0;

    // The student pens' panels, and the main frame's desktop layer flag (student pens draw
    // nothing while it is set).
    virtual StudentPenStyle StudentPen(int /*pen*/) = 0;
    virtual bool DesktopLayer() = 0;
};
