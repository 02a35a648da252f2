/*
 * Sorts a window title into one of four program kinds and gives the button texts for a kind. The
 * kind is the only link between the two steps, and it serves as the row number in a fixed table.
 */
#include "pentools/penlegend/ForegroundKind.h"

ForegroundKind DetectForegroundKind(std::u16string_view title)
{
    // The whiteboard is tested first, so "boardapp notes.pptx - PowerPoint" counts as the
    // whiteboard although it also names PowerPoint.
    if (title.find(u"Quor+") != std::u16string_view::npos
        || title.find(u"boardapp") != std::u16string_view::npos)
        return ForegroundWhiteboard;
    if (title.find(u"PowerPoint") != std::u16string_view::npos)
        return ForegroundPresentation;
    if (title.find(u"Windows Media Player") != std::u16string_view::npos)
        return ForegroundMediaPlayer;
    return ForegroundOther;
}

const std::array<PenButtonLabel, 3>& PenButtonLabels(ForegroundKind kind)
{
    // Rows follow the numeric values of ForegroundKind, so a new kind needs its row at the same
    // position; at() throws for a value outside the table.
    static const std::array<std::array<PenButtonLabel, 3>, 4> labels = {{
        {{{u"QuorStelkSetting", u"ScrollPgUp", u"Scroll Page Up"},
            {u"QuorStelkSetting", u"ScrollPgDn", u"Scroll Page Down"},
            {u"QuorStelkSetting", u"RightClick", u"Right Click"}}},
        {{{u"QuorStelkBtnInfo", u"PrevPage", u"Previous page"},
            {u"QuorStelkBtnInfo", u"NextPage", u"Next page"},
            {u"QuorStelkSetting", u"RightClick", u"Right click"}}},
        {{{u"QuorStelkBtnInfo", u"PrevPage", u"Previous page"},
            {u"QuorStelkBtnInfo", u"NextPage", u"Next page"},
            {u"QuorStelkBtnInfo", u"PptFunc", u"Slide Show/Esc"}}},
        {{{u"QuorStelkBtnInfo", u"VolUp", u"Volume up"}, {u"QuorStelkBtnInfo", u"VolDown", u"Volume down"},
            {u"QuorStelkBtnInfo", u"MPlayerFunc", u"Play/Pause"}}},
    }};
    return labels.at(size_t(kind));
}
