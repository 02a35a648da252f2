#pragma once
// The pen-button functions: twenty numbers, 0 to 19, that every file, message and profile
// carries, and their names (section "QuorPenButtonFunctions", keys "Function1" to
// "Function20"). An assignment gives each of the receiver's six buttons one number.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kButtonFunctionCount = 20;
inline constexpr int kPenButtonCount = 6;

using ButtonAssignment = std::array<int32_t, kPenButtonCount>;

// What the buttons do when no settings file says otherwise.
inline constexpr ButtonAssignment kDefaultAssignment = {2, 3, 4, 5, 6, 7};

struct ButtonFunctionRow {
    const char16_t* key;
    const char16_t* defaultText;
};

// Row n is function n.
const std::array<ButtonFunctionRow, kButtonFunctionCount>& ButtonFunctionRows();

constexpr bool IsButtonFunction(int64_t number)
{
    return number >= 0 && number < kButtonFunctionCount;
}

// The twenty names in the current string file, in number order.
QStringList LoadButtonFunctionNames();

// The numbers of read that name a function; the others keep their value from previous.
ButtonAssignment KeepValidFunctions(const ButtonAssignment& previous, const ButtonAssignment& read);
