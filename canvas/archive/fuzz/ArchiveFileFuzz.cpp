// Feeds outside bytes to the archive reader as a document file: read a page at a time, as the
// whiteboard opens its documents, it must give what the whole tree gives.
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/archive/fuzz/ArchiveFuzzSetup.h"
#include "canvas/document/LxDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// What the whole tree of a document file gives: its text written again, or empty when it is
// not opened; read as the whiteboard opens its documents, a page at a time, when pages is set.
std::string documentFile(const std::string& path, bool pages)
{
    LxDocUNArchiver reader;
    if (!(pages ? reader.LoadDocumentFile(path) : reader.LoadFile(path)))
        return {};
    LxDocument document;
    if (!document.decode(reader, nullptr, nullptr, nullptr))
        return {};
    LxDocArchiver writer;
    document.encode(writer);
    return writer.m_document.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    archivefuzz::SetUpOnce();
    static char path[] = "/tmp/archive-file-fuzz-XXXXXX";
    static const bool made = [] {
        const int fd = ::mkstemp(path);
        if (fd < 0)
            return false;
        ::close(fd);
        std::atexit([] { std::remove(path); });
        return true;
    }();
    if (!made)
        return 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out)
            return 0;
    }
    if (documentFile(path, true) != documentFile(path, false))
        std::abort();
    return 0;
}
