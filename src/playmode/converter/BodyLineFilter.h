// The body lines neither chart converter reads anything from: blank lines (layout, passed over without a word),
// lines holding a NUL byte (no chart text holds one) and lines without a '#' (comments, stray text). The last two
// are named in the log within the conversion's budget of warnings, so that a user learns why a line had no effect.
#pragma once

#include <string>

#include "utility/LogLineBudget.h"

namespace playmode {

// True when the body line is one of those, after its warning (if any) was logged within the budget.
bool skipsUnreadableBodyLine(const std::string& line, LogLineBudget& budget);

}  // namespace playmode
