// The second pen's legend from the install image on a screen of the test's own, which plays the
// window manager's part: a window titled as a presentation program is made the front window
// (the root's _NET_ACTIVE_WINDOW), and the legend's labels follow it, as its screenshot against
// the same panel drawn here shows.
#include "pentools/penlegend/CPenlegendDlg.h"
#include "pentools/testing/PenToolsFixture.h"
#include "pentools/testing/ProgramOnScreen.h"
#include "pentools/testing/ScreenCompare.h"
#include "platform/testing/CopyDataRecorder.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/ForegroundWindow.h"
#include "platform/ui/ProgramFonts.h"

#include <QWidget>
#include <chrono>
#include <cstring>
#include <gmock/gmock.h>
#include <thread>
#include <xcb/xcb.h>

namespace {

constexpr int kTimeoutMs = 60000;

// A window of the test on the screen, made the front one.
class FrontWindow {
public:
    // Opens its own connection to the display and leaves early when that fails. No window exists
    // then, but the connection object must still be given back, which the destructor does in
    // either case.
    FrontWindow(const std::string& display, const std::string& title)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root, 600, 100, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The title is set before the root names the window as active. The server handles the
        // requests of one connection in order, so whoever sees the new active window can already
        // read its title.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_NAME"),
            Atom("UTF8_STRING"), 8, uint32_t(title.size()), title.data());
        xcb_map_window(connection_, window);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root, Atom("_NET_ACTIVE_WINDOW"),
            XCB_ATOM_WINDOW, 32, 1, &window);
        // Asking for a reply flushes the buffered requests and waits until the server has handled
        // them, so the window is in front when the constructor returns. The reply's content is of
        // no interest and is freed.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    // Ending the connection also destroys the window, so the window lasts as long as this object.
    ~FrontWindow() { xcb_disconnect(connection_); }
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;

private:
    xcb_atom_t Atom(const char* name)
    {
        // The 0 asks the server to create the atom when it does not exist yet, which matters on a
        // fresh screen without a window manager. A failed request yields XCB_ATOM_NONE.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
};

class PenlegendEndToEnd : public PenToolsFixture {
protected:
    void SetUp() override
    {
        PenToolsFixture::SetUp();
        SetLocation(std::filesystem::path(PENTOOLS_IMAGE_DIR).u16string() + u"/");
        ProgramFonts::UseImageFontSetup(PENTOOLS_IMAGE_DIR);
    }
    void TearDown() override
    {
        // Rendered() leaves its simulated front window installed, so it is removed here before the
        // next test.
        SetForegroundWindowSource(nullptr);
        PenToolsFixture::TearDown();
    }

    // The legend as the program draws it with this window in front.
    QImage Rendered(const char16_t* frontTitle)
    {
        // The legend reads the front window through the installed source, so the source must be in
        // place before the legend is created.
        auto front = std::make_shared<SimulatedForegroundWindow>();
        ForegroundWindowInfo info;
        info.window = 0x500001;
        info.title = frontTitle;
        front->Set(info);
        SetForegroundWindowSource(front);
        CPenlegendDlg legend({Documents(), PENTOOLS_IMAGE_DIR});
        EXPECT_TRUE(legend.Create());
        legend.ShowWindow(SW_SHOW);
        // The detection tick is sent by hand, so the labels are settled before the picture is
        // taken and no second has to pass.
        legend.SendMessage(WM_TIMER, CPenlegendDlg::kDetectTimer, 0);
        return DrawnPicture(*legend.GetWidget());
    }
};

TEST_F(PenlegendEndToEnd, TheLabelsFollowAPresentationProgramInFront)
{
    if (!CanGrabScreens())
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
    VirtualScreen screen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(screen.Display().empty());
    Set("DISPLAY", screen.Display());
    // Both reference pictures are drawn in this process before the program starts. "Terminal"
    // matches no rule and so stands for the state without a known program in front.
    const QImage presenting = Rendered(u"Lesson 3 - PowerPoint");
    const QImage other = Rendered(u"Terminal");
    // The recorder carries the title the legend sends its notices to, and it must exist before the
    // program starts or the first notice would find no window.
    CopyDataRecorder teacher(std::nullopt, u"Teacher Pen Setting");

    ProgramProcess program("penlegend", OnScreen(screen.Display(), LSAN_XCB_SUPPRESSIONS));
    ASSERT_TRUE(program.WaitForWindow(std::nullopt, u"Stelk buttonlegend", kTimeoutMs))
        << program.ErrorOutput();
    const auto notices = teacher.WaitForMessages(1, kTimeoutMs);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].lParam, 5) << "shown";

    // The screen until it looks like expected, or ten seconds.
    const auto grabUntilLike = [&](const QImage& expected, const char* file) {
        // Each round waits 250 ms and then grabs, so at least one picture is taken. The last one
        // is returned even when time runs out, and the caller's own comparison then reports the
        // failure.
        QImage shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            shown = GrabProgramWindow("penlegend", (root_ / file).string());
        } while (DifferingShare(shown, expected) >= 0.02 && std::chrono::steady_clock::now() < deadline);
        return shown;
    };
    EXPECT_LT(DifferingShare(grabUntilLike(other, "before.png"), other), 0.02) << "no program in front yet";
    FrontWindow front(screen.Display(), "Lesson 3 - PowerPoint");
    const QImage shown = grabUntilLike(presenting, "shown.png");
    EXPECT_LT(DifferingShare(shown, presenting), 0.02) << "relabelled for the presentation program";
    // The two references differ only in their labels, so a picture with the old labels might also
    // pass the 2 percent limit. The grabbed picture must therefore be nearer to the presentation
    // one.
    EXPECT_LT(DifferingShare(shown, presenting), DifferingShare(shown, other));
    EXPECT_TRUE(std::filesystem::exists(Documents() / "SystemSetting.ini"))
        << "copied from the image's template";
    // The window is closed from outside, and the exit code shows that the program then ends
    // normally by itself.
    CloseWindowOf(program, u"Stelk buttonlegend");
    EXPECT_EQ(program.WaitForExit(kTimeoutMs), 0) << program.ErrorOutput();
}

} // namespace
