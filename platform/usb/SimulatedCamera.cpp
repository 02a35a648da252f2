/*
 * Turns 4-byte commands into changes of one Settings struct and builds inquiry replies and status
 * blocks from that same struct, so what a command changed can be read back. Command and Inquiry
 * record the exchange, then consult the injected failure count, and only then touch or read the
 * settings. Methods that use the changing state lock mutex_, which is not recursive; the private
 * helpers expect it to be held already and must not call a locking method. A still request passes
 * through three calls in order: Command notes it, StartFrame assigns it to a frame, and
 * StatusBlock marks that frame.
 */
#include "platform/usb/SimulatedCamera.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace usb {

namespace {

// Where the drivers keep each frame's flags in the status block, and the still's flag.
constexpr size_t kFrameFlagsByte = 18;
constexpr uint8_t kStillFrameFlag = 0x20;

// A model that answers nothing about itself.
constexpr SimulatedModel kPlainModel{0x00, false, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, false};

// With low, splits a value into bytes. Negative pan values keep their two's-complement form: -1
// gives 0xFF and 0xFF.
uint8_t high(int v)
{
    return uint8_t((v >> 8) & 0xFF);
}
uint8_t low(int v)
{
    return uint8_t(v & 0xFF);
}

// Saturates instead of wrapping: the test comes before the addition, so 255 with a maximum of 255
// stays 255 rather than becoming 0.
uint8_t stepUp(uint8_t v, uint8_t max)
{
    return v < max ? uint8_t(v + 1) : v;
}
uint8_t stepDown(uint8_t v, uint8_t min)
{
    return v > min ? uint8_t(v - 1) : v;
}

// A program's end-to-end test reads the commands its camera saw from this file, one line each.
void logCommand(const std::array<uint8_t, 4>& c)
{
    const char* path = std::getenv("SUITE_SIMULATED_CAMERA_LOG");
    if (!path || !*path)
        return;
    // Opened for appending and closed again for each command, so a reader sees every line as soon
    // as the command is taken. If the file can't be opened, the line is dropped and the command
    // goes on.
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "command %02x %02x %02x %02x\n", c[0], c[1], c[2], c[3]);
        std::fclose(log);
    }
}

} // namespace

const std::vector<SimulatedModel>& SimulatedCamera::Models()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<SimulatedModel> models{
        {0x01, false, {0, 0, 0}, 0, 0, 0, {8, 0, 0}, false},
        {0x31, false, {0, 0, 0}, 0, 0, 0, {12, 2, 0}, false},
        {0x53, false, {0, 0, 0}, 0, 0, 0, {0, 0, 0}, false},
        {0x61, false, {0, 0, 0}, 0, 0, 0, {10, 0, 0}, true},
        {0x68, true, {0x03, 0x2D, 0x04}, 0x5E, 3, 8, {10, 2, 0}, true},
        {0x6A, true, {0x01, 0x01, 0x00}, 0x00, 4, 0, {10, 0, 0}, true},
        {0xB2, true, {0x05, 0x21, 0x00}, 0x1E, 2, 8, {12, 0, 0}, true},
    };
    return models;
}

bool SimulatedCamera::Requested()
{
    const char* value = std::getenv("SUITE_SIMULATED_CAMERA");
    // Only the exact text "1" counts; "true" or "01" leaves simulation off.
    return value && std::strcmp(value, "1") == 0;
}

uint8_t SimulatedCamera::RequestedModel()
{
    constexpr uint8_t kDefaultModel = 0x68;
    const char* value = std::getenv("SUITE_SIMULATED_CAMERA_MODEL");
    if (!value || !*value)
        return kDefaultModel;
    char* end = nullptr;
    const unsigned long identity = std::strtoul(value, &end, 16);
    // The whole text must parse and fit a byte. "b2" gives 0xB2, while "b2x" stops at the x and
    // "1ff" exceeds 0xFF, so both fall back to 0x68.
    return *end == '\0' && identity <= 0xFF ? uint8_t(identity) : kDefaultModel;
}

bool SimulatedCamera::RequestedOnPropertyChannel()
{
    const char* value = std::getenv("SUITE_SIMULATED_CAMERA_PATH");
    return value && std::strcmp(value, "property") == 0;
}

SimulatedCamera::SimulatedCamera(uint8_t identity)
    : model_(kPlainModel)
{
    // Set before the search, so an identity missing from the table keeps its own byte on top of
    // the plain model. A match replaces the whole struct.
    model_.identity = identity;
    for (const SimulatedModel& m : Models()) {
        if (m.identity == identity)
            model_ = m;
    }
}

// Uses up one injected failure. Commands, inquiries, descriptor reads and streaming requests share
// the count, so FailNext(2) can fail a command and then the inquiry after it.
bool SimulatedCamera::TakeFailure()
{
    if (failures_ <= 0)
        return false;
    --failures_;
    return true;
}

bool SimulatedCamera::Command(const Bytes4& command)
{
    std::lock_guard lock(mutex_);
    // Recorded and logged before the failure check, so a command that fails still shows up among
    // the exchanges.
    exchanges_.push_back({false, command});
    logCommand(command);
    if (TakeFailure())
        return false;
    ApplyCommand(command);
    // A value placed here by SetSettings is what inquiry 'b' reports until the next successful
    // command clears it.
    settings_.lastCommandProcess = 0;
    return true;
}

bool SimulatedCamera::Inquiry(const Bytes4& inquiry, Reply& reply)
{
    std::lock_guard lock(mutex_);
    exchanges_.push_back({true, inquiry});
    if (TakeFailure())
        return false;
    reply.fill(0);
    // A fixed reply is copied whole, byte 0 included, so it echoes the code only if SetReply was
    // given it that way.
    if (const auto fixed = fixedReplies_.find(inquiry[0]); fixed != fixedReplies_.end())
        reply = fixed->second;
    else
        AnswerInquiry(inquiry, reply);
    // Done last so it spoils fixed replies too. Flipping the top bit guarantees a mismatch: '1'
    // (0x31) comes back as 0xB1. A failed inquiry returns earlier and does not use up this count.
    if (wrongEchoes_ > 0) {
        --wrongEchoes_;
        reply[0] = uint8_t(inquiry[0] ^ 0x80);
    }
    return true;
}

void SimulatedCamera::ApplyZoom(uint8_t p1)
{
    Settings& s = settings_;
    switch (p1) {
    case 0x00:
    case 0x30:
        // The sum is computed as int and limited before narrowing, so 990 becomes 1000, not 1010.
        s.zoomSize = uint16_t(std::min(s.zoomSize + 20, 1000));
        break;
    case 0x01:
    case 0x31:
        s.zoomSize = uint16_t(std::max(s.zoomSize - 20, 100));
        break;
    case 0x02:
    case 0x03:
        s.zoomLinear = uint8_t(p1 - 0x02);
        break;
    case 0x10:
        // Whole and tenth digits are kept apart, so tenths carry: 1.9 steps up to 2.0.
        if (++s.zoomOpticalFrac > 9) {
            s.zoomOpticalFrac = 0;
            ++s.zoomOpticalInt;
        }
        break;
    case 0x11:
        // The reverse borrows from the whole digit, 2.0 to 1.9, and stops at 1.0.
        if (s.zoomOpticalFrac > 0)
            --s.zoomOpticalFrac;
        else if (s.zoomOpticalInt > 1)
            --s.zoomOpticalInt, s.zoomOpticalFrac = 9;
        break;
    case 0xE0:
    case 0xE1:
        s.zoomType = uint8_t(p1 - 0xE0);
        break;
    case 0xFF:
        // Resets the zoom amounts and the pan, but leaves zoomLinear and zoomType as they were.
        s.zoomSize = 100;
        s.zoomOpticalInt = 1;
        s.zoomOpticalFrac = 0;
        s.panH = s.panV = 0;
        break;
    default:
        break;
    }
}

void SimulatedCamera::ApplyWhiteBalance(uint8_t p1, uint8_t p2)
{
    Settings& s = settings_;
    // Zero in the second parameter means up, anything else down. Red and blue stay within 10 bits:
    // 0x3FC plus 8 is held at 0x3FF.
    const int step = p2 == 0 ? 8 : -8;
    switch (p1) {
    case 0:
    case 1:
        s.wbMode = p1;
        break;
    case 2:
        s.wbRed = uint16_t(std::clamp(s.wbRed + step, 0, 0x3FF));
        break;
    case 3:
        s.wbBlue = uint16_t(std::clamp(s.wbBlue + step, 0, 0x3FF));
        break;
    case 4:
        s.wbMeasure = 0;
        break;
    default:
        break;
    }
}

void SimulatedCamera::ApplyExposure(uint8_t p1, uint8_t p2)
{
    Settings& s = settings_;
    switch (p1) {
    case 0:
    case 1:
    case 2:
        s.exposureMode = p1;
        break;
    case 3:
        // Follows the same direction rule as white balance, zero up and nonzero down, over the
        // full byte range.
        s.exposureManual = p2 == 0 ? stepUp(s.exposureManual, 255) : stepDown(s.exposureManual, 0);
        break;
    case 4:
        s.flicker = p2 ? 1 : 0;
        break;
    default:
        break;
    }
}

// Switch-like parameters are reduced to 0 or 1 because StatusBlock and inquiry 'a' shift them into
// single bits, where a larger value would spill into its neighbours. An unknown code changes
// nothing, yet Command still reports success.
void SimulatedCamera::ApplyCommand(const Bytes4& c)
{
    Settings& s = settings_;
    const uint8_t p1 = c[1];
    switch (c[0]) {
    case 0xA7:
        s.textGraphics = p1 ? 1 : 0;
        break;
    case 0xA8:
        s.intExt = p1 ? 1 : 0;
        break;
    case 0xA9:
        s.freeze = p1 ? 1 : 0;
        break;
    case 0xAA:
        ApplyZoom(p1);
        break;
    case 0xAB:
        // Holds back the direct set as well as the steps; the command still succeeds.
        if (brightnessFrozen_)
            break;
        // Parameter 2 sets the level directly, limited to the current range: with the default 0 to
        // 15, a request for 32 gives 15.
        if (p1 == 2)
            s.brightness = std::clamp(c[2], s.brightnessMin, s.brightnessMax);
        else
            s.brightness
                = p1 == 0 ? stepUp(s.brightness, s.brightnessMax) : stepDown(s.brightness, s.brightnessMin);
        break;
    case 0xAC:
        s.contrast = p1 == 0 ? stepUp(s.contrast, s.contrastMax) : stepDown(s.contrast, s.contrastMin);
        break;
    case 0xAD:
        s.normal = p1 ? 1 : 0;
        break;
    case 0xAE:
        // Rotation wraps to two bits, so 5 becomes 1, whereas the effect below is capped, so 5
        // becomes 2.
        s.rotate = uint8_t(p1 & 3);
        break;
    case 0xAF:
        s.mirror = p1 ? 1 : 0;
        break;
    case 0xB0:
        s.effect = std::min<uint8_t>(p1, 2);
        break;
    case 0xB1:
        ApplyWhiteBalance(p1, c[2]);
        break;
    case 0xB2:
        ApplyExposure(p1, c[2]);
        break;
    case 0xB3:
        ++s.panV;
        break;
    case 0xB4:
        --s.panV;
        break;
    case 0xB5:
        --s.panH;
        break;
    case 0xB6:
        ++s.panH;
        break;
    case 0xB8:
        // Also discards whatever SetSettings put in, such as ranges and sensor size. Fixed
        // replies, the brightness freeze, a pending still and the streaming state live outside
        // Settings and survive.
        s = Settings{};
        break;
    case 0xBC:
        s.adaptMotion = p1 ? 1 : 0;
        break;
    case 0xBE:
        s.flagC = p1 ? 1 : 0;
        break;
    case 0xBF:
        // Only a request; the mark appears once StartFrame has run.
        stillAsked_ = true;
        break;
    case 0xC1:
        s.flagE = p1 ? 1 : 0;
        break;
    case 0xC2:
        // The raw mode goes out in byte 37 of an extended status block, counting the leading byte,
        // while flagA is clear only for mode 1.
        s.ext[6] = p1;
        s.flagA = p1 != 1 ? 1 : 0;
        break;
    default:
        break;
    }
}

// For the settings commands 0xA7 to 0xB2 the inquiry code is the command code minus 0x70: 0xAB
// changes the brightness and ';' (0x3B) reads it. Multi-byte values go high byte first unless
// noted.
void SimulatedCamera::AnswerInquiry(const Bytes4& q, Reply& r) const
{
    const Settings& s = settings_;
    // Written first so that an unknown code, or a feature the model lacks, still gets its echo
    // followed by the zeros Inquiry filled in.
    r[0] = q[0];
    switch (q[0]) {
    case '1':
        r[1] = model_.identity;
        break;
    case '7':
        r[1] = s.textGraphics;
        break;
    case '8':
        r[1] = s.intExt;
        break;
    case '9':
        r[1] = s.freeze;
        break;
    case ':':
        r = {q[0], s.zoomLinear, high(s.zoomSize), low(s.zoomSize), 0, 0};
        break;
    case ';':
        r[1] = s.brightness;
        break;
    case '<':
        r[1] = s.contrast;
        break;
    case '=':
        r[1] = s.normal;
        break;
    case '>':
        r[1] = s.rotate;
        break;
    case '?':
        r[1] = s.mirror;
        break;
    case 0x40:
        r[1] = s.effect;
        break;
    case 'A':
        // Byte 1 of the inquiry picks the value. For the values other than the mode, the reply's
        // byte 1 is the parameter the matching command uses: asking 1 returns 2, the parameter
        // that steps wbRed.
        if (q[1] == 0)
            r[1] = s.wbMode;
        else if (q[1] == 1)
            r = {q[0], 2, high(s.wbRed), low(s.wbRed), 0, 0};
        else if (q[1] == 2)
            r = {q[0], 3, high(s.wbBlue), low(s.wbBlue), 0, 0};
        else if (q[1] == 3)
            r = {q[0], 4, s.wbMeasure, 0, 0, 0};
        break;
    case 'B':
        if (q[1] == 0)
            r[1] = s.exposureMode;
        else if (q[1] == 1)
            r = {q[0], 3, s.exposureManual, 0, 0, 0};
        else if (q[1] == 2)
            r = {q[0], 4, s.flicker, 0, 0, 0};
        break;
    case 'C':
        r = {q[0], s.zoomType, s.zoomOpticalInt, s.zoomOpticalFrac, 0, 0};
        break;
    case 'D':
        r = {q[0], high(s.panH), low(s.panH), 0, 0, 0};
        break;
    case 'E':
        r = {q[0], high(s.panV), low(s.panV), 0, 0, 0};
        break;
    case 'F':
        r = {q[0], model_.zoomMax[0], model_.zoomMax[1], model_.zoomMax[2], 0, 0};
        break;
    case 'G':
        r = {q[0], s.brightnessMin, s.brightnessMax, 0, 0, 0};
        break;
    case 'H':
        r = {q[0], s.contrastMin, s.contrastMax, 0, 0, 0};
        break;
    case 'K':
        r = {q[0], high(s.sensorH), low(s.sensorH), 0, 0, 0};
        break;
    case 'L':
        r = {q[0], high(s.sensorV), low(s.sensorV), 0, 0, 0};
        break;
    case 'M':
        if (model_.answersFeatures)
            r = {q[0], model_.m[0], model_.m[1], model_.m[2], 0, 0};
        break;
    case 'N':
        if (model_.answersFeatures) {
            r[1] = model_.n;
            r[2] = s.specialSizes ? 0x80 : 0x00;
        }
        break;
    case 'P':
        if (model_.answersFeatures)
            r = {q[0], model_.versionMajor, model_.versionMinor, 0, 0, 0};
        break;
    case 'Q':
        r = {q[0], high(s.largestWidth), low(s.largestWidth), 0, 0, 0};
        break;
    case 'R':
        r = {q[0], high(s.largestHeight), low(s.largestHeight), 0, 0, 0};
        break;
    case 'O':
        // Low byte first, unlike the other two-byte values here: 1024 is sent as 0x00, 0x04.
        r = {q[0], s.videoSetting, low(s.videoWidth), high(s.videoWidth), 0, 0};
        break;
    case 0x60:
        r = {q[0], uint8_t(s.stream0High << 4 | (s.stream0Low & 0x0F)),
            uint8_t(s.stream1High << 4 | (s.power & 0x0F)), s.stream2, 0, 0};
        break;
    case 'a':
        // These two bytes have the same layout as the first two of StatusBlock, so a change to one
        // packing must be made in both. The default settings give 0x00 and 0x20, the latter from
        // normal.
        r[1] = uint8_t(s.textGraphics << 7 | s.intExt << 6 | s.freeze << 5 | s.zoomLinear << 4 | s.wbMode << 3
            | (s.exposureMode & 3) << 1 | (s.flicker & 1));
        r[2] = uint8_t(s.adaptMotion << 7 | s.zoomType << 6 | s.normal << 5 | s.mirror << 4
            | (s.rotate & 3) << 2 | (s.effect & 3));
        break;
    case 'b':
        r[1] = s.lastCommandProcess;
        break;
    case 'q':
        r[1] = s.blockType;
        break;
    default:
        break;
    }
}

bool SimulatedCamera::Descriptor(uint16_t value, uint16_t index, std::vector<uint8_t>& reply)
{
    std::lock_guard lock(mutex_);
    if (TakeFailure())
        return false;
    // Fails for an absent list or a position past its end and leaves the reply untouched. A 1024
    // by 768 size is written as 00 04 00 03.
    const auto describe = [&](const std::optional<std::vector<FormatDescriptor>>& list, size_t at) {
        if (!list || at >= list->size())
            return false;
        const FormatDescriptor& f = (*list)[at];
        reply = {f.kind, low(f.width), high(f.width), low(f.height), high(f.height)};
        return true;
    };
    switch (index) {
    case 1: {
        if (value == 1)
            polls_ = 0;
        else
            ++polls_;
        // With a count of 2, the start and the first poll answer 1 and the second poll answers 3.
        // With 0, the start itself already answers 3.
        const bool ready = pollsUntilReady_ >= 0 && polls_ >= pollsUntilReady_;
        reply = {uint8_t(ready ? 3 : 1), 0};
        return true;
    }
    case 9:
        // An absent list is refused, while a present but empty one answers with a count of 0.
        if (!mainFormats_)
            return false;
        reply = {uint8_t(mainFormats_->size())};
        return true;
    case 10:
        return describe(mainFormats_, value);
    case 12:
        if (!extendedFormats_)
            return false;
        reply = {uint8_t(extendedFormats_->size())};
        return true;
    case 11:
        // Value 1 reads entry 0; value 0 is refused before the subtraction can wrap.
        return value >= 1 && describe(extendedFormats_, size_t(value) - 1);
    default:
        return false;
    }
}

void SimulatedCamera::SetFormatLists(
    std::optional<std::vector<FormatDescriptor>> main, std::optional<std::vector<FormatDescriptor>> extended)
{
    // One lock covers both lists, so a descriptor read can't meet a new main list beside an old
    // extended one.
    std::lock_guard lock(mutex_);
    mainFormats_ = std::move(main);
    extendedFormats_ = std::move(extended);
}

void SimulatedCamera::SetPollsUntilReady(int polls)
{
    std::lock_guard lock(mutex_);
    // Polls already counted are kept, so the new threshold applies to them until a request with
    // value 1 restarts the count.
    pollsUntilReady_ = polls;
}

bool SimulatedCamera::StreamingRequest(uint16_t value, uint16_t index)
{
    std::lock_guard lock(mutex_);
    if (TakeFailure())
        return false;
    if (index == 2) {
        // Any value other than 1 stops the stream.
        streaming_ = value == 1;
        return true;
    }
    if (index == 8) {
        videoFormat_ = value;
        return true;
    }
    return false;
}

bool SimulatedCamera::Streaming() const
{
    std::lock_guard lock(mutex_);
    return streaming_;
}

uint16_t SimulatedCamera::VideoFormat() const
{
    std::lock_guard lock(mutex_);
    return videoFormat_;
}

std::vector<uint8_t> SimulatedCamera::StatusBlock() const
{
    std::lock_guard lock(mutex_);
    const Settings& s = settings_;
    std::vector<uint8_t> b{uint8_t(s.textGraphics << 7 | s.intExt << 6 | s.freeze << 5 | s.zoomLinear << 4
                               | s.wbMode << 3 | (s.exposureMode & 3) << 1 | (s.flicker & 1)),
        uint8_t(s.adaptMotion << 7 | s.zoomType << 6 | s.normal << 5 | s.mirror << 4 | (s.rotate & 3) << 2
            | (s.effect & 3)),
        high(s.zoomSize), low(s.zoomSize), s.zoomOpticalInt, s.zoomOpticalFrac, high(s.panH), low(s.panH),
        high(s.panV), low(s.panV), high(s.wbRed), low(s.wbRed), high(s.wbBlue), low(s.wbBlue),
        s.exposureManual, s.brightness, s.contrast,
        uint8_t((s.power & 1) | s.wbMeasure << 1 | s.flagA << 2 | s.flagB << 3 | s.flagC << 4 | s.flagD << 5
            | s.flagE << 6)};
    // Short blocks end here at 18 bytes, so these models never show the still mark.
    if (!model_.extendedStatus)
        return b;
    for (int16_t word : s.extWords) {
        b.push_back(high(word));
        b.push_back(low(word));
    }
    b.insert(b.end(), s.ext.begin(), s.ext.end());
    // The leading byte moves the flags from byte 17 to byte 18, the position the still mark uses,
    // so this insert must come before the mark. The full block is 1 + 18 + 12 + 10 = 41 bytes.
    b.insert(b.begin(), 0);
    if (stillFrame_)
        b[kFrameFlagsByte] |= kStillFrameFlag;
    return b;
}

void SimulatedCamera::StartFrame()
{
    std::lock_guard lock(mutex_);
    // Moves the request onto this frame and clears it, so the next call ends the mark. Several
    // requests before one frame yield a single still frame.
    stillFrame_ = std::exchange(stillAsked_, false);
}

std::vector<uint8_t> SimulatedCamera::StillImage() const
{
    std::lock_guard lock(mutex_);
    return still_;
}

void SimulatedCamera::SetStillImage(std::vector<uint8_t> image)
{
    std::lock_guard lock(mutex_);
    still_ = std::move(image);
}

// The grey follows the brightness: 8 gives 128 and 15 gives 184.
void SimulatedCamera::FillFrame(uint8_t* out, size_t size, uint32_t frame) const
{
    std::lock_guard lock(mutex_);
    // Mid grey with neutral chroma, lighter as the brightness rises.
    const uint8_t luma = uint8_t(64 + settings_.brightness * 8);
    // Whole YUY2 pixel pairs, so the band never splits one.
    const size_t band = size / 16 / 4 * 4;
    // For 640 by 480, 614400 bytes, the band is 38400 bytes and moves 9600 per frame, so frame 64
    // is back at the top. Below 64 bytes there is no band, which also avoids a remainder by zero
    // for an empty buffer.
    const size_t start = band ? size_t(frame) * (size / 64 / 4 * 4) % size : size;
    // Written in plain passes: this runs for every frame of a stream nobody may be watching, and
    // the camera it stands for costs the host nothing to make its pictures.
    if (size > 0)
        out[0] = luma;
    if (size > 1)
        out[1] = 128;
    // The pixel pair doubled by copies of what is written already.
    for (size_t done = std::min<size_t>(size, 2); done < size;) {
        // Never more than is already written, so source and target don't overlap, as memcpy
        // requires. Ten bytes fill as 2, 4, 8, then 10.
        const size_t step = std::min(done, size - done);
        std::memcpy(out + done, out, step);
        done += step;
    }
    // The band, from start on and round past the end.
    for (size_t k = 0; k < band; ++k) {
        // One subtraction is enough to wrap, since start is below size and the band is at most a
        // sixteenth of it.
        const size_t i = start + k < size ? start + k : start + k - size;
        // Even offsets hold luma; the odd ones keep their neutral 128, so the band is white.
        if (!(i & 1))
            out[i] = 235;
    }
}

SimulatedCamera::Settings SimulatedCamera::CurrentSettings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void SimulatedCamera::SetSettings(const Settings& settings)
{
    std::lock_guard lock(mutex_);
    // Stored unchecked. Each minimum must not exceed its maximum, because std::clamp in the
    // brightness command requires that.
    settings_ = settings;
}

std::vector<SimulatedCamera::Exchange> SimulatedCamera::Exchanges() const
{
    std::lock_guard lock(mutex_);
    return exchanges_;
}

void SimulatedCamera::ClearExchanges()
{
    std::lock_guard lock(mutex_);
    exchanges_.clear();
}

void SimulatedCamera::FailNext(int count)
{
    std::lock_guard lock(mutex_);
    // Replaces what is left of an earlier count instead of adding to it; 0 cancels it.
    failures_ = count;
}

void SimulatedCamera::AnswerWithWrongEcho(int count)
{
    std::lock_guard lock(mutex_);
    wrongEchoes_ = count;
}

void SimulatedCamera::SetReply(uint8_t code, const Reply& reply)
{
    std::lock_guard lock(mutex_);
    // A later reply for the same code replaces the earlier one.
    fixedReplies_[code] = reply;
}

void SimulatedCamera::FreezeBrightness(bool frozen)
{
    std::lock_guard lock(mutex_);
    brightnessFrozen_ = frozen;
}

} // namespace usb
