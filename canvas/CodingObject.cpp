/*
 * Maps the class identifiers stored in an archive to factories, so that objects can be created by
 * name while loading. RegisterRunTimeClasses has to run before the first lookup, since an
 * identifier that is not in the table yields no object.
 */
#include "canvas/CodingObject.h"

#include "canvas/ChangingShapeGraphic.h"
#include "canvas/CodingClassRegistrar.h"
#include "canvas/DoCamGraphic.h"
#include "canvas/EllipseGraphic.h"
#include "canvas/GroupGraphic.h"
#include "canvas/ImageGraphic.h"
#include "canvas/IsoscelesGraphic.h"
#include "canvas/LineGraphic.h"
#include "canvas/ParallelogramGraphic.h"
#include "canvas/PenGraphic.h"
#include "canvas/PentangonGraphic.h"
#include "canvas/RectGraphic.h"
#include "canvas/RhombusGraphic.h"
#include "canvas/RightTriangleGraphic.h"
#include "canvas/TextGraphic.h"
#include "canvas/VideoGraphic.h"
#include "canvas/VotingChoiceGraphic.h"
#include "canvas/VotingQuestionGraphic.h"

// Built during static initialisation, so a static object in another source file must not register
// a class, as it might run before this map exists.
std::map<std::string, CodingObject::Factory> CodingObject::s_Registration;

// Registering an identifier again replaces its earlier factory.
void CodingObject::registerClass(const std::string& classId, Factory factory)
{
    s_Registration[classId] = factory;
}

// Returns null for an unknown identifier, which callers have to check. The factory itself is
// called unchecked, so a null one must never be registered.
CodingObject* CodingObject::createObjectFromName(const std::string& classId)
{
    auto found = s_Registration.find(classId);
    if (found == s_Registration.end())
        return nullptr;
    return found->second();
}

// The archive's class identifiers in their fixed order. Stored link and sound items come back
// as plain text boxes; stored flash items as video items.
void CodingObject::RegisterRunTimeClasses()
{
    // The table is keyed by identifier, so one class may serve several: this one and rect_graphic
    // both create a RectGraphic. Renaming an identifier would leave items stored under the old
    // name without a factory.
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
