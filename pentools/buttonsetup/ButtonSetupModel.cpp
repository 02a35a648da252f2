/*
 * Keeps the profiles and the assignment of one setup session in memory; the caller does the
 * sending and writing. The list profiles_ owns the entries, deleted ones included, while
 * boxEntries_ holds the list indexes still on offer, so a box position has to pass through
 * boxEntries_ to reach its profile. Start has to run before the edits, which look up the selected
 * profile. Edits collect in boxFunctions_, and they reach currentFunctions_ through Apply or
 * PrepareOk.
 */
#include "pentools/buttonsetup/ButtonSetupModel.h"

void ButtonSetupModel::Start(const QString& defaultName, const ButtonAssignment& defaultFunctions,
    const QString& currentName, const ButtonAssignment& currentFunctions,
    std::vector<CustomizedSetting> stored)
{
    profiles_.clear();
    boxEntries_.clear();
    auto defaults = std::make_unique<CustomizedSetting>(defaultName, -1, 0, 0);
    defaults->functions = defaultFunctions;
    // Default goes in first and Current second, so that their indexes match kDefaultProfile and
    // kCurrentProfile.
    Append(std::move(defaults));
    currentFunctions_ = currentFunctions;
    startupFunctions_ = currentFunctions;
    auto current = std::make_unique<CustomizedSetting>(currentName, -1, 0, 0);
    current->functions = currentFunctions;
    Append(std::move(current));
    for (CustomizedSetting& profile : stored)
        Append(std::make_unique<CustomizedSetting>(std::move(profile)));
    // Set before ShowProfile, which falls back on the numbers already in the boxes; those of an
    // earlier Start must not linger.
    boxFunctions_ = currentFunctions;
    ShowProfile(int(kCurrentProfile));
    applyEnabled_ = false;
}

void ButtonSetupModel::Append(std::unique_ptr<CustomizedSetting> profile)
{
    // The size before the push is the index the new profile is about to get.
    boxEntries_.push_back(profiles_.size());
    profiles_.push_back(std::move(profile));
}

void ButtonSetupModel::RenameBuiltIns(const QString& defaultName, const QString& currentName)
{
    // Before Start there are no built-in profiles to rename.
    if (profiles_.size() < 2)
        return;
    profiles_[kDefaultProfile]->name = defaultName;
    profiles_[kCurrentProfile]->name = currentName;
}

void ButtonSetupModel::ShowProfile(int position)
{
    selectedPosition_ = position;
    // A number that names no function leaves its box as it was.
    boxFunctions_ = KeepValidFunctions(boxFunctions_, Selected().functions);
}

void ButtonSetupModel::SelectProfile(int position)
{
    if (position < 0 || size_t(position) >= boxEntries_.size())
        return;
    // Selected() and IsDefaultSelected() read this position, so it has to move before the mark is
    // cleared.
    selectedPosition_ = position;
    if (!IsDefaultSelected())
        Selected().modified = 0;
    ShowProfile(position);
    applyEnabled_ = true;
}

void ButtonSetupModel::EditProfileName()
{
    if (!IsDefaultSelected())
        Selected().modified = 1;
}

// The number goes into the profile as well as the box, so it is still there after selecting
// another profile and coming back.
void ButtonSetupModel::ChangeFunction(int button, int32_t function)
{
    if (button < 0 || button >= kPenButtonCount || !IsButtonFunction(function))
        return;
    boxFunctions_[size_t(button)] = function;
    Selected().functions[size_t(button)] = function;
    if (!IsDefaultSelected())
        Selected().modified = 1;
    applyEnabled_ = true;
}

bool ButtonSetupModel::NameIsFree(const QString& name, const CustomizedSetting* except) const
{
    for (const auto& profile : profiles_)
        if (profile.get() != except && profile->state != ProfileDeleted && profile->name == name)
            return false;
    return true;
}

// Counting starts at 1 and the bare base is not tried: with "User Setting1" taken, the result is
// "User Setting2".
QString ButtonSetupModel::FirstFreeNumbered(const QString& base) const
{
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (NameIsFree(candidate, nullptr))
            return candidate;
    }
}

void ButtonSetupModel::SaveAs(const QString& baseName)
{
    auto profile = std::make_unique<CustomizedSetting>(FirstFreeNumbered(baseName), -1, 0, 1);
    profile->state = ProfileNew;
    profile->functions = boxFunctions_;
    Append(std::move(profile));
    ShowProfile(int(boxEntries_.size() - 1));
}

void ButtonSetupModel::Save(const QString& editedName)
{
    CustomizedSetting& selected = Selected();
    QString name = editedName;
    if (!NameIsFree(name, &selected))
        name = FirstFreeNumbered(name);
    selected.name = name;
    selected.functions = boxFunctions_;
    // A profile created in this session stays ProfileNew however often it is saved.
    if (selected.state != ProfileNew)
        selected.state = ProfileChanged;
    if (!IsDefaultSelected())
        selected.modified = 0;
}

void ButtonSetupModel::Delete()
{
    if (!DeleteEnabled())
        return;
    // The profile stays in the list, marked, for the database step and to keep the other indexes
    // valid. With entries {0, 1, 2, 3}, deleting position 2 leaves {0, 1, 3}, and position 2 now
    // means profile 3.
    Selected().state = ProfileDeleted;
    boxEntries_.erase(boxEntries_.begin() + selectedPosition_);
    ShowProfile(int(kDefaultProfile));
}

void ButtonSetupModel::Apply()
{
    currentFunctions_ = boxFunctions_;
    profiles_[kCurrentProfile]->functions = currentFunctions_;
    ShowProfile(int(kCurrentProfile));
    applyEnabled_ = false;
}

void ButtonSetupModel::PrepareOk()
{
    // Starts behind the two built-in profiles; new and deleted ones keep their state.
    for (size_t i = 2; i < profiles_.size(); ++i)
        if (profiles_[i]->state == ProfileStored)
            profiles_[i]->state = ProfileChanged;
    currentFunctions_ = boxFunctions_;
}

void ButtonSetupModel::PrepareCancel()
{
    currentFunctions_ = startupFunctions_;
}
