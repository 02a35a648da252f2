#pragma once
// What the button setup dialog decides: the profile list and the profile box's entries, the
// numbers in the six function boxes, the assignment last handed to the other programs and the
// one read at start, and which of Save, Delete and Apply are enabled. The dialog shows it and
// carries out the hand-over; a test drives it without a window.

#include "pentools/buttonsetup/CustomizedSetting.h"

#include <memory>
#include <vector>

class ButtonSetupModel {
public:
    static constexpr size_t kDefaultProfile = 0;
    static constexpr size_t kCurrentProfile = 1;

    // The built-in profiles with their localised names and numbers, then the stored ones in
    // database order. The six boxes start on the Current profile, so OK without a change keeps
    // the assignment in use.
    void Start(const QString& defaultName, const ButtonAssignment& defaultFunctions,
        const QString& currentName, const ButtonAssignment& currentFunctions,
        std::vector<CustomizedSetting> stored);
    // New names of the two built-in profiles after a language change.
    void RenameBuiltIns(const QString& defaultName, const QString& currentName);

    // The user's actions, named after the controls.
    void SelectProfile(int position);
    void EditProfileName();
    void ChangeFunction(int button, int32_t function);
    void SaveAs(const QString& baseName);
    void Save(const QString& editedName);
    void Delete();
    // Apply: the boxes' numbers become the current assignment (to be handed over and written).
    void Apply();
    // OK: every stored profile is written again, and the boxes' numbers become current.
    void PrepareOk();
    // Cancel: the assignment read at start becomes current again.
    void PrepareCancel();

    const std::vector<std::unique_ptr<CustomizedSetting>>& Profiles() const { return profiles_; }
    // The list index of each profile-box entry, in box order.
    const std::vector<size_t>& BoxEntries() const { return boxEntries_; }
    int SelectedPosition() const { return selectedPosition_; }
    const CustomizedSetting& SelectedProfile() const
    {
        return *profiles_.at(boxEntries_.at(size_t(selectedPosition_)));
    }
    const ButtonAssignment& BoxFunctions() const { return boxFunctions_; }
    const ButtonAssignment& CurrentFunctions() const { return currentFunctions_; }
    const ButtonAssignment& StartupFunctions() const { return startupFunctions_; }
    bool SaveEnabled() const { return SelectedProfile().modified != 0; }
    bool DeleteEnabled() const { return SelectedProfile().deletable != 0; }
    bool ApplyEnabled() const { return applyEnabled_; }

private:
    CustomizedSetting& Selected() { return *profiles_.at(boxEntries_.at(size_t(selectedPosition_))); }
    bool IsDefaultSelected() const { return boxEntries_.at(size_t(selectedPosition_)) == kDefaultProfile; }
    // A name no entry but a deleted one bears; except names the one entry not counted.
    bool NameIsFree(const QString& name, const CustomizedSetting* except) const;
    QString FirstFreeNumbered(const QString& base) const;
    void ShowProfile(int position);
    void Append(std::unique_ptr<CustomizedSetting> profile);

    std::vector<std::unique_ptr<CustomizedSetting>> profiles_;
    std::vector<size_t> boxEntries_;
    int selectedPosition_ = 0;
    ButtonAssignment boxFunctions_ = kDefaultAssignment;
    ButtonAssignment currentFunctions_ = kDefaultAssignment;
    ButtonAssignment startupFunctions_ = kDefaultAssignment;
    bool applyEnabled_ = false;
};
