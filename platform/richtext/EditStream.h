#pragma once
// The two ends of an EDITSTREAM: gathering what a stream-in callback hands over (bounded) and
// handing a stream-out callback the bytes in chunks.

#include "platform/richtext/RichEditTypes.h"

#include <QByteArray>
#include <memory>

class QTextDocument;

namespace richtext {

// Asks the callback for chunks until it hands over nothing. False, with es.dwError set, when
// the callback fails or the stream passes maxBytes.
bool ReadEditStream(EDITSTREAM& es, qsizetype maxBytes, QByteArray& data);
// Offers data chunk by chunk until the callback takes all, takes nothing or fails (dwError).
// Returns the number of bytes taken.
qsizetype WriteEditStream(EDITSTREAM& es, QByteArray data);
// The RTF document the callback hands over (at most kMaxRtfBytes). Null, with es.dwError set,
// when the stream fails or passes the bound, or what it hands over is not readable RTF.
std::unique_ptr<QTextDocument> ReadRtfStream(EDITSTREAM& es);

} // namespace richtext
