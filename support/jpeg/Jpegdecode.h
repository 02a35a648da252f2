#pragma once
// Decodes one JPEG picture in memory (an MJPEG camera frame) into packed 24-bit BGR.
//
// Call initFFmpeg once (it answers 0 at once when already open), then per frame getJPEGSize
// and decodeImage with the size it gave. The decoded picture is top-down, each row exactly
// width * 3 bytes, blue-green-red; it is allocated with malloc and the caller frees it with
// free. One object decodes one frame at a time. Opening the decoder silences FFmpeg's log for
// the whole process, as the media layer does.

#include <vector>

struct AVCodec;
struct AVCodecContext;

class Jpegdecode {
public:
    Jpegdecode();
    ~Jpegdecode();
    Jpegdecode(const Jpegdecode&) = delete;
    Jpegdecode& operator=(const Jpegdecode&) = delete;

    // 0 when the decoder is open (also when it already was), -1 on failure.
    int initFFmpeg();
    // Reads the baseline frame header's size; the outputs are written only on success.
    bool getJPEGSize(const unsigned char* data, int length, int* width, int* height);
    // Decodes a picture of the given size. Fails, leaving *picture untouched, when the data
    // do not decode or decode to another size than the one given, so a caller that copies
    // width * height * 3 bytes never reads past the buffer.
    bool decodeImage(const unsigned char* data, int length, unsigned char** picture, int width, int height);

private:
    AVCodecContext* m_codecContext = nullptr;
    const AVCodec* m_codec = nullptr;
    bool m_initialized = false;
    std::vector<unsigned char> m_padded;
};
