#pragma once
// BMP output shared by the frame buffer and the overlay: the 14-byte file header, the
// picture's own 40-byte header and its pixel rows as held, with no colour table.

#include "platform/base/Dib.h"

#include <string>

// Writes to an open file; false when a write fails.
bool writeBmp(int fd, const BITMAPINFOHEADER& header, const void* bits);

int openForWriting(const std::string& path);
int closeWritten(int fd, int result);

// Opens (creating or truncating) the file and calls write with it; 0 when it cannot be opened
// or closed, else write's result.
template <typename Write> int writeFileAt(const std::string& path, Write write)
{
    int fd = openForWriting(path);
    if (fd < 0)
        return 0;
    return closeWritten(fd, write(fd));
}
