/*
 * Turns graphics into archive elements and back. Graphic::encode writes a graphic's attributes,
 * encode_graphic_common adds its frame, colours and addresses, and decode reads them back in an
 * order where later steps rely on earlier ones. The static helpers hold the shared forms: a unit
 * gets a writer or reader of its own, so the outer one keeps its place while a nested graphic is
 * handled. Positions and angles are written relative to the parent, so a parent needs its own
 * frame and angle before its children are decoded.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "platform/paint/ImageCodec.h"

#include <memory>
#include <string>

namespace {

using G = GraphicArchive;

} // namespace

// Fills the attributes only; encode_graphic_common adds the child elements and is not called from
// here. The attribute names have to match those in ReadAttributes, because a number whose
// attribute is not found is read as 0.
void Graphic::encode(LxDocArchiver& archiver)
{
    archiver.encodeObjectForKey("kov_graphic");
    archiver.SetObjectAttribute("angle", ArchiveText::Number(GetAngleRelativeToParent()));
    archiver.SetObjectAttribute("opacity", ArchiveText::Number(graphicData.opacity));
    archiver.SetObjectAttribute("flipped_horizontally", ArchiveText::Flag(graphicData.flippedHorizontally));
    archiver.SetObjectAttribute("flipped_vertically", ArchiveText::Flag(graphicData.flippedVertically));
    archiver.SetObjectAttribute("draws_fill", ArchiveText::Flag(graphicData.drawsFill));
    archiver.SetObjectAttribute("draws_stroke", ArchiveText::Flag(graphicData.drawsStroke));
    archiver.SetObjectAttribute("hidden", "NO");
    // The lock fields are negated here and negated again by ReadLock, so moveLocked 1 is written
    // as a movable flag that is off and comes back as 1.
    archiver.SetObjectAttribute("movable", ArchiveText::Flag(!lockItem.moveLocked));
    archiver.SetObjectAttribute("resizable", ArchiveText::Flag(!lockItem.resizeLocked));
    archiver.SetObjectAttribute("rotatable", ArchiveText::Flag(!lockItem.rotateLocked));
    archiver.SetObjectAttribute("erasable", ArchiveText::Flag(!lockItem.eraseLocked));
    archiver.SetObjectAttribute("infinite_clone", ArchiveText::Flag(infiniteClone));
    archiver.SetObjectAttribute("draws_background", ArchiveText::Flag(graphicData.drawsBackground));
    archiver.SetObjectAttribute("open_url_by_click_icon", "YES");
    archiver.SetObjectAttribute("play_audio_by_click_icon", "YES");
    archiver.SetObjectAttribute("stroke_width", ArchiveText::Number(graphicData.strokeWidth));
    archiver.SetObjectAttribute("line_style", ArchiveText::Integer(graphicData.lineStyle));
    // Both line ends share one field: 0x42 is written as head style 2 and tail style 4, and
    // ReadAttributes packs the two into 0x42 again.
    archiver.SetObjectAttribute("head_style", ArchiveText::Integer(graphicData.lineEndStyles & 0xF));
    archiver.SetObjectAttribute("tail_style", ArchiveText::Integer(graphicData.lineEndStyles >> 4));
}

void Graphic::encode_graphic_common(LxDocArchiver& archiver)
{
    // Only the position is converted to the parent's terms; width and height are written as they
    // stand in frame.
    const PointF offset = GetOffsetRelativeToParent();
    archiver.encodeObjectForKey("kov_frame");
    G::WriteTyped(archiver, "string", ArchiveText::Frame(offset.X, offset.Y, frame.Width, frame.Height));
    G::WriteColorsAndLinks(graphicData, archiver);
}

// Attributes are read before the frame because SetOffsetRelativeToParent turns the stored position
// by an angle that depends on this graphic's own angle.
void Graphic::decode(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObject();
    unarchiver.decodeObjectForKey("kov_graphic");
    const xml::Node own = unarchiver.SelectObjectForID(0);

    G::ReadAttributes(*this, unarchiver, own);

    const RectF stored = G::ReadFrame(unarchiver.decodeObjectForKey("kov_frame"));
    // The size has to be set before the position: SetOffsetRelativeToParent uses frame.Width and
    // frame.Height to get from the stored corner to the centre.
    SetFrameSize(SizeF(stored.Width, stored.Height));
    // Without a canvas the stored position becomes the frame origin directly, with no conversion
    // through the parent.
    if (canvas)
        SetOffsetRelativeToParent(PointF(stored.X, stored.Y));
    else
        SetFrameOrigin(PointF(stored.X, stored.Y));

    graphicData.fillColor
        = LxDocUNArchiver::DecodeColorForBstr(unarchiver.decodeObjectForKey("kov_fill_color"));
    graphicData.strokeColor
        = LxDocUNArchiver::DecodeColorForBstr(unarchiver.decodeObjectForKey("kov_stroke_color"));
    // An address that is absent keeps its present value, whereas both colours above are assigned
    // whatever the lookup gives.
    if (const ArchiveValue* value = unarchiver.decodeObjectForKey("kov_link_URL"))
        graphicData.linkURL = value->toQString();
    if (const ArchiveValue* value = unarchiver.decodeObjectForKey("kov_embedded_audio_URL"))
        graphicData.embeddedAudioURL = value->toQString();
    if (const ArchiveValue* value = unarchiver.decodeObjectForKey("kov_URL"))
        graphicData.url = value->toQString();
}

void GraphicArchive::WriteUnit(Graphic* graphic, LxDocArchiver& into)
{
    LxDocArchiver fresh;
    graphic->encode(fresh);
    // A parent still open after encode is closed here, before the root is fetched and appended to
    // the outer writer.
    if (fresh.m_parent)
        fresh.encodeObject();
    const xml::Node root = fresh.m_document.root();
    if (root)
        into.m_document.appendChild(into.m_current, root);
}

// The identifier is cut to 255 characters before the lookup, so a longer one is looked up by its
// first 255.
Graphic* GraphicArchive::Create(std::string_view classId)
{
    // Identifiers are 8-bit texts of at most 255 characters.
    std::unique_ptr<CodingObject> object(
        CodingObject::createObjectFromName(std::string(classId.substr(0, 255))));
    auto* graphic = dynamic_cast<Graphic*>(object.get());
    // Ownership is released only when the cast succeeds, and then passes to the caller. An object
    // of some other coding class is destroyed on return and the result is null.
    if (graphic)
        object.release();
    return graphic;
}

Graphic* GraphicArchive::Create(const ArchiveValue* classId)
{
    return classId ? Create(classId->text()) : nullptr;
}

void GraphicArchive::ReadUnit(Graphic* graphic, xml::Node element)
{
    LxDocUNArchiver reader;
    reader.LoadElement(element);
    graphic->decode(reader);
}

std::string GraphicArchive::SingleGraphicText(Graphic* graphic)
{
    LxDocArchiver writer;
    writer.encodeObjectForKey("kov_graphic_doc");
    writer.SetObjectAttribute("platform", "Windows");
    writer.SetObjectAttribute("archiver_version", "1.0");
    // The root element is still current here, so WriteUnit appends the graphic's element beneath
    // it.
    writer.m_document.appendRoot(writer.m_current);
    WriteUnit(graphic, writer);
    return writer.m_document.text();
}

// The class identifier and the text are set first, and encodeObject then finishes the child.
// Callers name the child with an encodeObjectForKey call beforehand.
void GraphicArchive::WriteTyped(LxDocArchiver& writer, const char* classId, std::string_view value)
{
    writer.SetObjectAttribute("class_id", classId);
    writer.SetObjectValue(value);
    writer.encodeObject();
}

// Without this overload a plain C string could convert to either std::string_view or QString. The
// value must not be null, since its length is measured.
void GraphicArchive::WriteTyped(LxDocArchiver& writer, const char* classId, const char* value)
{
    WriteTyped(writer, classId, std::string_view(value));
}

void GraphicArchive::WriteTyped(LxDocArchiver& writer, const char* classId, const QString& value)
{
    writer.SetObjectAttribute("class_id", classId);
    writer.SetObjectValue(value);
    writer.encodeObject();
}

// A present attribute decides the flag both ways: a text that IsYes does not accept sets it to 0.
void GraphicArchive::ReadFlag(LxDocUNArchiver& reader, xml::Node node, const char* name, BOOL& member)
{
    if (const ArchiveValue* value = reader.GetObjectAttribute(node, name))
        member = ArchiveText::IsYes(value) ? 1 : 0;
}

void GraphicArchive::ReadLock(LxDocUNArchiver& reader, xml::Node node, const char* name, BOOL& locked)
{
    if (const ArchiveValue* value = reader.GetObjectAttribute(node, name))
        locked = ArchiveText::IsYes(value) ? 0 : 1;
}

float GraphicArchive::ReadNumber(LxDocUNArchiver& reader, xml::Node node, const char* name)
{
    return LxDocUNArchiver::DecodeNumberForBSTR(reader.GetObjectAttribute(node, name));
}

// Goes through a float, so whole numbers beyond 16777216 may lose their last digits before the
// truncation.
int GraphicArchive::ReadInteger(LxDocUNArchiver& reader, xml::Node node, const char* name)
{
    return ArchiveText::Truncate(ReadNumber(reader, node, name));
}

paint::RectF GraphicArchive::ReadFrame(const ArchiveValue* value)
{
    const paint::RectF r = LxDocUNArchiver::DecodeFramesizeForBSTR(value);
    return {ArchiveText::Coordinate(r.X), ArchiveText::Coordinate(r.Y), ArchiveText::Coordinate(r.Width),
        ArchiveText::Coordinate(r.Height)};
}

bool GraphicArchive::ReadPicture(
    LxDocUNArchiver& reader, const ArchiveValue& stored, std::vector<unsigned char>& bytes)
{
    // Cleared first so that each failing return leaves the output empty.
    bytes.clear();
    const std::string_view text = stored.text();
    Base64Coder& coder = reader.m_coder;
    if (!coder.Decode(text.data(), static_cast<unsigned long>(text.size())))
        return false;
    const unsigned char* decoded = coder.DecodedMessage();
    // The budget is charged with the stated pixels as well as the byte length, and a refusal
    // returns before anything is copied.
    const size_t length = coder.m_decodedLength;
    // Counted by its header, before any pixel of it is decoded.
    if (!reader.Budget().TakePicture(paint::StatedPixels(decoded, length), int64_t(length)))
        return false;
    // The caller gets its own copy because the coder belongs to the reader and is used again for
    // the next picture.
    bytes.assign(decoded, decoded + length);
    return true;
}

void GraphicArchive::NormaliseLocks(LockItem& lock)
{
    if (!lock.eraseLocked)
        return;
    // The move lock is saved before the reset wipes it. With erase and resize locked but move
    // free, the result keeps erase and the aspect locked and frees resize; with move locked too,
    // everything stays locked. A second call changes nothing more.
    const bool all = lock.moveLocked;
    lock = LockItem();
    lock.locked = lock.eraseLocked = lock.keepAspect = 1;
    lock.resizeLocked = lock.rotateLocked = lock.moveLocked = all ? 1 : 0;
}

void GraphicArchive::WriteColorsAndLinks(const GraphicData& data, LxDocArchiver& archiver)
{
    archiver.encodeObjectForKey1("kov_fill_color");
    WriteTyped(archiver, "color", ArchiveText::Color(data.fillColor));
    archiver.encodeObjectForKey1("kov_stroke_color");
    WriteTyped(archiver, "color", ArchiveText::Color(data.strokeColor));
    archiver.encodeObjectForKey1("kov_link_URL");
    WriteTyped(archiver, "string", data.linkURL);
    archiver.encodeObjectForKey1("kov_embedded_audio_URL");
    WriteTyped(archiver, "string", data.embeddedAudioURL);
    archiver.encodeObjectForKey1("kov_URL");
    WriteTyped(archiver, "string", data.url);
}

void GraphicArchive::ReadAttributes(Graphic& graphic, LxDocUNArchiver& reader, xml::Node own)
{
    // The angle was written relative to the parent; inside a turned group it is made absolute
    // again.
    graphic.graphicData.angle = ArchiveText::Angle(ReadNumber(reader, own, "angle"));
    // SetAngleRelativeToParent adds the parent's angle, so the parent must already have its final
    // one: a stored 300 under a parent at 90 becomes 390. Documents without the windowsPlatform
    // mark keep the stored angle as absolute.
    if (graphic.canvas && graphic.canvas->document && graphic.canvas->document->windowsPlatform)
        graphic.SetAngleRelativeToParent(graphic.graphicData.angle);
    graphic.graphicData.opacity = ReadNumber(reader, own, "opacity");
    ReadFlag(reader, own, "flipped_horizontally", graphic.graphicData.flippedHorizontally);
    ReadFlag(reader, own, "flipped_vertically", graphic.graphicData.flippedVertically);
    ReadFlag(reader, own, "draws_stroke", graphic.graphicData.drawsStroke);
    ReadFlag(reader, own, "draws_fill", graphic.graphicData.drawsFill);

    ReadLock(reader, own, "movable", graphic.lockItem.moveLocked);
    ReadLock(reader, own, "resizable", graphic.lockItem.resizeLocked);
    ReadLock(reader, own, "rotatable", graphic.lockItem.rotateLocked);
    ReadLock(reader, own, "erasable", graphic.lockItem.eraseLocked);
    // Runs after all four lock attributes are read, because its result depends on the erase and
    // move locks together.
    NormaliseLocks(graphic.lockItem);

    // Assigned directly instead of through ReadFlag, so the previous value of infiniteClone never
    // survives a read.
    graphic.infiniteClone = ArchiveText::IsYes(reader.GetObjectAttribute(own, "infinite_clone")) ? 1 : 0;
    ReadFlag(reader, own, "draws_background", graphic.graphicData.drawsBackground);
    graphic.graphicData.strokeWidth = ReadNumber(reader, own, "stroke_width");
    graphic.graphicData.lineStyle = ReadInteger(reader, own, "line_style");
    // The head style is masked to four bits so that it cannot spill into the tail style. The shift
    // is done unsigned, which keeps it defined for large or negative input.
    graphic.graphicData.lineEndStyles = int32_t((uint32_t(ReadInteger(reader, own, "head_style")) & 0xF)
        | (uint32_t(ReadInteger(reader, own, "tail_style")) << 4));
}
