// What a page server lets its clients change, without a network: the handlers called as the
// server thread calls them.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/LxDocumentOwner.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/sharing/StreamMeta.h"

#include <QImage>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Writes each request to change the page into one list, as a word and its data. One comparison
// then checks the content, the order and that nothing else was asked.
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
        // The page is given to the server before its panel is created.
        server.SetPage(&page);
        ASSERT_TRUE(server.CreatePanel(nullptr));
    }
    void TearDown() override { server.DestroyWindow(); }
    // Passes a pointer and a length, as the handlers take bytes that need not end in a zero. The
    // flag chooses between the graphic and the eraser handler.
    void Send(const std::string& text, bool graphic)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
        graphic ? server.OnSendGraphic(bytes, text.size()) : server.OnEraser(bytes, text.size());
    }

    PageChangesHost host;
    dnssd::RecordingDnsSd daemon;
    Canvas page{nullptr, nullptr, nullptr};
    // Declared last, since it is built with the host and daemon and works on the page; all three
    // are destroyed after it.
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
    // The next test sends this same text with annotation on and it goes through, so here the
    // switch alone can be what stops it.
    Send("<kov_graphic_doc/>", true);
    Send("M 1 2 L 3 4 W 5", false);
    // Of these kinds, 0, 2, 3 and 4 clear something when annotation is on, so the loop covers each
    // one that could change the page.
    for (int kind = 0; kind <= 4; ++kind)
        server.OnErase(kind);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PageServerTest, SizesAndErasingKindsWhileAnnotationIsOn)
{
    server.OnRemoteControl(true);
    // One byte over the limit: the graphic is dropped whole and the host isn't called.
    Send(std::string(CNetWorkPageServer::kMaxGraphicBytes + 1, 'x'), true);
    Send("<kov_graphic_doc/>", true);
    // Exactly at the limit, the path must arrive unchanged. The next one is a character longer and
    // still reaches the host, but as an empty path.
    Send(std::string(CNetWorkPageServer::kMaxEraserChars, 'x'), false);
    Send(std::string(CNetWorkPageServer::kMaxEraserChars + 1, 'x'), false);
    // Kinds 0, 2, 3 and 4 become commands 18, 17, 16 and 19 in that order, so the command can't be
    // worked out by adding to the kind.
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
    // The size is set on the page itself, and the decoded JPEG must have just that size, without
    // scaling.
    page.size = {1600, 1200};
    std::vector<BYTE> jpeg;
    LxTelmir::PageImageMeta meta;
    ASSERT_TRUE(server.RenderPage(jpeg, meta));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(jpeg.data(), int(jpeg.size()), "JPEG"));
    EXPECT_EQ(picture.size(), QSize(1600, 1200));
    BYTE block[LxTelmir::PageImageMeta::kSize];
    meta.Encode(block);
    // Width and height follow two zero bytes, low byte first: 1600 is 0x0640, sent as 40 06, and
    // 1200 is 0x04B0, sent as B0 04.
    EXPECT_EQ(std::vector<BYTE>(block, block + 6), (std::vector<BYTE>{0, 0, 0x40, 0x06, 0xB0, 0x04}));
    // Rendering again after the switch shows that the meta block takes the permission at the time
    // of each rendering.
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
    // Each row names a panel, the ids of the controls to be seen on it and the panel's full size.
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
        // Controls count as visible only once their panel is shown, so this must come before the
        // checks.
        c.panel->ShowWindow(SW_SHOW);
        const RECT panel = c.panel->GetWindowRect();
        EXPECT_EQ(panel.right - panel.left, c.size.cx) << c.what;
        EXPECT_EQ(panel.bottom - panel.top, c.size.cy) << c.what;
        for (UINT id : c.shown) {
            CWnd* control = c.panel->GetDlgItem(id);
            ASSERT_NE(control, nullptr) << c.what << " " << id;
            EXPECT_TRUE(control->IsWindowVisible()) << c.what << " " << id;
            // Both rectangles are in screen coordinates and can be compared directly; the panel's
            // corner is subtracted only for the message.
            const RECT r = control->GetWindowRect();
            // Besides lying inside the panel, a control must be more than 8 wide and 8 high, so
            // one that has collapsed to almost nothing fails too.
            EXPECT_TRUE(r.left >= panel.left && r.top >= panel.top && r.right <= panel.right
                && r.bottom <= panel.bottom && r.right > r.left + 8 && r.bottom > r.top + 8)
                << c.what << " " << id << " at " << r.left - panel.left << "," << r.top - panel.top << " to "
                << r.right - panel.left << "," << r.bottom - panel.top;
        }
        c.panel->DestroyWindow();
    }
}

} // namespace

namespace {

// The client thread's side of a page client: the pictures it hands over.
class PictureFedClient : public CNetWorkPageClient {
public:
    using CNetWorkPageClient::CNetWorkPageClient;
    // Makes the picture handler callable from the test, with no meta block: a null pointer and
    // length 0.
    void Receive(const QImage& picture) { OnPagePicture(picture, nullptr, 0); }
};

// Who tells the program of a change to the page, and on which thread.
class ThreadNotes : public Observer, public LxDocumentOwner {
public:
    void getSubjectDidChanged(const Subject*) override { Note(); }
    // Each call counts as a notice, but only a call with true counts as a modified mark.
    void SetModifiedFlag(BOOL modified) override
    {
        Note();
        if (modified)
            ++modifiedMarks;
    }
    // Counts instead of asserting, as it may run on either thread. The UI thread is the one the
    // application object belongs to.
    void Note()
    {
        ++notices;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offUiThread;
    }
    // Atomic because the feeding thread could reach them while the UI thread does.
    std::atomic<int> notices{0}, offUiThread{0}, modifiedMarks{0};
};

QImage PageShot(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels unset, so the fill is what makes the colour check below meaningful.
    picture.fill(colour);
    return picture;
}

// Pictures arrive on the client thread, at two sizes, while the user takes the page into a
// document on the UI thread: only the UI thread changes the page, tells its observers and marks
// the document modified, and the page ends up showing the last picture.
TEST(PageClientPictures, ReachThePageOnTheUiThreadWhileItIsTaken)
{
    Graphic::GraphicInit();
    RecordingPanelHost host;
    dnssd::RecordingDnsSd daemon;
    Canvas mirror{nullptr, nullptr, nullptr};
    // Starts at the size of the large picture, so a final width of 640 can only come from a small
    // one.
    mirror.SetFrame(1024, 768);
    ThreadNotes notes;
    mirror.Attach(&notes);
    LxDocument document;
    // The same notes object is both the page's observer and the document's owner, so both kinds of
    // notice are checked for their thread.
    document.owner = &notes;
    {
        // The inner block ends the client before the counts are read, so notices sent while it
        // closes are counted too.
        PictureFedClient client{BOARDAPP_IMAGE_DIR, host, daemon};
        client.SetPage(&mirror);
        client.PreparePage();
        ASSERT_TRUE(client.CreatePanel(nullptr));
        const QImage small = PageShot(640, 480, qRgb(200, 0, 0)),
                     large = PageShot(1024, 768, qRgb(0, 0, 200));
        // Told to stop without any ordering, as the client thread's stop flag is.
        std::atomic<bool> stop{false};
        std::thread feed([&] {
            // Every third picture is small and the others large, so the page has to change size
            // again and again while it is being taken.
            for (int i = 0; !stop.load(std::memory_order_relaxed); ++i)
                client.Receive(i % 3 == 2 ? small : large);
            // Sent after the loop so the last picture is known, whenever the stop came: 640 by 480
            // in red.
            client.Receive(small);
        });
        // Taken while pictures keep coming, as the take-page button does.
        ASSERT_TRUE(suitetest::PumpUntil([&] { return client.PicturesReceived() > 0; }, 10000));
        mirror.document = &document;
        // Waiting for more than 20 further pictures makes sure that many arrive after the document
        // was attached, not before.
        const int taken = client.PicturesReceived();
        const bool shownAfter
            = suitetest::PumpUntil([&] { return client.PicturesReceived() > taken + 20; }, 20000);
        stop.store(true, std::memory_order_relaxed);
        feed.join();
        // The result was kept and is checked only after the join, since destroying a std::thread
        // that is still joinable ends the program.
        ASSERT_TRUE(shownAfter);
        // The join ends the feeding, but the last picture may still be waiting for the UI thread,
        // so events are pumped until it shows.
        ASSERT_TRUE(suitetest::PumpUntil([&] { return mirror.size.Width == 640; }, 5000))
            << "the last picture is shown";
        auto* shown = dynamic_cast<ImageGraphic*>(mirror.GetRootGraphic()->subgraphics.front());
        ASSERT_TRUE(shown && shown->picture);
        // The last picture must have reached each place: the client's copy, the graphic's bitmap
        // with its colour, the page size and the graphic's frame.
        EXPECT_EQ(client.PagePicture().size(), QSize(640, 480));
        EXPECT_EQ(shown->picture->MemoryImage().size(), QSize(640, 480));
        EXPECT_EQ(shown->picture->MemoryImage().pixel(10, 10), qRgb(200, 0, 0));
        EXPECT_EQ(mirror.size.Height, 480);
        EXPECT_EQ(shown->frame.Width, 640);
        client.DestroyWindow();
    }
    // Without this check the zero below would also pass if nobody had been told anything.
    EXPECT_GT(notes.notices.load(), 0);
    EXPECT_GT(notes.modifiedMarks.load(), 0) << "a taken page's new picture changes its document";
    EXPECT_EQ(notes.offUiThread.load(), 0) << "the page was changed off the UI thread";
    // The page is declared before the notes and the document, so it outlives them; both links are
    // cut here before they are destroyed.
    mirror.Detach(&notes);
    mirror.document = nullptr;
}

} // namespace
