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

struct ToolButtonRecord {
    QString normalPath; // picture folder + normalFile
    QString selectedPath; // picture folder + selectedFile
    QString normalFile;
    QString selectedFile;
    QString caption; // the button's tooltip
    int32_t toolIndex = 0;

    friend bool operator==(const ToolButtonRecord&, const ToolButtonRecord&) = default;
};
