// GetHIDData runs for every report while a pen moves; it must stay far below a report's
// interval (a few milliseconds).
#include "pen/QuorPlus_HID.h"
#include "platform/hid/PointerInjector.h"
#include "platform/hid/RawInputWindow.h"
#include "platform/hid/SimulatedReceiver.h"

#include <benchmark/benchmark.h>

namespace {

// Keeps the handle of the latest input, so the benchmark can parse one report over and over
// without emitting it again.
class LastInput : public hid::RawInputWindow {
public:
    void OnRawInput(hid::HRAWINPUT input) override { last = input; }
    void OnDeviceRemoved(const std::string&) override { }
    hid::HRAWINPUT last = 0;
};

// Accepts mouse input and drops it, so delivering it adds nothing to the parsing time.
class NullPointer : public hid::PointerInjector {
public:
    bool SendMouseInput(const hid::MOUSEINPUT&) override { return true; }
};

void ParseReport(benchmark::State& state, std::vector<BYTE> report)
{
    hid::SimulatedReceiver receiver;
    NullPointer pointer;
    hid::ScopedHidServices use(receiver.Services(&pointer));
    QuorPlus_HID pen;
    LastInput window;
    pen.RegisterInput(&window);
    // Emitted after the window is registered, so that OnRawInput can store the handle the loop
    // reads.
    receiver.Emit(report);
    for (auto _ : state)
        benchmark::DoNotOptimize(pen.GetHIDData(window.last));
    // window is destroyed before receiver, being declared later, so it is taken off the receiver's
    // list first.
    receiver.RawInput().UnregisterWindow(&window);
}

void TeacherPenMotion(benchmark::State& state)
{
    ParseReport(state, {2, 1, 3, 0xFD, 0, 0, 0, 0});
}
void StudentPenMotion(benchmark::State& state)
{
    // Differs from the teacher's report only in the sixth byte, 4 instead of 0.
    ParseReport(state, {2, 1, 3, 0xFD, 0, 4, 0, 0});
}
void VotingAnswer(benchmark::State& state)
{
    ParseReport(state, {5, 0x11, 4, 5, 2, 0, 0, 0});
}

BENCHMARK(TeacherPenMotion);
BENCHMARK(StudentPenMotion);
BENCHMARK(VotingAnswer);

} // namespace
