// What only the clipplayer build has: its constants, the picture target, the timer id of the
// caller's choice, the window set apart from opening, and the frame size any player found last.
// The clipplayerlegacy build has BuildClipplayerlegacy.cpp in its place.

#include "platform/base/TextCodec.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "support/aviplayer/ClipPlayerConstants.h"
#include "support/aviplayer/ZynAviPlayer.h"

#ifdef CLIPPLAYER_LEGACY
#error "BuildClipplayer.cpp belongs to the clipplayer build only"
#endif

constexpr ClipPlayerConstants kClipPlayer{
    .onlyDefaultTimer = false,
    .framesInAnyFormat = true,
    .soundOpenAttempts = 1,
    .volumeWhileSounding = true,
};

DWORD ZynAviPlayer::ResolutionWidth = 0;
DWORD ZynAviPlayer::ResolutionHeight = 0;

int ZynAviPlayer::OpenFile(HWND window, const char* path, paint::Image* image)
{
    const std::u16string wide = path ? multiByteToWide(path, CP_ACP) : std::u16string();
    return OpenFile(window, path ? wide.c_str() : nullptr, image);
}

int ZynAviPlayer::OpenFile(HWND window, const char16_t* path, paint::Image* image)
{
    Close();
    if (!window)
        return 0;
    hWnd = window;
    if (!image || !path)
        return 0;
    pImage = image;
    return OpenPath(window, utf16ToUtf8(path));
}

int ZynAviPlayer::SetHWND(HWND window)
{
    if (!window)
        return 0;
    hWnd = window;
    return 1;
}

UINT ZynAviPlayer::PlayTimerID() const
{
    return timerID ? timerID : DefaultTimerID;
}

void ZynAviPlayer::NoteFrameSize()
{
    ResolutionWidth = fileInfo.dwWidth;
    ResolutionHeight = fileInfo.dwHeight;
}

bool ZynAviPlayer::DrawsIntoPicture() const
{
    return pImage != nullptr;
}

bool ZynAviPlayer::DrawIntoPicture(const BITMAPINFOHEADER& header, BYTE* pixels)
{
    if (!pImage)
        return false;
    auto frame = paint::Bitmap::FromDib(header.biWidth, header.biHeight, 24, pixels);
    paint::Graphics graphics(pImage);
    graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
    graphics.DrawImage(
        frame.get(), 0, 0, 0, 0, float(header.biWidth), float(header.biHeight), paint::UnitPixel);
    return true;
}
