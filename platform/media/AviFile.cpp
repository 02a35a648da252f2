/*
 * Serves AVI streams as runs of samples and as bottom-up 24-bit frames. AVIFileOpen turns the
 * streams within bounds into StreamRecords and drops its demuxer; AVIFileGetStream opens a new one
 * for each stream handle, checks the stream against its record and puts both in an AviStreamState.
 * Audio goes through AVIStreamRead, which keeps the unread rest of a packet for the next call.
 * Video goes through AviFrameDecoder::Fetch, which seeks or decodes on and converts into one
 * reused DIB. Both hold the state's lock, as they move the same demuxer and packet.
 */
#include "platform/media/AviFile.h"

#include "platform/base/ByteOrder.h"
#include "platform/media/AviDemuxer.h"
#include "platform/media/FfmpegHelpers.h"
#include "platform/media/FfmpegSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// A clip's format block never needs more; a longer codec extradata is left off.
constexpr int kMaxFormatExtraBytes = 4096;
// Packets one read or frame fetch may go through before it gives up, so a damaged stream
// costs a failed call instead of a walk through the whole file.
constexpr int kMaxPacketsPerCall = 4096;
// A fetch this close ahead of the frame on show decodes on instead of seeking.
constexpr LONG kDecodeAheadFrames = 16;

struct StreamRecord {
    int ffIndex = -1;
    AVISTREAMINFOA info;
    std::vector<BYTE> format;
};

// Writes the WAVEFORMATEX fields one by one, 18 bytes before the extra data, so struct padding
// stays out of the block. For 16-bit stereo at 44100 Hz, a bit_rate of 1411200 gives 176400 bytes
// a second.
std::vector<BYTE> waveFormatOf(const AVCodecParameters& codec)
{
    const bool withExtra
        = codec.extradata && codec.extradata_size > 0 && codec.extradata_size <= kMaxFormatExtraBytes;
    std::vector<BYTE> format;
    appendLE16(format, WORD(codec.codec_tag));
    appendLE16(format, WORD(codec.ch_layout.nb_channels));
    appendLE32(format, DWORD(codec.sample_rate));
    appendLE32(format, DWORD(std::clamp<int64_t>(codec.bit_rate / 8, 0, 0xFFFFFFFF)));
    appendLE16(format, WORD(codec.block_align));
    appendLE16(format, WORD(codec.bits_per_coded_sample));
    appendLE16(format, withExtra ? WORD(codec.extradata_size) : 0);
    if (withExtra)
        format.insert(format.end(), codec.extradata, codec.extradata + codec.extradata_size);
    return format;
}

std::vector<BYTE> bitmapFormatOf(const AVCodecParameters& codec)
{
    BITMAPINFOHEADER header;
    header.biWidth = codec.width;
    header.biHeight = codec.height;
    header.biBitCount = WORD(codec.bits_per_coded_sample);
    header.biCompression = codec.codec_tag;
    std::vector<BYTE> format(sizeof header);
    std::memcpy(format.data(), &header, sizeof header);
    return format;
}

LONG lengthOf(AVStream* stream)
{
    int64_t length = stream->nb_frames;
    // A video stream's index lists every frame there is, whatever the header claims.
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && avformat_index_get_entries_count(stream) > 0)
        length = avformat_index_get_entries_count(stream);
    return LONG(std::clamp<int64_t>(length, 0, kMaxStreamLength));
}

// The caller must have ruled out a time base of 0 or less. Each side may pass while the area
// fails: 8192 by 8192 is 67108864 pixels against a limit of 35389440. The rate is compared by
// cross-multiplying, so a time base of 1001/30000 passes as 30000 <= 1001000, with no rounding.
bool videoWithinBounds(const AVCodecParameters& codec, AVRational timeBase)
{
    if (codec.width <= 0 || codec.height <= 0 || codec.width > kMaxFrameSide || codec.height > kMaxFrameSide)
        return false;
    if (int64_t(codec.width) * codec.height > kMaxFramePixels)
        return false;
    // rate / scale frames a second
    return int64_t(timeBase.den) <= int64_t(timeBase.num) * kMaxFrameRate;
}

// The stream's record, or none when the stream is of no use or out of bounds.
bool recordOf(AVStream* stream, StreamRecord* record)
{
    const AVCodecParameters& codec = *stream->codecpar;
    // AVIStreamSampleToTime and AVIStreamTimeToSample divide by these values, so a zero must not
    // get into a record.
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return false;
    AVISTREAMINFOA& info = record->info;
    info.fccHandler = codec.codec_tag;
    info.dwScale = DWORD(stream->time_base.num);
    info.dwRate = DWORD(stream->time_base.den);
    info.dwStart = DWORD(std::clamp<int64_t>(
        stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time, 0, kMaxStreamLength));
    info.dwLength = DWORD(lengthOf(stream));
    switch (codec.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        if (!videoWithinBounds(codec, stream->time_base))
            return false;
        // dwSampleSize stays 0 here, as frames vary in size, and AVIStreamRead turns such a stream
        // away.
        info.fccType = streamtypeVIDEO;
        info.rcFrame = {0, 0, codec.width, codec.height};
        record->format = bitmapFormatOf(codec);
        break;
    case AVMEDIA_TYPE_AUDIO:
        info.fccType = streamtypeAUDIO;
        info.dwSampleSize = DWORD(std::max(codec.block_align, 0));
        record->format = waveFormatOf(codec);
        break;
    default:
        // Streams of other kinds are still recorded, with an empty format, and count toward
        // dwStreams.
        info.fccType = mmioFOURCC('?', '?', '?', '?');
        break;
    }
    record->ffIndex = stream->index;
    return true;
}

} // namespace

struct AviFileHandle {
    std::shared_ptr<const media::AviSource> source;
    AVIFILEINFOA info;
    std::vector<StreamRecord> streams;
};

// One stream with a demuxer of its own. The frame decoder shares it, so the handles may go
// in any order.
struct AviStreamState {
    // Guards the demuxer, the packet and the audio fields below; ReadPacket and SeekTo expect it
    // to be held. The record is read without it, since nothing writes to it after openStream.
    std::mutex lock;
    std::unique_ptr<media::AviDemuxer> demuxer;
    StreamRecord record;
    // Points into the demuxer's context, so it is valid only while the demuxer lives.
    AVStream* stream = nullptr;
    std::unique_ptr<AVPacket, media::PacketDeleter> packet{av_packet_alloc()};

    // Audio reading: the sample the demuxer stands at and the rest of the last packet.
    LONG nextSample = -1;
    // Holds whole samples only. While some are unread, pendingSample is the number of the one at
    // pendingOffset, not of the first in the vector.
    std::vector<BYTE> pending;
    size_t pendingOffset = 0;
    LONG pendingSample = 0;

    // A packet of this stream, or false at the end of the data.
    bool ReadPacket()
    {
        av_packet_unref(packet.get());
        // The other streams are marked for discarding, but a packet of theirs may still come
        // through, so the index is checked. A read error ends the loop just as the end of the file
        // does.
        while (av_read_frame(demuxer->Context(), packet.get()) >= 0) {
            if (packet->stream_index == record.ffIndex)
                return true;
            av_packet_unref(packet.get());
        }
        return false;
    }

    // Samples are units of the stream's time base, so the number serves as a timestamp. The seek
    // aims for a key frame at or before it, and the caller must read on and drop what comes
    // earlier. Pending audio and the codec's state are left as they were; the caller resets them.
    bool SeekTo(LONG sample)
    {
        AVFormatContext* context = demuxer->Context();
        if (av_seek_frame(context, record.ffIndex, sample, AVSEEK_FLAG_BACKWARD) >= 0)
            return true;
        // Without an index only the start can be found again; the caller reads on from there.
        return av_seek_frame(context, record.ffIndex, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
    }
};

struct AviStreamHandle {
    std::shared_ptr<AviStreamState> state;
};

struct AviFrameDecoder {
    std::shared_ptr<AviStreamState> state;
    std::unique_ptr<AVCodecContext, media::CodecDeleter> codec;
    std::unique_ptr<AVFrame, media::FrameDeleter> frame{av_frame_alloc()};
    SwsContext* converter = nullptr;
    AVPixelFormat converterSource = AV_PIX_FMT_NONE;
    int converterWidth = 0;
    int converterHeight = 0;

    // Header and pixels in one block, sized once in AVIStreamGetFrameOpen. Later frames overwrite
    // it, so a pointer from Fetch shows the new picture after the next conversion.
    std::vector<BYTE> dib;
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;
    // The frame in dib stands for the positions from heldFrom to heldTo (a frame that the
    // file lacks shows the next one there is).
    bool held = false;
    // If frame 10 is asked for and the next one in the file is 12, the range becomes 10 to 12, and
    // requests for 11 or 12 are then met from dib.
    LONG heldFrom = 0;
    LONG heldTo = 0;
    // The decoder follows on from heldTo without a seek.
    bool inSequence = false;
    int64_t nextTimestamp = 0;

    ~AviFrameDecoder() { sws_freeContext(converter); }

    void* Fetch(LONG position);
    bool DecodeUntil(LONG position);
    bool Convert();
};

namespace {

std::shared_ptr<AviStreamState> openStream(const AviFileHandle& file, const StreamRecord& record)
{
    auto state = std::make_shared<AviStreamState>();
    state->demuxer = media::AviDemuxer::Open(file.source);
    if (!state->demuxer || !state->packet)
        return nullptr;
    AVFormatContext* context = state->demuxer->Context();
    if (record.ffIndex >= int(context->nb_streams))
        return nullptr;
    // Lets the demuxer skip the other streams' data instead of returning it for ReadPacket to
    // drop.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = int(i) == record.ffIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    state->stream = context->streams[record.ffIndex];
    // The file could have changed under us since it was opened; read only what was checked.
    StreamRecord again;
    if (!recordOf(state->stream, &again) || again.info.fccType != record.info.fccType
        || again.info.fccHandler != record.info.fccHandler || again.info.dwScale != record.info.dwScale
        || again.info.dwRate != record.info.dwRate || again.info.rcFrame != record.info.rcFrame
        || again.format != record.format)
        return nullptr;
    state->record = record;
    // A changed length alone is no reason to refuse; the shorter of the two is kept.
    state->record.info.dwLength = std::min(record.info.dwLength, again.info.dwLength);
    return state;
}

} // namespace

LONG AVIFileOpen(PAVIFILE* file, const std::filesystem::path& path)
{
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    media::PrepareFfmpeg();
    auto source = media::AviSource::Open(path);
    if (!source)
        return AVIERR_FILEOPEN;
    auto demuxer = media::AviDemuxer::Open(source);
    if (!demuxer)
        return AVIERR_BADFORMAT;
    auto handle = std::make_unique<AviFileHandle>();
    handle->source = std::move(source);
    AVFormatContext* context = demuxer->Context();
    // Refused streams are skipped, so dwStreams and the index given to AVIFileGetStream count
    // accepted ones only. A file with none still opens.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        StreamRecord record;
        if (recordOf(context->streams[i], &record))
            handle->streams.push_back(std::move(record));
    }
    AVIFILEINFOA& info = handle->info;
    info.dwStreams = DWORD(handle->streams.size());
    for (const StreamRecord& record : handle->streams) {
        if (record.info.fccType != streamtypeVIDEO)
            continue;
        info.dwWidth = DWORD(record.info.rcFrame.Width());
        info.dwHeight = DWORD(record.info.rcFrame.Height());
        info.dwScale = record.info.dwScale;
        info.dwRate = record.info.dwRate;
        info.dwLength = record.info.dwLength;
        break;
    }
    *file = handle.release();
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE file)
{
    delete file;
    return 0;
}

LONG AVIFileInfo(PAVIFILE file, AVIFILEINFOA* info)
{
    if (!file || !info)
        return AVIERR_BADHANDLE;
    *info = file->info;
    return AVIERR_OK;
}

LONG AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file)
        return AVIERR_BADHANDLE;
    for (const StreamRecord& record : file->streams) {
        // The type is tested first, so index counts down only on streams of that type. With one
        // video and two audio streams, audio index 1 passes the first audio stream, falls to 0 and
        // takes the second.
        if (record.info.fccType != type || index-- > 0)
            continue;
        auto state = openStream(*file, record);
        if (!state)
            return AVIERR_FILEREAD;
        *stream = new AviStreamHandle{std::move(state)};
        return AVIERR_OK;
    }
    return AVIERR_NODATA;
}

ULONG AVIStreamRelease(PAVISTREAM stream)
{
    delete stream;
    return 0;
}

LONG AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFOA* info)
{
    if (!stream || !info)
        return AVIERR_BADHANDLE;
    *info = stream->state->record.info;
    return AVIERR_OK;
}

LONG AVIStreamStart(PAVISTREAM stream)
{
    return stream ? LONG(stream->state->record.info.dwStart) : -1;
}

LONG AVIStreamLength(PAVISTREAM stream)
{
    return stream ? LONG(stream->state->record.info.dwLength) : -1;
}

LONG AVIStreamSampleToTime(PAVISTREAM stream, LONG sample)
{
    if (!stream || sample < 0)
        return -1;
    const AVISTREAMINFOA& info = stream->state->record.info;
    // A 31-bit sample, a 32-bit scale and the factor 1000 can together need more than 64 bits.
    const __int128 scaled = __int128(sample) * info.dwScale * 1000;
    // Rounds up. At 30000/1001 frames a second, sample 1 starts at 33.37 ms and gives 34, which
    // AVIStreamTimeToSample maps back to 1; 33 would map to 0.
    const __int128 milliseconds = (scaled + info.dwRate - 1) / info.dwRate;
    return LONG(std::min<__int128>(milliseconds, 0x7FFFFFFF));
}

LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG milliseconds)
{
    if (!stream)
        return -1;
    const AVISTREAMINFOA& info = stream->state->record.info;
    const __int128 scaled = __int128(milliseconds) * info.dwRate;
    const __int128 perSample = __int128(info.dwScale) * 1000;
    __int128 sample = scaled / perSample;
    // Division truncates toward zero, but a time before the start belongs to the sample below. At
    // 25 frames a second, -10 ms gives -250 / 1000, which truncates to 0 and is stepped down to
    // -1.
    if (scaled % perSample != 0 && scaled < 0)
        --sample;
    return LONG(std::clamp<__int128>(sample, -0x7FFFFFFF - 1, 0x7FFFFFFF));
}

LONG AVIStreamReadFormat(PAVISTREAM stream, LONG, void* format, LONG* size)
{
    if (!stream || !size)
        return AVIERR_BADHANDLE;
    const std::vector<BYTE>& bytes = stream->state->record.format;
    if (!format) {
        *size = LONG(bytes.size());
        return AVIERR_OK;
    }
    // A refused copy leaves *size as the caller set it; a call with a null format gets the size
    // needed.
    if (*size < LONG(bytes.size()))
        return AVIERR_BUFFERTOOSMALL;
    std::memcpy(format, bytes.data(), bytes.size());
    *size = LONG(bytes.size());
    return AVIERR_OK;
}

LONG AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, void* buffer, LONG bufferSize,
    LONG* bytesRead, LONG* samplesRead)
{
    // Cleared before the checks, so a failed call reports nothing read.
    if (bytesRead)
        *bytesRead = 0;
    if (samplesRead)
        *samplesRead = 0;
    if (!stream)
        return AVIERR_BADHANDLE;
    AviStreamState& state = *stream->state;
    const std::lock_guard guard(state.lock);
    const LONG sampleSize = LONG(state.record.info.dwSampleSize);
    if (sampleSize <= 0)
        return AVIERR_UNSUPPORTED;
    if (!buffer || start < 0 || samples < 0 || bufferSize < 0)
        return AVIERR_BADPARAM;
    const int64_t end = int64_t(state.record.info.dwStart) + state.record.info.dwLength;
    // The smallest of what was asked, what fits the buffer in whole samples and what the stream
    // has left. Asking for 1000 samples of 4 bytes with a 2048-byte buffer gives at most 512; a
    // start past the end gives 0.
    const LONG wanted
        = LONG(std::min<int64_t>({samples, bufferSize / sampleSize, std::max<int64_t>(end - start, 0)}));
    if (wanted == 0)
        return AVIERR_OK;
    // A read that goes on from the last one uses the pending data and the demuxer's place as they
    // are. Any other start seeks and drops the pending bytes, which belong elsewhere. nextSample
    // begins at -1, so the first read seeks.
    if (start != state.nextSample) {
        if (!state.SeekTo(start))
            return AVIERR_FILEREAD;
        state.pending.clear();
        state.pendingOffset = 0;
        state.pendingSample = 0;
    }
    auto* out = static_cast<BYTE*>(buffer);
    LONG got = 0;
    // Each pass refills pending, drops pending data that lies wholly before the wanted sample, or
    // copies from it. Running out of packets gives a short count, not an error.
    for (int packets = 0; got < wanted;) {
        if (state.pendingOffset >= state.pending.size()) {
            if (packets++ == kMaxPacketsPerCall || !state.ReadPacket())
                break;
            const AVPacket& packet = *state.packet;
            const int64_t first = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
            state.pendingSample = first != AV_NOPTS_VALUE
                ? LONG(std::clamp<int64_t>(first, 0, kMaxStreamLength))
                : state.pendingSample + LONG(state.pending.size() / sampleSize);
            state.pending.assign(packet.data, packet.data + packet.size - packet.size % sampleSize);
            state.pendingOffset = 0;
            continue;
        }
        const LONG at = start + got;
        const LONG available = LONG((state.pending.size() - state.pendingOffset) / sampleSize);
        // The seek may land early. With at 1000, pending samples 600 to 855 are dropped whole,
        // while 900 to 1155 stay, have 100 skipped and give up to 156.
        if (state.pendingSample + available <= at) {
            state.pendingOffset = state.pending.size();
            continue;
        }
        // A gap in the stream is closed up: the data on hand is what comes next.
        const LONG skip = std::max(at - state.pendingSample, 0);
        const LONG take = std::min(available - skip, wanted - got);
        std::memcpy(out + size_t(got) * sampleSize,
            state.pending.data() + state.pendingOffset + size_t(skip) * sampleSize,
            size_t(take) * sampleSize);
        state.pendingOffset += size_t(skip + take) * sampleSize;
        // Numbered by what the caller has received, not by the packet's timestamp, so that after a
        // closed gap the rest of the packet still follows on.
        state.pendingSample = at + take;
        got += take;
    }
    state.nextSample = start + got;
    if (bytesRead)
        *bytesRead = got * sampleSize;
    if (samplesRead)
        *samplesRead = got;
    return AVIERR_OK;
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted)
{
    if (!stream)
        return nullptr;
    const std::shared_ptr<AviStreamState>& state = stream->state;
    const AVISTREAMINFOA& info = state->record.info;
    if (info.fccType != streamtypeVIDEO)
        return nullptr;
    const LONG width = info.rcFrame.Width();
    const LONG height = info.rcFrame.Height();
    if (wanted
        && (wanted->biBitCount != 24 || wanted->biCompression != BI_RGB
            || (wanted->biWidth != 0 && wanted->biWidth != width)
            || (wanted->biHeight != 0 && wanted->biHeight != height)))
        return nullptr;
    auto decoder = std::make_unique<AviFrameDecoder>();
    decoder->state = state;
    // A packet may claim any size; decoding it costs no more than a frame of the stream's own
    // (with room for codecs that round the size up).
    const int64_t pixels = int64_t(width) * height;
    // For 640 by 480 the budget is 307200 + 38400 + 65536 = 411136 pixels.
    decoder->codec
        = media::OpenStreamDecoder(state->stream, std::min(kMaxFramePixels, pixels + pixels / 8 + 65536));
    if (!decoder->codec || !decoder->frame)
        return nullptr;
    decoder->width = width;
    decoder->height = height;
    decoder->stride = dibStride(width, 24);
    decoder->dib.resize(sizeof(BITMAPINFOHEADER) + size_t(decoder->stride) * height);
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    header.biSizeImage = DWORD(decoder->stride * height);
    if (wanted) {
        header.biXPelsPerMeter = wanted->biXPelsPerMeter;
        header.biYPelsPerMeter = wanted->biYPelsPerMeter;
    }
    // The header is written once; Convert writes only the pixels behind it.
    std::memcpy(decoder->dib.data(), &header, sizeof header);
    return decoder.release();
}

void* AVIStreamGetFrame(PGETFRAME decoder, LONG position)
{
    return decoder ? decoder->Fetch(position) : nullptr;
}

LONG AVIStreamGetFrameClose(PGETFRAME decoder)
{
    delete decoder;
    return AVIERR_OK;
}

void* AviFrameDecoder::Fetch(LONG position)
{
    const std::lock_guard guard(state->lock);
    if (position < 0 || position >= LONG(state->record.info.dwLength))
        return nullptr;
    if (held && position >= heldFrom && position <= heldTo)
        return dib.data();
    // Decoding on needs a last DecodeUntil that succeeded and a position ahead of the held frame.
    // With heldTo at 40, position 56 decodes on and 57 seeks. A position before heldFrom seeks
    // too, as the codec cannot run backward.
    const bool decodeOn = inSequence && held && position > heldTo && position - heldTo <= kDecodeAheadFrames;
    if (!decodeOn) {
        if (!state->SeekTo(position))
            return nullptr;
        // The codec may still hold reference frames and output from the old place, and once
        // drained at the end of the data it takes no packets until it is flushed.
        avcodec_flush_buffers(codec.get());
        nextTimestamp = 0;
    }
    // A failure leaves inSequence false, so the next fetch outside the held range seeks again.
    inSequence = DecodeUntil(position);
    return inSequence ? dib.data() : nullptr;
}

bool AviFrameDecoder::DecodeUntil(LONG position)
{
    bool draining = false;
    for (int packets = 0; packets < kMaxPacketsPerCall;) {
        // Output is collected before new input is sent, since an earlier call may have returned
        // with finished frames still in the codec.
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            int64_t timestamp = frame->best_effort_timestamp;
            if (timestamp == AV_NOPTS_VALUE)
                timestamp = nextTimestamp;
            nextTimestamp = timestamp + 1;
            // Frames before the position must be decoded, as later ones may build on them, but
            // they need no conversion.
            if (timestamp < position) {
                av_frame_unref(frame.get());
                continue;
            }
            const bool converted = Convert();
            av_frame_unref(frame.get());
            if (!converted)
                return false;
            held = true;
            heldFrom = position;
            heldTo = LONG(std::min<int64_t>(timestamp, kMaxStreamLength));
            return true;
        }
        if (draining)
            return false;
        ++packets;
        if (!state->ReadPacket()) {
            // A null packet tells the codec that no more input will come, so it gives out the
            // frames it held back. The next pass collects them, and draining then ends the search.
            avcodec_send_packet(codec.get(), nullptr);
            draining = true;
            continue;
        }
        // A packet that does not decode is passed over; the next one may.
        avcodec_send_packet(codec.get(), state->packet.get());
    }
    return false;
}

bool AviFrameDecoder::Convert()
{
    if (frame->width <= 0 || frame->height <= 0)
        return false;
    bool fullRange = false;
    const AVPixelFormat source = media::PlainPixelFormat(AVPixelFormat(frame->format), &fullRange);
    // The converter is kept from frame to frame and rebuilt when the decoded format or size
    // changes. Its output stays at the stream's width and height, so a frame of another size is
    // scaled to fit the DIB.
    if (!converter || source != converterSource || frame->width != converterWidth
        || frame->height != converterHeight) {
        sws_freeContext(converter);
        converter = media::MakeBgrConverter(frame.get(), width, height, SWS_BILINEAR);
        if (!converter)
            return false;
        converterSource = source;
        converterWidth = frame->width;
        converterHeight = frame->height;
    }
    // The DIB's rows run bottom-up: write from its last row with a negative stride.
    BYTE* pixels = dib.data() + sizeof(BITMAPINFOHEADER);
    // With a height of 3 and a stride of 16, writing starts at offset 32 and goes on to 16 and 0.
    uint8_t* destination[4] = {pixels + size_t(stride) * (height - 1), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {-stride, 0, 0, 0};
    // sws_scale returns the number of rows it wrote, so a partial picture counts as a failure.
    return sws_scale(
               converter, frame->data, frame->linesize, 0, frame->height, destination, destinationStride)
        == height;
}
