#pragma once
// The payloads the pen tools exchange by WM_COPYDATA: 32-bit little-endian integers, alone
// (a show command, a fixed 9) or six in a row (an assignment, button 0 first). A reader
// takes no more than the bytes that came and answers nothing when they are too few.

#include "pentools/common/ButtonFunctions.h"
#include "platform/base/WinTypes.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

std::vector<BYTE> Int32Payload(int32_t value);
std::optional<int32_t> ReadInt32Payload(std::span<const BYTE> payload);

std::vector<BYTE> AssignmentPayload(const ButtonAssignment& functions);
std::optional<ButtonAssignment> ReadAssignmentPayload(std::span<const BYTE> payload);

// A text with its terminating zero, as the 8-bit code page gives it (the auto-switch texts
// are plain ASCII).
std::vector<BYTE> TerminatedTextPayload(std::string_view text);
