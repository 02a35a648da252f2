#pragma once
// The viewer's settings side panel of the camera panels (the camera panel shows it beside
// itself): the recording resolution, the series time and interval with the disk warning, and
// the save folder and file prefix the snapshot and recording panels save by. It is the camera
// side's settings panel with the viewer's texts ("CSettingPanel"), the prefix
// "DoccamRecording" from start-up on, and a folder the panel itself keeps: none until Browse
// chooses one.

#include "whiteboard/camera/panels/CSettingDialog.h"

#include <filesystem>
#include <memory>

class CameraPanelsHost;

namespace viewer {

class CSettingPanel : public ::CSettingDialog {
public:
    CSettingPanel(std::filesystem::path installFolder, CameraPanelsHost& host);

    // The camera controller's maker of the panel.
    static std::unique_ptr<::CSettingDialog> Make(
        const std::filesystem::path& installFolder, CameraPanelsHost& host);

private:
    // Shared with the panel's folder reads and writes, which the base class holds.
    std::shared_ptr<std::filesystem::path> m_storedFolder;
    CSettingPanel(std::filesystem::path installFolder, CameraPanelsHost& host,
        std::shared_ptr<std::filesystem::path> folder);
};

} // namespace viewer
