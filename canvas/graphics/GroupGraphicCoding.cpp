/*
 * Writes a group and its nested members to the archive and reads them back. Encoding puts down the
 * base part, the frame, the member list and last the colours and links. Decoding holds on to the
 * group's own element, reads attributes, frame and own values from it, then builds the members one
 * by one. Both work through the archiver's current position, so the order of steps matters.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/GroupGraphic.h"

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
    // Both colours start from 0, so an archive without these elements gives 0 and not the
    // constructor's colour.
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
    // Members are written from bottom to top, and decode appends them in the order read, so the
    // z-order survives.
    for (Graphic* member : subgraphics)
        G::WriteUnit(member, archiver);

    G::WriteColorsAndLinks(graphicData, archiver);
}

void GroupGraphic::decode(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObject();
    unarchiver.decodeObjectForKey("kov_graphic");
    const xml::Node own = unarchiver.SelectObjectForID(0);

    G::ReadAttributes(*this, unarchiver, own);

    const RectF stored = G::ReadFrame(unarchiver.decodeObjectForKey("kov_frame"));
    SetFrameSize(SizeF(stored.Width, stored.Height));
    SetFrameOrigin(PointF(stored.X, stored.Y));

    readOwnChildren(*this, own);

    // The unarchiver is set back to the group's own element, because GetChilds lists the children
    // of whatever is current.
    unarchiver.m_current = own;
    unarchiver.GetChilds();
    for (int i = 0; i < unarchiver.KeptCount(); ++i) {
        if (!named(unarchiver.GetChild(i), "kov_graphic-list"))
            continue;
        // The child meant here is the one GetChild fetched in the test above, so no other fetch
        // may come in between.
        unarchiver.m_current = unarchiver.m_child;
        unarchiver.GetChilds();
        // A copy, so the loop does not depend on the unarchiver's kept list, which GetChilds fills
        // anew.
        const std::vector<xml::Node> members = unarchiver.KeptList();
        for (const xml::Node& element : members) {
            // An element without a class_id is skipped and the reading goes on, unlike an unknown
            // class.
            const char* classId = element.attribute("class_id");
            if (!classId)
                continue;
            std::unique_ptr<Graphic> member(G::Create(classId));
            // An unknown class ends the group's members; those read so far stay.
            if (!member)
                break;
            // Canvas and parent are set before the member is read, so they are there during its
            // decoding; AddSubgraphic sets them again. The unique_ptr owns the member until
            // release, which frees it if reading throws.
            member->canvas = canvas;
            member->superGraphic = this;
            G::ReadUnit(member.get(), element);
            AddSubgraphic(member.release());
        }
        return;
    }
}
