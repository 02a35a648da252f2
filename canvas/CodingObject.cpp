#include "canvas/CodingObject.h"

#include "canvas/CodingClassRegistrar.h"
#include "canvas/GroupGraphic.h"
#include "canvas/PenGraphic.h"

std::map<std::string, CodingObject::Factory> CodingObject::s_Registration;

void CodingObject::registerClass(const std::string& classId, Factory factory)
{
    s_Registration[classId] = factory;
}

CodingObject* CodingObject::createObjectFromName(const std::string& classId)
{
    auto found = s_Registration.find(classId);
    if (found == s_Registration.end())
        return nullptr;
    return found->second();
}

// The archive's class identifiers in their fixed order. Rows whose class the library does not
// hold yet are entered once that class exists: "graphic", "text_graphic", "image_graphic",
// then "pen_graphic", the shapes, "line_graphic", "url_graphic", "audio_graphic",
// "shape_graphic", "video_graphic", "doccam_graphic", "group_graphic", the voting graphics and
// "flash_graphic".
void CodingObject::RegisterRunTimeClasses()
{
    CodingClassRegistrar<PenGraphic> pen("pen_graphic");
    CodingClassRegistrar<GroupGraphic> group("group_graphic");
}
