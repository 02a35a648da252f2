// Writes the movie header fuzz target's seeds into the folder given: plain and compressed
// movies of the decoded field widths, a compressed one whose length is too small, one cut
// short, one of an undecoded field width and a file that is no movie.
#include "canvas/media/tests/SwfFixtures.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const QByteArray vga = swf::Body(640, 480, 16, 9, 9, 9);
    const struct {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"fws-550x400.swf", swf::Uncompressed(swf::Body(550, 400, 15, 0x12, 0x34, 0x56))},
        {"cws-1024x768.swf", swf::Compressed(swf::Body(1024, 768, 16, 1, 2, 3))},
        {"cws-1920x1080.swf", swf::Compressed(swf::Body(1920, 1080, 17, 200, 100, 50))},
        {"cws-short-length.swf", swf::Compressed(vga + QByteArray(300, char(0)), 20)},
        {"cws-cut.swf", swf::Compressed(vga).left(12)},
        {"fws-field-9.swf", swf::Uncompressed(swf::Body(20, 20, 9, 0, 0, 0))},
        {"gif.bin", QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13)},
    };
    for (const auto& seed : seeds) {
        if (!swf::Write(folder.filePath(QString::fromLatin1(seed.name)), seed.bytes))
            return 1;
    }
    return 0;
}
