#pragma once
// The property panel's commands. With a selection each changes the selected graphics the
// property applies to (graphics inside groups count), records undo in the current view's
// document, makes each changed graphic announce the change and has the page browser follow;
// without a current view the graphics stay as they are. With nothing selected the property
// goes into the current tool's current style template instead. Methods are named after the
// panel's handlers; the panel passes in what its controls hold and shows what comes back.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/property/PropertyEntries.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

class CQuorNoteView;
class Graphic;
class PropertyChangeHost;
struct CHARFORMAT;
struct GraphicTemplate;
struct PropertyPanelState;
struct UndoContext;

class PropertyChanges {
public:
    // The twelve palette colours (0xRRGGBB), top row first; the palette pictures show them.
    static constexpr std::array<DWORD, 12> kPalette = {0x000000, 0xFF0000, 0xFF8000, 0xFFFF00, 0x00A000,
        0x0000FF, 0xFFFFFF, 0x808080, 0x804000, 0xFF80C0, 0x00C0FF, 0x8000C0};

    PropertyChanges(PropertyChangeHost& host, PropertyPanelState& state);

    // Colour tab.
    void OnToggleColorTarget();
    void OnPaletteColor(int index);
    // The colour dialog's choice (its red, green and blue).
    void OnColorChosen(DWORD rgb);
    // Applies the red, green and blue of colour to the current target.
    void ApplyColor(DWORD colour);
    void OnNoColor();
    // percent: 0 fully transparent to 100 opaque.
    void ApplyTransparency(int percent);
    void OnTransparencySliderReleased(int percent);
    // The entry's value, clamped; the panel rewrites the entry when it was.
    PropertyEntries::Clamped OnTransparencyEntry(const QString& typed);
    // The text the entry shows afterwards; nothing without a current view.
    std::optional<QString> OnRotationEntry(const QString& typed);
    void OnFlip();
    void OnMirror();
    void OnShapeKind(int kind);

    // Line tab.
    void OnThicknessSliderReleased(int width);
    PropertyEntries::Clamped OnThicknessEntry(const QString& typed);
    void OnLineStyleChange(int style);
    void OnStartArrowCloseUp(int style);
    void OnEndArrowCloseUp(int style);

    // Text tab.
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnFontFaceCloseUp(const QString& name);
    // Nothing for a list closed without a choice.
    void OnFontSizeCloseUp(std::optional<int> size);
    struct SizeEntry {
        bool refused = false; // the size is outside 1 to 1638: the panel says so
        QString shown; // the size the entry shows again when refused
    };
    SizeEntry OnFontSizeEnter(const QString& typed);

private:
    enum class Toggle { Bold, Italic, Underline };
    enum class Turn { Flip, Mirror };
    enum class SizePath { Close, Enter };

    const std::vector<Graphic*>& Selected() const;
    UndoContext* Undo(CQuorNoteView* view) const;
    GraphicTemplate* ToolTemplate(std::initializer_list<int> tools) const;
    void TemplateChanged();
    void ApplyColorTo(CQuorNoteView& view, Graphic& g, DWORD colour);
    void SetThickness(int width, bool grouped);
    void SetArrows(int style, bool tail);
    void OnToggle(Toggle which);
    void OnTurn(Turn which);
    void SetFontSize(int size);
    // The steps every text candidate takes with the format. prepare(graphic, format, edited)
    // completes the format and sets the graphic's own attributes, after the undo record.
    // resizeEditor: the editor is sized to the box and the text stored back at zoom 1.
    template <class Prepare>
    void ApplyTextFormat(CQuorNoteView& view, CHARFORMAT& format, Prepare prepare, bool resizeEditor);

    PropertyChangeHost& m_host;
    PropertyPanelState& m_state;
};
