/*
 * Keeps the table of button functions, looks up their display names and filters assignments by the
 * valid range. A function's number is its position in the table, and the list of names keeps that
 * order, so callers can index either by number.
 */
#include "pentools/common/ButtonFunctions.h"

#include "support/strings/LocalText.h"

const std::array<ButtonFunctionRow, kButtonFunctionCount>& ButtonFunctionRows()
{
    // Keys count from 1 and numbers from 0, so number 5 is "Function6". Moving a row would change
    // the meaning of numbers already stored.
    static const std::array<ButtonFunctionRow, kButtonFunctionCount> rows = {{
        {u"Function1", u"Blank"},
        {u"Function2", u"Launch Quor+"},
        {u"Function3", u"Show slides+End slides / Play+Pause"},
        {u"Function4", u"Next page / Forward"},
        {u"Function5", u"Previous page / Rewind"},
        {u"Function6", u"Black screen / Stop"},
        {u"Function7", u"Volume up"},
        {u"Function8", u"Volume down"},
        {u"Function9", u"Show slides+End slides"},
        {u"Function10", u"Next page"},
        {u"Function11", u"Previous page"},
        {u"Function12", u"Black screen"},
        {u"Function13", u"Play+Pause"},
        {u"Function14", u"Rewind"},
        {u"Function15", u"Forward"},
        {u"Function16", u"Stop"},
        {u"Function17", u"Mute"},
        {u"Function18", u"Change QuorPen Speed"},
        {u"Function19", u"Quor+ Previous Page"},
        {u"Function20", u"Quor+ Next Page"},
    }};
    return rows;
}

QStringList LoadButtonFunctionNames()
{
    QStringList names;
    for (const ButtonFunctionRow& row : ButtonFunctionRows())
        names << LocalText(u"QuorPenButtonFunctions", row.key, row.defaultText);
    return names;
}

ButtonAssignment KeepValidFunctions(const ButtonAssignment& previous, const ButtonAssignment& read)
{
    // With previous {2, 3, 4, 5, 6, 7} and read {0, 20, -1, 19, 1, 5} the result is {0, 3, 4, 19,
    // 1, 5}: 0 is a valid function and replaces the old value.
    ButtonAssignment kept = previous;
    for (int i = 0; i < kPenButtonCount; ++i)
        if (IsButtonFunction(read[size_t(i)]))
            kept[size_t(i)] = read[size_t(i)];
    return kept;
}
