/*
 * Drives FlashReader against the fake plug-in library and checks both directions of the plug-in
 * interface: what the reader hands over and what it does with the answers. A test loads the
 * library, opens a movie, which creates an instance and streams the file to it, then paints or
 * sends events. What the plug-in saw is read back from the fake's log, which also holds the
 * answers it will give. Library, log and browser table are shared by the whole process, so each
 * test starts from a reset log and ends with the instance destroyed before the library is
 * unloaded.
 */
#include "canvas/media/FlashReader.h"

#include "canvas/media/FlashEventProcess.h"
#include "canvas/media/tests/FakeFlashPlugin.h"
#include "canvas/media/tests/FlashFixtures.h"
#include "platform/paint/Bitmap.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CWnd.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using flash::UsePluginLibrary;
using testing::ElementsAre;
using testing::Pair;

// A host window that counts the paint messages sent to it.
class PaintCountingWindow : public CWnd {
public:
    // Counts the message before passing it on, so the base class still handles it as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            ++paints;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int paints = 0;
};

// SetUp only names the library in the settings; loading it is left to the test, so a test can
// change the setting or the fake's answers first. InitializeNPSWFLibrary has to succeed before
// InitializePlugin can.
class FlashHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetFakeFlashLog();
        UsePluginLibrary(FAKE_FLASH_PLUGIN);
    }
    // The instance goes first, because its Destroy entry lives in the library that the second call
    // unloads. Both calls also run after tests that already made them or never loaded anything, so
    // they must accept being repeated.
    void TearDown() override
    {
        reader.PluginDestructor();
        FlashReader::NPSWFLibraryDestructor();
    }

    FakeFlashLog& Log() { return fakeFlashLog(); }

    // The file is closed when the local QFile goes out of scope, so the content is on disk before
    // the reader opens the path. A name may contain folders, but they must exist already.
    QString MovieFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Bytes that differ from piece to piece, so misplaced pieces show.
    static QByteArray Content(int size)
    {
        QByteArray bytes(size, char(0));
        // i * 7 alone repeats every 256 bytes; the i / 251 term shifts each repetition. Byte 0 is
        // 0, while byte 256 is (1792 + 1) & 0xFF = 1.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    // A failed ASSERT here leaves only this helper, not the calling test, which then runs on
    // without an instance.
    void LoadAndOpen(const QString& path)
    {
        ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
        ASSERT_EQ(reader.InitializePlugin(&host, path, false, QString()), 1);
    }

    // Declared as a member so that the private settings root is in force before SetUp writes the
    // plug-in path to the registry.
    flash::PrivateSettings settings;
    QTemporaryDir dir;
    FlashReader reader;
    PaintCountingWindow host;
};

TEST_F(FlashHostTest, LoadingTheLibraryAndItsFailures)
{
    const std::vector<std::string> both{"NP_GetEntryPoints", "NP_Initialize"};
    // The calls column shows how far loading gets before it gives up. A library lacking the
    // shutdown entry is turned down with no entry called, a refusal by NP_GetEntryPoints stops
    // NP_Initialize from being called, and a refusal by NP_Initialize comes after both.
    struct Case {
        const char* name;
        const char* library;
        std::function<void(FakeFlashLog&)> answer;
        int result;
        std::vector<std::string> calls;
    } cases[] = {
        {"whole plug-in", FAKE_FLASH_PLUGIN, [](FakeFlashLog&) {}, 1, both},
        {"no such file", "/nonexistent/NPSWF32.so", [](FakeFlashLog&) {}, 0, {}},
        {"no shutdown entry", FAKE_FLASH_PLUGIN_WITHOUT_SHUTDOWN, [](FakeFlashLog&) {}, 0, {}},
        {"entry points refused", FAKE_FLASH_PLUGIN, [](FakeFlashLog& log) { log.entryPointsResult = 1; }, 0,
            {"NP_GetEntryPoints"}},
        {"initialisation refused", FAKE_FLASH_PLUGIN, [](FakeFlashLog& log) { log.initializeResult = 5; }, 0,
            both},
    };
    const QString movie = MovieFile(QStringLiteral("m.swf"), Content(100));
    for (const Case& c : cases) {
        // The reset also restores the default answers, so it must come before the case sets its
        // own, and both must come before loading, when the answers are used.
        resetFakeFlashLog();
        c.answer(Log());
        UsePluginLibrary(c.library);
        EXPECT_EQ(reader.InitializeNPSWFLibrary(), c.result) << c.name;
        // Compared before InitializePlugin runs, since a successful one adds calls for the
        // instance and its stream.
        EXPECT_EQ(Log().calls, c.calls) << c.name;
        // Opening a movie succeeds exactly in the case where loading did, so a failed load must
        // not leave a half-usable library behind.
        EXPECT_EQ(reader.InitializePlugin(&host, movie, false, QString()), c.result) << c.name;
        reader.PluginDestructor();
        FlashReader::NPSWFLibraryDestructor();
    }
}

TEST_F(FlashHostTest, MissingSettingLooksForTheDefaultLibrary)
{
    // Removes the key SetUp wrote, within the test's private settings. The load is then expected
    // to fail, and the empty call list shows that the fake was not reached some other way.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, flash::kSettingKey);
    EXPECT_EQ(reader.InitializeNPSWFLibrary(), 0);
    EXPECT_EQ(FlashReader::m_module, nullptr);
    EXPECT_TRUE(Log().calls.empty());
}

TEST_F(FlashHostTest, TablesHandedToThePlugin)
{
    // The expected sizes are computed from the offset of the first slot because they depend on
    // pointer width: 4 + 14 * 4 = 60 bytes with 32-bit pointers, more with 64-bit ones, where the
    // slots are wider.
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    // 14 and 51 slots: 60 and 208 bytes with 32-bit pointers.
    EXPECT_EQ(Log().pluginTableSize, offsetof(NPPluginFuncs, newp) + 14 * sizeof(void*));
    EXPECT_EQ(Log().browserTableSize, offsetof(NPNetscapeFuncs, geturl) + 51 * sizeof(void*));
    EXPECT_EQ(Log().browserTableVersion, 24);
    // The plug-in gets the address of the reader's static table, not of a temporary, so it can
    // keep the pointer and call through it later.
    EXPECT_EQ(Log().browser, &FlashReader::m_browserFuncs);
}

// Calls the browser entries directly, as a plug-in would, with a null instance and mostly null
// arguments. None may rely on an instance, and the requests for URLs and streams report a fixed
// result without producing anything.
TEST_F(FlashHostTest, BrowserEntriesFetchNothing)
{
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    const NPNetscapeFuncs& b = *Log().browser;
    NPP npp = nullptr;
    char buffer[4] = {};
    EXPECT_EQ(b.geturl(npp, "http://example.org/", "_self"), NPERR_NO_ERROR);
    EXPECT_EQ(b.posturl(npp, "http://example.org/", nullptr, 4, buffer, 0), NPERR_NO_ERROR);
    EXPECT_EQ(b.posturlnotify(npp, "http://example.org/", nullptr, 4, buffer, 0, nullptr), NPERR_NO_ERROR);
    NPStream* stream = nullptr;
    EXPECT_EQ(b.newstream(npp, nullptr, "_blank", &stream), NPERR_NO_ERROR);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(b.destroystream(npp, nullptr, NPRES_DONE), NPERR_NO_ERROR);
    EXPECT_EQ(b.write(npp, nullptr, 4, buffer), 0);
    EXPECT_EQ(b.memflush(1000), 0u);
    EXPECT_EQ(b.requestread(nullptr, nullptr), NPERR_STREAM_NOT_SEEKABLE);
    // The name is compared as a whole: one extra character at the end, as in the next call,
    // already gives the general error.
    EXPECT_EQ(b.geturlnotify(npp, "viral-1d.swf", nullptr, nullptr), NPERR_FILE_NOT_FOUND);
    EXPECT_EQ(b.geturlnotify(npp, "viral-1d.swf2", nullptr, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(b.geturlnotify(npp, "other.swf", nullptr, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_STREQ(b.uagent(npp),
        "Mozilla/5.0 (Macintosh; U; \" PROCESSOR \" Mac OS X 10.5; English) AppleWebKit/2.0 (KHTML, like "
        "Gecko)");
    EXPECT_EQ(b.getJavaEnv(), nullptr);
    EXPECT_EQ(b.getJavaPeer(npp), nullptr);

    for (const auto& [variable, answered] : std::vector<std::pair<int, bool>>{{NPNVSupportsWindowless, true},
             {NPNVnetscapeWindow, false}, {NPNVWindowNPObject, false}, {1, false}, {2000, false}}) {
        // getvalue reports success even for variables it does not answer, so the return value
        // cannot tell the cases apart. The 0x55 mark does: it survives unless the entry really
        // wrote to the value.
        NPBool value = 0x55;
        EXPECT_EQ(b.getvalue(npp, variable, &value), NPERR_NO_ERROR) << variable;
        EXPECT_EQ(value, answered ? 1 : 0x55) << variable;
    }
    EXPECT_EQ(b.setvalue(npp, 10, buffer), NPERR_NO_ERROR);

    void* memory = b.memalloc(64);
    ASSERT_NE(memory, nullptr);
    b.memfree(memory);
    // These entries return nothing to check; the test needs them to come back when given null
    // instances, regions and callbacks.
    b.status(npp, "status");
    b.reloadplugins(1);
    b.invalidateregion(npp, nullptr);
    b.forceredraw(npp);
    b.pushpopupsenabledstate(npp, 1);
    b.poppopupsenabledstate(npp);
    b.pluginthreadasynccall(npp, nullptr, nullptr);
    b.invalidaterect(npp, nullptr);
    for (void* slot : b.scripting)
        EXPECT_EQ(slot, nullptr);
    for (void* slot : b.later)
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(b.enumerate, nullptr);
}

TEST_F(FlashHostTest, InstanceOfAMovie)
{
    LoadAndOpen(MovieFile(QStringLiteral("movie.swf"), Content(10)));
    EXPECT_EQ(Log().mimeType, "application/x-shockwave-flash");
    EXPECT_EQ(Log().mode, NP_EMBED);
    EXPECT_FALSE(Log().savedDataGiven);
    // These four arguments belong to a plain movie. Opening a video adds a fifth, flashvars, after
    // them.
    EXPECT_THAT(Log().arguments,
        ElementsAre(Pair("quality", "high"), Pair("menu", "false"), Pair("wmode", "transparent"),
            Pair("BGCOLOR", "#FFFFFF")));
    EXPECT_EQ(Log().instance, reader.GetPlugin());
    EXPECT_EQ(Log().hostData, &host);
    EXPECT_FALSE(reader.IsPathInvalid());
}

// With the video flag set, the movie streamed to the plug-in is the player found under the given
// folder, and the video's path travels only inside the flashvars argument. The video files need
// not exist, as nothing here reads them.
TEST_F(FlashHostTest, VideoPathReachesThePlayerMovieEscaped)
{
    const QString folder = dir.filePath(QStringLiteral("install"));
    const QString player = folder + QStringLiteral("/FlvVideoPlayer/FlvPlayer.swf");
    QDir().mkpath(folder + QStringLiteral("/FlvVideoPlayer"));
    MovieFile(QStringLiteral("install/FlvVideoPlayer/FlvPlayer.swf"), Content(50));
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    // Since & separates the variables in flashvars, an unescaped one would cut the path short, and
    // + can be read as a space. So a+b&c becomes a%2bb%26c, while letters outside ASCII pass as
    // plain UTF-8 bytes: é as C3 A9.
    struct Case {
        QString video;
        std::string value;
    } cases[] = {
        {QStringLiteral("/videos/plain.flv"), "file=/videos/plain.flv&autostart=true&repeat=none"},
        {QStringLiteral("/videos/a+b&c.flv"), "file=/videos/a%2bb%26c.flv&autostart=true&repeat=none"},
        {QStringLiteral("/videos/++&&.flv"), "file=/videos/%2b%2b%26%26.flv&autostart=true&repeat=none"},
        {QStringLiteral("/vidéos/ü.flv"), "file=/vid\xC3\xA9os/\xC3\xBC.flv&autostart=true&repeat=none"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(reader.InitializePlugin(&host, c.video, true, folder), 1);
        ASSERT_EQ(Log().arguments.size(), 5u);
        EXPECT_EQ(Log().arguments[4], std::make_pair(std::string("flashvars"), c.value));
        EXPECT_EQ(Log().streamUrl, player.toStdString());
        EXPECT_EQ(Log().received, Content(50).toStdString());
        reader.PluginDestructor();
    }
}

TEST_F(FlashHostTest, VideoPathWithPercentIsRefused)
{
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    // The refusal comes before the plug-in is asked for an instance, hence no "New" in the log.
    EXPECT_EQ(reader.InitializePlugin(&host, QStringLiteral("/videos/100%.flv"), true, dir.path()), 0);
    EXPECT_TRUE(reader.IsPathInvalid());
    EXPECT_EQ(reader.GetPlugin(), nullptr);
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "New"), 0);

    // Only the last path tells: a later good one clears the mark.
    EXPECT_EQ(reader.InitializePlugin(&host, QStringLiteral("/videos/ok.flv"), true, dir.path()), 1);
    EXPECT_FALSE(reader.IsPathInvalid());
}

TEST_F(FlashHostTest, PathsTooLongForThePathBuffersAreRefused)
{
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    // 5 + 260 + 4 = 269 characters, too long as it stands.
    const QString longName = QStringLiteral("/tmp/") + QString(260, u'a') + QStringLiteral(".swf");
    EXPECT_EQ(reader.InitializePlugin(&host, longName, false, QString()), 0);
    // Only 209 characters as given, but each & grows to the three characters %26, so the escaped
    // path has 5 + 600 + 4 = 609. The length that matters is the one after escaping.
    const QString longVideo = QStringLiteral("/tmp/") + QString(200, u'&') + QStringLiteral(".flv");
    EXPECT_EQ(reader.InitializePlugin(&host, longVideo, true, dir.path()), 0);
    // A path refused for its length is not marked invalid; that mark is set for the percent sign,
    // so callers can tell the two refusals apart.
    EXPECT_FALSE(reader.IsPathInvalid());
    EXPECT_EQ(reader.GetPlugin(), nullptr);
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "New"), 0);
}

TEST_F(FlashHostTest, RefusedInstanceLeavesNone)
{
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    // The fake answers New with an error, so the reader must not keep an instance that was never
    // made.
    Log().newResult = NPERR_GENERIC_ERROR;
    EXPECT_EQ(
        reader.InitializePlugin(&host, MovieFile(QStringLiteral("m.swf"), Content(10)), false, QString()), 0);
    EXPECT_EQ(reader.GetPlugin(), nullptr);
    EXPECT_EQ(reader.InitializePlugin(&host, QString(), false, QString()), 0);
}

TEST_F(FlashHostTest, MovieFileIsStreamedInPieces)
{
    const QByteArray content = Content(25000);
    const QString path = MovieFile(QStringLiteral("big.swf"), content);
    struct stat info { };
    ASSERT_EQ(::stat(path.toUtf8().constData(), &info), 0);
    // File time as Windows counts it: 100 ns units since 1601, which lies 11644473600 seconds
    // before the Unix epoch. The stream's field has 32 bits, so only the low half of this number
    // is compared below.
    const uint64_t ticks = (uint64_t(info.st_mtim.tv_sec) + 11644473600ULL) * 10000000ULL
        + uint64_t(info.st_mtim.tv_nsec) / 100;
    // A piece is limited by both the reader's own 10241 bytes and what WriteReady allows. With
    // 25000 bytes that gives 10241 + 10241 + 4518, or six pieces of 4000 and one of 1000. When the
    // plug-in takes only 3000 of a piece, the reader must go on from the first byte not taken.
    struct Case {
        const char* name;
        int32_t writeReady;
        int32_t takeAtMost;
        std::vector<int32_t> pieces; // empty: only the bound is checked
        int32_t largest;
    } cases[] = {
        {"plug-in takes everything", 1 << 20, INT32_MAX, {10241, 10241, 4518}, 10241},
        {"plug-in takes 4000 at a time", 4000, INT32_MAX, {4000, 4000, 4000, 4000, 4000, 4000, 1000}, 4000},
        {"plug-in takes part of each piece", 1 << 20, 3000, {}, 10241},
    };
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    for (const Case& c : cases) {
        Log().writeReady = c.writeReady;
        Log().takeAtMost = c.takeAtMost;
        // Only these two lists are cleared, since they would otherwise grow from case to case; the
        // library stays loaded throughout.
        Log().writeLengths.clear();
        Log().calls.clear();
        ASSERT_EQ(reader.InitializePlugin(&host, path, false, QString()), 1) << c.name;
        EXPECT_EQ(Log().received, content.toStdString()) << c.name;
        if (!c.pieces.empty()) {
            EXPECT_EQ(Log().writeLengths, c.pieces) << c.name;
        }
        for (int32_t length : Log().writeLengths)
            EXPECT_LE(length, c.largest) << c.name;
        // The whole file is delivered and its stream closed before InitializePlugin returns.
        EXPECT_EQ(Log().calls.back(), "DestroyStream") << c.name;
        EXPECT_EQ(Log().destroyStreamReason, NPRES_DONE) << c.name;
        EXPECT_EQ(Log().streamUrl, path.toStdString()) << c.name;
        EXPECT_EQ(Log().streamEnd, 25000u) << c.name;
        EXPECT_EQ(Log().streamLastModified, uint32_t(ticks)) << c.name;
        // The stream carries the window handle, whereas the instance carries the address of the
        // window object.
        EXPECT_EQ(Log().streamHostData, reinterpret_cast<void*>(host.GetSafeHwnd())) << c.name;
        EXPECT_TRUE(Log().streamSeekable) << c.name;
        EXPECT_FALSE(Log().streamHasNotifyData) << c.name;
        EXPECT_FALSE(Log().streamHasHeaders) << c.name;
        reader.PluginDestructor();
    }
}

TEST_F(FlashHostTest, StreamThatThePluginDoesNotTakeNormally)
{
    const QString path = MovieFile(QStringLiteral("m.swf"), Content(3000));
    // DestroyStream is expected only once NewStream has accepted the stream. A plug-in that is not
    // ready or refuses a write is not asked again: the stream ends after that single WriteReady or
    // Write.
    struct Case {
        const char* name;
        std::function<void(FakeFlashLog&)> answer;
        QString movie;
        std::vector<std::string> streamCalls;
    } cases[] = {
        {"missing file", [](FakeFlashLog&) {}, dir.filePath(QStringLiteral("absent.swf")), {}},
        {"stream refused", [](FakeFlashLog& log) { log.newStreamResult = NPERR_GENERIC_ERROR; }, path,
            {"NewStream"}},
        {"delivery as a file", [](FakeFlashLog& log) { log.deliveryType = 4; }, path,
            {"NewStream", "DestroyStream"}},
        {"not ready", [](FakeFlashLog& log) { log.writeReady = 0; }, path,
            {"NewStream", "WriteReady", "DestroyStream"}},
        {"write refused", [](FakeFlashLog& log) { log.takeAtMost = -1; }, path,
            {"NewStream", "WriteReady", "Write", "DestroyStream"}},
    };
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    for (const Case& c : cases) {
        resetFakeFlashLog();
        c.answer(Log());
        // The instance exists in every case: it shows nothing.
        ASSERT_EQ(reader.InitializePlugin(&host, c.movie, false, QString()), 1) << c.name;
        EXPECT_NE(reader.GetPlugin(), nullptr) << c.name;
        // Drops the leading "New", which a successful InitializePlugin is sure to have logged, and
        // keeps the calls about the stream.
        std::vector<std::string> calls(Log().calls.begin() + 1, Log().calls.end());
        EXPECT_EQ(calls, c.streamCalls) << c.name;
        reader.PluginDestructor();
    }
}

TEST_F(FlashHostTest, FramesArePaintedIntoTheBitmap)
{
    LoadAndOpen(MovieFile(QStringLiteral("m.swf"), Content(10)));
    // A row of 20 pixels at 3 bytes is 60 bytes, already a multiple of four, so the buffer holds
    // 60 * 10 = 600 bytes.
    std::vector<uint8_t> dib(size_t(paint::Bitmap::DibStride(20, 24)) * 10);
    paint::Bitmap layerMade(40, 30);
    const auto bottomUp = paint::Bitmap::FromDib(20, 10, 24, dib.data());
    // Both kinds of bitmap go through the same instance, so the window must be described afresh
    // for each one's size, and the painting must land correctly in either memory layout.
    for (paint::Bitmap* bitmap : {&layerMade, bottomUp.get()}) {
        Log().events.clear();
        reader.DrawSwf(bitmap);
        const NPWindow& window = Log().window;
        EXPECT_EQ(window.type, NPWindowTypeDrawable);
        EXPECT_EQ(window.x, 0);
        EXPECT_EQ(window.y, 0);
        EXPECT_EQ(window.width, bitmap->GetWidth());
        EXPECT_EQ(window.height, bitmap->GetHeight());
        EXPECT_EQ(window.clipRect.top, 0);
        EXPECT_EQ(window.clipRect.left, 0);
        EXPECT_EQ(window.clipRect.bottom, bitmap->GetHeight());
        EXPECT_EQ(window.clipRect.right, bitmap->GetWidth());
        ASSERT_EQ(Log().events.size(), 1u);
        EXPECT_EQ(Log().events[0].event, WM_PAINT);
        EXPECT_EQ(Log().events[0].wParam, 0u);
        EXPECT_EQ(Log().events[0].lParam, 0u);
        // Two opposite corners and one point inside show that the full area was painted; (7, 3)
        // lies within both sizes.
        for (auto [x, y] :
            {std::pair{0, 0}, {int(bitmap->GetWidth()) - 1, int(bitmap->GetHeight()) - 1}, {7, 3}}) {
            paint::Color c;
            bitmap->GetPixel(x, y, &c);
            EXPECT_EQ(c.GetValue(), 0xFF2080C0u) << x << "," << y;
        }
    }
}

TEST_F(FlashHostTest, NothingIsPaintedWithoutBitmapOrInstance)
{
    paint::Bitmap bitmap(8, 8);
    // Tries the missing parts in turn: no library, then a library without an instance, then an
    // instance without a bitmap. Each call must return without reaching the plug-in.
    reader.DrawSwf(&bitmap);
    ASSERT_EQ(reader.InitializeNPSWFLibrary(), 1);
    reader.DrawSwf(&bitmap);
    ASSERT_EQ(
        reader.InitializePlugin(&host, MovieFile(QStringLiteral("m.swf"), Content(10)), false, QString()), 1);
    // Forgets the calls made while opening the movie, so that anything logged from here on comes
    // from the two null calls.
    Log().calls.clear();
    reader.DrawSwf(nullptr);
    reader.SetNPWindow(nullptr, nullptr);
    EXPECT_TRUE(Log().calls.empty());
    paint::Color c;
    bitmap.GetPixel(3, 3, &c);
    EXPECT_EQ(c.GetValue(), 0u);
}

TEST_F(FlashHostTest, RedrawRequestPaintsTheHostWindowAtOnce)
{
    LoadAndOpen(MovieFile(QStringLiteral("m.swf"), Content(10)));
    // Makes the plug-in call invalidaterect while it handles the paint event, so the request
    // arrives inside DrawSwf.
    Log().invalidateOnPaint = true;
    paint::Bitmap bitmap(8, 8);
    // Not created yet: no window to paint.
    reader.DrawSwf(&bitmap);
    EXPECT_EQ(host.paints, 0);
    ASSERT_TRUE(host.CreateEx(0, QString(), QString(), WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    reader.DrawSwf(&bitmap);
    // No event loop runs between the two lines, so the paint must have been sent directly and not
    // queued.
    EXPECT_EQ(host.paints, 1);
    host.DestroyWindow();
}

TEST_F(FlashHostTest, EventsReachTheReadersInstance)
{
    FlashEventProcess events;
    events.SetFlashReader(&reader);
    events.SetIsUseInManagement(true);
    // There is no instance yet, so the event is dropped. The position packs y in the high word and
    // x in the low one: 0x0014 is 20, 0x0010 is 16.
    events.SendFlashEvent(WM_LBUTTONDOWN, MK_LBUTTON, 0x00140010);
    EXPECT_TRUE(Log().events.empty());

    LoadAndOpen(MovieFile(QStringLiteral("m.swf"), Content(10)));
    events.SendFlashEvent(WM_LBUTTONDOWN, MK_LBUTTON, 0x00140010);
    events.SendFlashEvent(WM_KEYDOWN, VK_SPACE, 0x00390001);
    // Turning the flag off stops forwarding although the instance is still there, so the mouse
    // move is missing from the two events counted below.
    events.SetIsUseInManagement(false);
    events.SendFlashEvent(WM_MOUSEMOVE, 0, 0);
    ASSERT_EQ(Log().events.size(), 2u);
    EXPECT_EQ(Log().events[0].event, WM_LBUTTONDOWN);
    EXPECT_EQ(Log().events[0].wParam, MK_LBUTTON);
    EXPECT_EQ(Log().events[0].lParam, 0x00140010u);
    EXPECT_EQ(Log().events[1].event, WM_KEYDOWN);
    EXPECT_EQ(Log().events[1].wParam, VK_SPACE);
    EXPECT_EQ(Log().events[1].lParam, 0x00390001u);
}

TEST_F(FlashHostTest, DestroyingTheInstanceAndUnloading)
{
    LoadAndOpen(MovieFile(QStringLiteral("m.swf"), Content(10)));
    EXPECT_EQ(Log().instancesAlive, 1);
    reader.PluginDestructor();
    // The second call finds no instance and must not call Destroy again.
    reader.PluginDestructor();
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "Destroy"), 1);
    EXPECT_EQ(Log().instancesAlive, 0);
    EXPECT_EQ(reader.GetPlugin(), nullptr);

    FlashReader::NPSWFLibraryDestructor();
    EXPECT_EQ(Log().calls.back(), "NP_Shutdown");
    EXPECT_EQ(FlashReader::m_module, nullptr);
    // After unloading, no movie can be opened until the library is loaded again.
    EXPECT_EQ(
        reader.InitializePlugin(&host, MovieFile(QStringLiteral("n.swf"), Content(10)), false, QString()), 0);
}

} // namespace
