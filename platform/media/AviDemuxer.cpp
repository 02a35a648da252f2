/*
 * Feeds one regular file to libavformat's AVI demuxer through custom I/O callbacks. AviSource
 * reads with pread, which takes its offset as an argument and moves no shared file position, so
 * several AviDemuxer objects can draw on one source. Each AviDemuxer keeps its own offset_, which
 * Read advances and Seek sets, and reaches the callbacks as their opaque pointer. The format
 * context refers to the I/O context, so it is built after it and closed before it.
 */
#include "platform/media/AviDemuxer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace media {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// Nothing the player reads has more; a header listing thousands is refused.
constexpr int kMaxStreams = 64;

} // namespace

std::shared_ptr<const AviSource> AviSource::Open(const std::filesystem::path& path)
{
    // Non-blocking, so that naming a pipe cannot hang the open before the check below.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return nullptr;
    struct stat status { };
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    return std::shared_ptr<const AviSource>(new AviSource(std::move(fd), status.st_size));
}

AviSource::AviSource(UniqueFd fd, long long size)
    : fd_(std::move(fd))
    , size_(size)
{
}

long AviSource::ReadAt(long long offset, void* buffer, long size) const
{
    for (;;) {
        const ssize_t got = ::pread(fd_.get(), buffer, size_t(size), off_t(offset));
        if (got >= 0 || errno != EINTR)
            return long(got);
    }
}

AviDemuxer::AviDemuxer(std::shared_ptr<const AviSource> source)
    : source_(std::move(source))
{
}

std::unique_ptr<AviDemuxer> AviDemuxer::Open(std::shared_ptr<const AviSource> source)
{
    if (!source)
        return nullptr;
    // Owned from the start, so that each later return runs the destructor, which copes with io_ or
    // context_ still null. The buffer is freed by hand only until io_ has taken it over.
    std::unique_ptr<AviDemuxer> demuxer(new AviDemuxer(std::move(source)));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return nullptr;
    demuxer->io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, demuxer.get(), &Read, nullptr, &Seek);
    if (!demuxer->io_) {
        av_free(buffer);
        return nullptr;
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return nullptr;
    context->pb = demuxer->io_;
    context->max_streams = kMaxStreams;
    // Only the AVI demuxer reads the file: no probing for other formats, which could reach
    // out to other files or the network.
    if (avformat_open_input(&context, nullptr, av_find_input_format("avi"), nullptr) < 0)
        return nullptr; // the context was freed by the failed open
    demuxer->context_ = context;
    return demuxer;
}

AviDemuxer::~AviDemuxer()
{
    avformat_close_input(&context_);
    if (io_) {
        // libavformat may have put another buffer in place of the one Open allocated, so the one
        // io_ holds now is freed.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int AviDemuxer::Read(void* opaque, unsigned char* buffer, int size)
{
    auto* demuxer = static_cast<AviDemuxer*>(opaque);
    const long got = demuxer->source_->ReadAt(demuxer->offset_, buffer, size);
    if (got < 0)
        return AVERROR(EIO);
    // libavformat expects an error code at the end of the data, not a count of 0.
    if (got == 0)
        return AVERROR_EOF;
    demuxer->offset_ += got;
    return int(got);
}

int64_t AviDemuxer::Seek(void* opaque, int64_t offset, int whence)
{
    auto* demuxer = static_cast<AviDemuxer*>(opaque);
    const long long size = demuxer->source_->Size();
    // AVSEEK_FORCE is a flag added to whence and is masked off before the comparison. AVSEEK_SIZE
    // asks for the size and must not move offset_.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += demuxer->offset_;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    demuxer->offset_ = offset;
    return offset;
}

} // namespace media
