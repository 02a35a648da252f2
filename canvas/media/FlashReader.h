#pragma once
// A minimal host of the flash plug-in: loads the plug-in library once per process, creates one
// windowless instance per movie, streams the movie file into it and has it paint each frame
// into a bitmap. It also reads a movie's frame size and background colour from its header.
//
// The plug-in library is an outside component. Its file name is the REG_SZ value
// "PluginLibrary" under HKEY_LOCAL_MACHINE "Software\boardapp\FlashPlayer", "NPSWF32.so" when
// the value is missing; a bare name is looked up through the system's library search.
//
// Everything runs on the user-interface thread; the plug-in calls the browser entries back on
// the thread that called it.

#include "canvas/media/FlashPluginInterface.h"
#include "platform/paint/Color.h"

#include <QString>
#include <cstdint>

class CWnd;

namespace paint {
class Bitmap;
}

class FlashReader {
public:
    FlashReader();
    // Destroys nothing: an instance goes only through PluginDestructor.
    ~FlashReader() = default;
    FlashReader(const FlashReader&) = delete;
    FlashReader& operator=(const FlashReader&) = delete;

    // Back to the state after construction; any instance must have been destroyed before.
    void Reset();

    // Loads the library and exchanges the function tables; 1 when the plug-in accepted them.
    int InitializeNPSWFLibrary();
    // Shuts the plug-in down and unloads the library.
    static void NPSWFLibraryDestructor();

    // Creates the instance and streams the movie in; for an FLV video the movie is the player
    // "FlvVideoPlayer\FlvPlayer.swf" under flvPlayerFolder and moviePath is passed to it.
    // 0 without a loaded library, after a plug-in error, for a path too long for the path
    // buffer and for an FLV path holding "%" (IsPathInvalid then tells). The instance's host
    // data is the host window; the plug-in's redraw requests are sent to it as WM_PAINT.
    int InitializePlugin(CWnd* host, const QString& moviePath, bool flv, const QString& flvPlayerFolder);
    void PluginDestructor();
    NPP GetPlugin() const { return plugin; }
    bool IsPathInvalid() const { return pathInvalid; }

    // Describes the bitmap, reached through the device context, to the plug-in.
    void SetNPWindow(paint::Bitmap* bitmap, FlashDeviceContext* deviceContext);
    // Has the plug-in paint its current frame into the bitmap.
    void DrawSwf(paint::Bitmap* bitmap);

    // Reads the movie's frame size and background colour from its header: -1 x -1 for a file
    // that is no movie, 0 x 0 for a header this reader does not decode; nothing changes when
    // the file cannot be opened.
    void GetSwfFileInfo(const QString& path);
    // Decodes the frame size and background colour from the first byte of the frame-size
    // rectangle and the 18 bytes after it.
    void CalculateFlashAttribute(uint8_t firstByte, const uint8_t* following);
    int GetSwfWidth() const { return swfWidth; }
    int GetSwfHeight() const { return swfHeight; }
    paint::Color GetSwfBGColor() const { return swfBackground; }

    // Process-wide plug-in state, shared by every reader.
    static void* m_module;
    static NP_ShutdownFunc m_NPP_Shutdown;
    static NPPluginFuncs m_pluginFuncs;
    static NPNetscapeFuncs m_browserFuncs;
    static NPError m_npErr;

private:
    NPP plugin = nullptr; // allocated by MemAlloc's allocator; freed with it
    NPWindow npWindow{};
    bool pathInvalid = false;
    int32_t swfWidth = 0;
    int32_t swfHeight = 0;
    paint::Color swfBackground{0xFF000000};

    void FreeInstanceRecord();
    void StreamMovieFile(CWnd* host);
};
