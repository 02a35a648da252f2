// The profile list of the button setup as the user edits it: names, states, the six boxes and
// the assignments that Apply, OK and Cancel make current.
#include "pentools/buttonsetup/ButtonSetupModel.h"

#include <gtest/gtest.h>

namespace {

// The two assignments differ at every button, so a comparison shows which of them the boxes hold.
// kCurrent gives function 1 to two buttons, which the model must accept.
constexpr ButtonAssignment kDefaults = {2, 3, 4, 5, 6, 7};
constexpr ButtonAssignment kCurrent = {1, 1, 8, 9, 10, 11};

// Builds an entry in the form LoadStoredProfiles gives: a real key, unmodified, deletable and in
// state ProfileStored.
CustomizedSetting stored(const char* name, int32_t key, ButtonAssignment functions)
{
    CustomizedSetting profile(QString::fromUtf8(name), key, 0, 1);
    profile.functions = functions;
    return profile;
}

class ButtonSetupModelTest : public ::testing::Test {
protected:
    // The built-in profiles take indexes 0 and 1, so the first profile passed in is at index 2. A
    // test may call this again to begin with a fresh list.
    void Start(std::vector<CustomizedSetting> profiles = {})
    {
        model.Start("Default Setting", kDefaults, "Current Setting", kCurrent, std::move(profiles));
    }
    // Box positions and list indexes are different numbers: BoxEntries maps a position to its
    // index in Profiles(), and deleted entries have no position. After a delete the two no longer
    // run in step.
    QStringList BoxNames() const
    {
        QStringList names;
        for (size_t entry : model.BoxEntries())
            names << model.Profiles()[entry]->name;
        return names;
    }
    // Gives -1 for a name the box does not show.
    int PositionOf(const QString& name) const { return int(BoxNames().indexOf(name)); }

    ButtonSetupModel model;
};

// Lesson's functions are all 0, unlike kCurrent, so the check on the boxes would notice if the
// stored profile had been loaded instead of Current.
TEST_F(ButtonSetupModelTest, TheBoxesStartOnTheCurrentProfileWithNothingToSaveOrApply)
{
    Start({stored("Lesson", 4, {0, 0, 0, 0, 0, 0})});
    EXPECT_EQ(BoxNames(), (QStringList{"Default Setting", "Current Setting", "Lesson"}));
    EXPECT_EQ(model.SelectedPosition(), 1);
    EXPECT_EQ(model.BoxFunctions(), kCurrent);
    EXPECT_FALSE(model.SaveEnabled() || model.DeleteEnabled() || model.ApplyEnabled());
    model.PrepareOk();
    EXPECT_EQ(model.CurrentFunctions(), kCurrent) << "OK without a change keeps the assignment in use";
    EXPECT_EQ(model.Profiles()[2]->state, ProfileChanged) << "OK writes every stored profile again";
}

// Three calls make numbers 1 to 3. Deleting number 2 frees that name, so the next call takes 2
// rather than 4, and the new entry goes to the end of the list instead of into the gap.
TEST_F(ButtonSetupModelTest, SaveAsTakesTheFirstFreeNumberAndADeletedNameIsFreeAgain)
{
    Start();
    for (int i = 0; i < 3; ++i)
        model.SaveAs("User Setting");
    EXPECT_EQ(BoxNames().mid(2), (QStringList{"User Setting1", "User Setting2", "User Setting3"}));
    model.SelectProfile(PositionOf("User Setting2"));
    model.Delete();
    EXPECT_EQ(model.SelectedPosition(), 0) << "Delete selects the Default profile";
    EXPECT_EQ(model.BoxFunctions(), kDefaults);
    // Delete has just put the Default profile's numbers into the boxes, so these are what the new
    // profile stores.
    model.SaveAs("User Setting");
    EXPECT_EQ(BoxNames().mid(2), (QStringList{"User Setting1", "User Setting3", "User Setting2"}));
    const CustomizedSetting& made = model.SelectedProfile();
    EXPECT_EQ(made.name, "User Setting2");
    EXPECT_EQ(made.state, ProfileNew);
    EXPECT_EQ(made.indexCount, -1);
    EXPECT_EQ(made.functions, kDefaults) << "the numbers of the boxes";
    EXPECT_TRUE(model.DeleteEnabled());
    // Two built-in entries, three first saves and one more make 6, while the box shows 5 names.
    // The deleted entry has to stay, as its state tells the database what to remove.
    EXPECT_EQ(model.Profiles().size(), 6u) << "a deleted entry stays in the list";
}

// With Y selected, saving as X finds X and X1 in use and settles on X2. Saving again as X2 must
// leave the profile itself out of the search, or the name would move on at every save.
TEST_F(ButtonSetupModelTest, SavingUnderAnotherProfilesNameNumbersTheName)
{
    Start({stored("X", 3, {}), stored("X1", 5, {}), stored("Y", 6, {})});
    model.SelectProfile(PositionOf("Y"));
    model.EditProfileName();
    EXPECT_TRUE(model.SaveEnabled());
    model.Save("X");
    EXPECT_EQ(model.SelectedProfile().name, "X2") << "X and X1 are taken";
    EXPECT_FALSE(model.SaveEnabled());
    model.Save("X2");
    EXPECT_EQ(model.SelectedProfile().name, "X2") << "its own name is no collision";
    model.Save("Renamed");
    EXPECT_EQ(BoxNames(), (QStringList{"Default Setting", "Current Setting", "X", "X1", "Renamed"}));
}

// Each case starts from a stored profile at position 2 and checks the state that
// SaveProfileChanges will later act on.
TEST_F(ButtonSetupModelTest, EachActionMovesTheProfileStatesAsTheDatabaseNeedsThem)
{
    struct Case {
        const char* what;
        std::function<void(ButtonSetupModel&, int)> act; // on the stored profile's position
        int32_t storedState;
    };
    const std::vector<Case> cases = {
        {"select only", [](ButtonSetupModel& m, int at) { m.SelectProfile(at); }, ProfileStored},
        {"save",
            [](ButtonSetupModel& m, int at) {
                m.SelectProfile(at);
                m.Save("Lesson");
            },
            ProfileChanged},
        {"delete",
            [](ButtonSetupModel& m, int at) {
                m.SelectProfile(at);
                m.Delete();
            },
            ProfileDeleted},
        {"save then delete",
            [](ButtonSetupModel& m, int at) {
                // The delete has to replace the pending change; otherwise OK would update the row
                // instead of removing it.
                m.SelectProfile(at);
                m.Save("Lesson");
                m.Delete();
            },
            ProfileDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({stored("Lesson", 4, {})});
        c.act(model, 2);
        EXPECT_EQ(model.Profiles()[2]->state, c.storedState);
    }
    Start();
    model.SaveAs("User Setting");
    // The profile has no key yet. As ProfileChanged it would be updated under key -1, which
    // matches no Profile row, so its name would not be stored. It must therefore stay ProfileNew,
    // with function 16 carried into the insert.
    model.ChangeFunction(0, 16);
    model.Save("User Setting1");
    EXPECT_EQ(model.SelectedProfile().state, ProfileNew) << "a new profile stays new when saved";
    EXPECT_EQ(model.SelectedProfile().functions[0], 16);
}

TEST_F(ButtonSetupModelTest, TheDefaultProfileNeverEnablesSaveOrDelete)
{
    Start();
    model.SelectProfile(0);
    model.EditProfileName();
    model.ChangeFunction(3, 12);
    EXPECT_FALSE(model.SaveEnabled());
    EXPECT_FALSE(model.DeleteEnabled());
    EXPECT_TRUE(model.ApplyEnabled());
    // Called directly, without a button in between, to show that the model itself refuses the
    // delete.
    model.Delete();
    EXPECT_EQ(model.Profiles()[0]->state, ProfileStored) << "Delete does nothing where it is disabled";
}

// Default's numbers with button 5 set to 17 give {2, 3, 4, 5, 6, 17}. Apply copies them into the
// Current entry and selects it, so nothing is left to apply. Cancel goes back to the assignment
// given to Start, not to the one applied last.
TEST_F(ButtonSetupModelTest, ApplyMakesTheBoxesCurrentAndCancelReturnsToTheStart)
{
    Start();
    model.SelectProfile(0);
    model.ChangeFunction(5, 17);
    model.Apply();
    const ButtonAssignment applied = {2, 3, 4, 5, 6, 17};
    EXPECT_EQ(model.CurrentFunctions(), applied);
    EXPECT_EQ(model.SelectedPosition(), 1) << "the Current profile is selected";
    EXPECT_EQ(model.Profiles()[1]->functions, applied);
    EXPECT_FALSE(model.ApplyEnabled());
    model.PrepareCancel();
    EXPECT_EQ(model.CurrentFunctions(), kCurrent) << "every Apply of the session undone";
}

// The boxes hold kCurrent before the selection, so the refused 25 and -3 leave 1 and 8 at buttons
// 1 and 2, while 0 and 19 are taken. 19 being accepted and 20 refused pins the upper limit.
TEST_F(ButtonSetupModelTest, ANumberThatNamesNoFunctionLeavesItsBoxAsItWas)
{
    Start({stored("Broken", 8, {0, 25, -3, 19, 0, 0})});
    model.SelectProfile(2);
    EXPECT_EQ(model.BoxFunctions(), (ButtonAssignment{0, 1, 8, 19, 0, 0}));
    model.ChangeFunction(0, 20);
    EXPECT_EQ(model.BoxFunctions()[0], 0) << "a box cannot take a function that does not exist";
}

} // namespace
