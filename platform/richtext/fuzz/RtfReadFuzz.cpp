// Outside RTF through the reader: whatever comes in reads completely or fails, never crashes
// or hangs; what reads is written, and the writing reads back to the same RTF text. The text
// is laid out and its format range recorded too.

#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextLayout.h"
#include "platform/richtext/TextMetafile.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

namespace {

// Layout needs an application's font database. One for the whole run: made for each input it
// cost a quarter of a second, four inputs a second. It ends with the process, before the leak
// check, and what font configuration keeps beyond it is in scripts/lsan.supp.
void makeApplicationOnce()
{
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "rtf_read_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    makeApplicationOnce();
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    const richtext::RtfResult read = richtext::ReadRtf(rtf);
    if (!read.document) {
        if (read.error.isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    const QByteArray written = richtext::WriteRtf(*read.document);
    const richtext::RtfResult again = richtext::ReadRtf(written);
    if (!again.document || richtext::WriteRtf(*again.document) != written)
        std::abort();

    read.document->setTextWidth(200);
    MetafileRecorder recorder(RECT{0, 0, 5000, 5000});
    richtext::TextLayout(*read.document).Record(CHARRANGE{0, -1}, QPointF(0, 0), 1000, recorder);
    return 0;
}
