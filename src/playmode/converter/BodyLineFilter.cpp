/*
 * Tests a body line in a fixed order (blank, then NUL, then no '#') and stops at the first match,
 * so a skipped line logs at most one warning.
 */
#include "playmode/converter/BodyLineFilter.h"

#include <algorithm>

namespace playmode {

bool skipsUnreadableBodyLine(const std::string& line, LogLineBudget& budget) {
  // An empty line and a line of only spaces and tabs both count as blank.
  if (line.find_first_not_of(" \t") == std::string::npos) {
    return true;
  }
  if (line.find('\0') != std::string::npos) {
    std::string shown = LogLineBudget::shown(line);
    std::replace(shown.begin(), shown.end(), '\0', '?');  // the log's text ends at a NUL
    LOG_WRN_WITHIN(budget, "line holding a NUL byte skipped (NUL shown as ?): %s", shown.c_str());
    return true;
  }
  if (line.find('#') == std::string::npos) {
    LOG_WRN_WITHIN(budget, "line without '#' skipped: %s", LogLineBudget::shown(line).c_str());
    return true;
  }
  return false;
}

}  // namespace playmode
