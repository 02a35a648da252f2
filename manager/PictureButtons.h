#pragma once
// The picture buttons of the class editor and its import dialog: pictures "<stem>-Normal.png"
// and "<stem>-Select.png" of the editor's picture folder, a place in the window and a tooltip.

#include "platform/base/WinTypes.h"

#include <QString>

class CClassmanagerApp;
class CHoverPNGButton;

// The editor's picture folder under the install folder.
inline const QString kClassManagementFolder
    = QStringLiteral("ToolBarDialogImage\\ManagementImage\\ClassManagement\\");

struct PictureButton {
    UINT id;
    const char* picture;
    POINT place;
    // Of the section "ClassManagement"; the key is also the English text.
    const char16_t* tooltipKey;
};

void LoadPictureButton(CHoverPNGButton& control, const CClassmanagerApp& app, const PictureButton& button);
