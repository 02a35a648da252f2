#pragma once
// One entry of the button-profile list: the two built-in profiles (Default, Current) and the
// profiles stored in the profile database or made while the dialog is open.

#include "pentools/common/ButtonFunctions.h"

#include <QString>
#include <cstdint>

// The database action an entry waits for until the dialog closes with OK.
enum ProfileState : int32_t {
    ProfileStored = -1,
    ProfileNew = 1,
    ProfileDeleted = 2,
    ProfileChanged = 3,
};

struct CustomizedSetting {
    CustomizedSetting(QString name, int32_t indexCount, int32_t modified, int32_t deletable)
        : name(std::move(name))
        , indexCount(indexCount)
        , modified(modified)
        , deletable(deletable)
    {
    }

    ButtonAssignment functions{};
    QString name;
    // The key in the database; -1 for the built-in profiles and those not stored yet.
    int32_t indexCount = -1;
    // Enables Save while set.
    int32_t modified = 0;
    // Enables Delete while set.
    int32_t deletable = 0;
    int32_t state = ProfileStored;
};
