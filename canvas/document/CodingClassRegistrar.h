#pragma once
// Registers one class of the library under an archive class identifier.

#include "canvas/document/CodingObject.h"

template <class T> class CodingClassRegistrar {
public:
    explicit CodingClassRegistrar(const char* classId) { CodingObject::registerClass(classId, &create); }

private:
    static CodingObject* create() { return new T; }
};
