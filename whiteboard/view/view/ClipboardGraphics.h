#pragma once
// The program's clipboard: the detached copies of the last copy or cut (no parent, no page),
// owned here until the next copy or cut; pasting never uses them up. UI thread only.
//
// On the desktop clipboard the copies travel as archive text under "MY_QUORPLUS_FORMAT": the
// single-graphic form, its root holding one graphic element per copy. A paste in another copy
// of the program reads them back from there; that text is outside input.

#include <QByteArray>
#include <memory>
#include <string_view>
#include <vector>

class Canvas;
class Graphic;

extern std::vector<std::unique_ptr<Graphic>> ClipboardGraphics;
// The archive text the last copy of this program put on the desktop clipboard, by which a
// paste knows its own copy.
extern QByteArray ClipboardGraphicsText;

// The name of the desktop clipboard format of copied graphics.
inline constexpr const char* kGraphicClipboardFormat = "MY_QUORPLUS_FORMAT";

// The copies as archive text.
QByteArray ClipboardArchiveText(const std::vector<std::unique_ptr<Graphic>>& copies);
// Reads archive text of copies through the archive's bounded reader; each copy reads itself as
// it would on page (which it is not added to). False, with copies empty, when the text is not
// such an archive, names a class that is not a graphic, holds no graphic or holds more
// pictures than a document may.
bool ReadClipboardArchive(std::string_view text, Canvas* page, std::vector<std::unique_ptr<Graphic>>& copies);
