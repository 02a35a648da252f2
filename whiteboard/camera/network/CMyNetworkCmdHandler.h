#pragma once
// The page handler every sharing panel has: the page commands of its clients go to the
// panel's page operations (which only a page server fills); the multicast address is the
// camera handler's to answer.

#include "whiteboard/camera/sharing/CmdHandlers.h"

class CNetWorkPanel;

class CMyNetworkCmdHandler : public LxTelmir::GDNetworkSharingCmdHandler {
public:
    explicit CMyNetworkCmdHandler(CNetWorkPanel& panel)
        : m_panel(panel)
    {
    }
    void OnQueryMulticastAddress(int) override { }
    void OnGetContent(LxTelmir::GetContentCmd& command, float width, float height) override;
    void OnSendGraphic(const BYTE* bytes, size_t length) override;
    void OnErase(int kind) override;
    void OnEraser(const BYTE* bytes, size_t length) override;

private:
    CNetWorkPanel& m_panel;
};
