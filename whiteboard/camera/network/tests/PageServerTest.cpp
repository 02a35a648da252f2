// What a page server lets its clients change, without a network: the handlers called as the
// server thread calls them.
#include "canvas/document/Canvas.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/sharing/StreamMeta.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class PageChangesHost : public RecordingPanelHost {
public:
    void RemoteAddGraphic(Canvas&, const std::string& archive) override
    {
        calls.push_back("graphic " + archive);
    }
    void RemoteEraserPath(Canvas&, const std::string& path) override { calls.push_back("eraser " + path); }
    void RemoteErase(Canvas&, UINT command) override { calls.push_back("clear " + std::to_string(command)); }
    std::vector<std::string> calls;
};

class PageServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.SetPage(&page);
        ASSERT_TRUE(server.CreatePanel(nullptr));
    }
    void TearDown() override { server.DestroyWindow(); }
    void Send(const std::string& text, bool graphic)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
        graphic ? server.OnSendGraphic(bytes, text.size()) : server.OnEraser(bytes, text.size());
    }

    PageChangesHost host;
    dnssd::RecordingDnsSd daemon;
    Canvas page{nullptr, nullptr, nullptr};
    CNetWorkPageServer server{BOARDAPP_IMAGE_DIR, host, daemon};
};

TEST_F(PageServerTest, BrowsesThePageServiceType)
{
    ASSERT_FALSE(daemon.log.empty());
    EXPECT_EQ(daemon.log.front(), "Browse flags=0 interface=0 type=_quorplus._tcp domain=");
    EXPECT_EQ(server.GetWindowText(), "Server Page");
}

TEST_F(PageServerTest, NothingAClientSendsChangesThePageWhileAnnotationIsOff)
{
    Send("<kov_graphic_doc/>", true);
    Send("M 1 2 L 3 4 W 5", false);
    for (int kind = 0; kind <= 4; ++kind)
        server.OnErase(kind);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PageServerTest, SizesAndErasingKindsWhileAnnotationIsOn)
{
    server.OnRemoteControl(true);
    Send(std::string(CNetWorkPageServer::kMaxGraphicBytes + 1, 'x'), true);
    Send("<kov_graphic_doc/>", true);
    Send(std::string(CNetWorkPageServer::kMaxEraserChars, 'x'), false);
    Send(std::string(CNetWorkPageServer::kMaxEraserChars + 1, 'x'), false);
    for (int kind = 0; kind <= 5; ++kind)
        server.OnErase(kind);
    EXPECT_EQ(host.calls,
        (std::vector<std::string>{"graphic <kov_graphic_doc/>",
            "eraser " + std::string(CNetWorkPageServer::kMaxEraserChars, 'x'), "eraser ", "clear 18",
            "clear 17", "clear 16", "clear 19"}))
        << "an oversized graphic is dropped, an oversized path arrives empty, kinds 1 and 5 do nothing";
    EXPECT_EQ(server.m_bRemoteCommandInProgress, 0);
}

TEST_F(PageServerTest, APageIsSentAtItsOwnSizeWithItsMetaBlock)
{
    page.size = {1600, 1200};
    std::vector<BYTE> jpeg;
    LxTelmir::PageImageMeta meta;
    ASSERT_TRUE(server.RenderPage(jpeg, meta));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(jpeg.data(), int(jpeg.size()), "JPEG"));
    EXPECT_EQ(picture.size(), QSize(1600, 1200));
    BYTE block[LxTelmir::PageImageMeta::kSize];
    meta.Encode(block);
    EXPECT_EQ(std::vector<BYTE>(block, block + 6), (std::vector<BYTE>{0, 0, 0x40, 0x06, 0xB0, 0x04}));
    server.OnRemoteControl(true);
    ASSERT_TRUE(server.RenderPage(jpeg, meta));
    EXPECT_EQ(meta.annotationAllowed, 1);
}

} // namespace
