#pragma once
// The injector through which a program's synthesised keys and mouse buttons go: the uinput
// device, or, with SUITE_INPUT_LOG naming a file, a log that appends one line per record, for
// the end-to-end tests (a virtual X server reads no uinput device):
//
//     key <virtual key> down|up <time>
//     mouse <flags>

#include "platform/hid/InputInjector.h"

#include <string>

namespace hid {

InputInjector& ProgramInputInjector();

// The log line of one record.
std::string InputLogLine(const INPUT& input);

} // namespace hid
