#pragma once
// BMP output shared by the frame buffer and the overlay: the 14-byte file header, the
// picture's own 40-byte header and its pixel rows as held, with no colour table.

#include "platform/base/Dib.h"
#include "platform/base/UniqueFd.h"

#include <string>

// Writes to an open file; false when a write fails.
bool writeBmp(int fd, const BITMAPINFOHEADER& header, const void* bits);

UniqueFd openForWriting(const std::string& path);

// Opens (creating or truncating) the file and calls write with it; 0 when it cannot be opened
// or closed, else write's result.
template <typename Write> int writeFileAt(const std::string& path, Write write)
{
    UniqueFd fd = openForWriting(path);
    if (!fd)
        return 0;
    const int result = write(fd.get());
    return fd.close() ? result : 0;
}
