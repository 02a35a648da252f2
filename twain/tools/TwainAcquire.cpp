// twainacquire: opens the data source of the install image, negotiates with it, enables it and
// takes one picture from it into a BMP file, writing each step and its answer to standard
// output. It stands in for both the application and the data source manager: the source's
// notices arrive at the DSM_Entry below.
//
//   twainacquire [--out FILE] [--mode native|memory|file] [--pixel rgb|gray|bw] [--caps] [--ui]
//
// --pixel sets the pixel type once the picture is ready (enabling always makes it RGB). --ui
// enables the source with its window: the picture is taken when the user presses its capture
// button; its close button ends the program without a picture (exit code 1).

#include "platform/base/Dib.h"
#include "platform/twain/Twain.h"
#include "platform/twain/TwainMemory.h"
#include "platform/twain/TwainText.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// DSM_Entry adds to the list and WaitForNotice reads it, possibly on different threads, so each
// access to messages holds the lock. Entries are never removed: a notice that came before the wait
// began still counts.
struct Notices {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<TW_UINT16> messages;
};

// A static local is built on first use, and C++ makes that safe even if the first call comes from
// a thread of the source.
Notices& notices()
{
    static Notices shared;
    return shared;
}

// main checks mode and pixel against their allowed words, so Run can treat whatever is left after
// its comparisons as the last choice.
struct Options {
    std::string out = "picture.bmp";
    std::string mode = "native";
    std::string pixel = "rgb";
    bool caps = false;
    bool ui = false;
};

// Null until Run has found DS_Entry. Call does not test it, so nothing may go through Call
// earlier; main tests it before its own last calls.
DSENTRYPROC entry = nullptr;
TW_IDENTITY app{};
// Filled by the source's answer to the identity request in Run, then passed back to open and close
// it.
TW_IDENTITY source{};

TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data)
{
    return entry(&app, dg, dat, msg, data);
}

// TWAIN keeps the condition code of the latest operation only, so this must be asked straight
// after the failed call, with no other request to the source in between.
TW_UINT16 ConditionCode()
{
    TW_STATUS status{};
    Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    return status.ConditionCode;
}

// Prints the step with its answer (and the condition code of a failure); true on success.
bool Step(const char* name, TW_UINT16 rc, TW_UINT16 expected = TWRC_SUCCESS)
{
    // A finished transfer answers TWRC_XFERDONE, not TWRC_SUCCESS, so the transfer steps pass that
    // as expected. The flush lets a reader at the other end of a pipe see each step as it happens.
    if (rc == expected) {
        std::printf("%s: rc %u\n", name, rc);
        std::fflush(stdout);
        return true;
    }
    std::printf("%s: rc %u, condition code %u\n", name, rc, ConditionCode());
    std::fflush(stdout);
    return false;
}

// Takes the lock itself. The mutex is not recursive, so a caller that already holds it would
// deadlock.
bool Noticed(TW_UINT16 message)
{
    Notices& n = notices();
    std::lock_guard lock(n.lock);
    for (TW_UINT16 m : n.messages)
        if (m == message)
            return true;
    return false;
}

// The first of the notices to come within the limit, or 0. With the source's window the
// application's events go on meanwhile, as an application's message loop goes on.
TW_UINT16 WaitForNotice(std::initializer_list<TW_UINT16> messages, std::chrono::seconds limit)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + limit;
    // The order of the list decides, not the order of arrival: if both notices in Run's list have
    // come, MSG_XFERREADY is returned.
    const auto arrived = [&]() -> TW_UINT16 {
        for (TW_UINT16 m : messages)
            if (Noticed(m))
                return m;
        return 0;
    };
    // An application object exists only with --ui. Its thread must keep handling events, so it
    // cannot sleep on the condition variable; instead it runs the event loop in turns of 50 ms and
    // looks for the notice between them.
    if (QCoreApplication::instance()) {
        while (!arrived() && std::chrono::steady_clock::now() < until) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // Looks once more, so that a notice that came during the last turn is not lost to the time
        // limit.
        return arrived();
    }
    Notices& n = notices();
    std::unique_lock lock(n.lock);
    // The condition is tested before the first sleep, so an earlier notice ends the wait at once.
    // It runs with the lock held and therefore reads the list directly instead of calling Noticed.
    n.changed.wait_until(lock, until, [&] {
        for (TW_UINT16 m : n.messages)
            for (TW_UINT16 wanted : messages)
                if (m == wanted)
                    return true;
        return false;
    });
    // Must come before arrived, which locks the same mutex through Noticed.
    lock.unlock();
    return arrived();
}

// Goes by the program's own place, not the current folder: for /a/bin/twainacquire it gives
// /a/bin/twain/scansource.ds. read_symlink throws if the link cannot be read.
std::filesystem::path SourcePath()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "twain" / "scansource.ds";
}

bool WriteBmp(const std::string& path, const BITMAPINFOHEADER& header, const void* table, size_t tableSize,
    const void* pixels, size_t pixelSize)
{
    BITMAPFILEHEADER file;
    // The pixels start after both headers and the colour table. With 256 colours that is 14 + 40 +
    // 1024 = 1078 bytes; without a table it is 54.
    file.bfOffBits = DWORD(sizeof file + sizeof header + tableSize);
    file.bfSize = DWORD(file.bfOffBits + pixelSize);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(static_cast<const char*>(table), std::streamsize(tableSize));
    out.write(static_cast<const char*>(pixels), std::streamsize(pixelSize));
    return bool(out);
}

// Each capability the source lists, in its order, with its current value.
bool ListCapabilities()
{
    // The source chooses the container and allocates it; once the request succeeds, freeing it is
    // up to this side.
    TW_CAPABILITY list{CAP_SUPPORTEDCAPS, 0, nullptr};
    if (!Step("capabilities", Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &list)))
        return false;
    // The ids are copied out so that the list's container can be unlocked and freed before the
    // source is asked about each one.
    std::vector<TW_UINT16> caps;
    {
        twain::HandleLock lock(list.hContainer);
        const auto* array = lock.as<TW_ARRAY>();
        for (TW_UINT32 i = 0; i < array->NumItems; ++i) {
            TW_UINT16 cap;
            // ItemList is raw bytes holding 16-bit ids, so item i starts at byte 2 * i (the third
            // at byte 4). memcpy avoids any demand on alignment.
            std::memcpy(&cap, array->ItemList + 2 * i, 2);
            caps.push_back(cap);
        }
    }
    twain::FreeHandle(list.hContainer);
    for (TW_UINT16 id : caps) {
        TW_CAPABILITY cap{id, 0, nullptr};
        // One capability that cannot be read is reported and passed over; the listing goes on.
        if (Call(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) != TWRC_SUCCESS) {
            std::printf("cap 0x%04X: rc 1, condition code %u\n", id, ConditionCode());
            continue;
        }
        twain::HandleLock lock(cap.hContainer);
        std::string value;
        // For an array only the number of items is printed. Any other container is read as a
        // TW_ONEVALUE.
        if (cap.ConType == TWON_ARRAY) {
            const auto* array = lock.as<TW_ARRAY>();
            value = std::to_string(array->NumItems) + " items";
        } else {
            const auto* one = lock.as<TW_ONEVALUE>();
            value = twain::ItemText(one->ItemType, lock.as<TW_UINT8>() + offsetof(TW_ONEVALUE, Item));
        }
        std::printf("cap 0x%04X: %s\n", id, value.c_str());
    }
    std::fflush(stdout);
    return true;
}

// The container belongs to the caller in MSG_SET. It is filled under a lock, unlocked by the end
// of the inner block before the source gets it, and freed whatever the answer.
bool SetOneValue(const char* name, TW_UINT16 id, TW_UINT16 type, TW_UINT32 value)
{
    TW_CAPABILITY cap{id, TWON_ONEVALUE, twain::AllocHandle(sizeof(TW_ONEVALUE))};
    {
        twain::HandleLock lock(cap.hContainer);
        lock.as<TW_ONEVALUE>()->ItemType = type;
        lock.as<TW_ONEVALUE>()->Item = value;
    }
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    twain::FreeHandle(cap.hContainer);
    return Step(name, rc);
}

// The source hands over one memory block with header, colour table and pixels in a row, and the
// application must free it. The BMP file takes the same three parts in the same order.
bool NativeTransfer(const Options& options)
{
    TW_HANDLE dib = nullptr;
    if (!Step("native transfer", Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE))
        return false;
    bool written;
    {
        twain::HandleLock lock(dib);
        const auto* header = lock.as<BITMAPINFOHEADER>();
        // Up to 8 bits there is a table of 4-byte entries, and biClrUsed 0 means the full number:
        // 1 bit gives 2 * 4 = 8 bytes, 8 bits give 256 * 4 = 1024. Above 8 bits the table is
        // empty.
        const size_t table
            = (header->biBitCount <= 8 ? (header->biClrUsed ? header->biClrUsed : 1u << header->biBitCount)
                                       : 0)
            * 4;
        // What remains of the block is pixels: for 640 x 480 in 8 bits, 308264 - 40 - 1024 =
        // 307200 bytes.
        const size_t pixels = twain::HandleSize(dib) - sizeof *header - table;
        written = WriteBmp(options.out, *header, lock.as<TW_UINT8>() + sizeof *header, table,
            lock.as<TW_UINT8>() + sizeof *header + table, pixels);
    }
    twain::FreeHandle(dib);
    return written;
}

// Gathers the source's blocks of rows into one 24-bit picture in memory, and writes the file only
// after the last block.
bool MemoryTransfer(const Options& options, const TW_IMAGEINFO& info)
{
    TW_SETUPMEMXFER setup{};
    if (!Step("memory setup", Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup)))
        return false;
    std::vector<TW_UINT8> buffer(setup.Preferred);
    // BMP rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16. The
    // source's own row length, BytesPerRow, may differ, so input and output rows are stepped
    // separately.
    const LONG stride = dibStride(info.ImageWidth, 24);
    std::vector<TW_UINT8> pixels(size_t(stride) * info.ImageLength);
    TW_UINT16 rc;
    int blocks = 0;
    do {
        TW_IMAGEMEMXFER block{};
        block.Memory.Length = TW_UINT32(buffer.size());
        block.Memory.TheMem = buffer.data();
        rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &block);
        // TWRC_XFERDONE comes together with the last block, whose rows must still be copied; the
        // loop therefore ends only after the copy.
        if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE)
            return Step("memory transfer", rc);
        ++blocks;
        // Rows come top first in R-G-B; the file keeps them bottom-up in B-G-R.
        for (TW_UINT32 r = 0; r < block.Rows && block.YOffset + r < TW_UINT32(info.ImageLength); ++r) {
            const TW_UINT8* in = buffer.data() + size_t(r) * block.BytesPerRow;
            // With a height of 480 and YOffset 100, row 2 of the block is picture row 102 and goes
            // to file row 480 - 1 - 102 = 377.
            TW_UINT8* out = pixels.data() + size_t(info.ImageLength - 1 - (block.YOffset + r)) * stride;
            for (LONG x = 0; x < info.ImageWidth; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
        // A source that keeps answering success without rows would hold the loop forever, so this
        // counts as a failure.
        if (block.Rows == 0 && rc == TWRC_SUCCESS)
            return Step("memory transfer: a block without rows", TWRC_FAILURE);
    } while (rc != TWRC_XFERDONE);
    std::printf("memory transfer: rc 6, %d blocks\n", blocks);
    BITMAPINFOHEADER header;
    header.biWidth = info.ImageWidth;
    header.biHeight = info.ImageLength;
    header.biBitCount = 24;
    header.biSizeImage = DWORD(pixels.size());
    return WriteBmp(options.out, header, nullptr, 0, pixels.data(), pixels.size());
}

// Here the source writes the file itself; this side only gives the name and format beforehand, and
// the transfer request carries no data.
bool FileTransfer(const Options& options)
{
    TW_SETUPFILEXFER setup{};
    // The structure is zeroed and its last byte is never copied over, so the name stays
    // terminated.
    std::strncpy(setup.FileName, std::filesystem::absolute(options.out).c_str(), sizeof setup.FileName - 1);
    setup.Format = TWFF_BMP;
    if (!Step("file setup", Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup)))
        return false;
    return Step("file transfer", Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
}

// The steps follow TWAIN's fixed order: open, negotiate, enable, wait, transfer, end the transfer,
// disable, close. A failed step returns 1 at once and leaves an enabled source to main. The
// library is not unloaded, since main still calls into it.
int Run(const Options& options)
{
    const std::filesystem::path path = SourcePath();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "twainacquire: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    entry = reinterpret_cast<DSENTRYPROC>(dlsym(library, "DS_Entry"));
    if (!entry) {
        std::fprintf(stderr, "twainacquire: %s has no DS_Entry\n", path.c_str());
        return 1;
    }
    app.Id = 1;
    app.ProtocolMajor = 1;
    app.ProtocolMinor = 9;
    app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(app.ProductName, "twainacquire");
    if (!Step("identity", Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &source)))
        return 1;
    std::printf("source: %s, %s, protocol %u.%u\n", source.ProductName, source.Manufacturer,
        source.ProtocolMajor, source.ProtocolMinor);
    // Giving the source its Id is the manager's task, which this program takes on.
    source.Id = 2;
    if (!Step("open", Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source)))
        return 1;
    if (options.caps && !ListCapabilities())
        return 1;
    // The mechanism must match the transfer function chosen further down, as both follow
    // options.mode.
    const TW_UINT16 mechanism = options.mode == "memory" ? TWSX_MEMORY
        : options.mode == "file"                         ? TWSX_FILE
                                                         : TWSX_NATIVE;
    if (!SetOneValue("set transfer mechanism", ICAP_XFERMECH, TWTY_UINT16, mechanism))
        return 1;
    TW_USERINTERFACE ui{TW_BOOL(options.ui), FALSE, nullptr};
    if (!Step("enable", Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui)))
        return 1;
    // Ten minutes when a user has to press the button, half a minute when the source gets ready by
    // itself.
    const TW_UINT16 notice
        = WaitForNotice({MSG_XFERREADY, MSG_CLOSEDSREQ}, std::chrono::seconds(options.ui ? 600 : 30));
    if (notice == MSG_CLOSEDSREQ) {
        // The user closed the source's window: no picture.
        std::printf("close request: notice\n");
        // The answers are printed but not acted on, as the run ends with 1 either way.
        Step("disable", Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
        Step("close", Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source));
        std::printf("picture: none\n");
        return 1;
    }
    if (notice != MSG_XFERREADY) {
        std::printf("transfer ready: no notice\n");
        return 1;
    }
    std::printf("transfer ready: notice\n");
    if (options.pixel != "rgb"
        && !SetOneValue(
            "set pixel type", ICAP_PIXELTYPE, TWTY_UINT16, options.pixel == "gray" ? TWPT_GRAY : TWPT_BW))
        return 1;
    // Asked after the pixel type is set, so that the answer describes the picture about to be
    // transferred.
    TW_IMAGEINFO info{};
    if (!Step("image info", Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)))
        return 1;
    std::printf("image: %d x %d, %d bits\n", info.ImageWidth, info.ImageLength, info.BitsPerPixel);
    const bool transferred = options.mode == "memory" ? MemoryTransfer(options, info)
        : options.mode == "file"                      ? FileTransfer(options)
                                                      : NativeTransfer(options);
    if (!transferred)
        return 1;
    TW_PENDINGXFERS pending{};
    // TWAIN requires each transfer to be acknowledged this way before the source can be disabled;
    // the answer also tells how many pictures are left.
    if (!Step("end transfer", Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending)))
        return 1;
    std::printf("pending: %u\n", pending.Count);
    if (!Step("disable", Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui)))
        return 1;
    if (!Step("close", Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source)))
        return 1;
    std::printf("picture: %s\n", options.out.c_str());
    return 0;
}

} // namespace

// The manager's entry, as the source finds it in the hosting process: it notes each notice.
extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(
    TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF)
{
    // Only notices are served; any other request the source makes of its manager is refused.
    if (dg != DG_CONTROL || dat != DAT_NULL)
        return TWRC_FAILURE;
    Notices& n = notices();
    {
        // The inner block releases the lock before the wake-up, so the waiting thread can take it
        // at once.
        std::lock_guard lock(n.lock);
        n.messages.push_back(msg);
    }
    n.changed.notify_all();
    std::printf("notice: %s\n",
        msg == MSG_XFERREADY        ? "MSG_XFERREADY"
            : msg == MSG_CLOSEDSREQ ? "MSG_CLOSEDSREQ"
                                    : "other");
    std::fflush(stdout);
    return TWRC_SUCCESS;
}

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value fails this test and ends up at the usage message.
        if (arg == "--out" && i + 1 < argc) {
            options.out = argv[++i];
        } else if (arg == "--mode" && i + 1 < argc) {
            options.mode = argv[++i];
            if (options.mode != "native" && options.mode != "memory" && options.mode != "file") {
                std::fprintf(stderr, "twainacquire: --mode is native, memory or file\n");
                return 2;
            }
        } else if (arg == "--pixel" && i + 1 < argc) {
            options.pixel = argv[++i];
            if (options.pixel != "rgb" && options.pixel != "gray" && options.pixel != "bw") {
                std::fprintf(stderr, "twainacquire: --pixel is rgb, gray or bw\n");
                return 2;
            }
        } else if (arg == "--caps") {
            options.caps = true;
        } else if (arg == "--ui") {
            options.ui = true;
        } else {
            std::fprintf(stderr,
                "usage: twainacquire [--out FILE] [--mode native|memory|file] [--pixel rgb|gray|bw] [--caps] "
                "[--ui]\n");
            return 2;
        }
    }
    // The source's window lives on the application's thread, in the application's user
    // interface.
    std::unique_ptr<QApplication> application;
    if (options.ui)
        application = std::make_unique<QApplication>(argc, argv);
    const int code = Run(options);
    // A run that ended while the source was still enabled lets it go, so that its window goes
    // while the user interface it lives in is still there.
    TW_USERINTERFACE ui{};
    // The close follows only a successful disable. After a complete run the source is no longer
    // enabled, and by TWAIN's state rules refuses a second disable, so it is not closed twice.
    if (entry && Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS)
        Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    return code;
}
