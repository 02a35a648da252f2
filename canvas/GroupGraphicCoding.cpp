/*
 * Writes a group of graphics to an archive and reads it back. encode appends the group's element
 * to the document, then writes the frame, the members through WriteUnit, and last the colours and
 * addresses. decode takes attributes and frame first, then the values behind the member list
 * through readOwnChildren, and at the end builds each member from its class_id and hands it to
 * AddSubgraphic. The reader's m_current is shared state that decode moves from the group's element
 * down to its list.
 */
#include "canvas/Canvas.h"
#include "canvas/GraphicArchive.h"
#include "canvas/GroupGraphic.h"
#include "canvas/LxDocument.h"
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using G = GraphicArchive;

bool named(const xml::Node& node, const char* name)
{
    return node.isElement() && std::strcmp(node.name(), name) == 0;
}

// The group's own colours and addresses stand after its member list, so they are taken from
// its own children: a key lookup would find a member's first.
void readOwnChildren(GroupGraphic& group, const xml::Node& own)
{
    // Both colours start at 0, fully transparent black, so a missing element leaves 0. The
    // addresses get no such reset and keep what they held. If an element occurs twice, the last
    // one wins.
    group.graphicData.fillColor = 0;
    group.graphicData.strokeColor = 0;
    for (const xml::Node& child : own.children()) {
        ArchiveValue value;
        value.setElement(child);
        if (named(child, "kov_fill_color"))
            group.graphicData.fillColor = LxDocUNArchiver::DecodeColorForBstr(&value);
        else if (named(child, "kov_stroke_color"))
            group.graphicData.strokeColor = LxDocUNArchiver::DecodeColorForBstr(&value);
        else if (named(child, "kov_link_URL"))
            group.graphicData.linkURL = value.toQString();
        else if (named(child, "kov_embedded_audio_URL"))
            group.graphicData.embeddedAudioURL = value.toQString();
        else if (named(child, "kov_URL"))
            group.graphicData.url = value.toQString();
    }
}

} // namespace

void GroupGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "group_graphic");
    archiver.m_document.appendRoot(archiver.m_current);

    archiver.encodeObjectForKey("kov_frame");
    G::WriteTyped(archiver, "string", ArchiveText::Frame(frame.X, frame.Y, frame.Width, frame.Height));
    archiver.encodeObjectForKey1("kov_graphic-list");
    G::WriteTyped(archiver, "array", std::string_view());
    for (Graphic* member : subgraphics)
        G::WriteUnit(member, archiver);

    archiver.encodeObjectForKey1("kov_fill_color");
    G::WriteTyped(archiver, "color", ArchiveText::Color(graphicData.fillColor));
    archiver.encodeObjectForKey1("kov_stroke_color");
    G::WriteTyped(archiver, "color", ArchiveText::Color(graphicData.strokeColor));
    archiver.encodeObjectForKey1("kov_link_URL");
    G::WriteTyped(archiver, "string", graphicData.linkURL);
    archiver.encodeObjectForKey1("kov_embedded_audio_URL");
    G::WriteTyped(archiver, "string", graphicData.embeddedAudioURL);
    archiver.encodeObjectForKey1("kov_URL");
    G::WriteTyped(archiver, "string", graphicData.url);
}

void GroupGraphic::decode(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObject();
    unarchiver.decodeObjectForKey("kov_graphic");
    const xml::Node own = unarchiver.SelectObjectForID(0);

    // The angle was written relative to the parent; inside a turned group it is made absolute
    // again, as for any other member.
    graphicData.angle = ArchiveText::Angle(G::ReadNumber(unarchiver, own, "angle"));
    // Without a canvas, a document or its windowsPlatform flag, the angle stays as stored.
    if (canvas && canvas->document && canvas->document->windowsPlatform)
        SetAngleRelativeToParent(graphicData.angle);
    graphicData.opacity = G::ReadNumber(unarchiver, own, "opacity");
    G::ReadFlag(unarchiver, own, "flipped_horizontally", graphicData.flippedHorizontally);
    G::ReadFlag(unarchiver, own, "flipped_vertically", graphicData.flippedVertically);
    G::ReadFlag(unarchiver, own, "draws_stroke", graphicData.drawsStroke);
    G::ReadFlag(unarchiver, own, "draws_background", graphicData.drawsBackground);
    G::ReadLock(unarchiver, own, "movable", lockItem.moveLocked);
    G::ReadLock(unarchiver, own, "resizable", lockItem.resizeLocked);
    G::ReadLock(unarchiver, own, "rotatable", lockItem.rotateLocked);
    G::ReadLock(unarchiver, own, "erasable", lockItem.eraseLocked);
    G::NormaliseLocks(lockItem);
    // Gives 1 only for the exact text YES; a null value counts as no and gives 0.
    infiniteClone = ArchiveText::IsYes(unarchiver.GetObjectAttribute(own, "infinite_clone")) ? 1 : 0;
    G::ReadFlag(unarchiver, own, "draws_fill", graphicData.drawsFill);
    graphicData.strokeWidth = G::ReadNumber(unarchiver, own, "stroke_width");
    graphicData.lineStyle = G::ReadInteger(unarchiver, own, "line_style");
    // Packs both line ends into one integer: the head style in the low four bits, the tail style
    // above them. Head 2 and tail 3 give 2 | 48 = 50. The unsigned casts keep the shift well
    // defined for a negative number.
    graphicData.lineEndStyles = int32_t((uint32_t(G::ReadInteger(unarchiver, own, "head_style")) & 0xF)
        | (uint32_t(G::ReadInteger(unarchiver, own, "tail_style")) << 4));

    const RectF stored = G::ReadFrame(unarchiver.decodeObjectForKey("kov_frame"));
    // The frame is set before the loop below adds members, so these setters run without the stored
    // members in place.
    SetFrameSize(SizeF(stored.Width, stored.Height));
    SetFrameOrigin(PointF(stored.X, stored.Y));

    readOwnChildren(*this, own);

    // Puts the reader back on the group's own element, whose children GetChilds is to collect
    // here.
    unarchiver.m_current = own;
    unarchiver.GetChilds();
    for (int i = 0; i < unarchiver.KeptCount(); ++i) {
        if (!named(unarchiver.GetChild(i), "kov_graphic-list"))
            continue;
        unarchiver.m_current = unarchiver.m_child;
        unarchiver.GetChilds();
        const std::vector<xml::Node> members = unarchiver.KeptList();
        for (const xml::Node& element : members) {
            const char* classId = element.attribute("class_id");
            if (!classId)
                continue;
            std::unique_ptr<Graphic> member(G::Create(classId));
            // An unknown class ends the group's members; those read so far stay.
            if (!member)
                break;
            // Both links are set before ReadUnit, because a nested group's decode looks at canvas
            // to decide how to treat its angle.
            member->canvas = canvas;
            member->superGraphic = this;
            G::ReadUnit(member.get(), element);
            // Ownership leaves the unique_ptr only here; if reading throws earlier, the member is
            // deleted.
            AddSubgraphic(member.release());
        }
        // Only the first list is read. The inner GetChilds has also replaced the kept children
        // that the outer loop counts, so going on would walk the wrong list.
        return;
    }
}
