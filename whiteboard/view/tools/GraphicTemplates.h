#pragma once
// The style template files: one text file per tool number ("1.txt" to "5.txt") in the data
// folder's "Template" folder, four lines of 27 comma-ended fields each, template 0 to 3. The
// files are read at start (a missing one is written with its tool's defaults) and written at
// exit.
//
// Whole numbers are written as the original program wrote them; a fractional width is
// written with its fraction and a negative number with its sign, and both are read back as
// written. Font names are UTF-8 both ways.

#include "platform/richtext/RichEditTypes.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

class GraphicData;

using TemplateRow = std::array<GraphicTemplate, 4>;

// What a new graphic takes of a template, in the whiteboard and the camera viewer alike: the
// colours, width, line style, ends and the outline and fill switches; the font of a text box;
// the font as its editor's character format at a zoom (the face cut to the 31 characters the
// format holds).
void ApplyTemplateLook(const GraphicTemplate& t, GraphicData& data);
void ApplyTemplateFont(const GraphicTemplate& t, GraphicData& data);
CHARFORMAT2 TemplateCharFormat(const GraphicTemplate& t, float zoom);

// The four templates a tool number starts with (tool numbers 1 to 5; others get plain ones).
TemplateRow DefaultTemplates(int toolId);

// One line of a template file, with its CR LF.
std::string FormatTemplateLine(const GraphicTemplate& record);
// The template of one line (with or without its line end); fields the line does not reach
// are 0.
GraphicTemplate ParseTemplateLine(std::string_view line);

struct GraphicTemplateFiles {
    std::filesystem::path templateFolder;

    std::filesystem::path FileOf(int toolId) const;
    // Sets the folder ("Template" in dataFolder, made when missing) and reads tools 1, 2, 4, 3
    // and 5 into the table.
    void LoadGraphicTemplates(GraphicTemplateTable& table, const std::filesystem::path& dataFolder);
    // Fills the tool's row from the file; a file that does not exist is written with the
    // defaults, which become the row. False when neither could be done (the row then holds the
    // defaults).
    bool ReadTemplateFile(GraphicTemplateTable& table, const std::filesystem::path& file, int toolId);
    // Writes the tool's four templates to its file; false when it cannot be written (the old
    // file stays as it was).
    bool SaveGraphicTemplates(int toolId, GraphicTemplateTable& table) const;
};
