/*
 * Moves bytes between memory and an EDITSTREAM callback in chunks of at most 4096. Reading gathers
 * them up to a byte bound, and RTF input is then parsed into a document; writing offers the data
 * until it is taken. Callback errors land in es.dwError, which reading and writing both reset
 * first.
 */
#include "platform/richtext/EditStream.h"

#include "platform/richtext/Rtf.h"

#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace richtext {
namespace {

constexpr LONG kChunk = 4096;

} // namespace

bool ReadEditStream(EDITSTREAM& es, qsizetype maxBytes, QByteArray& data)
{
    es.dwError = 0;
    if (!es.pfnCallback)
        return false;
    std::vector<BYTE> chunk(kChunk);
    for (;;) {
        LONG got = 0;
        const DWORD error = es.pfnCallback(es.dwCookie, chunk.data(), kChunk, &got);
        if (error != 0) {
            es.dwError = error;
            return false;
        }
        if (got <= 0)
            return true;
        // The count comes from the callback, so it is capped at the buffer's size before the copy.
        data.append(reinterpret_cast<const char*>(chunk.data()), std::min(got, kChunk));
        if (data.size() > maxBytes) {
            es.dwError = kStreamErrorTooLarge;
            return false;
        }
    }
}

std::unique_ptr<QTextDocument> ReadRtfStream(EDITSTREAM& es)
{
    QByteArray data;
    if (!ReadEditStream(es, kMaxRtfBytes, data))
        return nullptr;
    RtfResult read = ReadRtf(data);
    if (!read.document)
        es.dwError = kStreamErrorUnreadable;
    return std::move(read.document);
}

qsizetype WriteEditStream(EDITSTREAM& es, QByteArray data)
{
    es.dwError = 0;
    if (!es.pfnCallback)
        return 0;
    qsizetype done = 0;
    while (done < data.size()) {
        const LONG offered = LONG(std::min<qsizetype>(kChunk, data.size() - done));
        LONG took = 0;
        const DWORD error
            = es.pfnCallback(es.dwCookie, reinterpret_cast<BYTE*>(data.data() + done), offered, &took);
        if (error != 0) {
            es.dwError = error;
            break;
        }
        if (took <= 0)
            break;
        // Advancing by what was taken offers the rest again: 10000 bytes go out as 4096, 4096 and
        // 1808 when each is taken whole.
        done += std::min(took, offered);
    }
    return done;
}

} // namespace richtext
