/*
 * Tests the message codec in both directions and the two fixed-offset stream records. A table of
 * factories paired with hand-built bytes drives the byte-exact test, and the same table supplies
 * objects for the round-trip and cut-message tests. The expected bytes come from small helpers
 * that join tags and hex text, so that the byte-exact test does not lean on the encoder it checks.
 * The other message tests give DecodeMessage unusual or malformed input, where a null result means
 * the whole message was refused.
 */
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/StreamMeta.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace LxTelmir;

namespace {

std::vector<BYTE> encode(const Object& object)
{
    BinaryEncoder encoder(object);
    return encoder.TakeBuffer();
}

// Reads two digits at a time and skips spaces only between pairs, so each group needs an even
// number of digits: "62 C8" gives 0x62 and 0xC8. The i + 1 bound drops a single digit left at the
// end.
std::vector<BYTE> hex(const std::string& text)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<BYTE>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// The length goes first in two bytes, high byte first, and no NUL follows the text: "EraseCmd"
// becomes 00 08 and its eight letters. A text above 65535 characters would not fit the prefix.
std::vector<BYTE> tag(const std::string& text)
{
    std::vector<BYTE> bytes{static_cast<BYTE>(text.size() >> 8), static_cast<BYTE>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The left side is taken by value, so a chain of + appends to a copy and leaves shared constants
// such as kZeroColor unchanged.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<BYTE> kZeroColor = tag("LxTelmir::LxColor") + hex("00000000 00000000 00000000 00000000");
// 3F800000 is the float 1.0; each colour after it is a nested object with its own tag. This has to
// stay below kZeroColor, because globals of one source file are initialised in the order of their
// definitions.
const std::vector<BYTE> kDefaultGraphic = hex("3F800000") + kZeroColor + kZeroColor;

struct Layout {
    const char* name;
    // A factory and not an object: each test gets a fresh instance, and the table is copied out of
    // an initializer list, which a unique_ptr member would not allow.
    std::function<std::unique_ptr<Object>()> make;
    std::vector<BYTE> bytes;
};

// The returned factory holds its own copy of fill, so it can run after this call has ended. An
// empty fill leaves the object with its constructor's defaults.
template <class T> std::function<std::unique_ptr<Object>()> with(std::function<void(T&)> fill = {})
{
    return [fill] {
        auto object = std::make_unique<T>();
        if (fill)
            fill(*object);
        return object;
    };
}

// The annotation holding a path must stay the last entry, since EveryCutMessageGivesNoObject
// fetches it with back().
std::vector<Layout> layouts()
{
    return {
        {"DocCamCmd", with<DocCamCmd>([](DocCamCmd& c) {
             // 'b' is 0x62 and 200 is 0xC8, the first two payload bytes.
             c.code = 'b';
             c.argument1 = 200;
         }),
            tag("LxTelmir::LxDocCamCmd") + hex("62 C8 00 00")},
        {"SnapshotCmd defaults", with<SnapshotCmd>(),
            tag("LxTelmir::LxSnapshotCmd") + hex("44800000 44400000 01")},
        {"GetContentCmd defaults", with<GetContentCmd>(), tag("GetContentCmd") + hex("44800000 44400000")},
        {"EraseCmd", with<EraseCmd>([](EraseCmd& c) { c.kind = -2; }), tag("EraseCmd") + hex("FFFFFFFE")},
        {"SendGraphicCmd empty", with<SendGraphicCmd>(), tag("SendGraphicCmd") + hex("00000000")},
        {"EraserCmd", with<EraserCmd>([](EraserCmd& c) {
             // A block is a four-byte count, high byte first, and then the raw bytes: 00000002,
             // 61, 62.
             c.path = {'a', 'b'};
         }),
            tag("EraserCmd") + hex("00000002 6162")},
        {"query", with<QueryMulticastAddressCmd>(), tag("LxTelmir::LxQueryMulticastAddressCmd")},
        {"query V2", with<QueryCapabilityCmdV2>(), tag("LxTelmir::LxQueryCapabilityCmdV2")},
        {"Color", with<Color>([](Color& c) {
             // Floats travel as their IEEE single-precision bits, high byte first: 1.0 is
             // 3F800000, -2.0 is C0000000 and 0.5 is 3F000000.
             c.components = {1.0f, 0, -2.0f, 0.5f};
         }),
            tag("LxTelmir::LxColor") + hex("3F800000 00000000 C0000000 3F000000")},
        {"Point", with<Point>([](Point& p) {
             p.value = {1.5f, -2.0f};
         }),
            tag("LxTelmir::LxPoint") + hex("3FC00000 C0000000")},
        {"RectGraphic defaults", with<RectGraphic>(),
            tag("LxTelmir::LxRectGraphic") + kDefaultGraphic + hex("00000000 00000000 00000000 00000000")},
        {"Path without points", with<Path>(), tag("LxTelmir::LxPath") + kDefaultGraphic + hex("00000000")},
        {"ImageGraphic empty", with<ImageGraphic>(),
            tag("LxTelmir::LxImageGraphic") + kDefaultGraphic + hex("00000000 00000000 00000000 00000000")
                + hex("00000000")},
        {"AnnotationCmd with a path", with<AnnotationCmd>([](AnnotationCmd& c) {
             // The graphic is written as a complete object straight after the annotation's tag,
             // with no length or presence mark between them.
             auto path = std::make_unique<Path>();
             // One point gives the count 00000001, followed by the point with a tag of its own.
             path->points = {{1.0f, 2.0f}};
             c.graphic = std::move(path);
         }),
            tag("LxTelmir::LxAnnotationCmd") + tag("LxTelmir::LxPath") + kDefaultGraphic + hex("00000001")
                + tag("LxTelmir::LxPoint") + hex("3F800000 40000000")},
    };
}

// Catches a mistake made alike in encoder and decoder, which a round trip would let through.
TEST(WireObject, EncodesByteExact)
{
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(encode(*layout.make()), layout.bytes);
    }
}

// Decoding the bytes and encoding the result again gives the same bytes, for every class.
TEST(WireObject, EveryRegisteredClassDecodesWhatItEncodes)
{
    std::vector<std::unique_ptr<Object>> objects;
    for (const Layout& layout : layouts())
        objects.push_back(layout.make());
    // Values other than the defaults matter here: with zeros everywhere, a decoder that dropped or
    // swapped fields would still encode to the same bytes.
    auto image = std::make_unique<ImageGraphic>();
    image->picture = {1, 2, 3};
    image->rect = {1, 2, 3, 4};
    image->secondColor = {0.25f, 0.5f, 0.75f, 1};
    objects.push_back(std::move(image));
    auto snapshot = std::make_unique<SnapshotCmd>();
    snapshot->width = 640;
    snapshot->flag = 0;
    objects.push_back(std::move(snapshot));
    for (auto make :
        {with<Ellipse>(), with<RectEraser>(), with<QueryCapabilityCmd>(), with<EraseAllAnnotationCmd>(),
            with<HighQualitySnapshotCmd>(), with<SendGraphicCmd>([](SendGraphicCmd& c) {
                c.archive = {'<', '/', '>'};
            })})
        objects.push_back(make());

    std::set<std::string> seen;
    for (const auto& object : objects) {
        SCOPED_TRACE(object->GetClassName());
        std::vector<BYTE> bytes = encode(*object);
        std::unique_ptr<Object> decoded = DecodeMessage(bytes.data(), bytes.size());
        // ASSERT and not EXPECT, as the lines below dereference the result.
        ASSERT_TRUE(decoded);
        EXPECT_STREQ(decoded->GetClassName(), object->GetClassName());
        EXPECT_EQ(encode(*decoded), bytes);
        seen.insert(object->GetClassName());
    }
    // The table contributes 14 class names and the list above five more; the second ImageGraphic,
    // SnapshotCmd and SendGraphicCmd add none. A newly registered class needs an object here and a
    // higher count.
    EXPECT_EQ(seen.size(), 19u);
}

TEST(WireObject, EmptyBlockDecodesEmpty)
{
    // A count of zero is a valid block, so an object must come back, unlike with a count the data
    // cannot satisfy.
    std::vector<BYTE> bytes = tag("SendGraphicCmd") + hex("00000000");
    auto decoded = DecodeMessage(bytes.data(), bytes.size());
    // The cast of a null pointer is null as well, so the one assertion below covers both a refused
    // message and a wrong class.
    auto* command = dynamic_cast<SendGraphicCmd*>(decoded.get());
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->archive.empty());
}

TEST(WireObject, AnnotationKeepsOnlyAGraphic)
{
    // A colour is a well-formed object but no graphic. The annotation still decodes with an empty
    // slot, whereas a colour in a path's point list makes the whole message fail.
    std::vector<BYTE> bytes = tag("LxTelmir::LxAnnotationCmd") + kZeroColor;
    auto decoded = DecodeMessage(bytes.data(), bytes.size());
    auto* command = dynamic_cast<AnnotationCmd*>(decoded.get());
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->graphic);
}

TEST(WireObject, BadMessagesGiveNoObject)
{
    // 5001 annotation tags in a row, each opening another level and none reaching a graphic; a
    // decoder that recursed without a limit could run out of stack.
    std::vector<BYTE> deep = tag("LxTelmir::LxAnnotationCmd");
    for (int i = 0; i < 5000; ++i)
        deep = deep + tag("LxTelmir::LxAnnotationCmd");
    struct Case {
        const char* name;
        // The wrong lengths are chosen against the data present: 00 40 announces 64 characters
        // where 10 bytes follow, and 00000005 announces five where two follow. FFFFFFFF and
        // 80000000 are negative as signed 32-bit numbers.
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"tag with a trailing NUL", tag(std::string("EraseCmd\0", 9)) + hex("00000000")},
        {"unknown tag", tag("LxTelmir::LxGraphic") + kDefaultGraphic},
        {"tag longer than the message", hex("00 40") + tag("EraseCmd")},
        {"block longer than the message", tag("EraserCmd") + hex("00000005 6162")},
        {"negative block", tag("EraserCmd") + hex("FFFFFFFF")},
        {"point count beyond the data", tag("LxTelmir::LxPath") + kDefaultGraphic + hex("7FFFFFFF")},
        {"negative point count", tag("LxTelmir::LxPath") + kDefaultGraphic + hex("80000000")},
        {"a point that is a colour",
            tag("LxTelmir::LxPath") + kDefaultGraphic + hex("00000001") + kZeroColor},
        {"a colour that is a point",
            tag("LxTelmir::LxRectGraphic") + hex("3F800000") + tag("LxTelmir::LxPoint")
                + hex("0000000000000000")},
        {"annotation without its graphic", tag("LxTelmir::LxAnnotationCmd")},
        {"annotations nested without end", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeMessage(c.bytes.data(), c.bytes.size()));
    }
}

// Every cut of a message with nested objects and a block fails cleanly (the sanitizers see
// any read past the end or object left behind).
TEST(WireObject, EveryCutMessageGivesNoObject)
{
    auto annotation = std::make_unique<AnnotationCmd>();
    auto image = std::make_unique<ImageGraphic>();
    image->picture.assign(40, 7);
    annotation->graphic = std::move(image);
    std::vector<std::unique_ptr<Object>> objects;
    objects.push_back(std::move(annotation));
    objects.push_back(layouts().back().make()); // an annotation holding a path with a point
    for (const auto& object : objects) {
        std::vector<BYTE> bytes = encode(*object);
        // Stops one short of the full size, because the whole message would decode.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            // An exact-size copy, so that reading past the cut leaves the allocation and a
            // sanitizer can notice it; within the full buffer it would just hit the remaining
            // bytes.
            std::vector<BYTE> prefix(bytes.begin(), bytes.begin() + cut);
            EXPECT_FALSE(DecodeMessage(prefix.data(), prefix.size()))
                << object->GetClassName() << " cut " << cut;
        }
    }
}

TEST(StreamMeta, CameraRecordLayout)
{
    DocCamStatusRecord record;
    record.brightness = 50;
    record.zoom = 2;
    record.rotation = 3;
    record.adaptMotion = 1;
    record.zoomDivisor = 3;
    record.flags = 0x0F;
    record.contrast = 1;
    BYTE out[DocCamStatusRecord::kSize];
    // The filler exposes bytes that Encode leaves unwritten, since the expected tail up to kSize
    // is zero.
    std::fill(std::begin(out), std::end(out), 0xEE);
    record.Encode(out);
    // Offsets follow from the groups: brightness 50.0 at 0, zoom 2.0 at 4, rotation at 12,
    // adaptMotion at 19, zoomDivisor 3.0 at 20, flags at 32 and contrast 1.0 at 33.
    std::vector<BYTE> expected
        = hex("42480000 40000000 00000000 03 00 00 00 00 00 00 01 40400000 00000000 3F800000 0F "
              "3F800000");
    expected.resize(DocCamStatusRecord::kSize, 0);
    EXPECT_EQ(std::vector<BYTE>(std::begin(out), std::end(out)), expected);

    DocCamStatusRecord back;
    // Contrast takes bytes 33 to 36, so 37 is the shortest length that decodes; 36 cuts its last
    // byte.
    ASSERT_TRUE(back.Decode(out, 37));
    EXPECT_EQ(back.contrast, 1.0f);
    EXPECT_EQ(back.zoomDivisor, 3.0f);
    EXPECT_EQ(back.rotation, 3);
    EXPECT_FALSE(back.Decode(out, 36));

    // The wide-angle byte lies past the record: a short block leaves it off.
    record.wideAngle = 1;
    record.Encode(out);
    EXPECT_EQ(out[42], 1);
    ASSERT_TRUE(back.Decode(out, DocCamStatusRecord::kSize));
    EXPECT_EQ(back.wideAngle, 1);
    // back still holds 1 from the decode before, so this shows that a length of 42 resets the
    // field and does not merely leave it alone. Byte 42 itself needs a length of 43.
    ASSERT_TRUE(back.Decode(out, 42));
    EXPECT_EQ(back.wideAngle, 0);
}

TEST(StreamMeta, PageMetaSizesAreLittleEndian)
{
    PageImageMeta meta;
    meta.annotationAllowed = 1;
    // 1024 is 0x0400 and goes out as 00 04, and 0x0301 as 01 03, the opposite order to the numbers
    // in the messages above.
    meta.width = 1024;
    meta.height = 0x0301;
    BYTE out[PageImageMeta::kSize];
    meta.Encode(out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), hex("01 00 0004 0103"));
    PageImageMeta back;
    ASSERT_TRUE(back.Decode(out, 6));
    EXPECT_EQ(back.height, 0x0301);
    EXPECT_FALSE(back.Decode(out, 5));
}

} // namespace
