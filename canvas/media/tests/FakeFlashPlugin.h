#pragma once
// A stand-in for the flash plug-in library, for the host's tests: it exports the three entry
// points, records what the host hands it and calls, paints its colour into the drawable on
// every paint event, and can be told to answer otherwise.

#include "canvas/media/FlashPluginInterface.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FakeFlashLog {
    // What the host called, in order: "NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown",
    // "New", "Destroy", "SetWindow", "NewStream", "DestroyStream", "WriteReady", "Write", "Event".
    std::vector<std::string> calls;
    uint16_t pluginTableSize = 0;
    uint16_t browserTableSize = 0;
    uint16_t browserTableVersion = 0;
    NPNetscapeFuncs* browser = nullptr;

    std::string mimeType;
    uint16_t mode = 0;
    std::vector<std::pair<std::string, std::string>> arguments;
    bool savedDataGiven = false;
    NPP instance = nullptr;
    void* hostData = nullptr;

    std::string streamUrl;
    uint32_t streamEnd = 0;
    uint32_t streamLastModified = 0;
    void* streamHostData = nullptr;
    bool streamSeekable = false;
    bool streamHasNotifyData = false;
    bool streamHasHeaders = false;
    std::string received; // the streamed bytes, placed by their offsets
    std::vector<int32_t> writeLengths;
    NPReason destroyStreamReason = -1;

    NPWindow window{};
    std::vector<NPEvent> events;
    int instancesAlive = 0;

    // How the plug-in answers.
    NPError entryPointsResult = NPERR_NO_ERROR;
    NPError initializeResult = NPERR_NO_ERROR;
    NPError newResult = NPERR_NO_ERROR;
    NPError newStreamResult = NPERR_NO_ERROR;
    uint16_t deliveryType = NP_NORMAL;
    int32_t writeReady = 1 << 20;
    int32_t takeAtMost = INT32_MAX; // bytes the write entry takes of each piece
    uint32_t paintColour = 0xFF2080C0; // ARGB painted on each paint event
    bool invalidateOnPaint = false; // asks the host for a redraw from inside the paint event
};

// The one log of the loaded fake, cleared to its defaults by ResetFakeFlashLog.
FakeFlashLog& fakeFlashLog();
void resetFakeFlashLog();
