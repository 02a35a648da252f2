/*
 * Decodes a status block into the configuration cache. The feature mask decides whether the block
 * is read one byte further in and whether the extended fields are parsed or cleared. The basic
 * part is parsed first, because the extended part may replace one of its flags. The extended part
 * also depends on the protocol version already in the cache, which the block itself does not set.
 */
#include "camera/sdk/StatusBlock.h"

#include "camera/sdk/DocCamConfig.h"

namespace {

constexpr DWORD kExtendedStatus = 0x1000;
constexpr DWORD kAdaptMotionByPreview = 0x800000;

// Gives bounds-checked access by logical index, hiding the optional leading byte. With skip 1,
// index 17 reads block[18]; a null block or an index past the end reads as 0, so the parsers need
// no length checks.
class BlockReader {
public:
    BlockReader(const BYTE* block, size_t length, size_t skip)
        : block_(block)
        , length_(length)
        , skip_(skip)
    {
    }

    BYTE At(size_t i) const
    {
        const size_t at = i + skip_;
        return block_ && at < length_ ? block_[at] : 0;
    }
    BYTE Bit(size_t i, int bit) const { return BYTE((At(i) >> bit) & 1); }
    int Word(size_t i) const { return At(i) << 8 | At(i + 1); }
    // Going through 16 bits restores the sign: bytes 0xFF 0xF6 give 65526 as a word and -10 here.
    int SignedWord(size_t i) const { return int16_t(uint16_t(Word(i))); }

private:
    const BYTE* block_;
    size_t length_;
    size_t skip_;
};

void parseBasicPart(const BlockReader& b, DocCamConfig& c)
{
    c.m_textGraphics = b.Bit(0, 7);
    c.m_intExt = b.Bit(0, 6);
    c.m_freeze = b.Bit(0, 5);
    c.m_zoomLinear = b.Bit(0, 4);
    c.m_wbMode = b.Bit(0, 3);
    // Bits 1 and 2 form one number. A first byte of 0x8C gives exposure mode 2, with
    // m_textGraphics and m_wbMode set to 1.
    c.m_exposureMode = BYTE((b.At(0) >> 1) & 3);
    c.m_flicker = b.Bit(0, 0);
    c.m_adaptMotion = b.Bit(1, 7);
    c.m_zoomType = b.Bit(1, 6);
    c.m_normal = b.Bit(1, 5);
    c.m_mirror = b.Bit(1, 4);
    c.m_rotate = BYTE((b.At(1) >> 2) & 3);
    c.m_effect = BYTE(b.At(1) & 3);
    // Words are high byte first: 0x00 0xC8 gives 200 percent.
    c.m_zoomSize = b.Word(2);
    c.m_zoomOpticalInt = b.At(4);
    c.m_zoomOpticalFrac = b.At(5);
    c.m_panH = b.SignedWord(6);
    c.m_panV = b.SignedWord(8);
    c.m_wbRed = b.Word(10);
    c.m_wbBlue = b.Word(12);
    c.m_exposureManual = b.At(14);
    c.m_brightness = b.At(15);
    c.m_contrast = b.At(16);
    c.m_power = b.Bit(17, 0);
    c.m_wbMeasure = b.Bit(17, 1);
    c.m_flagA = b.Bit(17, 2);
    c.m_flagB = b.Bit(17, 3);
    c.m_flagC = b.Bit(17, 4);
}

// A block without the extended part says nothing of these fields, so values from an earlier
// extended block must not linger.
void clearExtendedPart(DocCamConfig& c)
{
    c.m_flagD = c.m_flagE = c.m_nHNext3MImg = 0;
    c.m_extWord18 = c.m_extWord20 = c.m_extWord22 = c.m_extWord24 = c.m_extWord26 = c.m_extWord28 = 0;
    c.m_ext30 = c.m_ext31 = c.m_ext32 = c.m_ext33 = c.m_ext34 = c.m_ext35 = 0;
}

void parseExtendedPart(const BlockReader& b, DWORD feature, DocCamConfig& c)
{
    if (c.m_version >= 28)
        c.m_flagD = b.Bit(17, 5);
    c.m_flagE = b.Bit(17, 6);
    // The drivers keep each frame's flags here; whatever the version, 0x20 marks the still.
    c.m_nHNext3MImg = b.Bit(17, 5);
    c.m_extWord18 = b.SignedWord(18);
    c.m_extWord20 = b.SignedWord(20);
    c.m_extWord22 = b.SignedWord(22);
    c.m_extWord24 = b.SignedWord(24);
    c.m_extWord26 = b.SignedWord(26);
    c.m_extWord28 = b.SignedWord(28);
    c.m_ext30 = b.At(30);
    c.m_ext31 = b.At(31);
    c.m_ext32 = b.At(32);
    c.m_ext33 = b.At(33);
    c.m_ext34 = b.At(34);
    c.m_ext35 = b.At(35);
    // Bytes from 36 on are taken only from the protocol versions tested here. The m_flagA set from
    // byte 17 is replaced when the feature bit asks for it.
    if (c.m_version >= 37) {
        c.m_ext36 = b.At(36);
        // Preview mode 1 is adapt motion off, every other mode on.
        if (feature & kAdaptMotionByPreview)
            c.m_flagA = c.m_ext36 != 1 ? 1 : 0;
    }
    if (c.m_version >= 38) {
        c.m_ext37 = b.At(37);
        c.m_ext38 = b.At(38);
        c.m_ext39 = b.At(39);
    } else {
        c.m_ext39 = 0;
    }
}

} // namespace

void parseStatusBlock(const BYTE* block, size_t length, DWORD feature, DocCamConfig& cache)
{
    const bool extended = feature & kExtendedStatus;
    const BlockReader reader(block, length, extended ? 1 : 0);
    parseBasicPart(reader, cache);
    if (extended)
        parseExtendedPart(reader, feature, cache);
    else
        clearExtendedPart(cache);
}
