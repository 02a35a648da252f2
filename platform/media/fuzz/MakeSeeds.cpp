// Writes the media fuzz target's seeds into the folder given: small files of each kind the
// reader meets, made by FFmpeg's encoders.
#include "platform/testing/MediaFixtures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    namespace fixtures = media::fixtures;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    fixtures::ClipShape clip;
    clip.width = 32;
    clip.height = 32;
    clip.frames = 3;
    clip.audioSeconds = 0.2;
    clip.author = "Seed";
    fixtures::ClipShape sound = clip;
    sound.video = false;
    const bool ok = fixtures::WriteAsf(folder / "clip.wmv", clip)
        && fixtures::WriteAsf(folder / "sound.wma", sound)
        && fixtures::WriteWav(folder / "tone.wav", 8000, 1, 0.1);
    return ok ? 0 : 1;
}
