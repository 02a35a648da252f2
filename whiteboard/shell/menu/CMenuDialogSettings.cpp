// The Setting and Help menus: the suite's companion programs, the help pages, two stored
// options, and the pen-button settings files that the pen buttons act on.
#include "platform/shell/LinkOpener.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/PenButtonSettings.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/HelpPages.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// An address text is cut to one character less than this, so at most 255 characters are kept.
constexpr int kAddressCapacity = 256;
constexpr const char* kFeedbackSubject = "Quor+ Customer Experience";

// The system's words for an error number, as the start of a failed program reports it.
void ShowCreateProcessError(int error)
{
    // Each arg call fills the lowest-numbered marker left, so the system's text has to come last:
    // a percent sign inside it can then no longer be taken for a marker.
    const QString text = QStringLiteral("%1 failed with error %2: %3")
                             .arg(QStringLiteral("Quor Online error"))
                             .arg(error)
                             .arg(QString::fromLocal8Bit(std::strerror(error)));
    MessageBox(nullptr, text, QStringLiteral("Error"), MB_OK);
}

} // namespace

// The handlers capture only this and ask app_ for folders, addresses and flags when a command
// runs, so they act on the values of that moment and not on those at registration.
void CMenuDialog::AddSettingHandlers()
{
    using namespace MenuId;
    AddCommandHandler(Help, [this] { OnHelp(); });
    AddCommandHandler(OnlineHelp, [this] { OnOnlineHelp(); });
    AddCommandHandler(
        CheckForUpdate, [this] { app_.Launcher().StartProgram(app_.InstallFolder() / "updatecheck", {}); });
    AddCommandHandler(CustomerExperience, [this] {
        // The subject contains spaces but is one element of the argument list, so nothing here
        // needs to quote it.
        app_.Launcher().StartProgram(app_.InstallFolder() / "mailsend",
            {"-CustomerExp", app_.FeedbackMail().toStdString(), kFeedbackSubject});
    });
    AddCommandHandler(About, [this] { app_.OnAppAbout(); });
    for (UINT id : {ClassManagement, ClassManagementAlias})
        AddCommandHandler(
            id, [this] { app_.Launcher().StartProgram(app_.InstallFolder() / "classmanager", {}); });
    // A window with this title is tried first, and the program is started only when that call
    // answers false.
    AddCommandHandler(DeviceManagement, [this] {
        if (!app_.Launcher().ShowWindowTitled(QStringLiteral("Device Management")))
            app_.Launcher().StartProgram(app_.InstallFolder() / "devicemanager", {});
    });
    for (UINT id : {AutoSelectOn, AutoSelectOnAlias})
        AddCommandHandler(id, [this] { app_.AskFlags().Set(AskConfig::AutoSelect, true); });
    for (UINT id : {AutoSelectOff, AutoSelectOffAlias})
        AddCommandHandler(id, [this] { app_.AskFlags().Set(AskConfig::AutoSelect, false); });
    AddCommandHandler(
        RemindCaptureBackground, [this] { app_.AskFlags().Set(AskConfig::AskCaptureBkGnd, true); });
    // The inner lambda is handed over unopened, because RunPenToolCommand decides whether it runs
    // at all. For the pointer setting this also means that the mouse speed is read only after both
    // checks have passed.
    AddCommandHandler(ButtonSetting, [this] { RunPenToolCommand([this] { app_.OpenButtonSettings(); }); });
    AddCommandHandler(PointerSetting,
        [this] { RunPenToolCommand([this] { app_.OpenPointerSpeedSettings(Peers().GetMouseSpeed(0)); }); });
}

// Two conditions guard the pen tools. Without a receiver the command ends silently; with a
// receiver but no teacher pen seen yet the user gets the warning; only with both does open run,
// and it runs before this method returns.
void CMenuDialog::RunPenToolCommand(const std::function<void()>& open)
{
    if (!Peers().ReceiverConnected())
        return;
    if (m_bTeacherPenSeen) {
        open();
        return;
    }
    AfxMessageBox(
        LocalText(u"QuorPenButtonSettingDlg", u"QuorPenNotDetectedWarning", u"QuorPen can't be detected!"));
}

void CMenuDialog::OnHelp()
{
    // An empty result means that the configured page name was not accepted. That goes to the error
    // stream only, and the user sees no message.
    const auto page = HelpPagePath(app_.InstallFolder(), app_.LanguageId(), app_.HelpPage().toStdU16String());
    if (!page) {
        std::fprintf(stderr, "boardapp: the help page name \"%s\" is no file name\n",
            app_.HelpPage().toUtf8().constData());
        return;
    }
    app_.Launcher().OpenFile(*page);
}

void CMenuDialog::OnOnlineHelp()
{
    // The address comes from the language texts and can differ by language, with the literal as
    // the fallback.
    const QString address = LocalText(u"UrlInfo", u"OnlineHelpPath", u"https://boardapp.example/help")
                                .left(kAddressCapacity - 1);
    if (app_.Launcher().OpenLink(address))
        return;
    // A text that is no web address is refused before anything starts.
    ShowCreateProcessError(shell::IsOpenableLink(address) ? ENOENT : EINVAL);
}

// Both candidate paths share one relative name, under the documents folder and under the install
// folder. The two arguments have the same type, so swapping them would still compile.
void CMenuDialog::LoadPenButtonFunctions()
{
    const std::filesystem::path name = std::filesystem::path("QuorPen DataBase") / "CurrentSetting.ini";
    m_nPenButtonFunction = ReadPenButtonFunctions(app_.DocumentsFolder() / name, app_.InstallFolder() / name);
}

void CMenuDialog::LoadMediaPlayerHotkeys()
{
    const std::filesystem::path name = std::filesystem::path("QuorPen DataBase") / "MediaPlayerHotkey.ini";
    // All three keys come from one read, so volume up, volume down and mute belong to the same
    // result.
    const MediaPlayerHotkeys keys
        = ReadMediaPlayerHotkeys(app_.DocumentsFolder() / name, app_.InstallFolder() / name);
    m_wMediaKeyVolumeUp = keys.volumeUp;
    m_wMediaKeyVolumeDown = keys.volumeDown;
    m_wMediaKeyMute = keys.mute;
}
