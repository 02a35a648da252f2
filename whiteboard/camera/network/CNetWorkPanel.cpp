/*
 * Finds, watches and offers shared pictures on the local network; the camera panel uses it
 * directly and the page panels derive from it. Offering runs from OnStartStopSharing() through
 * StartServer() and RegisterService() to ServerThread(). Watching runs from a browse reply to the
 * source list, then through a resolve and ConnectToServer() to ClientThread(), which decodes
 * pictures for the camera host or the page client. m_pCamera is null on page panels, and
 * m_nClientState tells whether a watch is under way. Both threads have to be stopped before what
 * they use is released.
 */
#include "whiteboard/camera/network/CNetWorkPanel.h"

#include "platform/base/TickCount.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/network/CMyNetworkCmdHandler.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"
#include "whiteboard/camera/sharing/MulticastImageReceiver.h"
#include "whiteboard/camera/sharing/SharingLog.h"

#include <QFont>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <chrono>
#include <random>

namespace {

// The camera panel's own controls (the page panels lay theirs out again).
DialogTemplate networkTemplate()
{
    // Several controls share a place, such as the remote radio buttons with the Enable and Disable
    // picture buttons, and the three sharing buttons. Each kind of panel hides those it does not
    // use.
    DialogTemplate t;
    t.rect = RECT{0, 0, 130, 235};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    auto add = [&](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, {}, {}, {}, style});
    };
    using P = CNetWorkPanel;
    add(P::IDC_LABEL_SOURCE, ControlKind::Static, {8, 8, 122, 22});
    add(P::IDC_SOURCE_LIST, ControlKind::Button, {8, 24, 122, 74}, LBS_NOTIFY | WS_VSCROLL);
    add(P::IDC_LABEL_NAME, ControlKind::Static, {8, 78, 122, 92});
    add(P::IDC_SERVER_NAME, ControlKind::Edit, {8, 94, 122, 112}, ES_AUTOHSCROLL);
    add(P::IDC_LABEL_QUALITY, ControlKind::Static, {8, 116, 122, 130});
    add(P::IDC_QUALITY, ControlKind::Button, {8, 132, 122, 152}, CBS_DROPDOWNLIST);
    add(P::IDC_LABEL_REMOTE, ControlKind::Static, {8, 156, 122, 170});
    add(P::IDC_REMOTE_ON, ControlKind::Button, {8, 172, 64, 188}, BS_AUTOCHECKBOX);
    add(P::IDC_REMOTE_OFF, ControlKind::Button, {66, 172, 122, 188}, BS_AUTOCHECKBOX);
    add(P::IDC_ENABLE, ControlKind::OwnerDrawButton, {8, 172, 64, 188});
    add(P::IDC_DISABLE, ControlKind::OwnerDrawButton, {66, 172, 122, 188});
    add(P::IDC_START_SHARING, ControlKind::OwnerDrawButton, {8, 194, 122, 214});
    add(P::IDC_STOP_SHARING, ControlKind::OwnerDrawButton, {8, 194, 122, 214});
    add(P::IDC_START_STOP, ControlKind::Button, {8, 194, 122, 214});
    add(P::IDC_STATUS, ControlKind::Static, {8, 216, 122, 230});
    add(P::IDC_CLOSE, ControlKind::OwnerDrawButton, {112, 2, 128, 18});
    // Only a placeholder size: the page client moves this button to its real place, and the other
    // panels hide it.
    add(P::IDC_TAKE_PAGE, ControlKind::Button, {0, 0, 1, 1});
    return t;
}

constexpr char16_t kSection[] = u"CNetworkPanel";

// Builds the path of one button state: folder "C:\App", stem "common\Close" and state "Normal"
// give "C:\App\ToolBarDialogImage\common\Close-Normal.png".
QString picture(const std::filesystem::path& folder, const char* stem, const char* state)
{
    return QString::fromStdU16String(folder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\")
        + QString::fromUtf8(stem) + QStringLiteral("-") + QString::fromUtf8(state) + QStringLiteral(".png");
}

// The service name as registered: at most 63 bytes of UTF-8, cut at whole characters.
QString cutToServiceName(QString name)
{
    // The size is measured again after each cut, because a character takes one to four bytes. With
    // 62 letters a and one emoji the name has 66 bytes; the emoji is a surrogate pair, so two
    // units go at once and 62 bytes remain. Cutting one unit would leave half a character.
    while (name.toUtf8().size() > int(dnssd::kMaxServiceNameBytes))
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name;
}

} // namespace

CNetWorkPanel::CNetWorkPanel(
    std::filesystem::path installFolder, CameraSharingHost& host, dnssd::Service& dnssd)
    : CNetWorkPanel(std::move(installFolder), static_cast<NetworkPanelHost&>(host), dnssd)
{
    // Set only for the camera panel. Elsewhere in this class a non-null m_pCamera is the test for
    // camera work, so the page panels, which use the other constructor, skip it.
    m_pCamera = &host;
}

CNetWorkPanel::CNetWorkPanel(
    std::filesystem::path installFolder, NetworkPanelHost& host, dnssd::Service& dnssd)
    : CLxBaseDialog(networkTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_dnssd(dnssd)
    , m_pPageHandler(std::make_unique<CMyNetworkCmdHandler>(*this))
{
    AddCommandHandler(IDC_SOURCE_LIST, LBN_SELCHANGE, [this] { OnSelchangeSourceList(); });
    AddCommandHandler(IDC_QUALITY, CBN_SELCHANGE, [this] { OnQualityChange(); });
    AddCommandHandler(IDC_START_STOP, [this] { OnStartStopSharing(); });
    AddCommandHandler(IDC_START_SHARING, [this] { OnStartStopSharing(); });
    AddCommandHandler(IDC_STOP_SHARING, [this] { OnStartStopSharing(); });
    AddCommandHandler(IDC_REMOTE_ON, [this] { OnRemoteControl(true); });
    // The Enable picture button toggles, so a second click switches remote control off again,
    // while the radio button above only switches it on.
    AddCommandHandler(IDC_ENABLE, [this] { OnToggleRemoteControl(); });
    AddCommandHandler(IDC_REMOTE_OFF, [this] { OnRemoteControl(false); });
    AddCommandHandler(IDC_DISABLE, [this] { OnRemoteControl(false); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClosePanel(); });
}

CNetWorkPanel::~CNetWorkPanel()
{
    // The threads go first, since they use the members released below. For page panels the derived
    // destructor has already stopped the one that calls into it, and stopping again does nothing.
    StopServerThread();
    StopClient();
    {
        // The sender is looked up under this lock elsewhere, as in the page server, so it is also
        // released under it.
        CriticalSectionGuard lock(m_host.DocumentLock());
        m_pSender.reset();
    }
    m_pendingResolves.clear();
    m_registration = {};
    m_pRegistration = nullptr;
    m_browse = {};
}

bool CNetWorkPanel::CreatePanel(CWnd* parent)
{
    return Create(parent);
}

void CNetWorkPanel::DoDataExchange()
{
    DDX_Control(IDC_SOURCE_LIST, m_sourceList);
    DDX_Control(IDC_SERVER_NAME, m_serverName);
    DDX_Control(IDC_START_STOP, m_btnStartStop);
    DDX_Control(IDC_START_SHARING, m_btnStartSharing);
    DDX_Control(IDC_STOP_SHARING, m_btnStopSharing);
    DDX_Control(IDC_QUALITY, m_quality);
    DDX_Control(IDC_STATUS, m_status);
    DDX_Control(IDC_REMOTE_ON, m_radioRemoteOn);
    DDX_Control(IDC_REMOTE_OFF, m_radioRemoteOff);
    DDX_Control(IDC_ENABLE, m_btnEnable);
    DDX_Control(IDC_DISABLE, m_btnDisable);
    DDX_Control(IDC_CLOSE, m_btnClose);
}

BOOL CNetWorkPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    // Mode and service type come before InitCommon(), which browses for that type at once.
    m_nMode = 0;
    m_strServiceType = "_camviewer._tcp";
    InitCommon();
    // The camera panel switches with its picture buttons; the text and radio buttons are the
    // page panels'.
    for (UINT id : {IDC_START_STOP, IDC_TAKE_PAGE, IDC_REMOTE_ON, IDC_REMOTE_OFF})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    const RECT place = GetWindowRect();
    MoveWindow(place.left, place.top, 130, 235);
    return TRUE;
}

QString CNetWorkPanel::LocalCameraText() const
{
    return LocalText(kSection, u"itemLocalDocumentCamera", u"Local Document Camera");
}

void CNetWorkPanel::InitCommon()
{
    struct Picture {
        CHoverPNGButton* button;
        const char* stem;
    } pictures[] = {
        {&m_btnStartSharing, "DocCamNetworkPanel1\\Start Sharing"},
        {&m_btnStopSharing, "DocCamNetworkPanel1\\StopSharing"},
        {&m_btnEnable, "DocCamNetworkPanel1\\Enable"},
        {&m_btnDisable, "DocCamNetworkPanel1\\Disable"},
        {&m_btnClose, "common\\Close"},
    };
    // Each button needs both of its pictures, the normal and the selected one, under the same
    // stem.
    for (const Picture& p : pictures) {
        p.button->LoadPNG(picture(m_installFolder, p.stem, "Normal"), 'o');
        p.button->LoadPNG(picture(m_installFolder, p.stem, "Select"), 'q');
    }
    if (m_pCamera && m_pCamera->LocalCameraPresent()) {
        // The local camera is the source from the start, not only once the list is clicked.
        m_sourceList.AddString(LocalCameraText());
        // The local camera is added while the list is still empty, so it has row 0.
        // ApplyLanguage() relies on that when it replaces the row's text.
        m_sourceList.SetCurSel(0);
        m_strCurrentSource = LocalCameraText();
        m_strTargetName = "this_stara";
        m_bLocalCameraChosen = 1;
    }
    int32_t error = dnssd::kNoError;
    // The reply handler captures this, so m_browse must not outlive the panel; the destructor
    // clears it.
    m_browse = watch(m_dnssd.Browse(
        0, dnssd::kAnyInterface, m_strServiceType, "",
        [this](const dnssd::BrowseReply& reply) { OnBrowseReply(reply); }, &error));
    m_serverName.SetWindowText(m_strServerName);
    ShowSharingState();
    // Enable can be clicked only while the camera is shared; OnStartStopSharing() switches it on
    // and off.
    m_btnEnable.EnableWindow(false);
    // The reverse of OnQualityChange(): quality 50 gives (50 - 20) / 30 = row 1.
    m_quality.SetCurSel((m_nQuality - 20) / 30);
    // Called with the value already held, to bring the radio and picture buttons into line with
    // it.
    OnRemoteControl(m_bRemoteControl != 0);
    ApplyLanguage();
}

void CNetWorkPanel::ApplyLanguage()
{
    // A visible panel is hidden while its texts change and shown again at the end; a hidden one
    // stays hidden.
    const bool visible = IsWindowVisible();
    if (visible)
        ShowWindow(SW_HIDE);
    if (m_pCamera && m_pCamera->LocalCameraPresent() && m_sourceList.GetCount() > 0) {
        // Deleting the row also drops a selection on it, so the row is selected again if the local
        // camera is the chosen source.
        m_sourceList.DeleteString(0);
        m_sourceList.InsertString(0, LocalCameraText());
        if (m_bLocalCameraChosen)
            m_sourceList.SetCurSel(0);
    }
    auto label = [this](UINT id, const QString& value) {
        if (CWnd* control = GetDlgItem(id))
            control->SetWindowText(value);
    };
    label(IDC_LABEL_SOURCE, LocalText(kSection, u"staticVideoSource", u"Video Source"));
    label(IDC_LABEL_NAME, LocalText(kSection, u"staticServerName", u"Server Name"));
    label(IDC_LABEL_REMOTE,
        m_nMode == 0 ? LocalText(kSection, u"staticRemoteNetworkControl", u"Remote Network Control")
                     : LocalText(u"ServerPageDialog", u"staticRemoteAnnotation", u"Remote Annotation"));
    label(IDC_LABEL_QUALITY, LocalText(kSection, u"staticVideoQuality", u"Video Quality"));
    m_radioRemoteOn.SetWindowText(LocalText(kSection, u"staticEnable", u"Enable"));
    m_radioRemoteOff.SetWindowText(LocalText(kSection, u"staticDisable", u"Disable"));
    for (CHoverPNGButton* button : {&m_btnStartSharing, &m_btnStopSharing, &m_btnEnable, &m_btnDisable})
        if (!button->m_pFont) {
            // The font and colours are set the first time only; later language changes replace
            // just the captions.
            button->m_pFont = std::make_unique<QFont>(QStringLiteral("Times New Roman"), 9);
            button->SetTextColor(0xFFFFFFFF);
            button->SetSelectedTextColor(0xFFFFFFFF);
        }
    m_btnStartSharing.SetCaption(LocalText(kSection, u"staticStartSharing", u"Start Sharing"));
    m_btnStopSharing.SetCaption(LocalText(kSection, u"staticStopSharing", u"Stop Sharing"));
    m_btnEnable.SetCaption(LocalText(kSection, u"staticEnable", u"Enable"));
    m_btnDisable.SetCaption(LocalText(kSection, u"staticDisable", u"Disable"));
    m_quality.ResetContent();
    m_quality.AddString(LocalText(kSection, u"itemVideoQualityLow", u"Low"));
    m_quality.AddString(LocalText(kSection, u"itemVideoQualityMedium", u"Medium"));
    m_quality.AddString(LocalText(kSection, u"itemVideoQualityHigh", u"High"));
    m_quality.SetCurSel(1);
    ShowSharingState();
    if (visible)
        ShowWindow(SW_SHOW);
}

void CNetWorkPanel::ShowSharingState()
{
    const bool sharing = IsSharing();
    m_btnStopSharing.ShowWindow(sharing ? SW_SHOW : SW_HIDE);
    m_btnStartSharing.ShowWindow(sharing ? SW_HIDE : SW_SHOW);
    m_btnStartStop.SetWindowText(sharing ? LocalText(kSection, u"staticStopSharing", u"Stop Sharing")
                                         : LocalText(kSection, u"staticStartSharing", u"Start Sharing"));
    // The name is read once, when the server starts, so it cannot be edited while sharing runs.
    m_serverName.EnableWindow(!sharing);
}

void CNetWorkPanel::OnQualityChange()
{
    const int selected = m_quality.GetCurSel();
    // Rows 0, 1 and 2 give the qualities 20, 50 and 80. Without a selection the row is negative
    // and the old quality stays.
    if (selected >= 0)
        m_nQuality = selected * 30 + 20;
}

void CNetWorkPanel::OnRemoteControl(bool on)
{
    // The one place where the switch and both pairs of buttons change together. The page server
    // reads the value at each client command, so a change counts from the next command on.
    m_bRemoteControl = on ? 1 : 0;
    m_radioRemoteOn.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    m_radioRemoteOff.SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
    m_btnEnable.m_bChecked = on;
    m_btnDisable.m_bChecked = !on;
    m_btnEnable.Invalidate();
    m_btnDisable.Invalidate();
}

void CNetWorkPanel::OnToggleRemoteControl()
{
    OnRemoteControl(m_bRemoteControl == 0);
}

void CNetWorkPanel::OnClosePanel()
{
    ShowWindow(SW_HIDE);
    m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
}

// An operation can be dropped while its notifier's own signal is still running, for example when a
// resolve has answered. Disabling stops further signals at once, and the deletion waits for the
// event loop, so the notifier is not destroyed under its running handler.
void CNetWorkPanel::LaterDelete::operator()(QSocketNotifier* notifier) const
{
    notifier->setEnabled(false);
    notifier->deleteLater();
}

// Ties a DNS-SD operation to a notifier on its socket, so replies are read from the event loop.
// When the operation could not start, the result has a null operation and no notifier, which is
// what callers test. The optional flag lets OnDnsSdSocket() see whether the answer has come.
CNetWorkPanel::Watched CNetWorkPanel::watch(dnssd::OperationPtr operation, std::shared_ptr<bool> answered)
{
    Watched watched;
    watched.operation = std::move(operation);
    if (answered)
        watched.answered = std::move(answered);
    if (watched.operation && watched.operation->SockFd() >= 0) {
        const int socket = watched.operation->SockFd();
        watched.notifier.reset(new QSocketNotifier(socket, QSocketNotifier::Read));
        // The handler gets the socket number and not the operation, because a Watched is moved
        // between owners while its notifier lives.
        QObject::connect(watched.notifier.get(), &QSocketNotifier::activated, watched.notifier.get(),
            [this, socket] { OnDnsSdSocket(socket); });
    }
    return watched;
}

void CNetWorkPanel::OnStartStopSharing()
{
    if (!IsSharing()) {
        // StartServer() reports no result; its success is read from IsSharing() afterwards.
        StartServer();
        // Sharing shows only once the server runs.
        if (IsSharing()) {
            if (m_pCamera) {
                m_pCamera->SetCameraSharing(true);
                m_btnEnable.EnableWindow(true);
            }
            if (m_nMode == 1)
                ShowWindow(SW_HIDE);
        }
        ShowSharingState();
    } else {
        // The service is withdrawn first, so no new client is sent to a server that is about to
        // stop. m_pRegistration points into m_registration and has to be cleared with it.
        m_registration = {};
        m_pRegistration = nullptr;
        {
            CriticalSectionGuard lock(m_host.DocumentLock());
            m_pSender.reset();
        }
        // Nothing listens while nothing is shared; the clients it served are let go.
        StopServerThread();
        // Closed only after the thread has ended, because its loop uses the server until then.
        m_server.Close();
        if (m_pCamera) {
            m_pCamera->SetCameraSharing(false);
            m_btnEnable.EnableWindow(false);
        }
        ShowSharingState();
    }
    m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
    if (m_pServerPart)
        m_pServerPart->OnSharingChanged();
}

void CNetWorkPanel::StartServer()
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier server
    // thread is joined first.
    StopServerThread();
    static std::mt19937 random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Gives a port from 7000 to 26999: a remainder of 0 gives 7000, and 19999 gives 26999.
    m_nMulticastPort = uint16_t(random() % 20000 + 7000);
    {
        CriticalSectionGuard lock(m_host.DocumentLock());
        m_pSender = std::make_unique<LxTelmir::MulticastImageProvider>(
            htonl(kMulticastGroupHost), htons(m_nMulticastPort));
    }
    net::Ipv4Endpoint local;
    // Listen() is given no port, so the one to announce is read back from the socket.
    if (!m_server.Listen() || !net::LocalEndpoint(m_server.ListenSocket(), local)) {
        m_server.Close();
        return;
    }
    QString name = m_serverName.GetWindowText().left(999);
    // A camera shared under the local camera's own text would look the same in the source list,
    // where OnSelchangeSourceList() tells the local camera by its text. It becomes "Local Document
    // Camera (2)" in English.
    if (m_nMode == 0 && name == LocalCameraText())
        name += QStringLiteral(" (2)");
    if (name.isEmpty()) {
        name = m_host.ComputerName();
        m_serverName.SetWindowText(name);
    }
    const QString cut = cutToServiceName(name);
    // The field shows the shortened name, so it agrees with what is registered and with the
    // comparison in OnServiceAdded().
    if (cut != name)
        m_serverName.SetWindowText(cut);
    m_strServerName = cut;
    m_nServerPort = local.port;
    // Reads m_strServerName and m_nServerPort, so both have to be set before it.
    RegisterService();
    if (!m_pRegistration) {
        m_server.Close();
        return;
    }
    // Started last: every earlier way out leaves no thread behind, only a closed server.
    m_serverThread = std::thread([this] { ServerThread(); });
}

void CNetWorkPanel::RegisterService()
{
    std::string name = m_strServerName.toStdString();
    if (name == ".")
        name.clear();
    int32_t error = dnssd::kNoError;
    m_registration = watch(m_dnssd.Register(
        0, dnssd::kAnyInterface, name, m_strServiceType, "", "", m_nServerPort, {},
        [this](const dnssd::RegisterReply& reply) { OnRegisterReply(reply); }, &error));
    // A null pointer here means the registration failed; StartServer() then closes the server
    // again.
    m_pRegistration = m_registration.operation.get();
    if (!m_pRegistration)
        m_status.SetWindowText(LocalText(kSection, u"staticSharingUnavailable", u"Sharing is not available"));
}

void CNetWorkPanel::OnRegisterReply(const dnssd::RegisterReply& reply)
{
    // The daemon renames on a conflict by itself; its name is the one clients see.
    const QString name = QString::fromUtf8(reply.name.c_str());
    m_strServerName = name;
    SetWindowText(name);
}

void CNetWorkPanel::ServerThread()
{
    m_server.SetCallBack(this);
    m_server.Run();
    // Set as the thread's last act, so StopServerThread() knows that the join will not block for
    // long.
    m_bServerEnded = true;
}

void CNetWorkPanel::StopServerThread()
{
    // Makes the call harmless when no server ran or it was already stopped, as in the destructors.
    if (!m_serverThread.joinable())
        return;
    // The loop wakes at once; a handler it is in may be waiting for this thread, so the wait
    // serves what is sent here meanwhile.
    m_server.Stop();
    UiThread::WaitUntil([this] { return bool(m_bServerEnded); }, 5000, 5);
    // The join follows even if the wait above ran out, so the thread has ended in every case. The
    // flag is then lowered for the next server.
    m_serverThread.join();
    m_bServerEnded = false;
}

// Finds the operation by its socket: the registration, then the browse, then the pending resolves.
// It returns right after ProcessResult(), because the reply handler may have changed these members
// and the list. A socket that no operation holds any more is ignored.
void CNetWorkPanel::OnDnsSdSocket(int socket)
{
    if (m_registration.operation && m_registration.operation->SockFd() == socket) {
        m_registration.operation->ProcessResult();
        return;
    }
    if (m_browse.operation && m_browse.operation->SockFd() == socket) {
        m_browse.operation->ProcessResult();
        return;
    }
    for (auto it = m_pendingResolves.begin(); it != m_pendingResolves.end(); ++it) {
        if (it->operation && it->operation->SockFd() == socket) {
            // Taken from the list while it answers: its answer may start a new resolve.
            Watched resolve = std::move(*it);
            m_pendingResolves.erase(it);
            const int32_t result = resolve.operation->ProcessResult();
            // Kept only if reading went well but the handler has not run yet. Otherwise the
            // resolve ends with this local variable.
            if (result == dnssd::kNoError && !*resolve.answered)
                m_pendingResolves.push_back(std::move(resolve));
            return;
        }
    }
}

void CNetWorkPanel::OnBrowseReply(const dnssd::BrowseReply& reply)
{
    if (reply.error != dnssd::kNoError)
        return;
    if (reply.flags & dnssd::kFlagAdd)
        OnServiceAdded(reply);
    else
        OnServiceRemoved(reply);
}

void CNetWorkPanel::OnServiceAdded(const dnssd::BrowseReply& reply)
{
    m_pendingResolves.push_back(watch(m_dnssd.Resolve(
        0, reply.interfaceIndex, reply.name, reply.type, reply.domain, [](const dnssd::ResolveReply&) {})));
    // An entry without an operation would wait for ever, so it is not kept.
    if (!m_pendingResolves.back().operation)
        m_pendingResolves.pop_back();
    const QString name = QString::fromUtf8(reply.name.c_str()).left(256);
    // While this panel shares, its own service is left out of the list; otherwise it is listed
    // like any other.
    const bool ours = name == m_serverName.GetWindowText();
    // A service seen on several interfaces is listed once.
    bool listed = false;
    for (int i = 0; i < m_sourceList.GetCount() && !listed; ++i)
        listed = m_sourceList.GetText(i) == name;
    if ((!ours || !IsSharing()) && !listed)
        m_sourceList.AddString(name);
    // The shortened name is the key because it is also the text in the list, while the full name
    // is kept inside for the resolve. OnServiceRemoved() shortens in the same way, or its key
    // would not match.
    m_services[name] = Service{reply.interfaceIndex, reply.name, reply.type, reply.domain};
}

void CNetWorkPanel::OnServiceRemoved(const dnssd::BrowseReply& reply)
{
    const QString name = QString::fromUtf8(reply.name.c_str()).left(256);
    m_services.erase(name);
    // Goes from the end, so a deleted row does not shift the rows still to be looked at.
    for (int i = m_sourceList.GetCount() - 1; i >= 0; --i)
        if (m_sourceList.GetText(i) == name)
            m_sourceList.DeleteString(UINT(i));
    if (reply.name == m_strTargetName) {
        m_sourceList.SetCurSel(-1);
        m_strTargetName.clear();
        m_strCurrentSource.clear();
        // The client thread has to end before the page client is told, since it then makes the
        // last picture the page's background.
        StopClient();
        // True means the page client has handled the loss, menu update included, so the steps
        // below are skipped.
        if (m_pClientPart && m_pClientPart->OnWatchedPageServerGone()) {
            Invalidate();
            return;
        }
        if (m_pCamera)
            m_pCamera->WatchedServerGone();
        m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
    }
    Invalidate();
}

void CNetWorkPanel::SelectSource(const QString& source)
{
    for (int i = 0; i < m_sourceList.GetCount(); ++i)
        if (m_sourceList.GetText(i) == source) {
            m_sourceList.SetCurSel(i);
            return;
        }
    m_sourceList.SetCurSel(-1);
}

void CNetWorkPanel::OnSelchangeSourceList()
{
    const int selected = m_sourceList.GetCurSel();
    if (selected < 0)
        return;
    const QString chosen = m_sourceList.GetText(selected);
    if (chosen == m_strCurrentSource)
        return;
    // Running without a receiver means that a resolve is still under way. A second choice is
    // refused and the list is set back to the source being connected.
    if (m_nClientState == kClientRunning && !m_pReceiver) {
        SelectSource(m_strCurrentSource);
        return;
    }
    m_status.SetWindowText(QString());
    // Remembered so that a resolve that fails can put the earlier choice back.
    m_strPreviousSource = m_strCurrentSource;
    m_strCurrentSource = chosen;
    // The old watch ends before the new source is looked at, whether that is the local camera or
    // another server.
    StopClient();
    if (m_pCamera && m_pCamera->LocalCameraPresent() && chosen == LocalCameraText()) {
        m_strTargetName = "this_stara";
        m_bLocalCameraChosen = 1;
        m_pCamera->LocalCameraChosen();
        Invalidate();
        return;
    }
    const auto found = m_services.find(chosen);
    if (found == m_services.end())
        return;
    m_bLocalCameraChosen = 0;
    if (m_pCamera)
        m_pCamera->RemoteCameraChosen();
    // Set before the resolve for two reasons: it makes the check above refuse a second choice
    // meanwhile, and ClientThread() loops only while this state stands. It has to come after
    // StopClient(), which resets it.
    m_nClientState = kClientRunning;
    const Service& service = found->second;
    // Shared by the reply handler, which sets it, and the Watched entry, where OnDnsSdSocket()
    // reads it.
    auto answered = std::make_shared<bool>(false);
    m_pendingResolves.push_back(watch(
        m_dnssd.Resolve(0, service.interfaceIndex, service.name, service.type, service.domain,
            [this, answered, interfaceIndex = service.interfaceIndex](const dnssd::ResolveReply& reply) {
                *answered = true;
                // The host's address is looked up on a given interface, so a reply that names none
                // takes the one the service was found on.
                dnssd::ResolveReply withInterface = reply;
                if (!withInterface.interfaceIndex)
                    withInterface.interfaceIndex = interfaceIndex;
                OnResolveReply(withInterface);
            }),
        answered));
    if (!m_pendingResolves.back().operation) {
        m_pendingResolves.pop_back();
        m_nClientState = kClientStopped;
        m_strCurrentSource = m_strPreviousSource;
        SelectSource(m_strCurrentSource);
        return;
    }
    // The full service name, not the shortened list text, because OnServiceRemoved() compares it
    // with the name in the reply.
    m_strTargetName = service.name;
    m_status.SetWindowText(chosen);
}

void CNetWorkPanel::OnResolveReply(const dnssd::ResolveReply& reply)
{
    if (reply.error != dnssd::kNoError) {
        m_strCurrentSource = m_strPreviousSource;
        SelectSource(m_strCurrentSource);
        // Without this the state would stay running with no receiver, and OnSelchangeSourceList()
        // would refuse every later choice.
        m_nClientState = kClientStopped;
        m_host.HideWaitingWindow();
        return;
    }
    ConnectToServer(reply.interfaceIndex, reply.host, reply.port);
}

// Looks up the host, connects, asks for the multicast group and only then starts the client
// thread. A failure in one of the first three steps undoes the choice and returns the state to
// stopped, so another source can be picked.
void CNetWorkPanel::ConnectToServer(uint32_t interfaceIndex, const std::string& host, uint16_t port)
{
    const RECT place = GetWindowRect();
    // A panel driven from elsewhere (the viewer's sharing sub-panel) stays hidden.
    const bool shown = IsWindowVisible();
    ShowWindow(SW_HIDE);
    m_host.ShowWaitingWindow(place.left + 40, place.top + 50);
    uint32_t address = 0;
    bool connected = dnssd::ResolveHostAddress(m_dnssd, interfaceIndex, host, address, 3000);
    uint32_t group = 0;
    uint16_t groupPort = 0;
    if (connected) {
        const DWORD start = GetTickCount();
        m_pClient = std::make_unique<LxTelmir::CmdClient>(net::Ipv4Endpoint{address, port});
        // A connection that took more than 3000 ms counts as failed, and the group is then not
        // asked for. The unsigned difference stays right when the tick count wraps: from
        // 0xFFFFFF00 to 0x00000100 it gives 512 ms.
        connected = GetTickCount() - start < 3001 && m_pClient->QueryMulticastAddress(group, groupPort);
    }
    if (!connected) {
        m_sourceList.SetCurSel(-1);
        m_strCurrentSource.clear();
        m_status.SetWindowText(LocalText(kSection, u"staticServerUnconnectable", u"Server unconnectable"));
        m_pReceiver.reset();
        m_pClient.reset();
        m_nClientState = kClientStopped;
        m_host.HideWaitingWindow();
        if (shown)
            ShowWindow(SW_SHOW);
        return;
    }
    m_serverAddress = address;
    m_pReceiver = std::make_unique<LxTelmir::MulticastImageReceiver>(groupPort, group, address);
    LxTelmir::QueryCapabilityCmd capability;
    m_pClient->SendCmd(capability);
    // Without an answer the previously kept capability stays as it is.
    if (capability.success)
        m_remoteCapability = capability.reply;
    LxTelmir::QueryCapabilityCmdV2 capabilityV2;
    m_pClient->SendCmd(capabilityV2);
    if (capabilityV2.success)
        m_remoteCapabilityV2 = capabilityV2.reply;
    m_serverName.EnableWindow(false);
    m_btnStartSharing.EnableWindow(false);
    m_btnStopSharing.EnableWindow(false);
    m_quality.EnableWindow(false);
    m_btnEnable.EnableWindow(false);
    m_btnDisable.EnableWindow(false);
    m_radioRemoteOn.EnableWindow(false);
    m_radioRemoteOff.EnableWindow(false);
    if (m_nMode != 0) {
        m_btnStartStop.EnableWindow(false);
        // Asked for before the client thread starts, so the page has its first picture without
        // waiting for a multicast.
        if (m_pClientPart)
            m_pClientPart->FetchPage();
    }
    if (m_pCamera)
        m_pCamera->SetCameraClient(m_pClient.get());
    // Started last, because the thread uses m_pReceiver from its first round on without checking
    // it.
    m_clientThread = std::thread([this] { ClientThread(); });
    m_host.HideWaitingWindow();
    if (shown)
        ShowWindow(SW_SHOW);
    m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
}

// Receives, checks and decodes pictures until the state is no longer running. Camera pictures go
// to the host with their status record, page pictures to the page client; neither touches the page
// from here.
void CNetWorkPanel::ClientThread()
{
    constexpr size_t kPictureCapacity = 3840000;
    std::vector<BYTE> picture(kPictureCapacity);
    // Sized for the camera's record but used for the page's meta block too, so that block may not
    // be larger.
    BYTE meta[LxTelmir::DocCamStatusRecord::kSize] = {};
    const size_t metaCapacity
        = m_nMode == 0 ? LxTelmir::DocCamStatusRecord::kSize : LxTelmir::PageImageMeta::kSize;
    LxTelmir::RateLimitedLog notPictures("pictures of the watched server that are no JPEG skipped");
    while (m_nClientState == kClientRunning) {
        // Both sizes go in as capacities and come back as lengths, so they are set anew in each
        // round.
        size_t size = kPictureCapacity, metaSize = metaCapacity;
        if (!m_pReceiver->ReceiveImage(picture.data(), size, meta, &metaSize)) {
            // The short pause keeps an idle loop from spinning, and a stop request is still
            // noticed soon after.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (size == 0 || m_host.ShuttingDown())
            continue;
        // What does not even begin as a JPEG is not handed to the decoder, which would log
        // every one of a flood.
        if (size < 2 || picture[0] != 0xFF || picture[1] != 0xD8) {
            notPictures.Note();
            continue;
        }
        QImage image;
        {
            CriticalSectionGuard lock(m_host.PictureLoadLock());
            image.loadFromData(picture.data(), int(size), "JPEG");
        }
        if (image.isNull())
            continue;
        if (m_pCamera) {
            LxTelmir::DocCamStatusRecord record;
            // Without a status block the record keeps its default values.
            if (metaSize > 0)
                record.Decode(meta, metaSize);
            {
                // Held only for the copy, not while the host shows the picture.
                std::lock_guard lock(m_remoteLock);
                m_remoteStatus = record;
            }
            m_pCamera->ShowRemotePicture(image, record);
        } else {
            // Kept before the picture is handed on, so that whoever shows it finds the matching
            // annotation switch.
            KeepPageMeta(meta, metaSize);
            if (m_pClientPart)
                m_pClientPart->OnPagePicture(image, meta, metaSize);
        }
    }
    m_nClientState = kClientStopped;
}

// Ends the watch and can be called at any time, also when nothing is watched. It must not run on
// the client thread, which would then wait for itself.
void CNetWorkPanel::StopClient()
{
    if (m_clientThread.joinable()) {
        // A thread that has already ended by itself keeps its stopped state; otherwise the request
        // makes its loop end after the current round.
        if (m_nClientState != kClientStopped)
            m_nClientState = kClientStopRequested;
        m_clientThread.join();
    }
    m_nClientState = kClientStopped;
    if (m_pCamera && m_pClient)
        m_pCamera->SetCameraClient(nullptr);
    // Safe to free only after the join, since the client thread reads from the receiver.
    m_pReceiver.reset();
    m_pClient.reset();
}

LxTelmir::DocCamStatusRecord CNetWorkPanel::RemoteStatus() const
{
    // The client thread replaces the record while others read it, so a copy made under the lock is
    // returned.
    std::lock_guard lock(m_remoteLock);
    return m_remoteStatus;
}

LxTelmir::PageImageMeta CNetWorkPanel::RemotePageMeta() const
{
    std::lock_guard lock(m_remoteLock);
    return m_remotePageMeta;
}

void CNetWorkPanel::KeepPageMeta(const BYTE* meta, size_t length)
{
    // A block that is too short is ignored, and the meta of the previous picture stays.
    if (length < LxTelmir::PageImageMeta::kSize)
        return;
    std::lock_guard lock(m_remoteLock);
    m_remotePageMeta.Decode(meta, length);
}

void CNetWorkPanel::LayOutPagePanel(
    std::initializer_list<UINT> hidden, const QString& title, int width, int height)
{
    for (UINT id : hidden)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    SetWindowText(title);
    // Only the size changes; the upper left corner stays where it is.
    const RECT place = GetWindowRect();
    MoveWindow(place.left, place.top, width, height);
}
