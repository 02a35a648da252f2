/*
 * Compares the joined arguments with the known words in turn and takes the first match; text that
 * matches none gives None and an empty path.
 */
#include "whiteboard/shell/app/StartMode.h"

StartMode StartMode::Parse(const QStringList& arguments)
{
    const QString line = arguments.join(u' ');
    if (line == u"desktop")
        return {Desktop, {}};
    if (line.left(8) == u"capture1")
        return {RegionCapture, {}};
    if (line.left(8) == u"capture2")
        return {line == u"capture2 newpage" ? ScreenCaptureNewPage : ScreenCaptureCurrentPage, {}};
    // The path follows the word and one blank.
    if (line.left(8) == u"capture3")
        return {InsertPicture, line.mid(9)};
    if (line == u"record")
        return {Record, {}};
    // For "record2 a.avi" the word and its blank take eight characters, so mid(8) gives "a.avi".
    if (line.left(7) == u"record2")
        return {InsertVideo, line.mid(8)};
    if (line == u"Camviewer")
        return {Camviewer, {}};
    return {};
}
