#pragma once
// A document camera in software: it answers the 4-byte camera commands and inquiries with
// 6-byte replies, keeps its settings, reports them as a status block, and hands out a test
// picture. Every transport's simulated backend talks to one of these, and tests look at the
// exchanges it saw. Thread-safe. With SUITE_SIMULATED_CAMERA_LOG set, each command it takes is
// also appended to that file ("command 2b 00 00 00"), for tests of a whole program.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace usb {

// What a model of the simulated camera answers about itself.
struct SimulatedModel {
    uint8_t identity; // reply byte 1 of inquiry '1'; bit 7 marks high resolution
    bool answersFeatures; // answers 'M', 'N' and 'P' with something other than zeros
    std::array<uint8_t, 3> m; // bytes 1-3 of 'M'
    uint8_t n; // byte 1 of 'N'
    uint8_t versionMajor; // bytes 1 and 2 of 'P'
    uint8_t versionMinor;
    std::array<uint8_t, 3> zoomMax; // bytes 1-3 of 'F'
    bool extendedStatus; // status block with a leading byte and the extended part
};

class SimulatedCamera {
public:
    using Bytes4 = std::array<uint8_t, 4>;
    using Reply = std::array<uint8_t, 6>;

    struct Settings {
        uint8_t textGraphics = 0, intExt = 0, freeze = 0, zoomLinear = 0;
        uint8_t wbMode = 0, exposureMode = 0, flicker = 0, exposureManual = 40;
        uint8_t normal = 1, mirror = 0, rotate = 0, effect = 0;
        uint8_t adaptMotion = 0, zoomType = 0;
        uint16_t zoomSize = 100;
        uint8_t zoomOpticalInt = 1, zoomOpticalFrac = 0;
        int16_t panH = 0, panV = 0;
        uint16_t wbRed = 0x200, wbBlue = 0x200;
        uint8_t wbMeasure = 0;
        uint8_t brightness = 8, brightnessMin = 0, brightnessMax = 15;
        uint8_t contrast = 8, contrastMin = 0, contrastMax = 15;
        uint8_t power = 0; // 0 on
        uint8_t stream0High = 1, stream0Low = 0, stream1High = 0, stream2 = 0;
        int16_t sensorH = 2048, sensorV = 1536;
        uint8_t lastCommandProcess = 0;
        uint8_t videoSetting = 1;
        uint16_t videoWidth = 1024;
        uint8_t blockType = 0;
        uint8_t flagA = 0, flagB = 0, flagC = 0, flagD = 0, flagE = 0;
        std::array<int16_t, 6> extWords{}; // status bytes 18 to 29
        std::array<uint8_t, 10> ext{}; // status bytes 30 to 39; ext[6] is the preview mode
        uint16_t largestWidth = 1024, largestHeight = 768; // inquiries 'Q' and 'R'
        bool specialSizes = false; // bit 7 of byte 2 of 'N'
    };

    // A format as the camera describes it to a driver: its kind (0 JPEG, 1 YUY2, 2 I420,
    // 3 H.264) and size.
    struct FormatDescriptor {
        uint8_t kind;
        uint16_t width, height;
    };

    struct Exchange {
        bool inquiry;
        Bytes4 bytes;
        friend bool operator==(const Exchange&, const Exchange&) = default;
    };

    // A camera of the model with that identity byte (an unlisted one answers no features).
    explicit SimulatedCamera(uint8_t identity = 0x68);

    // The built-in model table.
    static const std::vector<SimulatedModel>& Models();
    // True when SUITE_SIMULATED_CAMERA=1 asks the device layers for simulated cameras.
    static bool Requested();
    // The model of that camera: SUITE_SIMULATED_CAMERA_MODEL, its identity byte in hex
    // ("b2"); 0x68 unless set.
    static uint8_t RequestedModel();
    // True when SUITE_SIMULATED_CAMERA_PATH=property puts that camera behind the property
    // channel of a capture device, as the maker's HD cameras' drivers carry it, instead of on
    // the command channel.
    static bool RequestedOnPropertyChannel();

    // A command: the camera changes its settings. False when made to fail.
    bool Command(const Bytes4& command);
    // An inquiry: the reply echoes the code in byte 0. False when made to fail.
    bool Inquiry(const Bytes4& inquiry, Reply& reply);

    // A descriptor read of the driver (vendor request 4 with this value and index); false
    // when the camera does not answer it:
    // - index 1: value 1 starts the ready handshake, value 0 polls it; both give the state
    //   word (2 bytes, little-endian), which reaches 3 (ready) at the poll SetPollsUntilReady
    //   names;
    // - index 9 / 10: the main format list's count (1 byte) / descriptor `value` (5 bytes:
    //   kind, width and height little-endian), from 0;
    // - index 12 / 11: the same for the extended list, its descriptors numbered from 1.
    bool Descriptor(uint16_t value, uint16_t index, std::vector<uint8_t>& reply);
    // Absent lists are not answered (by default: no main list, no extended list).
    void SetFormatLists(std::optional<std::vector<FormatDescriptor>> main,
        std::optional<std::vector<FormatDescriptor>> extended);
    // 0: ready at once; a negative count: never.
    void SetPollsUntilReady(int polls);
    // A streaming request of the driver (vendor request 3): index 2 starts (value 1) or stops
    // (value 0) the picture stream, index 8 chooses the video format `value`. False for any
    // other index.
    bool StreamingRequest(uint16_t value, uint16_t index);
    bool Streaming() const;
    uint16_t VideoFormat() const;

    // The status block as the camera reports it (18 bytes, or a leading byte and 40 bytes
    // for models with the extended status). An extended block of the still frame carries
    // the still mark: 0x20 in its byte 18, the frame flags the drivers keep.
    std::vector<uint8_t> StatusBlock() const;
    // A frame of the stream leaves the camera, and the status block from now on is its own:
    // the first frame after a still request (command 0xBF) is the still frame.
    void StartFrame();
    // The high-quality still: empty when the camera has none to give.
    std::vector<uint8_t> StillImage() const;
    void SetStillImage(std::vector<uint8_t> image);

    // A YUY2 picture of the given size for the streaming paths: grey with a white band that
    // moves down a little with each frame number, so a live picture is seen to be live.
    void FillFrame(uint8_t* out, size_t size, uint32_t frame = 0) const;

    const SimulatedModel& Model() const { return model_; }
    Settings CurrentSettings() const;
    void SetSettings(const Settings& settings);

    // What the camera has seen, oldest first.
    std::vector<Exchange> Exchanges() const;
    void ClearExchanges();
    // The next `count` exchanges fail without an answer.
    void FailNext(int count);
    // The next `count` inquiries are answered with a code that does not echo the inquiry.
    void AnswerWithWrongEcho(int count);
    // Inquiries with this code get this reply from now on, whatever the settings say.
    void SetReply(uint8_t code, const Reply& reply);
    // Brightness step commands are accepted but no longer change the brightness.
    void FreezeBrightness(bool frozen);

private:
    bool TakeFailure();
    void ApplyZoom(uint8_t p1);
    void ApplyWhiteBalance(uint8_t p1, uint8_t p2);
    void ApplyExposure(uint8_t p1, uint8_t p2);
    void ApplyCommand(const Bytes4& c);
    void AnswerInquiry(const Bytes4& q, Reply& r) const;

    SimulatedModel model_;
    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<Exchange> exchanges_;
    std::vector<uint8_t> still_;
    std::map<uint8_t, Reply> fixedReplies_;
    std::optional<std::vector<FormatDescriptor>> mainFormats_, extendedFormats_;
    int pollsUntilReady_ = 0;
    int polls_ = 0;
    bool streaming_ = false;
    uint16_t videoFormat_ = 0;
    int failures_ = 0;
    int wrongEchoes_ = 0;
    bool brightnessFrozen_ = false;
    bool stillAsked_ = false;
    bool stillFrame_ = false;
};

} // namespace usb
