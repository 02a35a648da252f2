#pragma once
// RTF in and out of a QTextDocument in the layer's format conventions (RichTextFormats.h).
//
// The reader understands the font and colour tables, \b \i \ul \strike \fs \f \cf \up \dn
// \plain, \par \pard \ql \qc \qr \qj \li \fi \ri \tx, bullets (\pn with \pnlvlblt, \ls), \uN
// with \uc, \'hh in the font's character set, \tab \line and the typographic symbols, and
// fields by their result text. Unknown control words are ignored and unknown or ignorable
// destinations skipped. RTF is outside input: nesting, text length and table sizes are
// bounded, and any input either reads completely or fails with a reason; the target document
// is only filled by a read that succeeds.
//
// The writer writes what the reader reads back to the same content and formats, and its
// output reads back to the same RTF text. It is 7-bit: everything beyond ASCII is \uN.

#include <QByteArray>
#include <QString>
#include <memory>

class QTextDocument;

namespace richtext {

inline constexpr int kMaxRtfDepth = 200;
inline constexpr qsizetype kMaxRtfBytes = 32 << 20;

struct RtfResult {
    std::unique_ptr<QTextDocument> document; // set up as SetUpDocument does; null on failure
    QString error;
};

RtfResult ReadRtf(const QByteArray& rtf);
QByteArray WriteRtf(const QTextDocument& document);

} // namespace richtext
