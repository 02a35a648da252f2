/*
 * Builds the camera side's settings panel with options whose two folder callbacks read and write
 * one path object, held by shared pointer together with the panel.
 */
#include "viewer/CSettingPanel.h"

namespace viewer {

namespace {

::CSettingDialog::Options viewerOptions(const std::shared_ptr<std::filesystem::path>& folder)
{
    ::CSettingDialog::Options options;
    options.section = u"CSettingPanel";
    options.readFolder = [folder] { return *folder; };
    options.writeFolder = [folder](const std::filesystem::path& chosen) { *folder = chosen; };
    options.prefix = QStringLiteral("DoccamRecording");
    return options;
}

} // namespace

CSettingPanel::CSettingPanel(std::filesystem::path installFolder, CameraPanelsHost& host)
    : CSettingPanel(std::move(installFolder), host, std::make_shared<std::filesystem::path>())
{
}

// The base class is built before m_storedFolder, so the path has to exist already and comes in as
// a parameter. The callbacks copy the pointer first; only then is it moved into the member.
CSettingPanel::CSettingPanel(std::filesystem::path installFolder, CameraPanelsHost& host,
    std::shared_ptr<std::filesystem::path> folder)
    : ::CSettingDialog(std::move(installFolder), host, viewerOptions(folder))
    , m_storedFolder(std::move(folder))
{
}

std::unique_ptr<::CSettingDialog> CSettingPanel::Make(
    const std::filesystem::path& installFolder, CameraPanelsHost& host)
{
    return std::make_unique<CSettingPanel>(installFolder, host);
}

} // namespace viewer
