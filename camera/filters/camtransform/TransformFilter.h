/*
 * Declares one object that is both the filter the pipeline drives and the private interface Prop
 * hands out, so both views share one state and one lifetime. Receive comes on the upstream's
 * thread while other calls set values, count frames or stop the filter; the mutex and condition
 * variable tie them together. A filter made on the heap ends through Release, as neither interface
 * has a public destructor.
 */
#pragma once
// The video transform filter: input pin state, the private interface, and the sample path.

#include "camera/filters/camtransform/VideoTransform.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace camtransform {

class TransformFilter final : public VideoTransformFilter, public VideoTransformProp {
public:
    static constexpr long kDefaultValue = 5000;

    TransformFilter();
    ~TransformFilter();

    static int LiveFilters() { return s_live; }

    VideoTransformProp* Prop() override { return this; }
    int GetPinCount() const override { return 2; }
    const char* PinName(int pin) const override;
    bool SetInputType(bool video, InputFormat format, int width, int height) override;
    bool IsInputConnected() const override;
    void DisconnectInput() override;
    Result ConnectOutput(SampleSink sink, void* context) override;
    Result Run(Upstream* upstream) override;
    Result Stop() override;
    void Receive(const uint8_t* data, size_t length) override;
    void Release() override { delete this; }
    int GetPages(const char** classIds, int room) const override;
    bool HasUpstream() const override;

    Result SetStreaming(bool on) override;
    Result SetWords(long a, long b, int index) override;
    Result SetFrameCallback(FrameCallback callback) override;
    Result SetOtherCallback(int slot, FrameCallback callback) override;
    Result WaitFrameTaken() override;
    Result WaitFrameTakenFailing() override;
    Result MarkPending(int input) override;
    Result ClearPending(int input) override;
    uint16_t GetPendingMask() override;
    Result CountPendingIf(int flag, int value) override;
    Result CountPending() override;
    Result SetPictureValue(int array, int index, long value) override;
    Result GetPictureValue(int array, int index, long* value) override;
    uint8_t GetFirstFlag() override;
    Result SetSecondFlag(uint8_t value) override;
    uint8_t GetSecondFlag() override;
    Result Nothing() override { return kOk; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int FormatCode() const { return m_formatCode; }
    int PendingFrames() const;

private:
    void InstallCallback(int slot, FrameCallback callback);
    // Waits until the frame-taken flag is clear or the filter stops; the lock is held.
    void WaitUntilTaken(std::unique_lock<std::mutex>& lock);
    void DeliverDownstream(const uint8_t* data, size_t length);

    static std::atomic<int> s_live;

    mutable std::mutex m_mutex;
    // Signals both the end of a sample and the release of a held frame. Its waiters wait for
    // different things, hence notify_all.
    std::condition_variable m_changed;
    bool m_connected = false;
    // Until SetInputType is called, the fields describe 320 by 240 Yuy2: code 4 at 16 bits.
    int m_width = 320;
    int m_height = 240;
    int m_bitsPerPixel = 16;
    int m_formatCode = 4;
    // Atomic because they are installed without the mutex and Receive reads slot 0 after
    // unlocking.
    std::atomic<FrameCallback> m_callbacks[4] = {};
    std::atomic<bool> m_streaming{false};
    bool m_running = false;
    // Row 0 holds the two SetWords values and rows 1 to 5 the picture arrays, hence the extra row.
    long m_values[kValueArrays + 1][kInputs] = {};
    int m_changeCounts[kValueArrays + 1] = {};
    uint16_t m_pendingMask = 0;
    int m_pendingFrames = 0;
    // Set when Receive has passed on a counted frame; while it stays set, the next counted frame
    // waits.
    bool m_frameTaken = false;
    bool m_inSample = false;
    // Borrowed from Run until Stop clears it, so the upstream has to outlive the run.
    Upstream* m_upstream = nullptr;
    long m_upstreamValues[kValueArrays] = {};
    uint8_t m_firstFlag = 0;
    uint8_t m_secondFlag = 0;
    SampleSink m_sink = nullptr;
    void* m_sinkContext = nullptr;
};

} // namespace camtransform
