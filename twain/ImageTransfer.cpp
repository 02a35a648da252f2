/*
 * Prepares one picture at a time as a packed DIB and answers the TWAIN image messages from it.
 * StartScan fills the module's globals from the camera frame or a sample file; then ScanToDIB
 * gives the whole block away, or ReadDataBlock walks its rows into the application's buffers.
 * StopScan, reached through the pending-transfers message, drops the picture and counts down the
 * feeder. The handlers check and move DSState, which holds TWAIN's state number times 100, so 600
 * is ready to transfer and 700 is transferring.
 */
#include "twain/ImageTransfer.h"

#include "platform/base/Dib.h"
#include "platform/twain/TwainMemory.h"
#include "twain/CTarvexApp.h"
#include "twain/Capabilities.h"
#include "twain/TwainSource.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <vector>

namespace {

// The order and size match a DIB colour table entry, blue first. Entries are read from the file
// and copied into the block as raw bytes, so reordering or adding fields would break both OpenDIB
// and Palette8Msg.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

int __giPagesRemaining = 1;

// The prepared picture.
TW_HANDLE _ghDIB = nullptr;
// Set while the prepared block is locked, and null otherwise. FreePrepared and ScanToDIB test it
// to know whether an unlock is due, and ReadDataBlock takes null as nothing prepared.
TW_UINT8* _gpHeader = nullptr;
TW_UINT8* _gpImageData = nullptr;
// The next row to send. It moves towards lower addresses, because the rows lie bottom-up and TWAIN
// wants the top one first.
TW_UINT8* _gpCurrentLine = nullptr;
size_t _gdwLineSize = 0;
// Copy of _gdwLineSize kept for the memory transfer's blocks, which report it as BytesPerRow.
TW_UINT32 _dwLineSize = 0;
// Rows already sent in this memory transfer, and so the YOffset of the next block.
TW_UINT32 _dwRowCount = 0;
// Rows still to send in a memory transfer.
LONG _rowsLeft = 0;

// Empty until the application sets a name. A set name takes at most 255 characters, the last byte
// being kept for the terminator.
char filename[256] = {};
TW_ELEMENT8 _GrayResponse[256];
TW_ELEMENT8 _RGBResponse[256];

constexpr size_t kHeaderSize = sizeof(BITMAPINFOHEADER);

// By the DIB convention a biClrUsed of 0 stands for the full table of the bit depth, so the count
// must not be read straight from the header when the table's size is needed.
DWORD DibNumColors(const BITMAPINFOHEADER& header)
{
    return header.biClrUsed ? header.biClrUsed : dibPaletteEntries(header.biBitCount);
}

// Can be called with nothing prepared. The block is unlocked before it is freed, and the pointers
// are cleared with it because they point into that block.
void FreePrepared()
{
    if (_ghDIB) {
        if (_gpHeader)
            twain::UnlockHandle(_ghDIB);
        twain::FreeHandle(_ghDIB);
    }
    _ghDIB = nullptr;
    _gpHeader = _gpImageData = _gpCurrentLine = nullptr;
}

void ClearRows()
{
    _gdwLineSize = 0;
    _dwLineSize = 0;
    _dwRowCount = 0;
    _rowsLeft = 0;
}

const BITMAPINFOHEADER& PreparedHeader()
{
    return *reinterpret_cast<const BITMAPINFOHEADER*>(_gpHeader);
}

struct CurrentFrameSize {
    LONG width = 0, height = 0;
};

// Both numbers are taken inside one ReadCurrentFrame call, so they belong to the same frame even
// while the camera thread delivers new ones. Without a camera window the size is 0 by 0.
CurrentFrameSize FrameSize()
{
    CDocCamPanel* panel = theApp.MainPanel();
    if (!panel)
        return {};
    return panel->ReadCurrentFrame([](CFrameBuffer& frame) {
        return CurrentFrameSize{frame.Width(), frame.Height()};
    });
}

} // namespace

bool IsDocumentInFeeder()
{
    return __giPagesRemaining != 0;
}

void ClearFeeder()
{
    __giPagesRemaining = 0;
}

// Asks the loader which module holds this very function. That yields the folder of the source's
// library, not that of the application that loaded it.
std::filesystem::path SampleFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&SampleFolder), &info) || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

std::filesystem::path DefaultTransferFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    return std::filesystem::path(folder.toStdU16String()) / "twain.bmp";
}

// Writes the header and directly after it the pixels, with no colour table between them. StartScan
// works out where the rows begin from the header, so this layout suits frames whose header calls
// for no table, such as 24-bit ones.
TW_HANDLE OpenDIB2()
{
    CDocCamPanel* panel = theApp.MainPanel();
    if (!panel)
        return nullptr;
    // Read as the painter reads it: marked, so the camera thread swaps around it.
    return panel->ReadCurrentFrame([](CFrameBuffer& frame) -> TW_HANDLE {
        // An empty frame buffer is turned away before allocating, so a null handle tells the
        // caller that there is no picture yet.
        if (!frame.GetBits() || frame.header.biSizeImage == 0)
            return nullptr;
        TW_HANDLE handle = twain::AllocHandle(kHeaderSize + frame.header.biSizeImage);
        if (!handle)
            return nullptr;
        twain::HandleLock lock(handle);
        std::memcpy(lock.data(), &frame.header, kHeaderSize);
        std::memcpy(lock.as<TW_UINT8>() + kHeaderSize, frame.GetBits(), frame.header.biSizeImage);
        return handle;
    });
}

// Brings both header kinds it accepts to one layout: a 40-byte header, four-byte colour entries,
// then the pixels. StartScan and Palette8Msg calculate their offsets from exactly that layout.
TW_HANDLE OpenDIB(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    BITMAPFILEHEADER fileHeader{};
    uint64_t offBits = 0;
    if (!in.read(reinterpret_cast<char*>(&fileHeader), sizeof fileHeader))
        return nullptr;
    // 0x4D42 is the letters BM read as a little-endian word. With them the file header says where
    // the pixels start; without them offBits stays 0 and the pixels are expected right after the
    // colour table.
    if (fileHeader.bfType == 0x4D42)
        offBits = fileHeader.bfOffBits;
    else
        in.seekg(0); // no file header: the info header comes first
    DWORD headerSize = 0;
    if (!in.read(reinterpret_cast<char*>(&headerSize), sizeof headerSize))
        return nullptr;
    BITMAPINFOHEADER header{};
    // The 12-byte core header has 16-bit fields and three-byte colour entries. Its four fields are
    // widened into the 40-byte form, and the rest stays zero, which the code below fills in where
    // it matters.
    const bool core = headerSize == 12;
    if (core) {
        struct {
            WORD width, height, planes, bitCount;
        } c;
        if (!in.read(reinterpret_cast<char*>(&c), sizeof c))
            return nullptr;
        header.biWidth = c.width;
        header.biHeight = c.height;
        header.biPlanes = c.planes;
        header.biBitCount = c.bitCount;
    } else if (headerSize == 40) {
        // The size just read is the first field of the 40-byte header, so the stream goes back
        // four bytes to read the header as a whole.
        in.seekg(-4, std::ios::cur);
        if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
            return nullptr;
    } else {
        return nullptr;
    }
    // A negative height is let through, since it marks a top-down DIB; a zero height or a width
    // below 1 is not. Depths from 1 to 32 bits pass.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biBitCount == 0 || header.biBitCount > 32)
        return nullptr;
    const uint64_t rowSize = uint64_t(dibStride(header.biWidth, header.biBitCount));
    // Widened to 64 bits before the sign is changed, because the lowest 32-bit value has no
    // positive counterpart.
    const uint64_t rows = uint64_t(header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight);
    // A header may leave the image size at 0, so it is worked out from the rows: 200 by 100 pixels
    // at 24 bits give 600 x 100 = 60000 bytes. The cap keeps a huge product from wrapping round to
    // a small size that would pass the check against the file's length.
    if (header.biSizeImage == 0)
        header.biSizeImage = DWORD(std::min<uint64_t>(rowSize * rows, UINT32_MAX));
    // Stored back into the header, so later readers such as Palette8Msg find the real number of
    // entries instead of 0.
    if (header.biClrUsed == 0)
        header.biClrUsed = DibNumColors(header);
    // The colour table is bounded by 256 entries and by what the file holds.
    const uint64_t entrySize = core ? 3 : 4;
    if (header.biClrUsed > 256 || header.biClrUsed * entrySize > fileSize || header.biSizeImage > fileSize)
        return nullptr;
    std::vector<RGBQUAD> colours(header.biClrUsed);
    for (auto& colour : colours) {
        if (!in.read(reinterpret_cast<char*>(&colour), std::streamsize(entrySize)))
            return nullptr;
        if (core)
            colour.rgbReserved = 0;
    }
    // The stated offset is followed because a file may leave a gap between the table and the
    // pixels.
    if (offBits)
        in.seekg(std::streamoff(offBits));
    header.biSize = 40;
    const size_t tableSize = colours.size() * sizeof(RGBQUAD);
    TW_HANDLE handle = twain::AllocHandle(kHeaderSize + tableSize + header.biSizeImage);
    if (!handle)
        return nullptr;
    // The inner block ends the lock before the handle is freed or returned. A read that comes up
    // short frees the handle, so the caller gets a complete picture or null.
    bool read;
    {
        twain::HandleLock lock(handle);
        auto* bytes = lock.as<char>();
        std::memcpy(bytes, &header, kHeaderSize);
        std::memcpy(bytes + kHeaderSize, colours.data(), tableSize);
        read = bool(in.read(bytes + kHeaderSize + tableSize, header.biSizeImage));
    }
    if (!read) {
        twain::FreeHandle(handle);
        return nullptr;
    }
    return handle;
}

// Any earlier picture is dropped first, so a failed start leaves nothing prepared. On success the
// block stays locked, with the globals pointing into it, until ScanToDIB gives it away or
// FreePrepared releases it.
bool StartScan(size_t* lineSize)
{
    ClearRows();
    FreePrepared();
    // The still announced did not decode: there is no picture to hand over.
    if (theApp.m_bStillFailed.exchange(0))
        return false;
    // Pictures are handed over at 100 dpi; with another resolution set, no picture is prepared.
    if (GetCurrentXResolution() != 100.0f)
        return false;
    const TW_UINT16 pixelType = GetCurrentPixelType();
    // Colour comes from the camera window's current frame; the other pixel types come from the
    // sample files beside the source module.
    if (pixelType == TWPT_RGB)
        _ghDIB = OpenDIB2();
    else
        _ghDIB = OpenDIB(SampleFolder() / (pixelType == TWPT_GRAY ? "twaingray.bmp" : "twainbw.bmp"));
    if (!_ghDIB)
        return false;
    _gpHeader = static_cast<TW_UINT8*>(twain::LockHandle(_ghDIB));
    const BITMAPINFOHEADER& header = PreparedHeader();
    // Header, table and rows must fit in the block. A 640 by 480 picture at 24 bits without a
    // table needs 40 + 1920 x 480 = 921640 bytes, and its first row to send starts 1920 x 479
    // bytes into the pixels.
    const size_t tableSize = size_t(DibNumColors(header)) * sizeof(RGBQUAD);
    const size_t rowSize = size_t(dibStride(header.biWidth, header.biBitCount));
    const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The rows sent are those the block holds, whatever its header says.
    if (twain::HandleSize(_ghDIB) < kHeaderSize + tableSize + rowSize * size_t(rows)) {
        FreePrepared();
        return false;
    }
    _gpImageData = _gpHeader + kHeaderSize + tableSize;
    _gdwLineSize = rowSize;
    _rowsLeft = rows;
    // The top row of the picture is the last in memory.
    _gpCurrentLine = _gpImageData + _gdwLineSize * size_t(_rowsLeft > 0 ? _rowsLeft - 1 : 0);
    *lineSize = _gdwLineSize;
    return true;
}

// Hands the block over unlocked, and the caller must free it or pass it on. Clearing the globals
// gives up the module's claim, so a later StopScan does not free a handle the application already
// owns.
TW_HANDLE ScanToDIB()
{
    if (GetCurrentXResolution() != 100.0f || !_ghDIB)
        return nullptr;
    TW_HANDLE handle = _ghDIB;
    if (_gpHeader)
        twain::UnlockHandle(handle);
    _ghDIB = nullptr;
    _gpHeader = _gpImageData = _gpCurrentLine = nullptr;
    return handle;
}

void StopScan()
{
    if (__giPagesRemaining > 0)
        --__giPagesRemaining;
    FreePrepared();
    ClearRows();
}

// Needs a successful StartScan and carries on where the previous call stopped. A buffer shorter
// than one row receives nothing, as rows are not split between blocks.
bool ReadDataBlock(TW_UINT8* buffer, TW_UINT32 length, TW_UINT32* written, bool* last)
{
    *written = 0;
    *last = false;
    if (!_gpHeader || _gdwLineSize == 0)
        return false;
    // With 5760-byte rows a buffer of 262143 bytes takes 45 rows, or 259200 bytes, so 1080 rows go
    // out in 24 blocks. The second bound shortens the final block to what is left.
    const size_t rows = std::min<size_t>(length / _gdwLineSize, size_t(_rowsLeft));
    for (size_t r = 0; r < rows; ++r) {
        TW_UINT8* out = buffer + r * _gdwLineSize;
        std::memcpy(out, _gpCurrentLine, _gdwLineSize);
        // The bound keeps the swap inside the row. In a 16-byte row of five 24-bit pixels the last
        // swap starts at byte 12, and the padding byte 15 is left alone.
        for (size_t i = 0; i + 2 < _gdwLineSize; i += 3)
            std::swap(out[i], out[i + 2]);
        _gpCurrentLine -= _gdwLineSize;
    }
    _rowsLeft -= LONG(rows);
    *written = TW_UINT32(rows * _gdwLineSize);
    *last = _rowsLeft == 0;
    return true;
}

TW_UINT16 ImageNativeXferMsg(TWMSG* msg)
{
    if (!StateIn(600, 600))
        return Fail("ImageNativeXferMsg: not in state 6", TWCC_SEQERROR);
    if (msg->MSG != MSG_GET)
        return Fail("ImageNativeXferMsg: message not handled", TWCC_BADPROTOCOL);
    size_t lineSize;
    TW_HANDLE handle = StartScan(&lineSize) ? ScanToDIB() : nullptr;
    if (!handle)
        return Fail("ImageNativeXferMsg: no picture", TWCC_OPERATIONERROR);
    // The application owns the handle from here on; it is pointer-sized, as 64-bit TWAIN has it.
    *static_cast<TW_HANDLE*>(msg->pData) = handle;
    theApp.m_bStillHeld = 0;
    DSState = 700;
    return TWRC_XFERDONE;
}

TW_UINT16 SetupMemXferMsg(TWMSG* msg)
{
    if (!StateIn(400, 600))
        return Fail("SetupMemXferMsg: wrong state", TWCC_SEQERROR);
    if (msg->MSG != MSG_GET)
        return Fail("SetupMemXferMsg: message not handled", TWCC_BADPROTOCOL);
    auto* setup = static_cast<TW_SETUPMEMXFER*>(msg->pData);
    setup->MinBufSize = 0x3FFF;
    setup->MaxBufSize = 0x3FFFF;
    setup->Preferred = 0x3FFFF;
    return TWRC_SUCCESS;
}

// The first call, in state 6, prepares the picture and moves to state 7. Calls in state 7 skip the
// preparation and send the following rows, so the row globals must survive between messages.
TW_UINT16 ImageMemXferMsg(TWMSG* msg)
{
    if (msg->MSG != MSG_GET)
        return Fail("ImageMemXferMsg: message not handled", TWCC_BADPROTOCOL);
    if (StateIn(600, 600)) {
        _dwRowCount = 0;
        size_t lineSize;
        if (!StartScan(&lineSize))
            return Fail("ImageMemXferMsg: no picture", TWCC_OPERATIONERROR);
        // Has to follow StartScan, which clears the row globals before it prepares anything.
        _dwLineSize = TW_UINT32(lineSize);
    }
    auto* block = static_cast<TW_IMAGEMEMXFER*>(msg->pData);
    block->BytesPerRow = _dwLineSize;
    block->Columns = _gpHeader ? TW_UINT32(PreparedHeader().biWidth) : 0;
    block->XOffset = 0;
    block->YOffset = _dwRowCount;
    TW_UINT32 written;
    bool last;
    if (!ReadDataBlock(static_cast<TW_UINT8*>(block->Memory.TheMem), block->Memory.Length, &written, &last))
        return Fail("ImageMemXferMsg: no picture prepared", TWCC_OPERATIONERROR);
    block->BytesWritten = written;
    // The division is reached after ReadDataBlock has succeeded, which rules out a row size of 0.
    block->Rows = written / block->BytesPerRow;
    _dwRowCount += block->Rows;
    DSState = 700;
    if (!last)
        return TWRC_SUCCESS;
    // Cleared with the last block, not with the first, because the transfer is still running until
    // then.
    theApp.m_bStillHeld = 0;
    return TWRC_XFERDONE;
}

TW_UINT16 SetupFileXferMsg(TWMSG* msg)
{
    if (!StateIn(400, 600))
        return Fail("SetupFileXferMsg: wrong state", TWCC_SEQERROR);
    auto* setup = static_cast<TW_SETUPFILEXFER*>(msg->pData);
    switch (msg->MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: {
        const std::string path = DefaultTransferFile().string();
        // Zeroing the field and copying one byte less than its size leaves a terminator in place
        // even when the path is too long and gets cut.
        std::memset(setup->FileName, 0, sizeof setup->FileName);
        std::strncpy(setup->FileName, path.c_str(), sizeof setup->FileName - 1);
        setup->Format = TWFF_BMP;
        setup->VRefNum = 0;
        return TWRC_SUCCESS;
    }
    case MSG_SET: {
        std::memcpy(filename, setup->FileName, sizeof filename - 1);
        filename[sizeof filename - 1] = 0;
        // Opening for append tests that the name can be written: it creates a missing file and
        // leaves the content of an existing one untouched.
        std::FILE* file = std::fopen(filename, "ab");
        if (!file)
            return Fail("SetupFileXferMsg: the file cannot be created", TWCC_BADVALUE);
        std::fclose(file);
        return TWRC_SUCCESS;
    }
    default:
        return Fail("SetupFileXferMsg: message not handled", TWCC_BADPROTOCOL);
    }
}

TW_UINT16 ImageFileXferMsg(TWMSG* msg)
{
    if (msg->MSG != MSG_GET)
        return Fail("ImageFileXferMsg: message not handled", TWCC_BADPROTOCOL);
    // Set in advance, so the failure return below already carries its condition code; success
    // overwrites it at the end.
    DSStatus.ConditionCode = TWCC_OPERATIONERROR;
    size_t lineSize;
    TW_HANDLE handle = StartScan(&lineSize) ? ScanToDIB() : nullptr;
    if (!handle)
        return TWRC_FAILURE;
    if (filename[0])
        theApp.MainPanel()->ReadCurrentFrame([](CFrameBuffer& frame) { return frame.SaveBitmap(filename); });
    // ScanToDIB has detached the block from the globals, so StopScan would no longer release it.
    twain::FreeHandle(handle);
    DSStatus.ConditionCode = TWCC_SUCCESS;
    theApp.m_bStillHeld = 0;
    DSState = 700;
    return TWRC_XFERDONE;
}

// Reports what is still to come and closes a transfer. Without the feeder there is one picture
// before a transfer and none after it; with the feeder the answer follows the pages-remaining
// counter.
TW_UINT16 PendingXferMsg(TWMSG* msg)
{
    auto* pending = static_cast<TW_PENDINGXFERS*>(msg->pData);
    const bool feeder = GetCurrentFeederEnabled();
    switch (msg->MSG) {
    case MSG_GET:
        if (StateIn(400, 600))
            pending->Count = !feeder || IsDocumentInFeeder() ? 1 : 0;
        else if (StateIn(700, 700))
            pending->Count = feeder && IsDocumentInFeeder() ? 1 : 0;
        else
            return Fail("PendingXferMsg: wrong state", TWCC_SEQERROR);
        return TWRC_SUCCESS;
    case MSG_ENDXFER:
        StopScan();
        // 0xFFFF is TWAIN's value for more pictures of unknown number. StopScan has already
        // counted down: with the feeder enabled, a counter of 1 becomes 0 and the state returns to
        // 500, while 2 becomes 1 and leads to 600 for the next picture.
        pending->Count = feeder && IsDocumentInFeeder() ? 0xFFFF : 0;
        if (!StateIn(700, 700))
            return Fail("PendingXferMsg: no transfer to end", TWCC_SEQERROR);
        // With nothing left to transfer the source is back to enabled.
        DSState = pending->Count == 0 ? 500 : 600;
        return TWRC_SUCCESS;
    case MSG_RESET:
        if (!StateIn(600, 700))
            return Fail("PendingXferMsg: wrong state", TWCC_SEQERROR);
        StopScan();
        // A reset gives up all pending pages, not just the current one, so the counter is emptied
        // as well.
        ClearFeeder();
        DSState = 500;
        pending->Count = 0;
        return TWRC_SUCCESS;
    default:
        return Fail("PendingXferMsg: message not handled", TWCC_BADPROTOCOL);
    }
}

TW_UINT16 ImageInfoMsg(TWMSG* msg)
{
    if (!StateIn(600, 600))
        return Fail("ImageInfoMsg: not in state 6", TWCC_SEQERROR);
    if (msg->MSG != MSG_GET)
        return Fail("ImageInfoMsg: message not handled", TWCC_BADPROTOCOL);
    auto* info = static_cast<TW_IMAGEINFO*>(msg->pData);
    info->XResolution = info->YResolution = FloatToFIX32(GetCurrentXResolution());
    const CurrentFrameSize size = FrameSize();
    info->ImageWidth = size.width;
    info->ImageLength = size.height;
    const TW_UINT16 pixelType = GetCurrentPixelType();
    info->PixelType = TW_INT16(pixelType);
    info->BitsPerPixel = TW_INT16(GetCurrentBitDepth(pixelType));
    info->Planar = FALSE;
    info->Compression = TWCP_NONE;
    // The array has room for more samples than are used, so it is cleared first and the entries in
    // use are filled after. A depth of 24 gives three samples of 8 bits, a depth of 8 gives one
    // sample of 8.
    std::fill(std::begin(info->BitsPerSample), std::end(info->BitsPerSample), TW_INT16(0));
    if (info->BitsPerPixel >= 24) {
        info->SamplesPerPixel = 3;
        std::fill(info->BitsPerSample, info->BitsPerSample + 3, TW_INT16(8));
    } else {
        info->SamplesPerPixel = 1;
        info->BitsPerSample[0] = info->BitsPerPixel;
    }
    return TWRC_SUCCESS;
}

TW_UINT16 ExtImageInfoMsg(TWMSG* msg)
{
    if (!StateIn(700, 700))
        return Fail("ExtImageInfoMsg: not in state 7", TWCC_SEQERROR);
    if (msg->MSG != MSG_GET)
        return Fail("ExtImageInfoMsg: message not handled", TWCC_BADPROTOCOL);
    static_cast<TW_EXTIMAGEINFO*>(msg->pData)->Info[0].ReturnCode = TWRC_INFONOTSUPPORTED;
    return TWRC_SUCCESS;
}

TW_UINT16 ImageLayoutMsg(TWMSG* msg)
{
    switch (msg->MSG) {
    case MSG_GET:
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT: {
        auto* layout = static_cast<TW_IMAGELAYOUT*>(msg->pData);
        const TW_FIX32 edge{22, 33};
        layout->Frame = {edge, edge, edge, edge};
        layout->DocumentNumber = 4;
        layout->PageNumber = 88;
        layout->FrameNumber = 1;
        return TWRC_SUCCESS;
    }
    case MSG_SET:
    case MSG_RESET:
        return TWRC_SUCCESS;
    default:
        return Fail("ImageLayoutMsg: message not handled", TWCC_BADPROTOCOL);
    }
}

TW_UINT16 Palette8Msg(TWMSG* msg)
{
    if (!StateIn(400, 600))
        return Fail("Palette8Msg: wrong state", TWCC_SEQERROR);
    switch (msg->MSG) {
    case MSG_GET: {
        auto* palette = static_cast<TW_PALETTE8*>(msg->pData);
        palette->NumColors = 0;
        palette->PaletteType = TWPA_RGB;
        // This takes the prepared picture out of the globals, so it has to be freed here once the
        // colours are copied.
        TW_HANDLE handle = ScanToDIB();
        if (!handle)
            return TWRC_SUCCESS; // no picture prepared: an empty palette
        {
            twain::HandleLock lock(handle);
            const auto* header = lock.as<BITMAPINFOHEADER>();
            const auto* colours = reinterpret_cast<const RGBQUAD*>(lock.as<TW_UINT8>() + kHeaderSize);
            // Capped at the 256 entries the TWAIN structure holds. Each entry carries its index
            // and then red, green and blue, the reverse of the order in the DIB.
            palette->NumColors = TW_UINT16(std::min<DWORD>(header->biClrUsed, 256));
            for (int i = 0; i < palette->NumColors; ++i)
                palette->Colors[i]
                    = {TW_UINT8(i), colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
        }
        twain::FreeHandle(handle);
        return TWRC_SUCCESS;
    }
    case MSG_GETDEFAULT:
    case MSG_SET:
    case MSG_RESET:
        return TWRC_SUCCESS;
    default:
        return Fail("Palette8Msg: message not handled", TWCC_BADPROTOCOL);
    }
}

namespace {

// The table is passed as a reference to an array, so sizeof gives all 256 elements; a plain
// pointer would give its own size. A reset writes the straight line where each level maps to
// itself, and other messages leave the table as it is.
TW_UINT16 ResponseMsg(TWMSG* msg, TW_ELEMENT8 (&table)[256])
{
    if (msg->MSG == MSG_SET)
        std::memcpy(table, msg->pData, sizeof table);
    else if (msg->MSG == MSG_RESET)
        for (int i = 0; i < 256; ++i)
            table[i] = {TW_UINT8(i), TW_UINT8(i), TW_UINT8(i), TW_UINT8(i)};
    return TWRC_SUCCESS;
}

TW_FIX32 Fix(float value)
{
    return FloatToFIX32(value);
}

} // namespace

TW_UINT16 GrayResponseMsg(TWMSG* msg)
{
    return ResponseMsg(msg, _GrayResponse);
}

TW_UINT16 RGBResponseMsg(TWMSG* msg)
{
    return ResponseMsg(msg, _RGBResponse);
}

TW_UINT16 CIEColorMsg(TWMSG* msg)
{
    auto* colour = static_cast<TW_CIECOLOR*>(msg->pData);
    colour->ColorSpace = 2;
    colour->LowEndian = 0;
    colour->DeviceDependent = 1;
    colour->VersionNumber = 0;
    const float mix[3][3] = {{0, 0.1f, 0.2f}, {1, 1.1f, 1.2f}, {2, 2.1f, 2.2f}};
    for (TW_TRANSFORMSTAGE* stage : {&colour->StageABC, &colour->StageLMN})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                stage->Mix[r][c] = Fix(mix[r][c]);
    colour->StageABC.Decode[0].StartIn = Fix(0.1f);
    colour->StageLMN.Decode[0].StartIn = Fix(1.1f);
    colour->WhitePoint = {Fix(4.4f), Fix(5.5f), Fix(6.6f)};
    colour->BlackPoint = colour->WhitePaper = colour->BlackInk = {Fix(1.1f), Fix(5.5f), Fix(6.6f)};
    colour->Samples[0] = Fix(99.99f);
    return TWRC_SUCCESS;
}

TW_UINT16 JPEGCompressionMsg(TWMSG*)
{
    return TWRC_SUCCESS;
}
