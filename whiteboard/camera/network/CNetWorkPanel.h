#pragma once
// The sharing panel: shares the live camera with other computers, or shows another
// computer's shared camera in place of the local one. It finds servers and publishes itself
// with DNS-SD, serves its clients' commands on its server thread (the command server listens
// only while the panel shares), and receives the watched server's pictures on its client thread. Its
// page subclasses share single pages with the same machinery.
//
// A client's command reaches the camera only while the panel allows remote control: camera
// commands and snapshots are refused otherwise, whatever the client sends.

#include "platform/base/WinTypes.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/sharing/CapabilityReply.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/StreamMeta.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMyNetworkCmdHandler;
class CameraSharingHost;
class NetworkPanelHost;
class QSocketNotifier;

namespace LxTelmir {
class CmdClient;
class MulticastImageProvider;
class MulticastImageReceiver;
} // namespace LxTelmir

// What a page server adds to the shared machinery: its clients' page commands (server thread),
// and its page announced when sharing starts or stops.
class PageServerPart {
public:
    virtual ~PageServerPart() = default;
    virtual void OnGetContent(LxTelmir::GetContentCmd& command) = 0;
    virtual void OnSendGraphic(const BYTE* bytes, size_t length) = 0;
    virtual void OnErase(int kind) = 0;
    virtual void OnEraser(const BYTE* bytes, size_t length) = 0;
    virtual void OnSharingChanged() = 0;
};

// What a page client adds: the page part of connecting, of each received picture (client
// thread) and of a server gone (true when the page kept the last picture).
class PageClientPart {
public:
    virtual ~PageClientPart() = default;
    virtual void FetchPage() = 0;
    virtual void OnPagePicture(const QImage& picture, const BYTE* meta, size_t metaLength) = 0;
    virtual bool OnWatchedPageServerGone() = 0;
};

class CNetWorkPanel : public CLxBaseDialog,
                      public LxTelmir::CmdServerCallBack,
                      public LxTelmir::DocCamCmdHandlerV2,
                      public LiveImageSender {
public:
    enum : UINT {
        IDD = 1232,
        IDC_SOURCE_LIST = 1235,
        IDC_SERVER_NAME = 407,
        IDC_START_STOP = 5026,
        IDC_START_SHARING = 5109,
        IDC_STOP_SHARING = 5110,
        IDC_QUALITY = 1236,
        IDC_STATUS = 1233,
        IDC_REMOTE_ON = 411,
        IDC_REMOTE_OFF = 419,
        IDC_ENABLE = 5054,
        IDC_DISABLE = 5053,
        IDC_CLOSE = 5027,
        IDC_LABEL_SOURCE = 5056,
        IDC_LABEL_NAME = 5057,
        IDC_LABEL_REMOTE = 5058,
        IDC_LABEL_QUALITY = 1234,
        IDC_TAKE_PAGE = 5091,
    };
    enum : UINT { ID_UPDATE_MENU_STATE = 8184 };
    // The camera stream's group, 239.254.1.8.
    static constexpr uint32_t kMulticastGroupHost = 0xEFFE0108;
    static constexpr int kClientStopped = 2, kClientRunning = 0, kClientStopRequested = 1;

    // The camera-sharing panel.
    CNetWorkPanel(std::filesystem::path installFolder, CameraSharingHost& host, dnssd::Service& dnssd);
    ~CNetWorkPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void InitCommon();
    void ApplyLanguage();

    // Commands.
    void OnStartStopSharing();
    void OnSelchangeSourceList();
    void OnQualityChange();
    void OnRemoteControl(bool on);
    void OnToggleRemoteControl();
    void OnClosePanel();
    void StopClient();
    // A DNS-SD socket turned readable (the panel's message 0x500).
    void OnDnsSdSocket(int socket);

    // The command server's callback and the camera handler (server thread).
    void OnCommandReceived(
        LxTelmir::CmdServer& server, int socket, const BYTE* bytes, size_t length) override;
    void OnQueryMulticastAddress(int socket) override;
    void OnDocCamCmd(BYTE code, BYTE argument1, BYTE argument2, BYTE argument3) override;
    void OnAnnotation(LxTelmir::Graphic& graphic) override;
    void OnQueryCapability(int socket) override;
    void OnEraseAllAnnotation() override;
    void OnSnapshot(LxTelmir::SnapshotCmd& command, float width, float height, BYTE flag) override;
    void OnQueryCapabilityV2(int socket) override;
    void OnHighQualitySnapshot(LxTelmir::HighQualitySnapshotCmd& command) override;
    void FillCapabilityV2();

    // The frame path's picture sender (the camera's delivery thread, under the document lock).
    void FillCapabilityV2(BYTE (&meta)[LxTelmir::DocCamStatusRecord::kSize]) override;
    int JpegQuality() override { return m_nQuality; }
    bool SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength) override;

    bool IsSharing() const { return m_pRegistration != nullptr; }
    // Watching a server: its pictures arrive.
    bool IsConnected() const { return m_pReceiver != nullptr; }
    // The multicast sender while sharing; read under the document lock.
    LxTelmir::MulticastImageProvider* Sender() const { return m_pSender.get(); }
    LxTelmir::CmdClient* Client() const { return m_pClient.get(); }
    // The command server's listening socket while sharing (its port is the registered one).
    int CommandServerSocket() const { return m_server.ListenSocket(); }
    // What the watched server last sent with its pictures (client thread writes them).
    LxTelmir::DocCamStatusRecord RemoteStatus() const;
    LxTelmir::PageImageMeta RemotePageMeta() const;

    // Panel state.
    int m_nMode = 0; // 0 camera sharing, 1 page server, 2 page client
    std::string m_strServiceType = "_camviewer._tcp";
    QString m_strServerName;
    std::atomic<int> m_nQuality{50};
    std::atomic<BYTE> m_bRemoteControl{0};
    LxTelmir::DocCamStatusRecord m_statusRecord;
    LxTelmir::CapabilityReply m_remoteCapability;
    LxTelmir::CapabilityReplyV2 m_remoteCapabilityV2;
    LxTelmir::DocCamStatusRecord m_remoteStatus;
    LxTelmir::PageImageMeta m_remotePageMeta;
    uint16_t m_nMulticastPort = 7000; // host order
    std::atomic<int> m_nClientState{kClientStopped};
    std::string m_strTargetName;
    QString m_strCurrentSource;
    std::atomic<BYTE> m_bLocalCameraChosen{0};
    std::atomic<BYTE> m_bRemoteCommandInProgress{0};
    // How long a high-quality still may take to arrive (the client waits ten seconds).
    int m_nStillWaitMs = 5000;

    CListBox m_sourceList;
    CEdit m_serverName;
    CButton m_btnStartStop;
    CHoverPNGButton m_btnStartSharing, m_btnStopSharing, m_btnEnable, m_btnDisable, m_btnClose;
    CComboBox m_quality;
    CStatic m_status;
    CButton m_radioRemoteOn, m_radioRemoteOff;

protected:
    // A page panel: no camera behind it.
    CNetWorkPanel(std::filesystem::path installFolder, NetworkPanelHost& host, dnssd::Service& dnssd);
    void DoDataExchange() override;
    // The page panels' parts, each set by its panel; null in the camera-sharing panel.
    PageServerPart* m_pServerPart = nullptr;
    PageClientPart* m_pClientPart = nullptr;

public:
    PageServerPart* ServerPart() const { return m_pServerPart; }

protected:
    QString LocalCameraText() const;
    // A page panel's dialog: the controls it does not show hidden, its title and size.
    void LayOutPagePanel(std::initializer_list<UINT> hidden, const QString& title, int width, int height);
    // The page meta block of the watched server's latest picture.
    void KeepPageMeta(const BYTE* meta, size_t length);
    // Ends the server thread (a subclass before its own parts go: the thread calls into them).
    void StopServerThread();

    std::filesystem::path m_installFolder;
    NetworkPanelHost& m_host;
    // The camera-sharing panel's camera; null in the page panels.
    CameraSharingHost* m_pCamera = nullptr;

private:
    struct Service {
        uint32_t interfaceIndex = 0;
        std::string name, type, domain;
    };
    // A notifier may be dropped inside its own signal, so it goes later.
    struct LaterDelete {
        void operator()(QSocketNotifier* notifier) const;
    };
    struct Watched {
        dnssd::OperationPtr operation;
        std::unique_ptr<QSocketNotifier, LaterDelete> notifier;
        // A resolve is released once it has answered.
        std::shared_ptr<bool> answered = std::make_shared<bool>(false);
    };

    Watched watch(dnssd::OperationPtr operation, std::shared_ptr<bool> answered = nullptr);
    void StartServer();
    void RegisterService();
    void OnRegisterReply(const dnssd::RegisterReply& reply);
    void OnBrowseReply(const dnssd::BrowseReply& reply);
    void OnServiceAdded(const dnssd::BrowseReply& reply);
    void OnServiceRemoved(const dnssd::BrowseReply& reply);
    void OnResolveReply(const dnssd::ResolveReply& reply);
    void ConnectToServer(uint32_t interfaceIndex, const std::string& host, uint16_t port);
    void ClientThread();
    void ServerThread();
    void ShowSharingState();
    void SelectSource(const QString& text);
    void ReplyPicture(int socket, const std::vector<BYTE>& jpeg, bool encoded);

    dnssd::Service& m_dnssd;
    std::unique_ptr<CMyNetworkCmdHandler> m_pPageHandler;
    Watched m_browse;
    Watched m_registration;
    dnssd::Operation* m_pRegistration = nullptr;
    std::vector<Watched> m_pendingResolves;
    std::map<QString, Service> m_services;
    QString m_strPreviousSource;

    std::unique_ptr<LxTelmir::MulticastImageProvider> m_pSender; // under the document lock
    LxTelmir::CmdServer m_server;
    std::thread m_serverThread;
    std::unique_ptr<LxTelmir::MulticastImageReceiver> m_pReceiver;
    std::unique_ptr<LxTelmir::CmdClient> m_pClient;
    std::thread m_clientThread;
    uint32_t m_serverAddress = 0; // network order, of the watched server
    uint16_t m_nServerPort = 0; // network order, the command server's
    std::atomic<bool> m_bServerEnded{false};
    mutable std::mutex m_remoteLock;
};
