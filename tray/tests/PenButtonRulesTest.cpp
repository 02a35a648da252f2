// The pen buttons' rules as tables: the function table with the player in front and not, the
// second model's events by the kind of window in front, the kinds themselves, the button bits,
// and the payloads of the other programs.
#include "tray/PenButtonFunctions.h"

#include <gmock/gmock.h>

namespace tray {
namespace {

using hid::INPUT;

// "k<vk>d" / "k<vk>u" for keys (with "@<time>" when stamped), "m<flags>" for mouse records.
std::string spell(const std::vector<INPUT>& inputs)
{
    std::string text;
    for (const INPUT& input : inputs) {
        if (!text.empty())
            text += ' ';
        // Only the flags of a mouse record are spelled, so a difference in its other fields would
        // not show in these tests.
        if (input.type == hid::INPUT_MOUSE) {
            text += "m" + std::to_string(input.mi.dwFlags);
            continue;
        }
        text += "k" + std::to_string(input.ki.wVk) + ((input.ki.dwFlags & hid::KEYEVENTF_KEYUP) ? "u" : "d");
        // A zero stamp is left out, so "k39d" also states that the record carries no time.
        if (input.ki.time)
            text += "@" + std::to_string(input.ki.time);
    }
    return text;
}

// Three different virtual-key codes, F9, F8 and F7, so that rows 6, 7 and 16 show which hot key
// each function picks.
constexpr MediaPlayerHotkeys kHotkeys{120, 119, 118};
// Any time but zero would do, since spell leaves a zero out. In the table only the
// Ctrl+Shift+letter strokes (17, 16, then 70 or 66) carry it.
constexpr DWORD kNow = 777;

// Runs each function with the media player in front and without it, and compares the spelled
// action. Numbers 0 and 20 lie just outside the functions 1 to 19 and must do nothing in either
// case.
TEST(PenButtonRulesTest, FunctionTableWithThePlayerInFrontAndNot)
{
    // An empty string stands for no visible action: it matches PenEffect::Nothing, and also a Keys
    // action without records.
    struct Row {
        int function;
        std::string player;
        std::string otherwise;
    };
    // A fresh toggle for every cell: its first key is F5.
    const Row rows[] = {
        {1, "start", "start"},
        {2, "k179d k179u", "k116d k116u"},
        {3, "k17d@777 k16d@777 k70d@777 k17u@777 k16u@777 k70u@777", "k39d k39u"},
        {4, "k17d@777 k16d@777 k66d@777 k17u@777 k16u@777 k66u@777", "k37d k37u"},
        {5, "k178d k178u", "k66d k66u"},
        {6, "k120d k120u", ""},
        {7, "k119d k119u", ""},
        {8, "", "k116d k116u"},
        {9, "", "k39d k39u"},
        {10, "", "k37d k37u"},
        {11, "", "k66d k66u"},
        {12, "k179d k179u", ""},
        {13, "k17d@777 k16d@777 k66d@777 k17u@777 k16u@777 k66u@777", ""},
        {14, "k17d@777 k16d@777 k70d@777 k17u@777 k16u@777 k70u@777", ""},
        {15, "k178d k178u", ""},
        {16, "mute k118d k118u", ""},
        {17, "speed", "speed"},
        {18, "whiteboard k37d k37u", "whiteboard k37d k37u"},
        {19, "whiteboard k39d k39u", "whiteboard k39d k39u"},
        {0, "", ""},
        {20, "", ""},
    };
    // Turns an action into one comparable string: a bare word for an effect without keys, the word
    // and then the strokes where both matter. Function 16 with the player in front becomes "mute
    // k118d k118u".
    auto cell = [](int function, bool player) {
        SlideShowToggle toggle;
        const PenAction action = PenFunctionAction(function, player, kHotkeys, toggle, kNow);
        switch (action.effect) {
        case PenEffect::Nothing:
            return std::string();
        case PenEffect::Keys:
            return spell(action.inputs);
        case PenEffect::StartWhiteboard:
            return std::string("start");
        case PenEffect::Mute:
            return "mute " + spell(action.inputs);
        case PenEffect::PointerSpeedCycle:
            return std::string("speed");
        case PenEffect::KeysWhileWhiteboardRuns:
            return "whiteboard " + spell(action.inputs);
        }
        // Reached only by an effect the switch does not name; no row expects "?", so such an
        // effect fails the table.
        return std::string("?");
    };
    for (const Row& row : rows) {
        EXPECT_EQ(cell(row.function, true), row.player) << row.function;
        EXPECT_EQ(cell(row.function, false), row.otherwise) << row.function;
    }
}

// One toggle passes through three calls: function 8 sends F5 (116), function 2 then sends Escape
// (27), and function 8 sends F5 again. Both functions therefore turn the same switch when the
// player is not in front.
TEST(PenButtonRulesTest, TheSlideShowToggleAlternatesAcrossFunctions)
{
    SlideShowToggle toggle;
    std::string keys;
    // The bar closes each call's strokes, so a stroke sent by the wrong call changes the string.
    for (int function : {8, 2, 8})
        keys += spell(PenFunctionAction(function, false, kHotkeys, toggle, kNow).inputs) + "|";
    EXPECT_EQ(keys, "k116d k116u|k27d k27u|k116d k116u|");
}

TEST(PenButtonRulesTest, SecondModelEventsByTheWindowInFront)
{
    struct Row {
        ForegroundKind kind;
        // Expected strokes of events 1 to 3; event 1 is at index 0, hence the event - 1 below.
        std::string events[3];
    };
    // Keys 33 and 34 are Page Up and Page Down, 37 and 39 Left and Right; "m8 m16" is a full right
    // click.
    const Row rows[] = {
        {ForegroundKind::Whiteboard, {"k33d k33u", "k34d k34u", "m8 m16"}},
        {ForegroundKind::PowerPoint, {"k37d k37u", "k39d k39u", "k116d k116u"}},
        {ForegroundKind::MediaPlayer, {"k120d k120u", "k119d k119u", "k179d k179u"}},
        // Unpaired: a middle release, a middle press, a right release alone.
        {ForegroundKind::Other, {"m64 m0", "m32 m0", "m0 m16"}},
        {ForegroundKind::DeviceManagement, {"m64 m0", "m32 m0", "m0 m16"}},
    };
    for (const Row& row : rows) {
        for (int event = 1; event <= 3; ++event) {
            // A new toggle for each event keeps PowerPoint's event 3 at its first key, F5,
            // whatever ran before.
            SlideShowToggle toggle;
            EXPECT_EQ(spell(StelkButtonEventInputs(row.kind, event, kHotkeys, toggle)), row.events[event - 1])
                << int(row.kind) << " " << event;
        }
        SlideShowToggle toggle;
        // Events 0 and 4 lie just outside the valid three and must send nothing for any kind of
        // window.
        EXPECT_TRUE(StelkButtonEventInputs(row.kind, 0, kHotkeys, toggle).empty());
        EXPECT_TRUE(StelkButtonEventInputs(row.kind, 4, kHotkeys, toggle).empty());
    }
    SlideShowToggle toggle;
    // The result is dropped on purpose: the call only advances the toggle, so the same event next
    // gives Escape.
    StelkButtonEventInputs(ForegroundKind::PowerPoint, 3, kHotkeys, toggle);
    EXPECT_EQ(spell(StelkButtonEventInputs(ForegroundKind::PowerPoint, 3, kHotkeys, toggle)), "k27d k27u");
}

TEST(PenButtonRulesTest, KindsOfTheWindowInFront)
{
    struct Row {
        const char16_t* className;
        const char16_t* title;
        const char16_t* ownerClass;
        // The whiteboard frame's class name as the caller knows it. When it is empty, a window of
        // that very class no longer counts as the whiteboard, as the third row shows.
        const char* frameClass;
        ForegroundKind kind;
    };
    // Class and owner class match without regard to case, as "quornotemainframe" and "cmenudialog"
    // show. Titles are stricter: "PowerPoint" is found inside a longer title, but "powerpoint" is
    // not accepted.
    const Row rows[] = {
        {u"QuorNoteMainFrame", u"lesson", u"", "QuorNoteMainFrame", ForegroundKind::Whiteboard},
        {u"quornotemainframe", u"lesson", u"", "QuorNoteMainFrame", ForegroundKind::Whiteboard},
        {u"QuorNoteMainFrame", u"lesson", u"", "", ForegroundKind::Other},
        {u"Panel", u"x", u"cmenudialog", "", ForegroundKind::Whiteboard},
        {u"x", u"Deck - PowerPoint", u"", "", ForegroundKind::PowerPoint},
        {u"x", u"Windows Media Player", u"", "", ForegroundKind::MediaPlayer},
        {u"x", u"boardapp", u"", "", ForegroundKind::Whiteboard},
        {u"x", u"Device Management", u"", "", ForegroundKind::DeviceManagement},
        {u"x", u"powerpoint", u"", "", ForegroundKind::Other},
        {u"x", u"Editor", u"", "", ForegroundKind::Other},
    };
    for (const Row& row : rows) {
        ForegroundWindowInfo window;
        window.className = row.className;
        window.title = row.title;
        window.ownerClassName = row.ownerClass;
        EXPECT_EQ(ForegroundAppKind(window, QString::fromLatin1(row.frameClass)), row.kind)
            << QString::fromStdU16String(row.title).toStdString();
    }
    // No window in front is an ordinary input and counts as Other.
    EXPECT_EQ(ForegroundAppKind(std::nullopt, {}), ForegroundKind::Other);
    ForegroundWindowInfo player;
    player.title = u"Windows Media Player";
    EXPECT_TRUE(MediaPlayerActive(player));
    // The player's title must match as a whole: a song name before it is enough to refuse it,
    // unlike the PowerPoint title above.
    player.title = u"Song - Windows Media Player";
    EXPECT_FALSE(MediaPlayerActive(player));
}

TEST(PenButtonRulesTest, ButtonBitsPayloadsAndSpeeds)
{
    // Exactly one bit from 2 to 64 names a button, counted from 0: 16 gives 3. The rest must give
    // nothing: 3 has two bits set, 1 and 128 lie on either side of the range, and -128 is the byte
    // 0x80 read as signed.
    const std::pair<int, std::optional<int>> bits[] = {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}, {64, 5},
        {0, std::nullopt}, {1, std::nullopt}, {3, std::nullopt}, {128, std::nullopt}, {-128, std::nullopt}};
    for (const auto& [clicked, button] : bits)
        EXPECT_EQ(ButtonBitToIndex(clicked), button) << clicked;

    // Six functions of four bytes each, low byte first: writing 10 + i at offset 4 * i leaves the
    // upper three bytes zero.
    std::vector<BYTE> payload(24, 0);
    for (int i = 0; i < 6; ++i)
        payload[size_t(4 * i)] = BYTE(10 + i);
    EXPECT_EQ(ButtonFunctionsFromPayload(payload), (std::array<int, 6>{10, 11, 12, 13, 14, 15}));
    // With 23 bytes the whole payload is refused; the five complete functions in it are not used.
    payload.pop_back();
    EXPECT_EQ(ButtonFunctionsFromPayload(payload), std::nullopt);

    // Levels run from 1 to 3, and 0 and 4 are refused, not clamped.
    EXPECT_EQ(ReceiverSpeedOfLevel(1), BYTE(7));
    EXPECT_EQ(ReceiverSpeedOfLevel(3), BYTE(15));
    EXPECT_EQ(ReceiverSpeedOfLevel(0), std::nullopt);
    EXPECT_EQ(ReceiverSpeedOfLevel(4), std::nullopt);
    EXPECT_EQ(LevelOfReceiverSpeed(12), 2);
    // Speed 9 lies between those of levels 1 and 2 and is not rounded to either.
    EXPECT_EQ(LevelOfReceiverSpeed(9), std::nullopt);
}

} // namespace
} // namespace tray
