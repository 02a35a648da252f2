/*
 * Checks the base64 coder's text, its tolerant decoding, what it refuses and how its two buffers
 * grow. Encode stages its input in the decoded buffer and leaves the text in the encoded one;
 * Decode puts the filtered text in the encoded buffer and the bytes in the decoded one. Most cases
 * reuse one coder, so something left over from a longer earlier input would show up in the next
 * result.
 */
#include "canvas/archive/Base64Coder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Relies on the zero that ends the encoded buffer; the buffer must exist, since a string cannot be
// built from a null pointer.
std::string encoded(Base64Coder& coder)
{
    return reinterpret_cast<const char*>(coder.EncodedMessage());
}

// Takes m_decodedLength bytes, including the zero bytes that stand for padding, and does not stop
// at a zero.
std::vector<unsigned char> decoded(const Base64Coder& coder)
{
    return {coder.DecodedMessage(), coder.DecodedMessage() + coder.m_decodedLength};
}

bool decode(Base64Coder& coder, const std::string& text)
{
    return coder.Decode(text.data(), text.size());
}

TEST(Base64Coder, EncodesGroupsWithStandardPadding)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The third-last group needs its explicit length 3, because a string made from the bare
    // literal would end at its leading zero byte. Its text AP/+ also covers the two alphabet
    // characters that are not letters or digits.
    const std::vector<Case> cases = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
        {"any carnal pleasure.", "YW55IGNhcm5hbCBwbGVhc3VyZS4="},
    };
    Base64Coder coder;
    for (const Case& c : cases) {
        coder.Encode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(encoded(coder), c.text) << c.bytes;
        EXPECT_EQ(coder.encodedLength(), c.text.size());
        // The input stays staged in the decoded buffer.
        EXPECT_EQ(std::memcmp(coder.DecodedMessage(), c.bytes.data(), c.bytes.size()), 0);
    }
}

TEST(Base64Coder, LongInputHasNoLineBreaksAndEndsInZero)
{
    std::vector<unsigned char> bytes(3000);
    // Since 7 is odd, i * 7 modulo 256 passes through every byte value. The 3000 bytes make 1000
    // groups, hence 4000 characters.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    Base64Coder coder;
    coder.Encode(bytes.data(), bytes.size());
    ASSERT_EQ(coder.encodedLength(), 4000u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(coder.EncodedMessage())), 4000u);
    EXPECT_EQ(encoded(coder).find_first_of("\r\n"), std::string::npos);

    // Decoding the coder's own text works although the call refills that buffer.
    ASSERT_TRUE(coder.Decode(coder.EncodedMessage(), 4000));
    EXPECT_EQ(decoded(coder), bytes);
    // The source is now the very buffer in which Encode stages its input.
    coder.Encode(coder.DecodedMessage(), 3000);
    ASSERT_EQ(coder.encodedLength(), 4000u);
}

TEST(Base64Coder, DecodesTolerantlyAsTheArchiveExpects)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<unsigned char> bytes; // the whole decoded length
    };
    // Each group of four characters counts as three bytes even when padded, so TQ== has length 3
    // with two zeros at the end, and callers cannot learn the true length from m_decodedLength. An
    // unfinished group counts one byte a character. 0xD4 without its top bit is 0x54, the letter
    // T.
    const std::vector<Case> cases = {
        {"plain", "TWFu", {'M', 'a', 'n'}},
        {"blanks and line breaks skipped", " T\tW\r\nF\x0bu ", {'M', 'a', 'n'}},
        {"one pad keeps a zero byte", "TWE=", {'M', 'a', 0}},
        {"two pads keep two zero bytes", "TQ==", {'M', 0, 0}},
        {"unpadded rest counts its characters", "TQ", {'M', 0}},
        {"high bit set reads as the plain character", "\xd4WFu", {'M', 'a', 'n'}},
        {"groups after a padded one go on", "TQ==TWFu", {'M', 0, 0, 'M', 'a', 'n'}},
        {"empty", "", {}},
    };
    Base64Coder coder;
    for (const Case& c : cases) {
        ASSERT_TRUE(decode(coder, c.text)) << c.what;
        EXPECT_EQ(decoded(coder), c.bytes) << c.what;
    }
    // The filtered text is kept in the encoded buffer.
    ASSERT_TRUE(decode(coder, "TW Fu"));
    EXPECT_EQ(encoded(coder), "TWFu");
}

TEST(Base64Coder, RefusesCharactersOutsideTheAlphabet)
{
    // A pad may not stand in the first or second place of a group, and nothing but a pad may
    // follow one within it. The last text is joined from two literals because the F would
    // otherwise be read as part of the hex escape.
    const std::vector<std::string> cases = {
        "TW-u",
        "TWF*",
        "TWFuTW.u",
        "=WFu",
        "T=Fu",
        "T\x80Q=",
        "TQ=*",
        std::string("T\x01") + "Fu",
    };
    Base64Coder coder;
    for (const std::string& text : cases) {
        EXPECT_FALSE(decode(coder, text)) << text;
        EXPECT_EQ(coder.m_decodedLength, 0u) << text;
    }

    // A long text damaged at its very end is refused before any buffer is made for it.
    Base64Coder fresh;
    // 8 MiB of valid characters with one bad character at the end. Both capacities staying 0 shows
    // that the check runs over the whole text before anything is allocated.
    std::string damaged(std::size_t(8) << 20, 'A');
    damaged.back() = '*';
    EXPECT_FALSE(decode(fresh, damaged));
    EXPECT_EQ(fresh.encodedCapacity(), 0u);
    EXPECT_EQ(fresh.decodedCapacity(), 0u);
}

TEST(Base64Coder, BuffersGrowInPagesAndAreReused)
{
    Base64Coder coder;
    std::vector<unsigned char> bytes(5000, 'x');
    coder.Encode(bytes.data(), 2048); // room for 4096 text bytes asked for
    // The text buffer is asked for twice the input, and the capacity is the next multiple of 4096
    // above the request: 4096 gives 8192, and 2048 input bytes give 4096. Later, 5000 bytes ask
    // for 10000 and 5000, giving 12288 and 8192.
    EXPECT_EQ(coder.encodedCapacity(), 8192u);
    EXPECT_EQ(coder.decodedCapacity(), 4096u);
    coder.Encode(bytes.data(), 4096); // exactly the capacities: both reused
    EXPECT_EQ(coder.encodedCapacity(), 8192u);
    EXPECT_EQ(coder.decodedCapacity(), 4096u);
    coder.Encode(bytes.data(), 5000);
    EXPECT_EQ(coder.encodedCapacity(), 12288u);
    EXPECT_EQ(coder.decodedCapacity(), 8192u);
    coder.Encode(bytes.data(), 10);
    // A small input does not shrink the buffer; the ten bytes take 16 characters of it.
    EXPECT_EQ(coder.encodedCapacity(), 12288u);
    EXPECT_EQ(encoded(coder), "eHh4eHh4eHh4eA==");
}

TEST(Base64Coder, NullInputDoesNothing)
{
    Base64Coder coder;
    coder.Encode(static_cast<const char*>(nullptr), 10);
    EXPECT_EQ(coder.EncodedMessage(), nullptr);
    EXPECT_TRUE(coder.Decode(static_cast<const char*>(nullptr), 10));
    coder.Encode(static_cast<const unsigned char*>(nullptr), 10);
    // After these calls the encoded text is empty but no longer null, unlike after the first
    // Encode above.
    EXPECT_EQ(encoded(coder), "");
}

} // namespace
