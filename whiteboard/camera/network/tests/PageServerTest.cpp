// What a page server lets its clients change, without a network: the handlers called as the
// server thread calls them.
#include "canvas/document/Canvas.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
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

namespace {

// Each control a page panel shows lies wholly on the panel, where a click reaches it.
TEST(PagePanelLayout, TheShownControlsLieOnThePanel)
{
    RecordingPanelHost host;
    dnssd::RecordingDnsSd daemon;
    Canvas page{nullptr, nullptr, nullptr};
    CNetWorkPageServer server{BOARDAPP_IMAGE_DIR, host, daemon};
    server.SetPage(&page);
    CNetWorkPageClient client{BOARDAPP_IMAGE_DIR, host, daemon};
    using P = CNetWorkPanel;
    struct Case {
        const char* what;
        CNetWorkPanel* panel;
        std::vector<UINT> shown;
        SIZE size;
    };
    const Case cases[] = {
        {"server", &server,
            {P::IDC_LABEL_NAME, P::IDC_SERVER_NAME, P::IDC_LABEL_REMOTE, P::IDC_REMOTE_ON, P::IDC_REMOTE_OFF,
                P::IDC_STATUS, P::IDC_START_STOP, P::IDC_CLOSE},
            {300, 140}},
        {"client", &client, {P::IDC_SOURCE_LIST, P::IDC_STATUS, P::IDC_TAKE_PAGE, P::IDC_CLOSE}, {215, 175}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.panel->CreatePanel(nullptr)) << c.what;
        c.panel->ShowWindow(SW_SHOW);
        const RECT panel = c.panel->GetWindowRect();
        EXPECT_EQ(panel.right - panel.left, c.size.cx) << c.what;
        EXPECT_EQ(panel.bottom - panel.top, c.size.cy) << c.what;
        for (UINT id : c.shown) {
            CWnd* control = c.panel->GetDlgItem(id);
            ASSERT_NE(control, nullptr) << c.what << " " << id;
            EXPECT_TRUE(control->IsWindowVisible()) << c.what << " " << id;
            const RECT r = control->GetWindowRect();
            EXPECT_TRUE(r.left >= panel.left && r.top >= panel.top && r.right <= panel.right
                && r.bottom <= panel.bottom && r.right > r.left + 8 && r.bottom > r.top + 8)
                << c.what << " " << id << " at " << r.left - panel.left << "," << r.top - panel.top << " to "
                << r.right - panel.left << "," << r.bottom - panel.top;
        }
        c.panel->DestroyWindow();
    }
}

} // namespace
