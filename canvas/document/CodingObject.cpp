/*
 * Keeps a map from archive class identifiers to factory functions and creates empty objects
 * through it. RegisterRunTimeClasses fills the map and has to run before the first lookup, since
 * an unregistered identifier yields null. The map is shared by the whole process and has no lock,
 * so registration must not overlap with lookups on other threads.
 */
#include "canvas/document/CodingObject.h"

#include "canvas/document/CodingClassRegistrar.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/EllipseGraphic.h"
#include "canvas/shapes/IsoscelesGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/ParallelogramGraphic.h"
#include "canvas/shapes/PentangonGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/shapes/RhombusGraphic.h"
#include "canvas/shapes/RightTriangleGraphic.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"

// Constructed during static initialisation, whose order across source files is not fixed. A static
// object elsewhere that registers a class could therefore run before this map exists.
std::map<std::string, CodingObject::Factory> CodingObject::s_Registration;

void CodingObject::registerClass(const std::string& classId, Factory factory)
{
    // Assignment through the index overwrites an existing entry, whereas insert would keep the old
    // factory.
    s_Registration[classId] = factory;
}

CodingObject* CodingObject::createObjectFromName(const std::string& classId)
{
    // Uses find because the index operator would add a null factory for an unknown identifier, and
    // the call below would then go through it.
    auto found = s_Registration.find(classId);
    if (found == s_Registration.end())
        return nullptr;
    return found->second();
}

// The archive's class identifiers in their fixed order. Stored link and sound items come back
// as plain text boxes; stored flash items as video items.
void CodingObject::RegisterRunTimeClasses()
{
    // Each registrar does its work in the constructor, and the entry outlives the local object.
    // Calling this function again just writes the same factories. One class may serve several
    // identifiers, as RectGraphic does for "graphic" and "rect_graphic".
    CodingClassRegistrar<RectGraphic> root("graphic");
    CodingClassRegistrar<TextGraphic> text("text_graphic");
    CodingClassRegistrar<ImageGraphic> image("image_graphic");
    CodingClassRegistrar<PenGraphic> pen("pen_graphic");
    CodingClassRegistrar<RectGraphic> rect("rect_graphic");
    CodingClassRegistrar<EllipseGraphic> ellipse("ellipse_graphic");
    CodingClassRegistrar<IsoscelesGraphic> isosceles("isosceles_graphic");
    CodingClassRegistrar<RightTriangleGraphic> rightTriangle("right_triangle_graphic");
    CodingClassRegistrar<RhombusGraphic> rhombus("rhombus_graphic");
    CodingClassRegistrar<PentangonGraphic> pentagon("pentagon_graphic");
    CodingClassRegistrar<ParallelogramGraphic> parallelogram("parallelogram_graphic");
    CodingClassRegistrar<LineGraphic> line("line_graphic");
    CodingClassRegistrar<TextGraphic> link("url_graphic");
    CodingClassRegistrar<TextGraphic> audio("audio_graphic");
    CodingClassRegistrar<ChangingShapeGraphic> shape("shape_graphic");
    CodingClassRegistrar<VideoGraphic> video("video_graphic");
    CodingClassRegistrar<DoCamGraphic> doccam("doccam_graphic");
    CodingClassRegistrar<GroupGraphic> group("group_graphic");
    CodingClassRegistrar<VotingQuestionGraphic> question("voting_question_graphic");
    CodingClassRegistrar<VotingChoiceGraphic> choice("voting_choice_graphic");
    CodingClassRegistrar<VideoGraphic> flash("flash_graphic");
}
