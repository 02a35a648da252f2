/*
 * Decodes the items of a report descriptor in one pass into top-level collections and their
 * bit-addressed fields. Global items change a state that persists, local items gather usages for
 * the next main item, and main items turn both into fields or open and close collections. Bit
 * positions run per kind and report id over the whole descriptor, while data indices restart with
 * each top-level collection. A truncated item or an unbalanced collection yields no result at all
 * rather than a partial one.
 */
#include "platform/hid/HidReportDescriptor.h"

#include <map>

namespace hid {

namespace {

constexpr UINT kMaxReportBits = 8 * 1024;
constexpr int kMaxDepth = 32;
constexpr size_t kMaxPushDepth = 8;
constexpr size_t kMaxFields = 4096;

struct Globals {
    USAGE usagePage = 0;
    UINT reportSize = 0;
    UINT reportCount = 0;
    BYTE reportId = 0;
};

struct Locals {
    std::vector<DWORD> usages;
    DWORD usageMin = 0;
    DWORD usageMax = 0;
    bool hasRange = false;

    // Extended usage of field i: the list, then the range, the last one repeated.
    DWORD UsageOf(UINT i) const
    {
        if (i < usages.size())
            return usages[i];
        if (hasRange && usageMax >= usageMin) {
            DWORD span = usageMax - usageMin;
            // With one listed usage A and the range 0x10 to 0x12, field 0 gets A, fields 1 to 3
            // get 0x10 to 0x12, and field 4 is held at 0x12.
            return usageMin + std::min<DWORD>(i - UINT(usages.size()), span);
        }
        return usages.empty() ? 0 : usages.back();
    }
};

class Parser {
public:
    // Good for one call: the state is not reset at the start, and the result is moved out of
    // collections_.
    std::optional<std::vector<HidTopCollection>> Run(const BYTE* data, size_t length);

private:
    bool Main(BYTE tag, DWORD value);
    bool Global(BYTE tag, DWORD value);
    void Local(BYTE tag, DWORD value, BYTE size);
    bool AddFields(ReportKind kind, DWORD flags);

    Globals globals_;
    std::vector<Globals> pushed_;
    Locals locals_;
    int depth_ = 0;
    bool anyReportId_ = false;
    // Not cleared between top-level collections, so two that share a report id get consecutive
    // offsets in the same report.
    std::map<std::pair<int, BYTE>, UINT> nextBit_;
    std::vector<HidTopCollection> collections_;
    WORD nextIndex_[3] = {0, 0, 0};
    size_t fieldCount_ = 0;
};

std::optional<std::vector<HidTopCollection>> Parser::Run(const BYTE* data, size_t length)
{
    if (data == nullptr || length == 0 || length > HidReportDescriptor::kMaxLength)
        return std::nullopt;
    size_t pos = 0;
    while (pos < length) {
        BYTE prefix = data[pos++];
        if (prefix == 0xFE) {
            // Long items carry nothing a report layout needs.
            if (pos + 2 > length)
                return std::nullopt;
            // data[pos] is the payload size; the 2 covers that byte and the long tag after it. A
            // size of 3 moves pos by 5.
            pos += 2 + data[pos];
            if (pos > length)
                return std::nullopt;
            continue;
        }
        BYTE size = prefix & 0x03;
        // The two size bits can't express 4 directly: code 3 means a four-byte value.
        if (size == 3)
            size = 4;
        if (pos + size > length)
            return std::nullopt;
        DWORD value = 0;
        for (BYTE i = 0; i < size; ++i)
            value |= DWORD(data[pos + i]) << (8 * i);
        pos += size;
        // The bytes 26 FF 00 give size 2, type 1 (global), tag 2 and value 0x00FF, as values are
        // little-endian and not sign-extended.
        BYTE type = (prefix >> 2) & 0x03;
        BYTE tag = prefix >> 4;
        bool ok = true;
        if (type == 0)
            ok = Main(tag, value);
        else if (type == 1)
            ok = Global(tag, value);
        else if (type == 2)
            Local(tag, value, size);
        if (!ok)
            return std::nullopt;
    }
    if (depth_ != 0)
        return std::nullopt;
    // Set only at the end, because a report id may first appear after earlier collections were
    // already stored, and numbering applies to the interface as a whole.
    for (HidTopCollection& c : collections_)
        c.numberedReports = anyReportId_;
    return std::move(collections_);
}

bool Parser::Main(BYTE tag, DWORD value)
{
    bool ok = true;
    switch (tag) {
    case 0x8:
        ok = AddFields(ReportKind::Input, value);
        break;
    case 0x9:
        ok = AddFields(ReportKind::Output, value);
        break;
    case 0xB:
        ok = AddFields(ReportKind::Feature, value);
        break;
    case 0xA:
        // Only a collection opened at depth 0 becomes a record; nested ones just count depth, and
        // their fields join the outer one.
        if (depth_ == 0) {
            HidTopCollection top;
            DWORD usage = locals_.UsageOf(0);
            // The high half of an extended usage is its page. It is zero when no usage was given,
            // and then the current global page stands in.
            top.usagePage = (usage >> 16) ? USAGE(usage >> 16) : globals_.usagePage;
            top.usage = USAGE(usage & 0xFFFF);
            collections_.push_back(top);
            nextIndex_[0] = nextIndex_[1] = nextIndex_[2] = 0;
        }
        if (++depth_ > kMaxDepth)
            return false;
        break;
    case 0xC:
        if (depth_ == 0)
            return false;
        --depth_;
        break;
    default:
        break;
    }
    // Local items apply to a single main item, so usages left here would leak into the next one's
    // fields.
    locals_ = Locals();
    return ok;
}

bool Parser::Global(BYTE tag, DWORD value)
{
    switch (tag) {
    case 0x0:
        globals_.usagePage = USAGE(value);
        break;
    case 0x7:
        if (value == 0 || value > 32)
            return false;
        globals_.reportSize = value;
        break;
    case 0x8:
        if (value == 0 || value > 0xFF)
            return false;
        globals_.reportId = BYTE(value);
        anyReportId_ = true;
        break;
    case 0x9:
        // With the size limited to 32 and the count to 8192, their product in AddFields is at most
        // 262144 and cannot overflow.
        if (value > kMaxReportBits)
            return false;
        globals_.reportCount = value;
        break;
    case 0xA:
        if (pushed_.size() >= kMaxPushDepth)
            return false;
        pushed_.push_back(globals_);
        break;
    case 0xB:
        if (pushed_.empty())
            return false;
        globals_ = pushed_.back();
        pushed_.pop_back();
        break;
    default:
        break;
    }
    return true;
}

void Parser::Local(BYTE tag, DWORD value, BYTE size)
{
    // A usage of fewer than four bytes takes the current usage page.
    if (size < 4 && (tag == 0 || tag == 1 || tag == 2))
        value |= DWORD(globals_.usagePage) << 16;
    // Usages beyond 256 are dropped; the fields they would have named fall back to the range or to
    // the last usage.
    if (tag == 0 && locals_.usages.size() < 256)
        locals_.usages.push_back(value);
    else if (tag == 1) {
        locals_.usageMin = value;
        locals_.hasRange = true;
    } else if (tag == 2) {
        locals_.usageMax = value;
        locals_.hasRange = true;
    }
}

bool Parser::AddFields(ReportKind kind, DWORD flags)
{
    UINT& bit = nextBit_[{int(kind), globals_.reportId}];
    UINT bits = globals_.reportSize * globals_.reportCount;
    if (bit + bits > kMaxReportBits)
        return false;
    bool constant = flags & 0x01;
    // Constant items are padding: they take up bits but get no field or data index. Three one-bit
    // fields, five constant bits and an eight-bit field give offsets 0, 1, 2 and 8 with data
    // indices 0 to 3.
    if (depth_ == 0 || collections_.empty() || constant) {
        bit += bits;
        return true;
    }
    // The bit limit does not bound the count while the report size is still 0, so fields are
    // counted separately. This also keeps the WORD data indices from wrapping.
    fieldCount_ += globals_.reportCount;
    if (fieldCount_ > kMaxFields)
        return false;
    HidTopCollection& top = collections_.back();
    for (UINT i = 0; i < globals_.reportCount; ++i) {
        HidReportField field;
        field.kind = kind;
        field.reportId = globals_.reportId;
        field.bitOffset = bit;
        field.bitSize = globals_.reportSize;
        field.dataIndex = nextIndex_[int(kind)]++;
        DWORD usage = locals_.UsageOf(i);
        field.usagePage = USAGE(usage >> 16);
        field.usage = USAGE(usage & 0xFFFF);
        top.fields.push_back(field);
        bit += globals_.reportSize;
    }
    return true;
}

} // namespace

std::optional<std::vector<HidTopCollection>> HidReportDescriptor::Parse(const BYTE* data, size_t length)
{
    return Parser().Run(data, length);
}

} // namespace hid
