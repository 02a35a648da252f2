/*
 * Checks what is reported about the window at the front. The fixture starts a virtual X server,
 * creates windows over its own xcb connection and writes their class, title and owner properties,
 * then has the screen mark one as active and compares what the source reads. Requests on different
 * connections are not ordered against each other, so the fixture syncs before anything else looks.
 * The second test needs no server: it swaps the process-wide source for a simulated one and puts
 * it back.
 */
#include "platform/ui/ForegroundWindow.h"

#include "platform/testing/VirtualScreen.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <xcb/xcb.h>

namespace {

// An X server without a window manager: the test plays the window manager's part by setting
// the root's _NET_ACTIVE_WINDOW itself.
class ForegroundWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here still runs TearDown(), which is why connection_ starts as null and is
        // checked there.
        if (!VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb";
        screen_ = std::make_unique<VirtualScreen>(640, 480);
        ASSERT_FALSE(screen_->Display().empty());
        connection_ = xcb_connect(screen_->Display().c_str(), nullptr);
        // xcb_connect gives back an object even when it fails, so the error has to be asked for;
        // comparing with null would not show it.
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        source_ = MakeXcbForegroundWindow(screen_->Display());
    }

    void TearDown() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    xcb_atom_t Atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. The reply is
        // allocated for the caller, may be null on an error, and has to be freed.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_window_t NewWindow()
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 100, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection_, window);
        return window;
    }

    void SetBytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& bytes)
    {
        // Format 8 with an explicit length keeps NUL bytes inside the value, which the class
        // property needs.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
            uint32_t(bytes.size()), bytes.data());
    }

    void SetWindow(xcb_window_t window, xcb_atom_t property, xcb_window_t value)
    {
        xcb_change_property(
            connection_, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32, 1, &value);
    }

    // After this connection's own requests.
    void MakeActive(xcb_window_t window)
    {
        // Makes sure the server has handled the new window and its properties before another
        // client can be told that it is active.
        Sync();
        ASSERT_TRUE(screen_->SetActiveWindow(window));
    }

    void Sync()
    {
        // Asking for any reply sends the queued requests and waits until the server has worked
        // through them; the answer itself is thrown away.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_window_t Focus()
    {
        auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }

    // Members are destroyed in reverse order, so the source goes before the server it reads from.
    std::unique_ptr<VirtualScreen> screen_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::unique_ptr<ForegroundWindowSource> source_;
};

TEST_F(ForegroundWindowTest, ReadsTheActiveWindowsClassTitleAndOwner)
{
    EXPECT_FALSE(source_->Current()) << "no _NET_ACTIVE_WINDOW on the root yet";

    const xcb_window_t owner = NewWindow();
    // The owner carries both this property and the usual WM_CLASS. The expected name is
    // "CMenuDialog", so this one has to win.
    SetBytes(owner, Atom(kWindowClassProperty), Atom("UTF8_STRING"), "CMenuDialog");
    SetBytes(owner, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("boardapp\0boardapp\0", 18));
    const xcb_window_t front = NewWindow();
    // WM_CLASS holds two strings, each ended by a NUL, and the second is the class. The length is
    // given because it would otherwise stop at the first NUL: 7 + 1 + 14 + 1 = 23.
    SetBytes(front, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("soffice\0PowerPointLike\0", 23));
    SetBytes(front, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "old name");
    // Both title properties are set, and the UTF-8 one must be preferred to "old name".
    SetBytes(front, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), "Vortrag \xc3\xbc - PowerPoint");
    SetWindow(front, XCB_ATOM_WM_TRANSIENT_FOR, owner);
    const xcb_window_t focusBefore = Focus();
    MakeActive(front);

    const auto seen = source_->Current();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->window, front);
    EXPECT_EQ(seen->className, u"PowerPointLike");
    EXPECT_EQ(seen->title, u"Vortrag \u00fc - PowerPoint");
    EXPECT_EQ(seen->owner, owner);
    EXPECT_EQ(seen->ownerClassName, u"CMenuDialog") << "our own windows name the class of their endpoint";
    EXPECT_EQ(Focus(), focusBefore) << "reading never focuses";

    // A window with only the old title property, no class and no owner.
    const xcb_window_t plain = NewWindow();
    // Type STRING means Latin-1, so the single byte 0xE9 has to be read as é and not as broken
    // UTF-8.
    SetBytes(plain, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Caf\xe9");
    MakeActive(plain);
    const auto plainSeen = source_->Current();
    ASSERT_TRUE(plainSeen);
    EXPECT_EQ(*plainSeen, (ForegroundWindowInfo{plain, u"", u"Caf\u00e9", 0, u""}));

    // The root names a window that is gone, or none.
    xcb_destroy_window(connection_, plain);
    // The root still names the destroyed window. Waiting here ensures that the source meets a
    // window that is really gone, which must give no result and no error.
    Sync();
    EXPECT_FALSE(source_->Current());
    MakeActive(XCB_WINDOW_NONE);
    EXPECT_FALSE(source_->Current());
}

TEST(ForegroundWindow, UnknownWithoutXAndAsATestSetsIt)
{
    // No server is expected at this display; the source is still created and simply reports
    // nothing.
    EXPECT_FALSE(MakeXcbForegroundWindow(":65000")->Current());

    auto simulated = std::make_shared<SimulatedForegroundWindow>();
    SetForegroundWindowSource(simulated);
    EXPECT_FALSE(ForegroundWindow());
    const ForegroundWindowInfo player{0, u"WMPlayerApp", u"Windows Media Player", 0, u""};
    simulated->Set(player);
    EXPECT_EQ(ForegroundWindow(), player);
    // Drops the simulated source, so that its player window is not seen by later tests.
    SetForegroundWindowSource(nullptr);
}

} // namespace
