#pragma once
// The archive steps that graphic classes share: a graphic written or read as a unit (the
// element of one graphic with its descendants, in a writer or reader of its own, as page
// lists and groups hold them) and the reading of the common attribute forms.

#include "platform/base/WinTypes.h"
#include "platform/paint/RectF.h"
#include "platform/xml/Node.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class ArchiveValue;
class Graphic;
class GraphicData;
class LockItem;
class LxDocArchiver;
class LxDocUNArchiver;

class GraphicArchive {
public:
    // Writes graphic with a fresh writer and appends its element to into's current element.
    // A graphic whose encode makes no root element adds nothing.
    static void WriteUnit(Graphic* graphic, LxDocArchiver& into);
    // The empty graphic registered under the class identifier, or null when the identifier
    // names no registered graphic class.
    static Graphic* Create(std::string_view classId);
    static Graphic* Create(const ArchiveValue* classId);
    // Lets graphic read itself from element and the element's descendants alone; element's
    // document must outlive the call.
    static void ReadUnit(Graphic* graphic, xml::Node element);
    // The single-graphic form (a ".kbg" file, a graphic sent or pasted): the root
    // "kov_graphic_doc" holding the graphic's element, as UTF-8 text.
    static std::string SingleGraphicText(Graphic* graphic);

    // A typed child: its class_id, its text, appended to the writer's parent element.
    static void WriteTyped(LxDocArchiver& writer, const char* classId, std::string_view value);
    static void WriteTyped(LxDocArchiver& writer, const char* classId, const char* value);
    static void WriteTyped(LxDocArchiver& writer, const char* classId, const QString& value);

    // The colours and addresses every graphic element ends with.
    static void WriteColorsAndLinks(const GraphicData& data, LxDocArchiver& archiver);
    // The attributes every graphic element carries (angle, opacity, flags, locks, stroke and
    // line styles), read into the graphic; the frame is the caller's.
    static void ReadAttributes(Graphic& graphic, LxDocUNArchiver& reader, xml::Node own);

    // Attribute readers; a missing attribute leaves a flag or lock as it is and reads as 0
    // for numbers.
    static void ReadFlag(LxDocUNArchiver& reader, xml::Node node, const char* name, BOOL& member);
    // The lock attributes say what may be done ("movable"); the lock fields what may not.
    static void ReadLock(LxDocUNArchiver& reader, xml::Node node, const char* name, BOOL& locked);
    static float ReadNumber(LxDocUNArchiver& reader, xml::Node node, const char* name);
    static int ReadInteger(LxDocUNArchiver& reader, xml::Node node, const char* name);
    // A frame text with every number kept to what the model can take.
    static paint::RectF ReadFrame(const ArchiveValue* value);
    // The bytes of a picture stored as Base64 text, its pixels taken from the document's
    // picture budget. False, with bytes empty, when the text is damaged or the picture does
    // not fit in what is left of the budget.
    static bool ReadPicture(
        LxDocUNArchiver& reader, const ArchiveValue& stored, std::vector<unsigned char>& bytes);
    // A stored erase lock means more than it says: with the move lock it locks everything,
    // alone it keeps the aspect.
    static void NormaliseLocks(LockItem& lock);
};
