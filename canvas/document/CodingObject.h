#pragma once
// The base of every object the document archive stores, and the process-wide registry that
// turns an archived class identifier back into an empty object of that class.

#include <map>
#include <string>

class LxDocArchiver;
class LxDocUNArchiver;

class CodingObject {
public:
    // Creates a new object on the heap; the caller owns it.
    using Factory = CodingObject* (*)();

    CodingObject() = default;
    CodingObject(const CodingObject&) = default;
    CodingObject& operator=(const CodingObject&) = default;
    virtual ~CodingObject() = default;

    virtual std::string className() const = 0;
    virtual void encode(LxDocArchiver& archiver) const;
    virtual void decode(LxDocUNArchiver& unarchiver);

    // A later registration of the same identifier replaces the earlier factory.
    static void registerClass(const std::string& classId, Factory factory);
    // A new object of the class registered under the exact identifier, or null.
    static CodingObject* createObjectFromName(const std::string& classId);
    // Enters every class of the library that the archive can create.
    static void RegisterRunTimeClasses();

private:
    static std::map<std::string, Factory> s_Registration;
};
