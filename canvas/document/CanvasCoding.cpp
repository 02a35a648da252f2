/*
 * Stores a page as archive elements and reads it back. Page settings become attributes of the
 * kov_canvas element; size, title, shade, spotlight frame and picture become keyed values,
 * followed by a root graphic whose list holds the page's graphics. Reading depends on order: the
 * size must be known before the shade is placed, and the spotlight's visibility before its frame
 * is applied. The helpers come in matching pairs, so a change to what encode writes usually needs
 * the same change in decode.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"

#include <cstring>
#include <vector>

namespace {

using G = GraphicArchive;
using T = ArchiveText;

// The alpha byte is left at 0 so that greyWithAlpha can put the opacity there.
constexpr uint32_t kOverlayGrey = 0x00808080;

// The stored spotlight index has 0 and 1 the other way round from the path type.
int exchangeZeroAndOne(int value)
{
    // The exchange is its own inverse, so encode and decode share it. Other values pass through,
    // including the -1 that marks a hidden spotlight.
    return value == 0 ? 1 : value == 1 ? 0 : value;
}

float alphaPart(const Graphic* graphic)
{
    // The alpha is the top byte of the colour: 0xFF808080 gives 255 / 255 = 1.0. A missing graphic
    // gives 0.
    return graphic ? float(graphic->graphicData.fillColor >> 24) / 255.0f : 0;
}

uint32_t greyWithAlpha(float opacity)
{
    // Opacity runs from 0 to 1; 1.0 gives 255 in the top byte and so 0xFF808080. The colour of the
    // overlay is always this grey, as only its opacity is stored.
    return uint32_t(T::Truncate(opacity * 255)) << 24 | kOverlayGrey;
}

bool named(const xml::Node& node, const char* name)
{
    return node.isElement() && std::strcmp(node.name(), name) == 0;
}

// Searches below the reader's m_current, which the caller must set first. The match is handed back
// through m_child, where GetChild leaves the node it fetched; without a match the result is an
// empty node that tests false.
xml::Node firstChildNamed(LxDocUNArchiver& reader, const char* name)
{
    reader.GetChilds();
    for (int i = 0; i < reader.KeptCount(); ++i)
        if (named(reader.GetChild(i), name))
            return reader.m_child;
    return {};
}

// The whiteboard's rectangle for choosing a region is never stored.
bool isRangeSelection(Graphic* graphic)
{
    if (graphic->type != GRAPHIC_PATH)
        return false;
    auto* shape = dynamic_cast<ShapeGraphic*>(graphic);
    return shape && shape->IsForRangeSelect();
}

// Writes the root graphic with constant attributes; only the frame follows the page. Nothing is
// taken from the live root graphic, which fits readGraphics ignoring these values.
void writeRootGraphic(LxDocArchiver& archiver, const paint::SizeF& size)
{
    static constexpr const char* kFixed[][2] = {{"angle", "0.000000"}, {"opacity", "1.000000"},
        {"flipped_horizontally", "NO"}, {"flipped_vertically", "NO"}, {"draws_background", "NO"},
        {"draws_stroke", "YES"}, {"hidden", "NO"}, {"movable", "YES"}, {"resizable", "YES"},
        {"rotatable", "YES"}, {"erasable", "YES"}, {"draws_fill", "NO"}, {"open_url_by_click_icon", "YES"},
        {"play_audio_by_click_icon", "YES"}, {"stroke_width", "1.000000"}, {"line_style", "0"},
        {"class_id", "graphic"}};
    archiver.encodeObjectForKey1("kov_root_graphic");
    for (const auto& attribute : kFixed)
        archiver.SetObjectAttribute(attribute[0], attribute[1]);
    archiver.encodeObject();

    archiver.encodeObjectForKey("kov_frame");
    G::WriteTyped(archiver, "string", T::Frame(0, 0, size.Width, size.Height));
    archiver.encodeObjectForKey1("kov_background_color");
    G::WriteTyped(archiver, "color", T::Color(0));
    archiver.encodeObjectForKey1("kov_stroke_color");
    G::WriteTyped(archiver, "color", T::Color(0));
    // The list is written last and empty because encode adds the graphics right after it, and
    // readGraphics looks for them inside this element.
    archiver.encodeObjectForKey1("kov_graphic-list");
    G::WriteTyped(archiver, "array", std::string_view());
}

// The stored picture text into the page's background picture; without one the page has none.
void readBackgroundPicture(Canvas& page, LxDocUNArchiver& unarchiver, const ArchiveValue* picture)
{
    // Set first, so that each early return below leaves the page in colour mode.
    page.backgroundMode = 0;
    if (!picture)
        return;
    // A damaged picture text, or a picture past the document's budget: the page keeps no picture.
    std::vector<unsigned char> bytes;
    if (!G::ReadPicture(unarchiver, *picture, bytes))
        return;
    page.SetData(bytes.data(), int64_t(bytes.size()));
    // SetData does not touch the mode, so it is switched to picture here.
    page.backgroundMode = 2;
}

void readVotingAttributes(VotingTable& voting, LxDocUNArchiver& unarchiver, const xml::Node& own)
{
    // A missing attribute leaves the field at its current value, so older settings or defaults
    // survive.
    auto stored = [&](const char* name, auto& field) {
        if (const ArchiveValue* value = unarchiver.GetObjectAttribute(own, name))
            field = static_cast<signed char>(T::Truncate(LxDocUNArchiver::DecodeNumberForBSTR(value)));
    };
    stored("kov_voting_countdown_indicator_type", voting.countdownIndicatorType);
    stored("kov_voting_response_counter_type", voting.responseCounterType);
    if (const ArchiveValue* value = unarchiver.GetObjectAttribute(own, "kov_voting_need_to_countdown"))
        voting.needCountdown = T::IsYes(value) ? 1 : 0;
    // The archive stores anonymity, the opposite of showNames, so YES becomes 0.
    if (const ArchiveValue* value = unarchiver.GetObjectAttribute(own, "kov_voting_is_anonymous"))
        voting.showNames = T::IsYes(value) ? 0 : 1;
    signed char questionType = 0;
    // Checked for presence first, because the initial 0 is itself a valid type and would overwrite
    // both flags. Type 2 gives hasAnswer 0 and singleAnswer 0, type 0 gives 1 and 0, and type 1
    // gives 1 and 1.
    if (unarchiver.GetObjectAttribute(own, "kov_voting_question_type")) {
        stored("kov_voting_question_type", questionType);
        voting.hasAnswer = questionType == 2 ? 0 : 1;
        voting.singleAnswer = questionType == 2 || questionType == 0 ? 0 : 1;
    }
    stored("kov_voting_choice_number_type", voting.choiceNumberType);
}

// The shade always covers the whole page; what is stored is how far it has been slid. A
// stored x of 0 with a width other than the page's means a shade slid left by the difference.
void readShade(Canvas& page, LxDocUNArchiver& unarchiver)
{
    const paint::RectF stored = G::ReadFrame(unarchiver.decodeObjectForKey("kov_shade_rect"));
    // A hidden shade is stored as an empty frame, so any non-zero width or height means it was
    // shown.
    page.visorVisible = stored.Width != 0 || stored.Height != 0 ? 1 : 0;
    Graphic* shade = page.visorGraphic;
    if (shade && page.visorVisible) {
        const paint::SizeF size = page.size;
        // On a page 1024 wide, a stored x of 0 with width 800 gives 800 - 1024 = -224. A stored x
        // other than 0 is used as it is, and the next statement treats y and height alike.
        const float x = stored.X == 0 && stored.Width != size.Width ? stored.Width - size.Width : stored.X;
        const float y
            = stored.Y == 0 && stored.Height != size.Height ? stored.Height - size.Height : stored.Y;
        shade->frame = paint::RectF(x, y, size.Width, size.Height);
        const float opacity
            = LxDocUNArchiver::DecodeNumberForBSTR(unarchiver.decodeObjectForKey("kov_shade_opacity"));
        // A stored opacity of 0 counts as fully opaque, so a visible shade never comes back
        // invisible.
        shade->graphicData.fillColor = greyWithAlpha(opacity == 0 ? 1.0f : opacity);
    } else if (shade) {
        // A hidden shade goes back to the page corner, so it covers the whole page when it is next
        // shown.
        shade->frame.X = 0;
        shade->frame.Y = 0;
    }
    // Rebuilds the shade's rectangle for the page size and keeps the x and y set above.
    page.SetVisorFitToCanvas();
}

// The graphics of the first list of the first root graphic element; the root graphic's own
// values are not read.
void readGraphics(Canvas& page, LxDocUNArchiver& unarchiver, const xml::Node& own)
{
    unarchiver.m_current = own;
    const xml::Node root = firstChildNamed(unarchiver, "kov_root_graphic");
    if (!root)
        return;
    unarchiver.m_current = root;
    const xml::Node list = firstChildNamed(unarchiver, "kov_graphic-list");
    if (!list)
        return;
    unarchiver.m_current = list;
    unarchiver.GetChilds();
    // The loop works on its own copy of the list, independent of what the reader keeps while
    // graphics are being added.
    const std::vector<xml::Node> elements = unarchiver.KeptList();
    // Elements without a class_id are skipped; the others are added in stored order.
    for (const xml::Node& element : elements)
        if (const ArchiveValue* classId = unarchiver.GetObjectAttribute(element, "class_id"))
            page.AddGraphic(classId, element);
}

} // namespace

// Writes the page element and its attributes, then the keyed values, then the graphics. Of the
// voting table only the six settings below and the kind are stored; the question text, choice
// count, answers and points are not.
void Canvas::encode(LxDocArchiver& archiver)
{
    auto* spotlight = dynamic_cast<SpotlightGraphic*>(spotlightGraphic);
    // Both the flag and a graphic of the right class are needed, since the attributes below read
    // the spotlight's own fields.
    const bool spotlightShown = spotlightVisible && spotlight;

    archiver.encodeObjectForKey("kov_canvas");
    // Despite its key this holds the picture layout, not the mode, and decode reads it into
    // backgroundLayout. The picture mode itself is recognised on reading by a stored picture.
    archiver.SetObjectAttribute(
        "kov_background_mode", T::Integer(backgroundMode == 2 ? backgroundLayout : 0));
    archiver.SetObjectAttribute("class_id", "voting_canvas");
    archiver.SetObjectAttribute(
        "kov_voting_countdown_indicator_type", T::Integer(votingTable.countdownIndicatorType));
    archiver.SetObjectAttribute(
        "kov_voting_response_counter_type", T::Integer(votingTable.responseCounterType));
    archiver.SetObjectAttribute(
        "kov_voting_need_to_countdown", votingTable.needCountdown == 1 ? "YES" : "NO");
    archiver.SetObjectAttribute("kov_voting_is_anonymous", votingTable.showNames == 1 ? "NO" : "YES");
    // Packs two flags into one number, with hasAnswer tested first: without an answer the type is
    // 2 whatever singleAnswer says, so singleAnswer then comes back as 0.
    const int questionType = votingTable.hasAnswer == 0 ? 2 : votingTable.singleAnswer != 0 ? 1 : 0;
    archiver.SetObjectAttribute("kov_voting_question_type", T::Integer(questionType));
    archiver.SetObjectAttribute("kov_voting_choice_number_type", T::Integer(votingTable.choiceNumberType));
    archiver.SetObjectAttribute(
        "kov_spotlight_index", T::Integer(spotlightShown ? exchangeZeroAndOne(spotlight->pathType) : -1));
    archiver.SetObjectAttribute(
        "kov_spotlight_angle", T::Number(spotlightShown ? spotlight->graphicData.angle : 0.0f));
    archiver.SetObjectAttribute(
        "kov_spotlight_stroke_width", T::Number(spotlightShown ? spotlight->graphicData.strokeWidth : 0.0f));
    archiver.SetObjectAttribute("kov_spotlight_opaque", T::Number(alphaPart(spotlightGraphic)));
    archiver.m_document.appendRoot(archiver.m_current);

    archiver.encodeObjectForKey("kov_size");
    G::WriteTyped(archiver, "string", T::Size(size.Width, size.Height));
    archiver.encodeObjectForKey1("kov_title");
    G::WriteTyped(archiver, "string", title);
    // An empty frame stands for a hidden shade, which is how readShade tells the two apart.
    const paint::RectF shade = visorVisible && visorGraphic ? visorGraphic->frame : paint::RectF();
    archiver.encodeObjectForKey1("kov_shade_rect");
    G::WriteTyped(archiver, "string", T::Frame(shade.X, shade.Y, shade.Width, shade.Height));
    archiver.encodeObjectForKey1("kov_shade_opacity");
    G::WriteTyped(archiver, "number", T::Number(alphaPart(visorGraphic)));
    // The spotlight's frame is written even while it is hidden, but decode applies it only to a
    // visible one.
    const paint::RectF hole = spotlightGraphic ? spotlightGraphic->frame : paint::RectF();
    archiver.encodeObjectForKey1("kov_spotlight_shape_rect");
    G::WriteTyped(archiver, "string", T::Frame(hole.X, hole.Y, hole.Width, hole.Height));
    if (backgroundImage) {
        // Asked for its size first, so the buffer always fits the encoded picture.
        int64_t length = 0;
        GetData(nullptr, &length);
        std::vector<unsigned char> bytes(size_t(length > 0 ? length : 0));
        GetData(bytes.data(), &length);
        archiver.m_coder.Encode(bytes.data(), static_cast<unsigned long>(bytes.size()));
        archiver.encodeObjectForKey1("kov_background_image");
        G::WriteTyped(archiver, "image", reinterpret_cast<const char*>(archiver.m_coder.EncodedMessage()));
    }
    archiver.encodeObjectForKey1("kov_identifier");
    G::WriteTyped(archiver, "string", votingTable.kind == 2 ? "Voting_Canvas" : "Canvas");

    writeRootGraphic(archiver, size);
    for (Graphic* child : rootGraphic->subgraphics)
        if (!isRangeSelection(child))
            G::WriteUnit(child, archiver);
}

void Canvas::decode(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObject();
    // A page in no document is read as version 1. The version decides where the picture is: an
    // attribute of the page element for 0, a keyed value for 1.
    const int versionA = document ? document->GetVersionA() : 1;
    unarchiver.decodeObjectForKey("kov_canvas");
    const xml::Node own = unarchiver.SelectObjectForID(0);

    if (versionA == 0)
        readBackgroundPicture(*this, unarchiver, unarchiver.GetObjectAttribute(own, "kov_background_image"));
    backgroundLayout = G::ReadInteger(unarchiver, own, "kov_background_mode");

    auto* spotlight = dynamic_cast<SpotlightGraphic*>(spotlightGraphic);
    // This default also serves a page with no visible spotlight. Otherwise a stored 0 becomes path
    // type 1, a stored 1 becomes 0, and a stored -1 keeps the spotlight hidden.
    int pathType = 1;
    spotlightVisible = 0;
    if (const ArchiveValue* index = unarchiver.GetObjectAttribute(own, "kov_spotlight_index")) {
        const int stored = exchangeZeroAndOne(T::Truncate(LxDocUNArchiver::DecodeNumberForBSTR(index)));
        if (stored != -1) {
            spotlightVisible = 1;
            pathType = stored;
        }
    }
    if (spotlightVisible && spotlightGraphic) {
        spotlightGraphic->graphicData.angle = T::Angle(G::ReadNumber(unarchiver, own, "kov_spotlight_angle"));
        spotlightGraphic->graphicData.strokeWidth
            = G::ReadNumber(unarchiver, own, "kov_spotlight_stroke_width");
        const ArchiveValue* opaque = unarchiver.GetObjectAttribute(own, "kov_spotlight_opaque");
        // Only a missing opacity counts as 1.0 here; unlike the shade's, a stored 0 stays 0.
        spotlightGraphic->graphicData.fillColor
            = greyWithAlpha(opaque ? LxDocUNArchiver::DecodeNumberForBSTR(opaque) : 1.0f);
    }
    readVotingAttributes(votingTable, unarchiver, own);

    if (versionA == 1)
        readBackgroundPicture(*this, unarchiver, unarchiver.decodeObjectForKey("kov_background_image"));
    const paint::RectF pageSize
        = LxDocUNArchiver::DecodeCanvassizeForBSTR(unarchiver.decodeObjectForKey("kov_size"));
    // Must come before readShade, which compares the stored shade with the page size and slides it
    // by the difference.
    SetFrame(T::Coordinate(pageSize.Width), T::Coordinate(pageSize.Height));
    if (const ArchiveValue* stored = unarchiver.decodeObjectForKey("kov_title"))
        title = stored->toQString();
    readShade(*this, unarchiver);

    const paint::RectF hole = G::ReadFrame(unarchiver.decodeObjectForKey("kov_spotlight_shape_rect"));
    if (spotlightVisible && spotlightGraphic)
        spotlightGraphic->frame = hole;
    // Runs for a hidden spotlight too, which then gets path type 1.
    if (spotlight)
        spotlight->SetPathType(pathType);

    // Any identifier other than Voting_Canvas leaves the kind as it was; only a missing one resets
    // it to 0.
    if (const ArchiveValue* identifier = unarchiver.decodeObjectForKey("kov_identifier")) {
        if (*identifier == "Voting_Canvas")
            votingTable.kind = 2;
    } else {
        votingTable.kind = 0;
    }
    // Comes last because it moves the reader's m_current down into the graphic list.
    readGraphics(*this, unarchiver, own);
}
