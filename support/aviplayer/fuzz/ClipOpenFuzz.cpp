// Feeds arbitrary bytes to the player as a clip file: open, the first frame, Play as far as
// the timer (no window has the handle, so none is set), a few sound refills, close.
#include "platform/audio/SimulatedAudio.h"
#include "support/aviplayer/ZynAviPlayer.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr HWND kNoSuchWindow = 0x7FFFFFFF;

// The input lives in one memory file, opened by the player through its path.
int inputFile()
{
    static const int fd = [] {
        auto sound = std::make_shared<audio::SimulatedAudio>();
        sound->SetPacing(audio::SimulatedAudio::Pacing::Instant);
        audio::UseSimulatedAudio(sound);
        return memfd_create("clip", MFD_CLOEXEC);
    }();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = inputFile();
    if (fd < 0 || size > (1u << 22) || ftruncate(fd, 0) != 0)
        return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    ZynAviPlayer player;
    if (!player.OpenFile(kNoSuchWindow, path.c_str()))
        return 0;
    player.Seek(0);
    player.Play(1);
    for (int i = 0; i < 4; ++i)
        player.FillAudioBuffer();
    player.Seek(player.Frames() - 1);
    return 0;
}
