#pragma once
// The question editor's Apply on one page, as one undo step ("Edit Voting Info"): the settings
// the page had when the editor loaded it are recorded, an earlier question's graphics go, the
// question, points and choices are written, and the question template of the number of
// choices puts the question and choice graphics on the page with their texts. UI thread.

#include "canvas/document/VotingTable.h"

#include <QString>
#include <filesystem>
#include <vector>

class Canvas;
struct UndoContext;

struct QuestionEdit {
    QString question;
    QString points; // as typed
    struct Choice {
        QString text;
        bool correct = false;
    };
    std::vector<Choice> choices; // at most six
};

// The family the texts are measured in (a traditional-Chinese serif where fontconfig has one).
inline constexpr const char16_t* kQuestionMeasureFamily = u"新細明體";

// False when the template could not be read: the settings are still written, no graphic is
// placed. loaded: the page's settings when the editor loaded it.
bool ApplyQuestion(UndoContext& undo, Canvas& page, VotingTable loaded, const QuestionEdit& edit,
    const std::filesystem::path& installFolder);
