#pragma once
// The class editor's texts, all in the string file's section "ClassManagement".

#include "support/strings/LocalText.h"

inline QString ClassManagementText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"ClassManagement", key, english);
}
