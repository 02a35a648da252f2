/*
 * Checks the history list on its own: how steps pass between the undo and redo sides, when they
 * are deleted, how the floor mark hides older steps and how a group acts as one step. LoggingStep
 * writes its actions and its own deletion into a log held by the fixture, so order and ownership
 * can be compared as plain strings.
 */
#include "canvas/document/Canvas.h"
#include "canvas/undo/CUndoData.h"
#include "canvas/undo/CUndoDataSet.h"
#include "canvas/undo/CUndoList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A step that writes what happens to it into a shared log.
class LoggingStep : public CUndoData {
public:
    LoggingStep(std::vector<std::string>& log, std::string name)
        : log(log)
        , name(std::move(name))
    {
        // Reads the member through this, because the parameter of the same name has already been
        // moved from.
        tip = "step " + QString::fromStdString(this->name);
    }
    ~LoggingStep() override { log.push_back("delete " + name); }
    void UndoAction() override { log.push_back("undo " + name); }
    void RedoAction() override { log.push_back("redo " + name); }
    // A reference, so the vector must outlive the step; the destructor still writes to it.
    std::vector<std::string>& log;
    std::string name;
};

class UndoList : public testing::Test {
protected:
    CUndoData* Step(const char* name) { return new LoggingStep(log, name); }
    // Must stay declared ahead of list. Members are destroyed in reverse order, so steps the list
    // still holds can log their deletion.
    std::vector<std::string> log;
    CUndoList list;
};

TEST_F(UndoList, NullStepKeepsTheRedoEntries)
{
    list.AddUndo(Step("1"));
    list.Undo();
    // Null must be turned away before the redo side is cleared, or a caller with nothing to record
    // would lose its redo.
    list.AddUndo(nullptr);
    EXPECT_EQ(list.UndoCount(), 0u);
    EXPECT_FALSE(list.IsRedoEmpty());
}

TEST_F(UndoList, NewStepAfterUndoDeletesTheUndoneStep)
{
    list.AddUndo(Step("1"));
    list.Undo();
    list.AddUndo(Step("2"));
    EXPECT_EQ(log, (std::vector<std::string>{"undo 1", "delete 1"}));
    EXPECT_TRUE(list.IsRedoEmpty());
}

TEST_F(UndoList, RedoTakesOneEntryAtATime)
{
    list.AddUndo(Step("1"));
    list.AddUndo(Step("2"));
    list.Undo();
    list.Undo();
    list.Redo();
    EXPECT_EQ(list.RedoCount(), 1u);
    // Undo ran 2 and then 1, so redo gave back 1 first and 2 is next.
    EXPECT_EQ(list.GetRedoTip(), "step 2");
    list.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo 2", "undo 1", "redo 1", "redo 2"}));
    EXPECT_EQ(list.GetUndoTip(), "step 2");
}

TEST_F(UndoList, FloorMarkHidesOlderSteps)
{
    list.AddUndo(Step("1"));
    list.AddUndo(Step("2"));
    // The mark falls on step 2, the newest. Step 3 can still be undone; after that the history
    // reports itself empty though it holds two steps.
    list.SetUndoBlock();
    list.AddUndo(Step("3"));
    EXPECT_FALSE(list.IsUndoEmpty());
    list.Undo();
    EXPECT_TRUE(list.IsUndoEmpty());
    EXPECT_EQ(list.UndoCount(), 2u);
    list.ResetUndoBlock();
    EXPECT_FALSE(list.IsUndoEmpty());
}

TEST_F(UndoList, FloorMarkIsNotTakenOverByALaterStep)
{
    list.AddUndo(Step("1"));
    list.SetUndoBlock();
    list.DropUndo(); // the marked step is gone
    // The mark must have gone with its step, or this one, landing in the same place, would be
    // hidden by it.
    list.AddUndo(Step("2"));
    EXPECT_FALSE(list.IsUndoEmpty());
    list.SetUndoBlock();
    list.ClearUndo();
    EXPECT_TRUE(list.IsUndoEmpty());
    list.AddUndo(Step("3"));
    EXPECT_FALSE(list.IsUndoEmpty());
}

TEST_F(UndoList, FloorMarkOnAnEmptyHistoryIsNone)
{
    // There is no step to mark, so no floor is set and the first step added stays undoable.
    list.SetUndoBlock();
    list.AddUndo(Step("1"));
    EXPECT_FALSE(list.IsUndoEmpty());
}

TEST_F(UndoList, GroupUndoesBackwardsRedoesForwardsDeletesBackwards)
{
    Canvas page(nullptr, nullptr, nullptr);
    // The group is itself the top step and the three steps become its parts, so a single Undo or
    // Redo runs them all.
    list.CreateUndoDataSet("Erase", &page);
    for (const char* name : {"1", "2", "3"})
        list.TopDataSetAddUndoData(Step(name));
    list.Undo();
    EXPECT_EQ(list.GetSubscribedUndoCanvas(), &page);
    EXPECT_EQ(list.GetUnsubscribedUndoCanvas(), nullptr);
    list.Redo();
    EXPECT_EQ(list.GetSubscribedRedoCanvas(), &page);
    EXPECT_EQ(list.GetUnsubscribedRedoCanvas(), nullptr);
    list.ClearUndo();
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3", "delete 3", "delete 2", "delete 1"}));
}

TEST_F(UndoList, EmptyGroupIsAStepWithItsTip)
{
    list.CreateUndoDataSet("Nothing", nullptr);
    EXPECT_FALSE(list.IsUndoEmpty());
    EXPECT_EQ(list.GetUndoTip(), "Nothing");
    EXPECT_EQ(list.IsCanvasUndo(), 0);
}

TEST_F(UndoList, EmptyHistoryQueriesAreHarmless)
{
    EXPECT_EQ(list.GetTopUndoData(), nullptr);
    list.SetUndoTip("ignored");
    EXPECT_TRUE(list.IsUndoEmpty());
    EXPECT_TRUE(list.IsRedoEmpty());
    list.Undo();
    list.Redo();
    EXPECT_TRUE(log.empty());
}

TEST_F(UndoList, KeepsThousandsOfSteps)
{
    // Far more steps than a user is likely to make; none may be dropped to limit the length.
    for (int i = 0; i < 5000; ++i)
        list.AddUndo(new CUndoData);
    EXPECT_EQ(list.UndoCount(), 5000u);
}

} // namespace
