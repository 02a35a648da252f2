#pragma once
// The label a voting choice's text begins with: "1." to "6." when its page numbers the
// choices, "A." to "F." when it letters them.

struct UndoContext;
class VotingChoiceGraphic;

enum class ChoiceUndo { Recorded, NotRecorded };

// Gives the choice the index and its label in front of its text (a label already there is
// replaced); the page's answer at the index takes the text after the label and the choice's
// correct-answer flag. An index outside the page's six answers changes nothing.
void SetQuestionChoiceLabel(VotingChoiceGraphic* choice, int index, ChoiceUndo undo, UndoContext& context);
