// Graphics copied in one copy of the program and pasted in another, over a real X display's
// clipboard (the offscreen platform keeps a clipboard per process). Runs when SUITE_X_DISPLAY
// names a running X server (for instance an Xvfb); each copy is this test program again, on
// that display, in one of the two peer roles.
#include "platform/testing/PeerProcess.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace edittest;

const char* Role()
{
    const char* role = std::getenv("SUITE_CLIPBOARD_PEER");
    return role ? role : "";
}

// Its input closed: the parent is done with this copy.
bool InputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char byte;
    return poll(&input, 1, 0) > 0 && read(STDIN_FILENO, &byte, 1) <= 0;
}

class ClipboardPeer : public EditFixture { };

TEST_F(ClipboardPeer, Copy)
{
    if (std::string(Role()) != "copy")
        GTEST_SKIP() << "a peer role of the cross-program test";
    Graphic* a = Picture(200, 100, 50, 20);
    Graphic* b = Picture(260, 130, 10, 10);
    Select({a, b});
    view.OnEditCopy();
    PeerProcess::Say("copied");
    // The clipboard's data is served from this copy's event loop until the parent is done.
    suitetest::PumpUntil(InputClosed, 60000);
}

TEST_F(ClipboardPeer, Paste)
{
    if (std::string(Role()) != "paste")
        GTEST_SKIP() << "a peer role of the cross-program test";
    view.OnEditPaste(0);
    std::string line = "pasted " + std::to_string(Children().size());
    for (Graphic* g : Children())
        line += " " + std::to_string(int(g->frame.Width)) + "x" + std::to_string(int(g->frame.Height));
    PeerProcess::Say(line);
}

TEST(ClipboardAcrossPrograms, GraphicsCopiedInOneCopyPasteInAnother)
{
    const char* display = std::getenv("SUITE_X_DISPLAY");
    if (!display || !*display || *Role())
        GTEST_SKIP() << "needs SUITE_X_DISPLAY, a running X server";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The peers run on the X display; this process stays offscreen.
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", display, 1);
    setenv("SUITE_CLIPBOARD_PEER", "copy", 1);
    PeerProcess copier(self, {"--gtest_filter=ClipboardPeer.Copy"});
    ASSERT_EQ(copier.ReadSaid(), "copied");
    setenv("SUITE_CLIPBOARD_PEER", "paste", 1);
    std::string pasted;
    {
        PeerProcess paster(self, {"--gtest_filter=ClipboardPeer.Paste"});
        pasted = paster.ReadSaid();
    }
    unsetenv("SUITE_CLIPBOARD_PEER");
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    EXPECT_EQ(pasted, "pasted 2 50x20 10x10");
}

} // namespace
