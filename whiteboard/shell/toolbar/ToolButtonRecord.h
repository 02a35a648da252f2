#pragma once
// One button of the floating tool bar or of its customiser, as the configuration files hold it.

#include <QString>
#include <cstdint>

// The tools a button runs.
enum ToolIndex : int32_t {
    ToolFreehand = 0,
    ToolLineIndex = 1,
    ToolEraserIndex = 2,
    ToolTextIndex = 3,
    ToolMove = 4,
    ToolShapeIndex = 5,
    ToolCapture = 6,
    ToolSpecialTools = 7,
    ToolRecord = 8,
    ToolCamera = 9,
    ToolGrs = 10,
    ToolMultipleInputs = 11,
    ToolOcr = 12,
    kToolIndexCount = 13
};

// The program command a tool's button runs (the Tools menu's item of the tool); 0 for the camera
// tool, which the bar carries out itself.
constexpr unsigned ToolCommandOf(int toolIndex)
{
    constexpr unsigned kCommands[kToolIndexCount]
        = {706, 709, 708, 712, 704, 710, 705, 4021, 6593, 0, 4022, 4028, 4080};
    return toolIndex >= 0 && toolIndex < kToolIndexCount ? kCommands[toolIndex] : 0;
}

struct ToolButtonRecord {
    QString normalPath; // picture folder + normalFile
    QString selectedPath; // picture folder + selectedFile
    QString normalFile;
    QString selectedFile;
    QString caption; // the button's tooltip
    int32_t toolIndex = 0;

    friend bool operator==(const ToolButtonRecord&, const ToolButtonRecord&) = default;
};
