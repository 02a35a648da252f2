#include "canvas/CodingObject.h"

#include "canvas/CodingClassRegistrar.h"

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

void CodingObject::RegisterRunTimeClasses() { }
