/*
 * Fits out one hover button from its table entry: the picture stem picks two PNG files under the
 * install folder, and the tooltip key is passed as both key and English text.
 */
#include "manager/PictureButtons.h"

#include "manager/CClassmanagerApp.h"
#include "manager/ClassManagementText.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

void LoadPictureButton(CHoverPNGButton& control, const CClassmanagerApp& app, const PictureButton& button)
{
    const QString stem = kClassManagementFolder + QLatin1String(button.picture);
    control.LoadPNG(app.InstallPath(stem + QStringLiteral("-Normal.png")), 'o');
    control.LoadPNG(app.InstallPath(stem + QStringLiteral("-Select.png")), 'q');
    control.MoveTo(button.place.x, button.place.y);
    control.m_nHoverStyle = 2;
    control.SetTooltip(ClassManagementText(button.tooltipKey, button.tooltipKey));
}
