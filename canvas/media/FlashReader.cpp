/*
 * Hosts a flash plug-in inside the process and, separately, reads a movie's size and background
 * from its header; the two paths share only small file helpers. For playing,
 * InitializeNPSWFLibrary exchanges function tables with the library, InitializePlugin creates an
 * instance and pushes the movie file into it, and DrawSwf has it paint into a bitmap.
 * PluginDestructor must run before NPSWFLibraryDestructor, or the plug-in's own destroy entry is
 * skipped. The library handle, both tables and the last plug-in error are static, so every reader
 * works with the same loaded library.
 */
#include "canvas/media/FlashReader.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/TextCodec.h"
#include "platform/base/UniqueFd.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/settings/Registry.h"
#include "platform/settings/WindowsPath.h"
#include "platform/ui/CWnd.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

void* FlashReader::m_module = nullptr;
NP_ShutdownFunc FlashReader::m_NPP_Shutdown = nullptr;
NPPluginFuncs FlashReader::m_pluginFuncs{};
NPNetscapeFuncs FlashReader::m_browserFuncs{};
NPError FlashReader::m_npErr = NPERR_NO_ERROR;

namespace {

constexpr char kMimeType[] = "application/x-shockwave-flash";
constexpr char16_t kFlvPlayerMovie[] = u"FlvVideoPlayer\\FlvPlayer.swf";
// Counted in bytes with the closing zero: a UTF-8 path of 259 bytes is taken, one of 260 is
// refused.
constexpr int kPathCapacity = 260;
constexpr int32_t kLargestPiece = 10241;

// The path of the movie being opened, shared by every reader of the process.
char g_moviePathUtf8[kPathCapacity];

const char16_t kSettingKey[] = u"Software\\boardapp\\FlashPlayer";
const char16_t kSettingValue[] = u"PluginLibrary";
const char kDefaultLibrary[] = "NPSWF32.so";

std::string pluginLibraryName()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultLibrary;
    std::array<char16_t, 1024> text{};
    DWORD type = 0;
    // The last element is held back from the query, so the text ends in a zero even when the
    // stored value has none; at most 1023 characters, 2046 bytes, are filled in.
    DWORD size = DWORD(sizeof(char16_t) * (text.size() - 1));
    const LONG result
        = RegQueryValueExW(key, kSettingValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return kDefaultLibrary;
    const std::u16string name(text.data(), std::char_traits<char16_t>::length(text.data()));
    return name.empty() ? std::string(kDefaultLibrary) : utf16ToUtf8(name);
}

// Browser entries. Nothing is fetched, posted or written: the host only streams the movie file.

NPError getUrl(NPP, const char*, const char*)
{
    return NPERR_NO_ERROR;
}
NPError postUrl(NPP, const char*, const char*, uint32_t, const char*, NPBool)
{
    return NPERR_NO_ERROR;
}
NPError postUrlNotify(NPP, const char*, const char*, uint32_t, const char*, NPBool, void*)
{
    return NPERR_NO_ERROR;
}
NPError newStream(NPP, NPMIMEType, const char*, NPStream**)
{
    return NPERR_NO_ERROR;
}
NPError destroyStream(NPP, NPStream*, NPReason)
{
    return NPERR_NO_ERROR;
}
int32_t writeStream(NPP, NPStream*, int32_t, void*)
{
    return 0;
}
uint32_t memFlush(uint32_t)
{
    return 0;
}
NPError requestRead(NPStream*, NPByteRange*)
{
    return NPERR_STREAM_NOT_SEEKABLE;
}
NPError getUrlNotify(NPP, const char* url, const char*, void*)
{
    return url && std::strcmp(url, "viral-1d.swf") == 0 ? NPERR_FILE_NOT_FOUND : NPERR_GENERIC_ERROR;
}
void status(NPP, const char*) { }
void reloadPlugins(NPBool) { }
void invalidateRegion(NPP, void*) { }
void forceRedraw(NPP) { }
void pushPopupsEnabledState(NPP, NPBool) { }
void popPopupsEnabledState(NPP) { }
void pluginThreadAsyncCall(NPP, void (*)(void*), void*) { }

const char* userAgent(NPP)
{
    return "Mozilla/5.0 (Macintosh; U; \" PROCESSOR \" Mac OS X 10.5; English) AppleWebKit/2.0 (KHTML, "
           "like Gecko)";
}

void* memAlloc(uint32_t size)
{
    return std::malloc(size);
}
void memFree(void* memory)
{
    std::free(memory);
}
void* getJavaEnv()
{
    return nullptr;
}
void* getJavaPeer(NPP)
{
    return nullptr;
}

NPError getValue(NPP, int variable, void* value)
{
    // Tells the plug-in that it may draw without a window of its own, in keeping with the
    // "transparent" wmode and the drawable window type this host passes.
    if (variable == NPNVSupportsWindowless && value)
        *static_cast<NPBool*>(value) = 1;
    return NPERR_NO_ERROR;
}

NPError setValue(NPP, int, void*)
{
    return NPERR_NO_ERROR;
}

// The plug-in asks for a redraw: its host window paints at once, inside the plug-in's call.
void invalidateRect(NPP instance, NPRect*)
{
    if (!instance || !instance->ndata)
        return;
    auto* host = static_cast<CWnd*>(instance->ndata);
    // The paint is sent only when the window's handle leads back to this same object.
    if (CWnd::FromHandle(host->GetSafeHwnd()) != host)
        return;
    host->SendMessage(WM_PAINT, 0, 0);
}

void fillBrowserFuncs(NPNetscapeFuncs& funcs)
{
    // Cleared first, so an entry that is not assigned below reads as null and not as a leftover.
    funcs = {};
    funcs.size = sizeof(NPNetscapeFuncs);
    funcs.version = kBrowserFuncsVersion;
    funcs.geturl = getUrl;
    funcs.posturl = postUrl;
    funcs.requestread = requestRead;
    funcs.newstream = newStream;
    funcs.write = writeStream;
    funcs.destroystream = destroyStream;
    funcs.status = status;
    funcs.uagent = userAgent;
    funcs.memalloc = memAlloc;
    funcs.memfree = memFree;
    funcs.memflush = memFlush;
    funcs.reloadplugins = reloadPlugins;
    funcs.getJavaEnv = getJavaEnv;
    funcs.getJavaPeer = getJavaPeer;
    funcs.geturlnotify = getUrlNotify;
    funcs.posturlnotify = postUrlNotify;
    funcs.getvalue = getValue;
    funcs.setvalue = setValue;
    funcs.invalidaterect = invalidateRect;
    funcs.invalidateregion = invalidateRegion;
    funcs.forceredraw = forceRedraw;
    funcs.pushpopupsenabledstate = pushPopupsEnabledState;
    funcs.poppopupsenabledstate = popPopupsEnabledState;
    funcs.pluginthreadasynccall = pluginThreadAsyncCall;
}

// Copies the movie's path into the process-wide buffer; false when it does not fit.
bool storeMoviePath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    // The limit is on encoded bytes, not characters: 130 letters of two bytes each are already too
    // many.
    if (utf8.size() >= kPathCapacity)
        return false;
    std::memcpy(g_moviePathUtf8, utf8.constData(), size_t(utf8.size()));
    g_moviePathUtf8[utf8.size()] = 0;
    return true;
}

// The video path as the player movie's "file" value: "+" and "&" escaped; false for a "%",
// which the player would read as an escape of its own, and for a value too long.
bool escapeFlvPath(const QString& path, std::string& escaped)
{
    // A path such as a+b&c becomes a%2bb%26c; a bare "&" would end the "file" value and start
    // another variable. The length is tested after escaping, since each escaped character grows
    // from one byte to three.
    QString text;
    for (const QChar c : path) {
        if (c == u'%')
            return false;
        if (c == u'+')
            text += QStringLiteral("%2b");
        else if (c == u'&')
            text += QStringLiteral("%26");
        else
            text += c;
    }
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() >= kPathCapacity)
        return false;
    escaped.assign(utf8.constData(), size_t(utf8.size()));
    return true;
}

// The low 32 bits of the last-write time counted as Windows counts it: 100 ns steps since 1601.
uint32_t lastWriteTimeLow(const struct stat& info)
{
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
    // Midnight of 1 January 1970 gives 116444736000000000 ticks, whose low half is 0xD53E8000. A
    // time between 1601 and 1970 has negative seconds, and the unsigned sum wraps back to the
    // right count.
    const uint64_t ticks = (uint64_t(info.st_mtim.tv_sec) + kSecondsFrom1601To1970) * 10000000ULL
        + uint64_t(info.st_mtim.tv_nsec) / 100;
    return uint32_t(ticks);
}

// A regular file opened for reading, never blocking on a pipe or device; nothing otherwise.
UniqueFd openRegularFile(const QString& path, struct stat& info)
{
    UniqueFd fd(::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The type is tested on the open descriptor and not on the path, so the answer holds for the
    // very file that is read later.
    if (fd && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)))
        fd.reset();
    return fd;
}

// pread may return fewer bytes than asked, so it is repeated until length is reached, the file
// ends or an error occurs. A smaller return value covers the last two alike. The descriptor's own
// position is not moved.
size_t readAt(int fd, uint8_t* buffer, size_t length, off_t offset)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, buffer + done, length - done, offset + off_t(done));
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

// Just enough for the widest rectangle CalculateFlashAttribute accepts: fields of 17 bits make 10
// rectangle bytes, 6 bytes follow before the colour, and the colour takes 3.
constexpr size_t kHeaderBytes = 19;

// The 19 header bytes after the first 8 of a compressed movie: the zlib stream from offset 8
// inflates, whole, into no more than declaredLength + 100 bytes, as one-call decompression into
// a buffer of that size would; zeros when it does not. Read and inflated piece by piece, so a
// large or lying file costs no more memory than a piece.
std::array<uint8_t, kHeaderBytes> inflatedHeader(int fd, uint64_t declaredLength)
{
    std::array<uint8_t, kHeaderBytes> header{};
    // Kept in 64 bits, so that a declared length of 0xFFFFFFFF plus 100 does not wrap to a tiny
    // limit.
    const uint64_t capacity = declaredLength + 100;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return header;
    std::vector<uint8_t> in(64 * 1024);
    std::vector<uint8_t> out(64 * 1024);
    uint64_t produced = 0;
    off_t offset = 8;
    int result = Z_OK;
    bool fits = true;
    // Goes on after the header bytes are in hand, because damage further on or too much output
    // must still turn the result into zeros.
    while (result != Z_STREAM_END && fits) {
        if (stream.avail_in == 0) {
            const size_t got = readAt(fd, in.data(), in.size(), offset);
            // Running out of file leaves result short of Z_STREAM_END, which clears the header
            // below.
            if (got == 0)
                break;
            offset += off_t(got);
            stream.next_in = in.data();
            stream.avail_in = uInt(got);
        }
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_NEED_DICT is positive but no success here, so the two accepted results are named
        // instead of testing for a negative one.
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        const size_t count = out.size() - stream.avail_out;
        // The header may arrive over several rounds: if the first yields 12 bytes, the next one
        // adds at most 7, starting at index 12.
        if (produced < kHeaderBytes)
            std::copy_n(out.data(), std::min<size_t>(count, size_t(kHeaderBytes - produced)),
                header.begin() + produced);
        produced += count;
        fits = produced <= capacity;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || !fits)
        header.fill(0);
    return header;
}

// Reads count bits from the big-endian bit stream at bit position.
uint32_t bitsAt(const uint8_t* bytes, int position, int count)
{
    // Bits are taken from the top of each byte down: 5 bits at position 0 of 0x78, binary
    // 01111000, give 15. The caller must keep position + count inside the buffer.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int bit = position + i;
        value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return value;
}

} // namespace

FlashReader::FlashReader() = default;

void FlashReader::Reset()
{
    // Only the pointer is dropped here, and the static library state stays as it is for the other
    // readers.
    plugin = nullptr;
    npWindow = {};
    pathInvalid = false;
    swfWidth = 0;
    swfHeight = 0;
    swfBackground = paint::Color(0xFF000000);
}

int FlashReader::InitializeNPSWFLibrary()
{
    // Each successful dlopen needs its own dlclose and m_module is overwritten here, so load again
    // only after NPSWFLibraryDestructor. RTLD_NOW makes a library with unresolved functions fail
    // at this point and not in the middle of a movie.
    m_module = ::dlopen(pluginLibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return 0;
    auto initialize = reinterpret_cast<NP_InitializeFunc>(::dlsym(m_module, "NP_Initialize"));
    auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(::dlsym(m_module, "NP_GetEntryPoints"));
    auto shutdown = reinterpret_cast<NP_ShutdownFunc>(::dlsym(m_module, "NP_Shutdown"));
    if (!initialize || !getEntryPoints || !shutdown) {
        // Unloaded again, so that every later movie is refused as without a library.
        ::dlclose(m_module);
        m_module = nullptr;
        return 0;
    }
    // From here on an error leaves the library loaded: m_npErr then makes InitializePlugin refuse,
    // and unloading is left to NPSWFLibraryDestructor.
    m_NPP_Shutdown = shutdown;
    // Entries the plug-in does not fill stay null, which the tests before each optional call rely
    // on. The size is set before the call because it tells the plug-in how large the table is.
    m_pluginFuncs = {};
    m_pluginFuncs.size = sizeof(NPPluginFuncs);
    m_npErr = getEntryPoints(&m_pluginFuncs);
    if (m_npErr == NPERR_NO_ERROR) {
        fillBrowserFuncs(m_browserFuncs);
        m_npErr = initialize(&m_browserFuncs);
    }
    return m_npErr == NPERR_NO_ERROR ? 1 : 0;
}

void FlashReader::NPSWFLibraryDestructor()
{
    // The shutdown function lives in the library, so it must be called before dlclose. Clearing
    // both pointers makes a second call do nothing. m_pluginFuncs keeps its old addresses, which
    // is why the other methods test m_module before calling through it.
    if (m_NPP_Shutdown)
        m_NPP_Shutdown();
    m_NPP_Shutdown = nullptr;
    if (m_module)
        ::dlclose(m_module);
    m_module = nullptr;
}

void FlashReader::FreeInstanceRecord()
{
    // memFree is std::free and so matches the calloc in InitializePlugin; a null record is
    // harmless.
    memFree(plugin);
    plugin = nullptr;
}

// Any earlier instance must have gone through PluginDestructor, since plugin is overwritten. Once
// the record exists, each failure frees it again, so GetPlugin returns null. The result 1 means
// that the instance was created; it does not tell whether the movie file could be opened or was
// delivered whole.
int FlashReader::InitializePlugin(
    CWnd* host, const QString& moviePath, bool flv, const QString& flvPlayerFolder)
{
    // Only the last call's path tells, or a reused reader would keep reporting an old refusal.
    pathInvalid = false;
    if (moviePath.isEmpty() || !m_module || m_npErr != NPERR_NO_ERROR || !m_pluginFuncs.newp)
        return 0;
    QString movie = moviePath;
    // The plug-in is streamed the player movie here, while the video's own path travels in
    // "flashvars" below.
    if (flv) {
        const std::filesystem::path player
            = std::filesystem::path(flvPlayerFolder.toStdString()) / nativePath(kFlvPlayerMovie);
        movie = QString::fromStdString(player.string());
    }
    if (!storeMoviePath(movie))
        return 0;

    plugin = static_cast<NPP>(std::calloc(1, sizeof(NPP_t)));
    if (!plugin)
        return 0;
    // Set before newp, because the plug-in may ask for a redraw during that call and
    // invalidateRect finds the window through ndata.
    plugin->ndata = host;

    std::vector<std::string> names{"quality", "menu", "wmode", "BGCOLOR"};
    std::vector<std::string> values{"high", "false", "transparent", "#FFFFFF"};
    if (flv) {
        std::string file;
        if (!escapeFlvPath(moviePath, file)) {
            // escapeFlvPath also fails on a path that is too long; only the "%" case is reported
            // through IsPathInvalid.
            pathInvalid = moviePath.contains(u'%');
            FreeInstanceRecord();
            return 0;
        }
        names.push_back("flashvars");
        values.push_back("file=" + file + "&autostart=true&repeat=none");
    }
    // The pointers are gathered only after the last push_back: a growing vector moves its strings,
    // and pointers taken earlier would dangle. names and values must also outlive the newp call.
    std::vector<char*> argn, argv;
    for (size_t i = 0; i < names.size(); ++i) {
        argn.push_back(names[i].data());
        argv.push_back(values[i].data());
    }
    // A copy, because newp takes the type as writable characters.
    std::string mime = kMimeType;
    const NPError created = m_pluginFuncs.newp(
        mime.data(), plugin, NP_EMBED, int16_t(argn.size()), argn.data(), argv.data(), nullptr);
    if (created != NPERR_NO_ERROR) {
        FreeInstanceRecord();
        return 0;
    }
    StreamMovieFile(host);
    return 1;
}

// Plays the browser's part for one stream: newstream, then writeready and write in turn, then
// destroystream. The stream record is a local, so destroystream has to come before the return once
// the plug-in has accepted it. A file that cannot be opened ends the call without a word to the
// plug-in.
void FlashReader::StreamMovieFile(CWnd* host)
{
    struct stat info { };
    const UniqueFd fd = openRegularFile(QString::fromUtf8(g_moviePathUtf8), info);
    if (!fd)
        return;
    NPStream stream{};
    stream.url = g_moviePathUtf8;
    stream.ndata = host ? reinterpret_cast<void*>(host->GetSafeHwnd()) : nullptr;
    stream.end = uint32_t(info.st_size);
    stream.lastmodified = lastWriteTimeLow(info);
    // The plug-in may change this in newstream; with another type it is sent no bytes, but the
    // accepted stream is still closed.
    uint16_t deliveryType = NP_NORMAL;
    std::string mime = kMimeType;
    // A stream the plug-in refused gets no further calls.
    if (!m_pluginFuncs.newstream
        || m_pluginFuncs.newstream(plugin, mime.data(), &stream, 1, &deliveryType) != NPERR_NO_ERROR)
        return;
    if (deliveryType == NP_NORMAL && m_pluginFuncs.writeready && m_pluginFuncs.write) {
        // Offsets are 32-bit signed in the write entry.
        int64_t remaining = std::min<int64_t>(info.st_size, INT32_MAX);
        int64_t offset = 0;
        std::vector<uint8_t> piece(kLargestPiece);
        while (remaining > 0) {
            const int32_t ready = m_pluginFuncs.writeready(plugin, &stream);
            // No room ends the delivery at once, which keeps this loop from spinning on the
            // calling thread.
            if (ready <= 0)
                break;
            // With 25000 bytes left and a plug-in ready for 65536, the pieces are 10241, 10241 and
            // 4518 bytes.
            const int32_t wanted = int32_t(std::min<int64_t>({remaining, kLargestPiece, ready}));
            // Read at the offset, so bytes the plug-in did not take are offered again.
            const int32_t got = int32_t(readAt(fd.get(), piece.data(), size_t(wanted), off_t(offset)));
            if (got <= 0)
                break;
            const int32_t taken = m_pluginFuncs.write(plugin, &stream, int32_t(offset), got, piece.data());
            if (taken <= 0)
                break;
            // A plug-in may report more than it was offered, and the smaller number keeps the
            // offset in step with the file. If it takes 4000 of 10241 bytes, the next read starts
            // 4000 further on.
            offset += std::min(taken, got);
            remaining -= std::min(taken, got);
        }
    }
    if (m_pluginFuncs.destroystream)
        m_pluginFuncs.destroystream(plugin, &stream, NPRES_DONE);
}

void FlashReader::PluginDestructor()
{
    if (!plugin)
        return;
    // After the library was unloaded the instance is gone with it; the record is still ours.
    if (m_module && m_pluginFuncs.destroy)
        m_pluginFuncs.destroy(plugin, nullptr);
    FreeInstanceRecord();
}

void FlashReader::SetNPWindow(paint::Bitmap* bitmap, FlashDeviceContext* deviceContext)
{
    if (!bitmap)
        return;
    const uint32_t width = bitmap->GetWidth();
    const uint32_t height = bitmap->GetHeight();
    // DrawSwf passes a local device context, so this pointer is good only during that call and the
    // window has to be described anew before each paint.
    npWindow.window = deviceContext;
    npWindow.x = 0;
    npWindow.y = 0;
    npWindow.width = width;
    npWindow.height = height;
    // The order is top, left, bottom, right, so height comes before width: a 640 x 480 bitmap
    // gives {0, 0, 480, 640}.
    npWindow.clipRect = {0, 0, uint16_t(height), uint16_t(width)};
    npWindow.type = NPWindowTypeDrawable;
    if (plugin && m_module && m_pluginFuncs.setwindow)
        m_pluginFuncs.setwindow(plugin, &npWindow);
}

void FlashReader::DrawSwf(paint::Bitmap* bitmap)
{
    if (!bitmap || !plugin || !m_module || bitmap->GetLastStatus() != paint::Ok)
        return;
    QImage& memory = bitmap->MemoryImage();
    // The plug-in paints premultiplied 32-bit pixels, top row first; a bitmap held otherwise
    // is painted through a copy in that form and takes the copy back.
    const bool direct = memory.format() == QImage::Format_ARGB32_Premultiplied && !bitmap->IsBottomUp();
    QImage copy;
    if (!direct)
        copy = bitmap->ToQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage& surface = direct ? memory : copy;
    FlashDeviceContext deviceContext{
        surface.bits(), int32_t(surface.bytesPerLine()), surface.width(), surface.height()};
    // Must come before the paint event, which carries no target itself: the plug-in knows the
    // surface only from the window.
    SetNPWindow(bitmap, &deviceContext);
    NPEvent paint{uint16_t(WM_PAINT), 0, 0};
    if (m_pluginFuncs.event)
        m_pluginFuncs.event(plugin, &paint);
    if (direct)
        return;
    const auto painted = paint::Bitmap::FromQImage(copy);
    paint::Graphics graphics(bitmap);
    // Replaces the bitmap's pixels. Blending would let the old frame show through wherever the new
    // one is transparent.
    graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
    graphics.DrawImage(painted.get(), paint::RectF(0, 0, float(copy.width()), float(copy.height())));
}

void FlashReader::GetSwfFileInfo(const QString& path)
{
    struct stat info { };
    const UniqueFd fd = openRegularFile(path, info);
    if (!fd)
        return;
    // Zeros to begin with, so a file shorter than three bytes matches neither signature and counts
    // as no movie.
    uint8_t signature[3] = {};
    readAt(fd.get(), signature, 3, 0);
    const bool compressed = std::memcmp(signature, "CWS", 3) == 0;
    if (!compressed && std::memcmp(signature, "FWS", 3) != 0) {
        swfWidth = swfHeight = -1;
        return;
    }
    std::array<uint8_t, kHeaderBytes> header{};
    if (compressed) {
        uint8_t length[4] = {};
        readAt(fd.get(), length, 4, 4);
        const uint64_t declared = readLE32(length);
        // Without a declared length there is no limit to inflate against; size and background keep
        // their earlier values.
        if (declared == 0)
            return;
        // A stream that fails to inflate comes back as zeros, and the first byte 0 is then refused
        // by CalculateFlashAttribute, giving 0 x 0.
        header = inflatedHeader(fd.get(), declared);
    } else {
        readAt(fd.get(), header.data(), header.size(), 8);
    }
    CalculateFlashAttribute(header[0], header.data() + 1);
}

// The rectangle is a 5-bit field width n and then Xmin, Xmax, Ymin and Ymax of n bits each, in
// twentieths of a pixel. For 0x78, n is 15: Xmax starts at bit 20 and Ymax at bit 50, and values
// of 11000 and 8000 give 550 x 400. The rectangle fills (5 + 60 + 7) / 8 = 9 bytes, so the colour
// is read at index 15. following must hold 18 bytes.
void FlashReader::CalculateFlashAttribute(uint8_t firstByte, const uint8_t* following)
{
    // Zeroed before the test, so a refused header reads as 0 x 0 while the background keeps its
    // earlier value.
    swfWidth = swfHeight = 0;
    // Field widths of 10 to 17 bits with the top bits of Xmin zero.
    if (firstByte < 0x50 || firstByte > 0x88 || (firstByte & 0x07) != 0)
        return;
    uint8_t bytes[kHeaderBytes];
    bytes[0] = firstByte;
    std::memcpy(bytes + 1, following, kHeaderBytes - 1);
    const int n = firstByte >> 3;
    // The minimum coordinates are taken as 0.
    swfWidth = int32_t(bitsAt(bytes, 5 + n, n) / 20);
    swfHeight = int32_t(bitsAt(bytes, 5 + 3 * n, n) / 20);
    const int rectBytes = (5 + 4 * n + 7) / 8;
    // After the rectangle: frame rate, frame count and the first tag's 2-byte header.
    const uint8_t* colour = bytes + rectBytes + 6;
    swfBackground = paint::Color(colour[0], colour[1], colour[2]);
}
