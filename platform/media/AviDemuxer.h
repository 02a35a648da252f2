#pragma once
// The reading side under AviFile.h: one open clip file, and libavformat's AVI demuxer over it.
// Several demuxers read one file at once, each at its own place.

#include "platform/base/UniqueFd.h"

#include <filesystem>
#include <memory>

struct AVFormatContext;
struct AVIOContext;

namespace media {

// A regular file open for reading; anything else (a folder, a pipe, a device) is refused.
class AviSource {
public:
    static std::shared_ptr<const AviSource> Open(const std::filesystem::path& path);

    // Bytes at offset into buffer; fewer at the end of the file, -1 on a read error.
    long ReadAt(long long offset, void* buffer, long size) const;
    long long Size() const { return size_; }

private:
    AviSource(UniqueFd fd, long long size);
    UniqueFd fd_;
    long long size_;
};

class AviDemuxer {
public:
    // Null when the file is no AVI file the demuxer can read.
    static std::unique_ptr<AviDemuxer> Open(std::shared_ptr<const AviSource> source);
    ~AviDemuxer();
    AviDemuxer(const AviDemuxer&) = delete;
    AviDemuxer& operator=(const AviDemuxer&) = delete;

    AVFormatContext* Context() const { return context_; }

private:
    explicit AviDemuxer(std::shared_ptr<const AviSource> source);
    static int Read(void* opaque, unsigned char* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    std::shared_ptr<const AviSource> source_;
    long long offset_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* context_ = nullptr;
};

} // namespace media
