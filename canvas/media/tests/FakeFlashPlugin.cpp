/*
 * Acts as a browser plug-in whose entry points note each call in one global log and answer with
 * results a test can set there beforehand. The host takes the function table, passes its own table
 * to NP_Initialize, and then drives an instance through window, stream and event calls. SetWindow
 * stores the target that a later paint event fills.
 */
#include "canvas/media/tests/FakeFlashPlugin.h"

#include <algorithm>
#include <cstring>

namespace {

FakeFlashLog g_log;

constexpr uint16_t kPaintEvent = 0x000F;

void record(const char* call)
{
    g_log.calls.emplace_back(call);
}

NPError newInstance(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
    NPSavedData* saved)
{
    record("New");
    g_log.mimeType = type ? type : "";
    g_log.mode = mode;
    g_log.arguments.clear();
    for (int i = 0; i < argc; ++i)
        g_log.arguments.emplace_back(argn[i], argv[i]);
    g_log.savedDataGiven = saved != nullptr;
    g_log.instance = instance;
    g_log.hostData = instance ? instance->ndata : nullptr;
    // A refused New is not counted, so the number covers only instances that need a Destroy.
    if (g_log.newResult == NPERR_NO_ERROR)
        ++g_log.instancesAlive;
    return g_log.newResult;
}

NPError destroyInstance(NPP, NPSavedData** save)
{
    record("Destroy");
    if (save)
        *save = nullptr;
    --g_log.instancesAlive;
    return NPERR_NO_ERROR;
}

NPError setWindow(NPP, NPWindow* window)
{
    record("SetWindow");
    // The struct is copied but not the drawable it points to, which must still exist when a paint
    // event comes.
    g_log.window = *window;
    return NPERR_NO_ERROR;
}

NPError newStream(NPP, NPMIMEType, NPStream* stream, NPBool seekable, uint16_t* stype)
{
    record("NewStream");
    g_log.streamUrl = stream->url ? stream->url : "";
    g_log.streamEnd = stream->end;
    g_log.streamLastModified = stream->lastmodified;
    g_log.streamHostData = stream->ndata;
    g_log.streamSeekable = seekable != 0;
    g_log.streamHasNotifyData = stream->notifyData != nullptr;
    g_log.streamHasHeaders = stream->headers != nullptr;
    g_log.received.clear();
    *stype = g_log.deliveryType;
    return g_log.newStreamResult;
}

NPError destroyStream(NPP, NPStream*, NPReason reason)
{
    record("DestroyStream");
    g_log.destroyStreamReason = reason;
    return NPERR_NO_ERROR;
}

int32_t writeReady(NPP, NPStream*)
{
    record("WriteReady");
    return g_log.writeReady;
}

int32_t write(NPP, NPStream*, int32_t offset, int32_t len, void* buffer)
{
    record("Write");
    g_log.writeLengths.push_back(len);
    // With len 100 and takeAtMost 30, 30 bytes are stored and 30 is returned, so the host has to
    // offer the rest again. Zero or less is returned with nothing stored.
    const int32_t taken = std::min(len, g_log.takeAtMost);
    if (taken <= 0)
        return taken;
    if (g_log.received.size() < size_t(offset) + size_t(taken))
        g_log.received.resize(size_t(offset) + size_t(taken));
    std::memcpy(g_log.received.data() + offset, buffer, size_t(taken));
    return taken;
}

void paintDrawable()
{
    auto* drawable = static_cast<FlashDeviceContext*>(g_log.window.window);
    if (!drawable)
        return;
    // The smaller of the two sizes bounds the fill, which keeps it inside the drawable.
    const int width = std::min<int>(drawable->width, int(g_log.window.width));
    const int height = std::min<int>(drawable->height, int(g_log.window.height));
    const uint32_t c = g_log.paintColour;
    // Low byte first: 0xFF2080C0 is written as C0 80 20 FF.
    const uint8_t pixel[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(drawable->bits + ptrdiff_t(y) * drawable->stride + x * 4, pixel, 4);
}

int16_t handleEvent(NPP instance, void* event)
{
    record("Event");
    const NPEvent received = *static_cast<NPEvent*>(event);
    g_log.events.push_back(received);
    if (received.event == kPaintEvent) {
        paintDrawable();
        if (g_log.invalidateOnPaint && g_log.browser) {
            // NPRect runs top, left, bottom, right, so height comes before width. The request
            // reaches the host while it is still inside its paint call.
            NPRect all{0, 0, uint16_t(g_log.window.height), uint16_t(g_log.window.width)};
            g_log.browser->invalidaterect(instance, &all);
        }
    }
    return 1;
}

} // namespace

FakeFlashLog& fakeFlashLog()
{
    return g_log;
}

// Configured results return to their defaults along with the records, so a test has to set them
// after this call.
void resetFakeFlashLog()
{
    g_log = FakeFlashLog();
}

extern "C" {

__attribute__((visibility("default"))) NPError NP_GetEntryPoints(NPPluginFuncs* funcs)
{
    record("NP_GetEntryPoints");
    g_log.pluginTableSize = funcs->size;
    // When a test sets a failure here, the host's table is left unfilled.
    if (g_log.entryPointsResult != NPERR_NO_ERROR)
        return g_log.entryPointsResult;
    funcs->newp = newInstance;
    funcs->destroy = destroyInstance;
    funcs->setwindow = setWindow;
    funcs->newstream = newStream;
    funcs->destroystream = destroyStream;
    funcs->writeready = writeReady;
    funcs->write = write;
    funcs->event = handleEvent;
    return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) NPError NP_Initialize(NPNetscapeFuncs* browser)
{
    record("NP_Initialize");
    g_log.browserTableSize = browser->size;
    g_log.browserTableVersion = browser->version;
    g_log.browser = browser;
    return g_log.initializeResult;
}

#ifndef FAKE_FLASH_WITHOUT_SHUTDOWN
__attribute__((visibility("default"))) NPError NP_Shutdown()
{
    record("NP_Shutdown");
    return NPERR_NO_ERROR;
}
#endif
}
