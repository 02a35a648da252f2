/*
 * Plays the part of a receiver with input, command and mouse interfaces, driven by a simulated
 * clock. A command passes through Write to the firmware; its reply waits in a queue until the
 * clock reaches its ready time and Read fetches it, while its events wait until DeliverPending
 * hands them to the registered sink. A text script can emit reports, advance the clock, bind pens
 * and pull the plug. Unplug raises a generation number that Write and Read compare, so handles
 * opened earlier stay dead after a replug.
 */
#include "platform/hid/SimulatedReceiver.h"

#include "platform/hid/HidInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace hid {

namespace {

// Two top-level collections on each interface, 7 data bytes a report after the report id.
const std::vector<BYTE> kInputDescriptor = {0x06, 0x03, 0xFF, 0x09, 0x50, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x01,
    0x29, 0x07, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0, //
    0x06, 0x04, 0xFF, 0x09, 0x80, 0xA1, 0x01, 0x85, 0x05, 0x19, 0x01, 0x29, 0x07, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0};
const std::vector<BYTE> kCommandDescriptor = {0x06, 0x04, 0xFF, 0x09, 0x60, 0xA1, 0x01, 0x85, 0x03, 0x19,
    0x01, 0x29, 0x07, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0, //
    0x06, 0x05, 0xFF, 0x09, 0x70, 0xA1, 0x01, 0x85, 0x04, 0x19, 0x01, 0x29, 0x07, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x07, 0x91, 0x02, 0xC0};

const std::vector<BYTE> kMouseDescriptor
    = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25,
        0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30,
        0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0};

// A handle that remembers its path and the generation it was opened in, and passes both with each
// call so the receiver can turn down a stale one. It holds a plain reference, so the receiver must
// outlive it.
class SimulatedInterface : public HidInterface {
public:
    SimulatedInterface(SimulatedReceiver& receiver, std::string path, int generation)
        : receiver_(receiver)
        , path_(std::move(path))
        , generation_(generation)
    {
    }
    bool WriteOutputReport(const BYTE* report, size_t length) override
    {
        return receiver_.Write(path_, generation_, report, length);
    }
    bool GetInputReport(BYTE* report, size_t length) override
    {
        return receiver_.Read(path_, generation_, report, length);
    }

private:
    SimulatedReceiver& receiver_;
    std::string path_;
    int generation_;
};

// Base 0 takes decimal, hex and octal: "16", "0x10" and "020" all give 16. The whole word must be
// used up, so "12x" fails. Ranges are left to the callers.
bool ParseNumber(const std::string& word, long& value)
{
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 0);
    return !word.empty() && end != nullptr && *end == '\0';
}

} // namespace

SimulatedReceiver::SimulatedReceiver(ReceiverModel model)
    : rawInput_(*this)
    , firmware_(state_)
{
    state_.model = model;
    HIDD_ATTRIBUTES attributes;
    attributes.VendorID = kVendorId;
    attributes.ProductID = kProductId;
    attributes.VersionNumber = model == ReceiverModel::Second ? 0x0200 : 0x0100;
    own_.push_back(HidInterfaceInfo{kInputPath, attributes, kInputDescriptor});
    own_.push_back(HidInterfaceInfo{kCommandPath, attributes, kCommandDescriptor});
    own_.push_back(HidInterfaceInfo{kMousePath, attributes, kMouseDescriptor});
    // The script is only loaded here; it plays after the input interface has a reader. If the file
    // cannot be opened the text stays empty, and StartReading then schedules nothing.
    if (const char* script = std::getenv(kScriptVariable); script && *script) {
        std::ifstream file(script);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file)
            std::fprintf(stderr, "%s: cannot read %s\n", kScriptVariable, script);
        openScript_ = text.str();
    }
    if (const char* log = std::getenv(kLogVariable); log && *log)
        logFile_ = log;
}

SimulatedReceiver::~SimulatedReceiver() = default;

// Only the exact strings "1" and "2" choose a model; an unset variable or other text such as "02"
// gives the fallback.
ReceiverModel SimulatedReceiver::RequestedModel(ReceiverModel fallback)
{
    const char* value = std::getenv("SUITE_SIMULATED_RECEIVER_MODEL");
    if (value && std::string_view(value) == "1")
        return ReceiverModel::First;
    if (value && std::string_view(value) == "2")
        return ReceiverModel::Second;
    return fallback;
}

bool SimulatedReceiver::Requested()
{
    const char* value = std::getenv("SUITE_SIMULATED_RECEIVER");
    return value && std::string_view(value) == "1";
}

// The result points at this object's own hub and clock, so the receiver must outlive its use.
HidServices SimulatedReceiver::Services(PointerInjector* pointer)
{
    return HidServices{this, &rawInput_, pointer, &clock_};
}

// Foreign interfaces stay present through an unplug, and the place decides whether Enumerate lists
// them ahead of the receiver's own or behind them.
void SimulatedReceiver::AddForeignInterface(
    const std::string& path, std::vector<BYTE> descriptor, ListedAt place)
{
    HidInterfaceInfo info{path, HIDD_ATTRIBUTES{}, std::move(descriptor)};
    (place == ListedAt::BeforeReceiver ? before_ : after_).push_back(std::move(info));
}

bool SimulatedReceiver::IsPresent(const std::string& path) const
{
    auto has = [&](const std::vector<HidInterfaceInfo>& list) {
        return std::any_of(
            list.begin(), list.end(), [&](const HidInterfaceInfo& i) { return i.path == path; });
    };
    return has(before_) || has(after_) || (plugged_ && has(own_));
}

void SimulatedReceiver::Unplug()
{
    if (!plugged_)
        return;
    plugged_ = false;
    // Makes handles opened so far fail even after Plug. The replies and events dropped below would
    // otherwise reach whoever opens the receiver next.
    ++generation_;
    pendingReplies_.clear();
    currentReply_ = {};
    pendingEvents_.clear();
    // Readers end with the interface, as a hidraw read fails, and say so to their sink.
    std::vector<std::pair<std::string, HidReportSink*>> told;
    for (const HidInterfaceInfo& info : own_) {
        for (auto* registry : {&reading_, &watched_}) {
            auto found = registry->find(info.path);
            if (found == registry->end())
                continue;
            // One sink may both read and watch the same path; the search keeps it from being told
            // twice.
            std::pair entry{found->first, found->second};
            if (std::find(told.begin(), told.end(), entry) == told.end())
                told.push_back(entry);
            registry->erase(found);
        }
    }
    // Sinks are called last, from a local list, when the entries are gone and the receiver counts
    // as unplugged, so a callback may safely change the registries.
    for (const auto& [path, sink] : told)
        sink->OnInterfaceRemoved(path);
}

void SimulatedReceiver::Plug()
{
    // Readers and watchers are not restored: after an unplug they must register again, and
    // interfaces must be reopened.
    plugged_ = true;
}

void SimulatedReceiver::ClearLog()
{
    commands_.clear();
    replyReads_ = 0;
}

std::vector<HidInterfaceInfo> SimulatedReceiver::Enumerate()
{
    std::vector<HidInterfaceInfo> all = before_;
    if (plugged_)
        all.insert(all.end(), own_.begin(), own_.end());
    all.insert(all.end(), after_.begin(), after_.end());
    return all;
}

std::unique_ptr<HidInterface> SimulatedReceiver::Open(const std::string& path)
{
    if (!IsPresent(path))
        return nullptr;
    return std::make_unique<SimulatedInterface>(*this, path, generation_);
}

void SimulatedReceiver::StartReading(const std::string& path, HidReportSink& sink)
{
    if (!IsPresent(path))
        return;
    // One sink per path, held as a bare pointer; a later reader replaces the earlier one.
    reading_[path] = &sink;
    // Not played here: the hub calls this holding its lock, which the script's reports take.
    if (path == kInputPath && !openScript_.empty() && !openScriptPlayed_)
        openScriptDue_ = true;
}

// Runs at the end of an accepted Write or Read. The flags change before Play starts because a sink
// may answer a scripted report with a new command, which comes back here and would start the same
// script again.
void SimulatedReceiver::PlayOpenScriptWhenDue()
{
    if (heldScriptDue_) {
        heldScriptDue_ = false;
        // Moved out first because the held text may contain another hold, which stores its own
        // remainder in heldScript_ while this part plays.
        const std::string held = std::move(heldScript_);
        heldScript_.clear();
        std::string error;
        if (!Play(held, &error))
            std::fprintf(stderr, "%s: %s\n", kScriptVariable, error.c_str());
    }
    if (!openScriptDue_)
        return;
    openScriptDue_ = false;
    openScriptPlayed_ = true;
    std::string error;
    if (!Play(openScript_, &error))
        std::fprintf(stderr, "%s: %s\n", kScriptVariable, error.c_str());
}

bool SimulatedReceiver::WatchRemoval(const std::string& path, HidReportSink& sink)
{
    if (!IsPresent(path))
        return false;
    watched_[path] = &sink;
    return true;
}

bool SimulatedReceiver::Write(const std::string& path, int generation, const BYTE* report, size_t length)
{
    // Only the command interface takes writes, and only through a handle opened since the last
    // unplug.
    bool ours = path == kCommandPath && plugged_ && generation == generation_;
    if (!ours || writesFail_ || length < 8 || report[0] != 4)
        return false;
    // The destructor runs on each return below, after the reply is queued, so scripted reports
    // reach the sinks once the command is fully handled.
    struct PlayAfter {
        SimulatedReceiver& receiver;
        ~PlayAfter() { receiver.PlayOpenScriptWhenDue(); }
    } playAfter{*this};
    ReceiverReport command{};
    std::copy(report, report + 8, command.begin());
    // Recorded before the firmware runs, so commands that get no reply are kept too.
    commands_.push_back(Command{clock_.Now(), command});
    // Compares only as many bytes as the hold gave: "hold 4 0x10 1" matches a command starting 04
    // 10 01, whatever follows. A hold without bytes matches the next command.
    if (!heldScript_.empty() && std::equal(heldUntil_.begin(), heldUntil_.end(), command.begin()))
        heldScriptDue_ = true;
    if (!logFile_.empty()) {
        std::ofstream log(logFile_, std::ios::app);
        // Each byte takes two digits and a space or the terminator, so eight bytes fit in 24
        // characters.
        char line[3 * 8 + 1] = {};
        for (size_t i = 0; i < command.size(); ++i)
            std::snprintf(line + 3 * i, 4, i + 1 < command.size() ? "%02x " : "%02x", command[i]);
        log << line << '\n';
    }
    std::optional<ReceiverReport> reply = firmware_.Answer(command, pendingEvents_);
    // The firmware has already run, so a silent receiver still changes state and queues events;
    // only the reply is withheld. True means the write was accepted, not answered.
    if (!reply || silent_)
        return true;
    if (wrongAnswers_ > 0) {
        // Spoils one reply per count by altering byte 2 and leaving the code byte alone: a pen
        // number 0x03 comes back as 0x59.
        --wrongAnswers_;
        (*reply)[2] ^= 0x5A;
    }
    pendingReplies_.push_back(PendingReply{clock_.Now() + replyDelay_, *reply});
    return true;
}

void SimulatedReceiver::PromoteReadyReplies()
{
    // The unsigned difference keeps the order right when the clock wraps: now 5 and readyAt
    // 0xFFFFFFFE differ by 7, so the reply is ready; now 100 and readyAt 150 give 0xFFFFFFCE, so
    // it waits.
    while (!pendingReplies_.empty() && DWORD(clock_.Now() - pendingReplies_.front().readyAt) < 0x80000000u) {
        // Each ready reply overwrites the one before it, so a reader that waits too long sees just
        // the newest.
        currentReply_ = pendingReplies_.front().report;
        pendingReplies_.pop_front();
    }
}

bool SimulatedReceiver::Read(const std::string& path, int generation, BYTE* report, size_t length)
{
    if (path != kCommandPath || !plugged_ || generation != generation_ || report[0] != 3)
        return false;
    struct PlayAfter {
        SimulatedReceiver& receiver;
        ~PlayAfter() { receiver.PlayOpenScriptWhenDue(); }
    } playAfter{*this};
    // Counts stalled requests as well as answered ones.
    ++replyReads_;
    PromoteReadyReplies();
    // Until it has answered anything the receiver stalls the request.
    if (currentReply_[0] != 3)
        return false;
    // The reply is not used up: later reads return it again until a newer one is ready. A longer
    // buffer is zero-filled, a shorter one gets the first bytes.
    std::fill(report, report + length, 0);
    std::copy(currentReply_.begin(), currentReply_.begin() + std::min<size_t>(length, 8), report);
    return true;
}

void SimulatedReceiver::Emit(const std::vector<BYTE>& report, const char* path)
{
    if (!plugged_ || report.empty())
        return;
    auto reader = reading_.find(path);
    // A report for a path nobody reads is dropped, not kept for a later reader.
    if (reader != reading_.end())
        reader->second->OnInputReport(path, report.data(), report.size());
}

void SimulatedReceiver::EmitMouse(int dx, int dy, BYTE buttons)
{
    // The casts keep the low eight bits, so a movement of -1 is sent as 0xFF.
    Emit({1, buttons, BYTE(dx), BYTE(dy)}, kMousePath);
}

void SimulatedReceiver::EmitPenMotion(BYTE pen, int dx, int dy, BYTE buttons)
{
    Emit({2, buttons, BYTE(dx), BYTE(dy), 0, pen, 0, 0});
}

void SimulatedReceiver::EmitEvent(BYTE subCode, BYTE pen, BYTE b3, BYTE b4, BYTE b5, BYTE b6)
{
    Emit({5, subCode, pen, b3, b4, b5, b6, 0});
}

void SimulatedReceiver::DeliverPending()
{
    std::vector<ReceiverReport> events;
    // Empties the queue before calling out: a sink that writes a command in response adds events
    // to the member list, where they wait for the next delivery and leave this loop undisturbed.
    events.swap(pendingEvents_);
    for (const ReceiverReport& e : events)
        Emit(std::vector<BYTE>(e.begin(), e.end()));
}

// Stops at the first bad line; the lines before it have already taken effect.
bool SimulatedReceiver::Play(const std::string& script, std::string* error)
{
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string verb;
        if (words >> verb && verb == "hold") {
            std::vector<BYTE> until;
            for (std::string word; words >> word;) {
                long value = 0;
                // A ninth value fails here, which keeps the later comparison within the 8-byte
                // command.
                if (!ParseNumber(word, value) || value < 0 || value > 0xFF || until.size() == 8) {
                    if (error)
                        *error = "line " + std::to_string(number) + ": " + line;
                    return false;
                }
                until.push_back(BYTE(value));
            }
            heldUntil_ = std::move(until);
            // Takes the rest of the text unchecked. Its errors surface when it plays, numbered
            // from the line after the hold.
            heldScript_.assign(std::istreambuf_iterator<char>(lines), {});
            return true;
        }
        if (!PlayLine(line)) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}

bool SimulatedReceiver::PlayLine(const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    // Blank lines and lines holding only a comment count as played.
    if (!(words >> verb))
        return true;
    std::vector<long> n;
    std::string word;
    while (words >> word) {
        long value = 0;
        if (!ParseNumber(word, value))
            return false;
        n.push_back(value);
    }
    // The start index must not exceed the number of values, so callers test the size first in the
    // same condition.
    auto fits = [&](size_t from) {
        return std::all_of(n.begin() + long(from), n.end(), [](long v) { return v >= 0 && v <= 0xFF; });
    };
    // The movements are signed and checked apart from the pen and buttons: "motion 1 -5 3" passes
    // and "motion 1 200 0" fails.
    if (verb == "motion" && (n.size() == 3 || n.size() == 4) && fits(3) && n[0] >= 0 && n[0] <= 0xFF
        && n[1] >= -128 && n[1] <= 127 && n[2] >= -128 && n[2] <= 127) {
        EmitPenMotion(BYTE(n[0]), int(n[1]), int(n[2]), n.size() == 4 ? BYTE(n[3]) : 0);
        return true;
    }
    if (verb == "mouse" && (n.size() == 2 || n.size() == 3) && fits(2) && n[0] >= -128 && n[0] <= 127
        && n[1] >= -128 && n[1] <= 127) {
        EmitMouse(int(n[0]), int(n[1]), n.size() == 3 ? BYTE(n[2]) : 0);
        return true;
    }
    if (verb == "event" && n.size() >= 2 && n.size() <= 6 && fits(0)) {
        // Left-out values become zero: "event 0x41 2" sends 05 41 02 00 00 00 00 00.
        n.resize(6, 0);
        EmitEvent(BYTE(n[0]), BYTE(n[1]), BYTE(n[2]), BYTE(n[3]), BYTE(n[4]), BYTE(n[5]));
        return true;
    }
    if (verb == "report" && !n.empty() && n.size() <= 64 && fits(0)) {
        Emit(std::vector<BYTE>(n.begin(), n.end()));
        return true;
    }
    if (verb == "wait" && n.size() == 1 && n[0] >= 0) {
        // Moves the simulated clock without sleeping; replies that become due are picked up by the
        // next Read.
        clock_.Advance(DWORD(n[0]));
        return true;
    }
    if (verb == "bind" && !n.empty() && fits(0)) {
        // Changes the state directly, with no command logged and no reply, and skips pens already
        // bound.
        for (const long pen : n)
            if (std::find(state_.boundPens.begin(), state_.boundPens.end(), BYTE(pen))
                == state_.boundPens.end())
                state_.boundPens.push_back(BYTE(pen));
        return true;
    }
    if (verb == "deliver" && n.empty()) {
        DeliverPending();
        return true;
    }
    if (verb == "unplug" && n.empty()) {
        Unplug();
        return true;
    }
    if (verb == "plug" && n.empty()) {
        Plug();
        return true;
    }
    // Reached by an unknown verb and by a known one with the wrong count or range of values.
    return false;
}

} // namespace hid
