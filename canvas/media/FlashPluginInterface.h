#pragma once
// The records and function tables that the flash host and the flash plug-in exchange: the
// Netscape plug-in interface as the host uses it, in the interface's slot order, with plain C
// layout (the plug-in is a C library). Only what the host uses is named; the other slots of
// the browser table stay untyped and null.
//
// The table sizes are those of this platform's layout: 14 plug-in slots and 51 browser slots,
// which is 60 and 208 bytes where pointers have 32 bits.

#include <cstddef>
#include <cstdint>

extern "C" {

using NPError = int16_t;
using NPReason = int16_t;
using NPBool = unsigned char;
using NPMIMEType = char*;

inline constexpr NPError NPERR_NO_ERROR = 0;
inline constexpr NPError NPERR_GENERIC_ERROR = 1;
inline constexpr NPError NPERR_FILE_NOT_FOUND = 11;
inline constexpr NPError NPERR_STREAM_NOT_SEEKABLE = 13;

inline constexpr uint16_t NP_EMBED = 1; // instance mode
inline constexpr uint16_t NP_NORMAL = 1; // stream delivery by write-ready and write
inline constexpr NPReason NPRES_DONE = 0;

// Browser variables the plug-in asks about.
inline constexpr int NPNVnetscapeWindow = 3;
inline constexpr int NPNVWindowNPObject = 15;
inline constexpr int NPNVSupportsWindowless = 17;

// The instance record: the plug-in's data, then the host's.
struct NPP_t {
    void* pdata;
    void* ndata;
};
using NPP = NPP_t*;

struct NPSavedData {
    int32_t len;
    void* buf;
};

struct NPRect {
    uint16_t top;
    uint16_t left;
    uint16_t bottom;
    uint16_t right;
};

enum NPWindowType : int32_t { NPWindowTypeWindow = 1, NPWindowTypeDrawable = 2 };

struct NPWindow {
    void* window; // for a drawable: the FlashDeviceContext to paint into
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
    NPRect clipRect;
    NPWindowType type;
};

// What stands in for the device context of a drawable: 32-bit pixels in memory order blue,
// green, red, alpha (alpha premultiplied), the top row at bits, rows stride bytes apart.
struct FlashDeviceContext {
    uint8_t* bits;
    int32_t stride;
    int32_t width;
    int32_t height;
};

struct NPStream {
    void* pdata;
    void* ndata;
    const char* url;
    uint32_t end;
    uint32_t lastmodified;
    void* notifyData;
    const char* headers;
};

struct NPByteRange {
    int32_t offset;
    uint32_t length;
    NPByteRange* next;
};

// A window message as a plug-in event.
struct NPEvent {
    uint16_t event;
    uint32_t wParam;
    uint32_t lParam;
};

// The plug-in's entries, filled by the plug-in.
struct NPPluginFuncs {
    uint16_t size;
    uint16_t version;
    NPError (*newp)(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
        NPSavedData* saved);
    NPError (*destroy)(NPP instance, NPSavedData** save);
    NPError (*setwindow)(NPP instance, NPWindow* window);
    NPError (*newstream)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
    NPError (*destroystream)(NPP instance, NPStream* stream, NPReason reason);
    void (*asfile)(NPP instance, NPStream* stream, const char* fname);
    int32_t (*writeready)(NPP instance, NPStream* stream);
    int32_t (*write)(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
    void (*print)(NPP instance, void* platformPrint);
    int16_t (*event)(NPP instance, void* event);
    void (*urlnotify)(NPP instance, const char* url, NPReason reason, void* notifyData);
    void* javaClass;
    NPError (*getvalue)(NPP instance, int variable, void* value);
    NPError (*setvalue)(NPP instance, int variable, void* value);
};

// The browser's entries, filled by the host.
struct NPNetscapeFuncs {
    uint16_t size;
    uint16_t version;
    NPError (*geturl)(NPP instance, const char* url, const char* target);
    NPError (*posturl)(
        NPP instance, const char* url, const char* target, uint32_t len, const char* buf, NPBool file);
    NPError (*requestread)(NPStream* stream, NPByteRange* rangeList);
    NPError (*newstream)(NPP instance, NPMIMEType type, const char* target, NPStream** stream);
    int32_t (*write)(NPP instance, NPStream* stream, int32_t len, void* buffer);
    NPError (*destroystream)(NPP instance, NPStream* stream, NPReason reason);
    void (*status)(NPP instance, const char* message);
    const char* (*uagent)(NPP instance);
    void* (*memalloc)(uint32_t size);
    void (*memfree)(void* ptr);
    uint32_t (*memflush)(uint32_t size);
    void (*reloadplugins)(NPBool reloadPages);
    void* (*getJavaEnv)();
    void* (*getJavaPeer)(NPP instance);
    NPError (*geturlnotify)(NPP instance, const char* url, const char* target, void* notifyData);
    NPError (*posturlnotify)(NPP instance, const char* url, const char* target, uint32_t len, const char* buf,
        NPBool file, void* notifyData);
    NPError (*getvalue)(NPP instance, int variable, void* value);
    NPError (*setvalue)(NPP instance, int variable, void* value);
    void (*invalidaterect)(NPP instance, NPRect* rect);
    void (*invalidateregion)(NPP instance, void* region);
    void (*forceredraw)(NPP instance);
    // Scripting objects, identifiers and exceptions: not provided.
    void* scripting[19];
    void (*pushpopupsenabledstate)(NPP instance, NPBool enabled);
    void (*poppopupsenabledstate)(NPP instance);
    void* enumerate;
    void (*pluginthreadasynccall)(NPP instance, void (*func)(void*), void* userData);
    // Construction, values for URLs, authentication, timers, menus: not provided.
    void* later[7];
};

// The three entries the plug-in library exports.
using NP_GetEntryPointsFunc = NPError (*)(NPPluginFuncs* pluginFuncs);
using NP_InitializeFunc = NPError (*)(NPNetscapeFuncs* browserFuncs);
using NP_ShutdownFunc = NPError (*)();

} // extern "C"

inline constexpr int kPluginFuncsSlots = 14;
inline constexpr int kBrowserFuncsSlots = 51;
inline constexpr uint16_t kBrowserFuncsVersion = 24;

static_assert(sizeof(NPPluginFuncs) == offsetof(NPPluginFuncs, newp) + kPluginFuncsSlots * sizeof(void*));
static_assert(
    sizeof(NPNetscapeFuncs) == offsetof(NPNetscapeFuncs, geturl) + kBrowserFuncsSlots * sizeof(void*));
static_assert(sizeof(void*) != 4 || (sizeof(NPPluginFuncs) == 60 && sizeof(NPNetscapeFuncs) == 208));
