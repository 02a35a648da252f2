/*
 * Checks how raw descriptor bytes become top-level collections. A table of valid and malformed
 * descriptors runs through one parameterised test that compares usages and report lengths. Two
 * further tests reuse table entries by position to look at single fields and at how SetData fills
 * a report, so the order of the first two entries matters.
 */
#include "platform/hid/HidReportDescriptor.h"

#include "platform/hid/HidCollection.h"
#include "platform/hid/HidInterface.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;

// Lengths are in bytes and count one byte for the report id, even when the descriptor has no ids:
// the boot mouse has 3 data bytes and a length of 4. Zero means the collection has no report of
// that kind.
struct Expected {
    hid::USAGE page;
    hid::USAGE usage;
    WORD inputLength;
    WORD outputLength;
    WORD featureLength;
};

struct DescriptorCase {
    const char* name;
    Bytes descriptor;
    bool valid;
    bool numbered;
    std::vector<Expected> collections;
    friend void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }
};

// Keep the first two entries in place: the field tests below use kCases[0] and kCases[1]. In the
// push case the pop brings back 16-bit fields, so two of them plus the id make 5 bytes; a lost pop
// would leave two single bits. The oversized case asks for 0x1000 fields of 32 bits, 16384 bytes.
// The truncated one announces two data bytes and brings one.
const DescriptorCase kCases[] = {
    {"ReceiverCommands",
        {0x06, 0x04, 0xFF, 0x09, 0x60, 0xA1, 0x01, 0x85, 0x03, 0x19, 0x01, 0x29, 0x07, 0x75, 0x08, 0x95, 0x07,
            0x81, 0x02, 0xC0, 0x06, 0x05, 0xFF, 0x09, 0x70, 0xA1, 0x01, 0x85, 0x04, 0x19, 0x01, 0x29, 0x07,
            0x75, 0x08, 0x95, 0x07, 0x91, 0x02, 0xC0},
        true, true, {{0xFF04, 0x60, 8, 0, 0}, {0xFF05, 0x70, 0, 8, 0}}},
    // A boot mouse: three button bits, five of padding, two bytes of motion, no report ids;
    // the nested physical collection belongs to the application one.
    {"BootMouse",
        {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15,
            0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05,
            0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0,
            0xC0},
        true, false, {{0x0001, 0x02, 4, 0, 0}}},
    // A four-byte usage names its own page; push and pop keep the report size.
    {"ExtendedUsageAndPush",
        {0x0B, 0x01, 0x00, 0x0C, 0x00, 0xA1, 0x01, 0x85, 0x07, 0x75, 0x10, 0xA4, 0x75, 0x01, 0xB4, 0x95, 0x02,
            0xB1, 0x02, 0xC0},
        true, true, {{0x000C, 0x01, 0, 0, 5}}},
    {"Empty", {}, false, false, {}},
    {"TruncatedItem", {0x06, 0x04}, false, false, {}},
    {"UnclosedCollection", {0x06, 0x04, 0xFF, 0x09, 0x60, 0xA1, 0x01}, false, false, {}},
    {"StrayEndCollection", {0xC0}, false, false, {}},
    {"ReportSizeAboveThirtyTwo", {0xA1, 0x01, 0x75, 0x21, 0x95, 0x01, 0x81, 0x02, 0xC0}, false, false, {}},
    {"ReportIdZero", {0xA1, 0x01, 0x85, 0x00, 0xC0}, false, false, {}},
    {"PopWithoutPush", {0xB4}, false, false, {}},
    {"OversizedReport", {0xA1, 0x01, 0x75, 0x20, 0x96, 0x00, 0x10, 0x81, 0x02, 0xC0}, false, false, {}},
};

class Descriptor : public testing::TestWithParam<DescriptorCase> { };

TEST_P(Descriptor, ParsesIntoItsTopLevelCollections)
{
    const DescriptorCase& c = GetParam();
    auto parsed = hid::HidReportDescriptor::Parse(c.descriptor.data(), c.descriptor.size());
    // An assertion, since a wrongly accepted or refused descriptor leaves nothing sensible to
    // compare below.
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!parsed)
        return;
    ASSERT_EQ(parsed->size(), c.collections.size());
    for (size_t i = 0; i < parsed->size(); ++i) {
        hid::HIDP_CAPS caps = (*parsed)[i].Caps();
        const Expected& e = c.collections[i];
        EXPECT_EQ(caps.UsagePage, e.page) << i;
        EXPECT_EQ(caps.Usage, e.usage) << i;
        EXPECT_EQ(caps.InputReportByteLength, e.inputLength) << i;
        EXPECT_EQ(caps.OutputReportByteLength, e.outputLength) << i;
        EXPECT_EQ(caps.FeatureReportByteLength, e.featureLength) << i;
        EXPECT_EQ((*parsed)[i].numberedReports, c.numbered);
    }
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Descriptors, Descriptor, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

TEST(DescriptorFields, PaddingTakesBitsButNoDataIndex)
{
    const Bytes& mouse = kCases[1].descriptor;
    auto parsed = hid::HidReportDescriptor::Parse(mouse.data(), mouse.size());
    ASSERT_TRUE(parsed);
    const hid::HidTopCollection& c = (*parsed)[0];
    // Three buttons take indexes 0 to 2, X takes 3 and Y takes 4; the constant five-bit item gets
    // none.
    EXPECT_EQ(c.DataIndexCount(hid::ReportKind::Input), 5);
    const hid::HidReportField* x = c.FindField(hid::ReportKind::Input, 3);
    ASSERT_NE(x, nullptr);
    // Three button bits and five of padding come first, so X starts at bit 8. The offset does not
    // count the report id byte.
    EXPECT_EQ(x->bitOffset, 8u);
    EXPECT_EQ(x->usage, 0x30);
    EXPECT_EQ(c.FindField(hid::ReportKind::Input, 4)->usage, 0x31);
}

TEST(DescriptorFields, SetDataPlacesItemsByDataIndex)
{
    const Bytes& commands = kCases[0].descriptor;
    auto parsed = hid::HidReportDescriptor::Parse(commands.data(), commands.size());
    ASSERT_TRUE(parsed);
    // Collection 1 holds output report 4; collection 0 has only the input report.
    hid::HidCollection output("x", nullptr, (*parsed)[1]);
    // Out of order on purpose: index n lands in byte n + 1, after the report id, so index 6 fills
    // byte 7.
    hid::HIDP_DATA items[3] = {{0, 0x11}, {6, 0x77}, {2, 0x1FF}};
    BYTE report[8] = {};
    EXPECT_TRUE(output.SetData(hid::ReportKind::Output, items, 3, report, sizeof report));
    // A value wider than its field keeps only the field's bits.
    EXPECT_EQ(Bytes(report, report + 8), (Bytes{4, 0x11, 0, 0xFF, 0, 0, 0, 0x77}));

    // Indexes run from 0 to 6, so 7 is unknown. The call fails, yet the valid item after it is
    // still written to byte 2.
    hid::HIDP_DATA unknown[2] = {{7, 1}, {1, 0x22}};
    EXPECT_FALSE(output.SetData(hid::ReportKind::Output, unknown, 2, report, sizeof report));
    EXPECT_EQ(report[2], 0x22);
    BYTE shortReport[4] = {};
    // Four bytes cannot hold the 8-byte report. The next two calls fail because this collection
    // has no input report and because it was built with a null interface to write to.
    EXPECT_FALSE(output.SetData(hid::ReportKind::Output, items, 3, shortReport, sizeof shortReport));
    EXPECT_FALSE(output.SetData(hid::ReportKind::Input, items, 1, report, sizeof report));
    EXPECT_FALSE(output.SetOutputReport(report, sizeof report));
}

} // namespace
