#pragma once
// The settings layer's files are read and written through the base layer's atomic file; this
// spelling stays for the callers that include it from here.

#include "platform/base/AtomicFile.h"
