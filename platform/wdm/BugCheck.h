#pragma once
// A kernel stops the machine when a driver breaks one of its rules (waiting at
// DISPATCH_LEVEL, freeing pool twice or with the wrong tag, lowering the IRQL above where it
// stands, ...). The model does the same to the process: it names the rule and the operation
// on standard error and aborts, so a test that breaks a rule fails where it broke it (and a
// death test can show that a rule is kept).

namespace wdm {

[[noreturn]] void BugCheck(const char* rule, const char* operation);

} // namespace wdm
