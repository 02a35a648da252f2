#pragma once
// What OK of the Free Rotate dialog does, apart from its window: the typed angle on the
// selection of the current pane's view, the step it made labelled "Free Rotate".

#include <QString>

class CQuorNoteView;

class FreeRotateCommand {
public:
    // Read as the C library's wide atoi reads: leading blanks, a sign, then digits up to the
    // first other character; no digits give 0.
    static int AngleFromText(const QString& text);
    // False without a view. Only a step the rotation made is relabelled, so an empty
    // selection leaves the history's captions as they were.
    static bool Apply(CQuorNoteView* view, const QString& text);
};
