// The transfers from a frame of known pixels: native DIB, memory blocks, BMP file; the feeder's
// counts; the BMP reader of the sample pictures.
#include "platform/base/Dib.h"
#include "platform/twain/TwainMemory.h"
#include "twain/CTarvexApp.h"
#include "twain/Capabilities.h"
#include "twain/ImageTransfer.h"
#include "twain/tests/RecordingManager.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TransferTest : public SourceTest {
protected:
    // Makes a transfer possible without a camera: a known frame in the panel, then the source
    // opened and set to state 600.
    void Ready(int width, int height)
    {
        ShowFrame(width, height);
        PutInState(600);
    }
    std::filesystem::path Folder()
    {
        // The process id and the test's name keep runs and tests apart. The folder is created on
        // every call, so a caller may write into it at once.
        const auto folder = std::filesystem::temp_directory_path()
            / ("twain-transfer-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        return folder;
    }
    void TearDown() override
    {
        // The source is closed before the folder it may have written to is removed; a failed
        // removal does not fail the test.
        SourceTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
};

TEST_F(TransferTest, ANativeTransferHandsOverTheFrameAsAPackedDib)
{
    Ready(1024, 768);
    // Set by hand, so that the check below shows the transfer letting the still go.
    theApp.m_bStillHeld = 1;
    TW_HANDLE handle = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle), TWRC_XFERDONE);
    EXPECT_EQ(DSState.load(), 700);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 0);
    // 1024 pixels of 3 bytes make rows of 3072, and 768 rows make 2359296 bytes; at 24 bits no
    // colour table comes between the header and the pixels.
    ASSERT_EQ(twain::HandleSize(handle), 40u + 2359296u);
    {
        // The lock lives in its own block, so it is released before the handle is freed.
        twain::HandleLock lock(handle);
        const auto* header = lock.as<BITMAPINFOHEADER>();
        EXPECT_EQ(Value(header->biSize), 40u);
        EXPECT_EQ(Value(header->biWidth), 1024);
        EXPECT_EQ(Value(header->biHeight), 768);
        EXPECT_EQ(Value(header->biBitCount), 24);
        EXPECT_EQ(Value(header->biClrUsed), 0u);
        // Bottom-up: the last row in memory is the top row, pixel x = (x, 0, 255 - x).
        const BYTE* top = lock.as<BYTE>() + 40 + size_t(767) * 3072;
        EXPECT_EQ(top[3 * 5], 5);
        EXPECT_EQ(top[3 * 5 + 1], 0);
        EXPECT_EQ(top[3 * 5 + 2], 250);
        // Byte 1 of the first pixel is green, which holds the row number cut to a byte: 767 - 512
        // = 255.
        EXPECT_EQ(lock.as<BYTE>()[40 + 1], BYTE(767)) << "the bottom row first";
    }
    EXPECT_TRUE(twain::FreeHandle(handle));
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), 0);
    EXPECT_EQ(DSState.load(), 500) << "nothing left: back to enabled";
}

TEST_F(TransferTest, MemoryBlocksAreWholeRowsTopFirstInRgb)
{
    struct Case {
        int width, height;
        TW_UINT32 buffer;
        TW_UINT32 bytesPerRow, rowsPerBlock, blocks;
    };
    // The rows of a block are the buffer divided by the row size, rounded down. 262143 / 3072
    // gives 85, so 768 rows take nine blocks of 85 and a last one of 3. A picture 7 wide has rows
    // of 21 bytes padded to 24, so 50 bytes hold 2 rows and the third goes into a second block.
    const Case cases[] = {
        {1024, 768, 262143, 3072, 85, 10},
        {1280, 960, 262143, 3840, 68, 15},
        {1024, 768, 3072 * 100, 3072, 100, 8},
        {7, 3, 50, 24, 2, 2},
    };
    for (const Case& c : cases) {
        // A fresh source for each size, as the case before ended in state 700.
        TearDown();
        SetUp();
        Ready(c.width, c.height);
        theApp.m_bStillHeld = 1;
        std::vector<BYTE> memory(c.buffer);
        TW_UINT32 rowsSeen = 0;
        for (TW_UINT32 block = 0; block < c.blocks; ++block) {
            // The structure is built anew for every block, so the position in the picture has to
            // be kept by the source between calls; YOffset shows where it stands.
            TW_IMAGEMEMXFER xfer{};
            xfer.Memory.Length = c.buffer;
            xfer.Memory.TheMem = memory.data();
            const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            const bool last = block + 1 == c.blocks;
            // The last block is known by its return code, TWRC_XFERDONE; the earlier ones give
            // TWRC_SUCCESS.
            ASSERT_EQ(rc, last ? TWRC_XFERDONE : TWRC_SUCCESS) << c.width << " block " << block;
            EXPECT_EQ(Value(xfer.BytesPerRow), c.bytesPerRow);
            EXPECT_EQ(Value(xfer.Columns), TW_UINT32(c.width));
            EXPECT_EQ(Value(xfer.XOffset), 0u);
            EXPECT_EQ(Value(xfer.YOffset), rowsSeen);
            const TW_UINT32 rows = last ? c.height - rowsSeen : c.rowsPerBlock;
            EXPECT_EQ(Value(xfer.Rows), rows) << c.width << " block " << block;
            EXPECT_EQ(Value(xfer.BytesWritten), rows * c.bytesPerRow);
            // Row y of the picture, pixel 1: R-G-B = (254, y, 1).
            EXPECT_EQ(memory[3], 254);
            // The row number is cut to a byte as in ShowFrame, which matters from row 256 on.
            EXPECT_EQ(memory[4], BYTE(rowsSeen));
            EXPECT_EQ(memory[5], 1);
            rowsSeen += xfer.Rows;
            EXPECT_EQ(DSState.load(), 700);
            EXPECT_EQ(theApp.m_bStillHeld.load(), last ? 0 : 1) << "the still is let go with the last block";
        }
        EXPECT_EQ(rowsSeen, TW_UINT32(c.height));
    }
}

TEST_F(TransferTest, ABufferSmallerThanARowGetsNoRows)
{
    Ready(1024, 768);
    // One byte short of a row of 3072. The call still reports success, so an application sees the
    // problem in Rows, not in the return code.
    std::vector<BYTE> memory(3071);
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory.Length = TW_UINT32(memory.size());
    xfer.Memory.TheMem = memory.data();
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer), TWRC_SUCCESS);
    EXPECT_EQ(Value(xfer.Rows), 0u);
    EXPECT_EQ(Value(xfer.BytesWritten), 0u);
}

TEST_F(TransferTest, AFileTransferWritesABmpWhateverTheFileFormatSays)
{
    Ready(33, 5);
    TW_SETUPFILEXFER setup{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
    EXPECT_EQ(std::filesystem::path(setup.FileName).filename(), "twain.bmp");
    EXPECT_EQ(std::filesystem::path(setup.FileName).parent_path(), DefaultTransferFile().parent_path());
    EXPECT_EQ(Value(setup.Format), TWFF_BMP);

    // The file format is set to TIFF to show that the transfer below still writes a BMP.
    TW_CAPABILITY tiff{ICAP_IMAGEFILEFORMAT, TWON_ONEVALUE, twain::AllocHandle(sizeof(TW_ONEVALUE))};
    {
        twain::HandleLock lock(tiff.hContainer);
        *lock.as<TW_ONEVALUE>() = {TWTY_UINT16, TWFF_TIFF};
    }
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &tiff), TWRC_SUCCESS);
    // The container stays the caller's after MSG_SET, so the test frees it.
    twain::FreeHandle(tiff.hContainer);

    const std::string file = (Folder() / "out.bmp").string();
    std::strncpy(setup.FileName, file.c_str(), sizeof setup.FileName - 1);
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(file)) << "created empty at once";
    theApp.m_bStillHeld = 1;
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
    EXPECT_EQ(DSState.load(), 700);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 0);
    std::ifstream in(file, std::ios::binary);
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    in.read(reinterpret_cast<char*>(&fileHeader), sizeof fileHeader);
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    EXPECT_EQ(Value(fileHeader.bfType), 0x4D42);
    // The pixels start right after the file header of 14 bytes and the info header of 40.
    EXPECT_EQ(Value(fileHeader.bfOffBits), 54u);
    EXPECT_EQ(Value(header.biWidth), 33);
    EXPECT_EQ(Value(header.biHeight), 5);
    EXPECT_EQ(Value(header.biBitCount), 24);
    // 33 pixels take 99 bytes, padded to 100 per row, so five rows give a file of 554 bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 54u + 100u * 5);

    // A reset hands back a container of its own in hContainer, which is freed next.
    Call(DG_CONTROL, DAT_CAPABILITY, MSG_RESET, &tiff);
    twain::FreeHandle(tiff.hContainer);
    // The transfer left the source in state 700. Back in 600, where the earlier name was accepted,
    // the refusal comes from the path.
    DSState = 600;
    // No folder can be created under /proc, so the file cannot be created when it is named.
    std::strcpy(setup.FileName, "/proc/no/such/folder/out.bmp");
    EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_BADVALUE);
}

TEST_F(TransferTest, TheImageInfoDescribesTheFrame)
{
    Ready(640, 480);
    TW_IMAGEINFO info{};
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    EXPECT_EQ(Value(info.ImageWidth), 640);
    EXPECT_EQ(Value(info.ImageLength), 480);
    EXPECT_EQ(Value(info.XResolution.Whole), 100);
    EXPECT_EQ(Value(info.YResolution.Whole), 100);
    EXPECT_EQ(Value(info.PixelType), TWPT_RGB);
    EXPECT_EQ(Value(info.BitsPerPixel), 24);
    EXPECT_EQ(Value(info.SamplesPerPixel), 3);
    EXPECT_EQ(Value(info.BitsPerSample[0]), 8);
    EXPECT_EQ(Value(info.BitsPerSample[2]), 8);
    // Three samples are used; the entries after them stay 0.
    EXPECT_EQ(Value(info.BitsPerSample[3]), 0);
    EXPECT_EQ(Value(info.Planar), FALSE);
}

TEST_F(TransferTest, PendingTransfersWithAndWithoutTheFeeder)
{
    Ready(8, 8);
    TW_PENDINGXFERS pending{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), 1);
    // In state 700 the one picture has been handed over, so nothing is pending even before
    // MSG_ENDXFER.
    DSState = 700;
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), 0);

    TW_CAPABILITY feeder{CAP_FEEDERENABLED, TWON_ONEVALUE, twain::AllocHandle(sizeof(TW_ONEVALUE))};
    {
        twain::HandleLock lock(feeder.hContainer);
        *lock.as<TW_ONEVALUE>() = {TWTY_BOOL, TRUE};
    }
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &feeder), TWRC_SUCCESS);
    twain::FreeHandle(feeder.hContainer);
    // Whether a document lies in the feeder at the start is the source's affair; the test takes
    // either answer and expects the count to agree with it.
    const bool loaded = IsDocumentInFeeder();
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), loaded ? 1 : 0);
    // The feeder empties with the first transfer ended and stays empty.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), 0);
    EXPECT_EQ(DSState.load(), 500);
    EXPECT_FALSE(IsDocumentInFeeder());
    // In state 600 the count was 1 without the feeder. With the feeder on and empty it is 0, so
    // the feeder decides and not the state.
    DSState = 600;
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(Value(pending.Count), 0);
    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(DSState.load(), 500);
    Call(DG_CONTROL, DAT_CAPABILITY, MSG_RESET, &feeder);
    twain::FreeHandle(feeder.hContainer);
}

// A small BMP: 2 x 2 at 8 bits, with the given header and colour table.
std::vector<char> Bmp(bool fileHeader, int headerSize, DWORD colours, bool lie = false)
{
    std::vector<char> bytes;
    const auto put = [&](const void* data, size_t size) {
        bytes.insert(bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    };
    // The table after a 12 byte core header has entries of 3 bytes; after the longer headers they
    // have a fourth, reserved byte.
    const size_t entry = headerSize == 12 ? 3 : 4;
    if (fileHeader) {
        BITMAPFILEHEADER file;
        // With an info header and 256 colours this gives 14 + 40 + 1024 = 1078, with a core header
        // 14 + 12 + 768 = 794.
        file.bfOffBits = DWORD(14 + headerSize + colours * entry);
        put(&file, sizeof file);
    }
    if (headerSize == 12) {
        const DWORD size = 12;
        // The core header's fields after its size are 16 bits wide: width, height, planes and bits
        // per pixel.
        const WORD fields[] = {2, 2, 1, 8};
        put(&size, 4);
        put(fields, sizeof fields);
    } else {
        BITMAPINFOHEADER info;
        // For a size other than 40 the field alone changes; the 40 bytes of the info header are
        // written all the same.
        info.biSize = DWORD(headerSize);
        info.biWidth = 2;
        info.biHeight = 2;
        info.biBitCount = 8;
        // A lying header claims 100000 colours, far above the 256 that 8 bits can name.
        info.biClrUsed = lie ? 100000 : colours;
        put(&info, sizeof info);
    }
    for (DWORD i = 0; i < colours; ++i) {
        // Colour i is (i, 2i, 3i) in blue, green, red, so colour 5 is 5, 10, 15; the multiples
        // wrap at a byte.
        const char colour[4] = {char(i), char(2 * i), char(3 * i), 0};
        put(colour, entry);
    }
    // Two rows of 2 pixels, each padded to the 4 bytes a DIB row must be a multiple of.
    const char pixels[8] = {0, 1, 0, 0, 2, 3, 0, 0};
    put(pixels, sizeof pixels);
    return bytes;
}

TEST_F(TransferTest, TheBmpReaderTakesCoreAndInfoHeadersAndRefusesWhatItCannotBound)
{
    struct Case {
        const char* what;
        bool fileHeader;
        int headerSize;
        DWORD colours;
        bool lie;
        bool read;
    };
    const Case cases[] = {
        {"info header", true, 40, 256, false, true},
        {"core header, RGB triples", true, 12, 256, false, true},
        {"no file header", false, 40, 256, false, true},
        {"an unsupported header size", true, 64, 256, false, false},
        {"a colour table longer than 256", true, 40, 0, true, false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = Folder() / "sample.bmp";
        const std::vector<char> bytes = Bmp(c.fileHeader, c.headerSize, c.colours, c.lie);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // OpenDIB reads it.
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        TW_HANDLE dib = OpenDIB(file);
        EXPECT_EQ(dib != nullptr, c.read) << c.what;
        if (!dib)
            continue;
        {
            twain::HandleLock lock(dib);
            const auto* header = lock.as<BITMAPINFOHEADER>();
            EXPECT_EQ(Value(header->biSize), 40u) << c.what;
            // The result has the same form for both headers: 40 bytes, then 256 entries of 4
            // bytes, though a core header has no colour count.
            EXPECT_EQ(Value(header->biClrUsed), 256u) << c.what;
            // A core header carries no image size, so it is worked out: 2 rows of 4 bytes.
            EXPECT_EQ(Value(header->biSizeImage), 8u) << c.what;
            const BYTE* table = lock.as<BYTE>() + 40;
            EXPECT_EQ(table[4 * 5 + 2], 15) << c.what << ": red of colour 5";
            // For the core header this byte is not in the file; it is added when the triples are
            // widened.
            EXPECT_EQ(table[4 * 5 + 3], 0) << c.what;
            // Byte 5 of the pixels is the second pixel of the second row, which Bmp sets to 3.
            EXPECT_EQ(lock.as<BYTE>()[40 + 1024 + 5], 3) << c.what << ": the pixels after the table";
        }
        twain::FreeHandle(dib);
    }
    EXPECT_EQ(OpenDIB(Folder() / "missing.bmp"), nullptr);
}

TEST_F(TransferTest, GrayIsTheSamplePictureAndAHeaderLongerThanItsRowsIsRefused)
{
    // The sample picture beside the source (here beside the test program).
    const std::filesystem::path sample = SampleFolder() / "twaingray.bmp";
    struct Case {
        const char* what;
        DWORD sizeImage; // 0: the rows' true size
        TW_UINT16 rc;
    };
    const Case cases[] = {
        {"a whole picture", 0, TWRC_XFERDONE},
        {"a header naming more rows than the file holds", 4, TWRC_FAILURE},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        std::vector<char> bytes = Bmp(true, 40, 256);
        if (c.sizeImage) {
            // Two rows of 4 bytes claimed, one given.
            std::memcpy(bytes.data() + 14 + offsetof(BITMAPINFOHEADER, biSizeImage), &c.sizeImage, 4);
            // The cut file has 4 pixel bytes, which agrees with the 4 in biSizeImage, while width
            // 2 and height 2 need 8. The shortage shows when the rows are worked out from the
            // dimensions.
            bytes.resize(bytes.size() - 4);
        }
        std::ofstream(sample, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        // The live frame is 8 x 8 in 24 bits, so a result of 2 x 2 in 8 bits can come from the
        // sample file and not from the panel.
        Ready(8, 8);
        TW_CAPABILITY gray{ICAP_PIXELTYPE, TWON_ONEVALUE, twain::AllocHandle(sizeof(TW_ONEVALUE))};
        {
            twain::HandleLock lock(gray.hContainer);
            *lock.as<TW_ONEVALUE>() = {TWTY_UINT16, TWPT_GRAY};
        }
        ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &gray), TWRC_SUCCESS);
        twain::FreeHandle(gray.hContainer);
        TW_HANDLE dib = nullptr;
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), c.rc) << c.what;
        if (c.rc == TWRC_XFERDONE) {
            twain::HandleLock lock(dib);
            EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 8) << c.what;
            // The header, 256 colours of 4 bytes and two rows of 4 bytes, 1072 in all.
            EXPECT_EQ(twain::HandleSize(dib), 40u + 1024u + 8u) << c.what;
        } else {
            EXPECT_EQ(ReadConditionCode(), TWCC_OPERATIONERROR) << c.what;
            // The refused transfer does not move on to 700.
            EXPECT_EQ(DSState.load(), 600) << c.what;
        }
        twain::FreeHandle(dib);
        TW_CAPABILITY reset{ICAP_PIXELTYPE, 0, nullptr};
        // Puts the pixel type back to its default, and the container handed back is freed.
        Call(DG_CONTROL, DAT_CAPABILITY, MSG_RESET, &reset);
        twain::FreeHandle(reset.hContainer);
    }
    // The file lies in the source's sample folder, not in Folder(), so TearDown does not remove
    // it.
    std::filesystem::remove(sample);
}

} // namespace
