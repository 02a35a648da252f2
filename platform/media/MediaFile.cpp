/*
 * Demuxes a file or a block of memory with FFmpeg and hands out decoded samples one at a time.
 * Opening builds an Impl, which probes the input and gives each decodable stream a decoder and an
 * output of the same index. Next moves packets from the demuxer through the decoders into the
 * pending queue and serves samples from its front. Seek clears that queue and the end state, so
 * reading can go on after the end was reached. FFmpeg's callbacks hold the Impl's address, so it
 * stays on the heap.
 */
#include "platform/media/MediaFile.h"

#include "platform/base/TextCodec.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/OutputDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <system_error>

namespace media {

namespace {

// Demuxers of the containers people play; none of them reads further files a file names.
constexpr const char* allowedFormats
    = "asf,wav,w64,mp3,aac,flac,ogg,mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,mpeg,mpegts";
constexpr int maxStreams = 64;
// Packets in a row that give no sample before a file counts as damaged beyond use.
constexpr int maxIdlePackets = 100000;
constexpr size_t ioBufferSize = 32768;

// A read cursor over the caller's bytes, which are not copied. position stays between 0 and size:
// ReadMemory advances by no more than what is left, and SeekMemory refuses places outside.
struct MemorySource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* source = static_cast<MemorySource*>(opaque);
    const size_t n = std::min(size_t(size), source->size - source->position);
    // FFmpeg expects AVERROR_EOF at the end rather than a count of 0.
    if (n == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return int(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* source = static_cast<MemorySource*>(opaque);
    if (whence == AVSEEK_SIZE)
        return int64_t(source->size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = int64_t(source->position);
        break;
    case SEEK_END:
        base = int64_t(source->size);
        break;
    default:
        return -1;
    }
    // Comparing offset with the room left keeps base + offset from overflowing. With size 300 and
    // position 100, SEEK_CUR by 200 lands on the end and 201 is refused.
    if (offset > int64_t(source->size) - base || base + offset < 0)
        return -1;
    source->position = size_t(base + offset);
    return int64_t(source->position);
}

std::optional<std::u16string> Tag(const AVDictionary* metadata, std::initializer_list<const char*> keys)
{
    // Keys are tried in order, and empty text counts as missing, so an empty author falls through
    // to artist.
    for (const char* key : keys)
        if (const AVDictionaryEntry* e = av_dict_get(metadata, key, nullptr, 0); e && e->value && *e->value)
            return utf8ToUtf16(e->value);
    return std::nullopt;
}

} // namespace

struct MediaFile::Impl {
    AVFormatContext* format = nullptr;
    AVIOContext* memoryIo = nullptr;
    MemorySource memory;
    AVPacket* packet = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::steady_clock::time_point openDeadline = std::chrono::steady_clock::time_point::max();

    std::vector<std::unique_ptr<OutputDecoder>> decoders;
    // Indexed by stream: the decoder's place in decoders and outputs, or -1 for a stream left out.
    std::vector<int> decoderOfStream;
    std::vector<MediaOutput> outputs;
    MediaAttributes attributes;
    int64_t fileStart = 0; // AV_TIME_BASE units

    std::deque<MediaSample> pending;
    bool ended = false;
    HRESULT endResult = S_OK;
    QWORD dropBefore = 0;

    ~Impl()
    {
        // Decoders were created from streams that the format context owns, so they go first.
        // avformat_close_input leaves a caller's AVIOContext alone; memoryIo is freed after it,
        // with its current buffer, since FFmpeg may have replaced the first one.
        decoders.clear();
        av_packet_free(&packet);
        avformat_close_input(&format);
        if (memoryIo) {
            av_freep(&memoryIo->buffer);
            avio_context_free(&memoryIo);
        }
    }

    // FFmpeg polls this during blocking work and aborts on nonzero. The cancel flag counts for
    // later reads too, so it must outlive the file; the deadline counts only while opening.
    static int Interrupt(void* opaque)
    {
        auto* self = static_cast<Impl*>(opaque);
        if (self->cancel && self->cancel->load())
            return 1;
        return std::chrono::steady_clock::now() > self->openDeadline;
    }

    HRESULT Open(const char* url, int videoBitCount)
    {
        PrepareFfmpeg();
        if (!format)
            format = avformat_alloc_context();
        packet = av_packet_alloc();
        if (!format || !packet)
            return E_OUTOFMEMORY;
        format->interrupt_callback = {&Impl::Interrupt, this};
        format->format_whitelist = av_strdup(allowedFormats);
        format->protocol_whitelist = av_strdup("file");
        format->max_streams = maxStreams;
        openDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(kOpenSeconds);
        if (avformat_open_input(&format, url, nullptr, nullptr) < 0)
            return NS_E_INVALID_DATA; // the context is freed
        if (avformat_find_stream_info(format, nullptr) < 0)
            return NS_E_INVALID_DATA;
        openDeadline = std::chrono::steady_clock::time_point::max();

        fileStart = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        decoderOfStream.assign(format->nb_streams, -1);
        // Outputs are numbered without gaps. If the second of three streams has no decoder,
        // decoderOfStream becomes 0, -1, 1 and the third stream is output 1.
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVStream* stream = format->streams[i];
            auto decoder
                = OutputDecoder::Create(stream, DWORD(decoders.size()), videoBitCount, fileStart * 10);
            if (!decoder) {
                stream->discard = AVDISCARD_ALL;
                continue;
            }
            decoderOfStream[i] = int(decoders.size());
            outputs.push_back(decoder->Output());
            decoders.push_back(std::move(decoder));
        }
        ReadAttributes();
        return S_OK;
    }

    void ReadAttributes()
    {
        attributes.title = Tag(format->metadata, {"title"});
        attributes.author = Tag(format->metadata, {"author", "artist", "album_artist"});
        attributes.copyright = Tag(format->metadata, {"copyright"});
        // FFmpeg counts microseconds here, so 2,000,000 becomes 20,000,000 units of 100 ns. An
        // unknown or zero length leaves duration empty, and the file then counts as not seekable.
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            attributes.duration = QWORD(format->duration) * 10;
        attributes.seekable
            = format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL) && attributes.duration;
        attributes.broadcast = false; // a file is never a live broadcast
    }

    bool Seek(QWORD time)
    {
        // A time of 25,000,000 (2.5 s) in a file starting at 1,400,000 gives 2,500,000 + 1,400,000
        // = 3,900,000 microseconds. The upper bound is the target itself, so the demuxer lands at
        // or before it and decoding can start from an earlier key frame.
        const int64_t target = int64_t(time / 10) + fileStart;
        if (avformat_seek_file(format, -1, INT64_MIN, target, target, 0) < 0
            && av_seek_frame(format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Nothing is reset until the demuxer has moved, so a refused seek keeps the queued samples
        // and the end state.
        for (auto& decoder : decoders)
            decoder->Flush();
        pending.clear();
        ended = false;
        endResult = S_OK;
        dropBefore = time;
        return true;
    }

    void EndStreams(HRESULT result)
    {
        // A null packet drains the frames a decoder still holds. They reach pending, and Next
        // hands them out before it reports the result.
        for (auto& decoder : decoders)
            decoder->Decode(nullptr, pending);
        ended = true;
        endResult = result;
    }

    bool Next(MediaSample* sample, HRESULT* result)
    {
        for (int idle = 0;;) {
            // After a seek to 1,000,000, a frame at 600,000 lasting 400,000 ends exactly there and
            // is dropped, while one at 700,000 lasting 400,000 is kept. A duration of 0 counts as
            // 1, so that a sample at the target itself survives.
            while (!pending.empty()) {
                MediaSample next = std::move(pending.front());
                pending.pop_front();
                // Before a seek's target only the sample on show at the target is kept.
                if (dropBefore > 0 && next.time + std::max<QWORD>(next.duration, 1) <= dropBefore)
                    continue;
                *sample = std::move(next);
                return true;
            }
            if (ended) {
                *result = endResult;
                return false;
            }
            // The count starts afresh with each call and includes EAGAIN, so endless retries stop
            // here too.
            if (++idle > maxIdlePackets) {
                EndStreams(NS_E_INVALID_DATA);
                continue;
            }
            const int r = av_read_frame(format, packet);
            if (r == AVERROR(EAGAIN))
                continue;
            if (r == AVERROR_EOF) {
                EndStreams(S_OK);
                continue;
            }
            if (r < 0) {
                EndStreams(cancel && cancel->load() ? E_FAIL : NS_E_FILE_READ);
                continue;
            }
            // Some demuxers add streams while reading, so an index may lie past the table made at
            // opening.
            const unsigned index = unsigned(packet->stream_index);
            if (index < decoderOfStream.size() && decoderOfStream[index] >= 0)
                decoders[size_t(decoderOfStream[index])]->Decode(packet, pending);
            av_packet_unref(packet);
        }
    }
};

MediaFile::MediaFile(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(
    const std::filesystem::path& path, int videoBitCount, const std::atomic<bool>* cancel, HRESULT* result)
{
    std::error_code error;
    // Only a regular file: a device or a pipe could block the reader for ever.
    if (!std::filesystem::is_regular_file(path, error)) {
        *result = NS_E_FILE_NOT_FOUND;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->cancel = cancel;
    // "file:" keeps a name with a colon from being read as another protocol.
    const std::string url = "file:" + path.string();
    *result = impl->Open(url.c_str(), videoBitCount);
    if (FAILED(*result))
        return nullptr;
    return std::unique_ptr<MediaFile>(new MediaFile(std::move(impl)));
}

std::unique_ptr<MediaFile> MediaFile::OpenMemory(
    const uint8_t* data, size_t size, int videoBitCount, HRESULT* result)
{
    auto impl = std::make_unique<Impl>();
    impl->memory = {data, size, 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferSize));
    impl->memoryIo = buffer
        ? avio_alloc_context(buffer, ioBufferSize, 0, &impl->memory, &ReadMemory, nullptr, &SeekMemory)
        : nullptr;
    impl->format = avformat_alloc_context();
    if (!impl->memoryIo || !impl->format) {
        // Without an AVIOContext nothing owns the buffer; with one, the Impl's destructor frees
        // it.
        if (!impl->memoryIo)
            av_free(buffer);
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    impl->format->pb = impl->memoryIo;
    impl->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    *result = impl->Open("", videoBitCount);
    if (FAILED(*result))
        return nullptr;
    return std::unique_ptr<MediaFile>(new MediaFile(std::move(impl)));
}

const std::vector<MediaOutput>& MediaFile::Outputs() const
{
    return impl_->outputs;
}

const MediaAttributes& MediaFile::Attributes() const
{
    return impl_->attributes;
}

bool MediaFile::Seek(QWORD time)
{
    return impl_->Seek(time);
}

bool MediaFile::NextSample(MediaSample* sample, HRESULT* result)
{
    return impl_->Next(sample, result);
}

} // namespace media
