/*
 * Writes a picture to a descriptor as file header, picture header and pixels, stopping at the
 * first block that fails.
 */
#include "framebuffer/BmpFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, p, size);
        if (written < 0)
            return false;
        // A write may take only part: if 400 of 1000 bytes go out, the next pass sends the other
        // 600.
        p += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

bool writeBmp(int fd, const BITMAPINFOHEADER& header, const void* bits)
{
    BITMAPFILEHEADER file;
    // A picture with 16 bytes of pixels gives a file size of 70.
    file.bfSize = header.biSizeImage + 54;
    file.bfOffBits = 54;
    return writeAll(fd, &file, sizeof file) && writeAll(fd, &header, sizeof header)
        && writeAll(fd, bits, header.biSizeImage);
}

UniqueFd openForWriting(const std::string& path)
{
    // Truncated: a shorter picture over a longer file must not leave old bytes behind.
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}
