// A bound on what one reading of outside input (a settings file, a chart), or one play, writes to the log: its first
// warnings are logged, each showing at most kShownBytes of the text it is about, and the rest are only counted, for
// one line at the end. A file of garbage, or a play that meets the same refusal at every tick, thus adds a few lines
// to the log, however long it is.
#pragma once

#include <string>
#include <string_view>

#include "utility/DebugLog.h"

class LogLineBudget {
 public:
  // How much of a line a warning about it shows.
  static constexpr std::size_t kShownBytes = 40;

  explicit LogLineBudget(int maxLoggedLines) : fMaxLoggedLines(maxLoggedLines) {}

  // True for each of the first maxLoggedLines calls: the caller logs its line. Later calls count a line not logged.
  bool mayLog();
  // The lines not logged since the last call; the count starts again from 0.
  int takeUnlogged();
  // Later calls of mayLog give false and count nothing: for a second reading of input whose lines were logged.
  void mute() { fMuted = true; }
  // At most kShownBytes of the text, up to the last whole character of the system code page.
  static std::string shown(std::string_view text);

 private:
  int fMaxLoggedLines;
  int fLogged = 0;
  int fUnlogged = 0;
  bool fMuted = false;
};

// LOG_WRN, while the budget lasts.
#define LOG_WRN_WITHIN(budget, ...) \
  do {                              \
    if ((budget).mayLog()) {        \
      LOG_WRN(__VA_ARGS__);         \
    }                               \
  } while (false)

// One warning with the number of lines the budget did not log since the last count (`message` holds a "%d"), when
// there were any.
#define LOG_UNLOGGED_OF(budget, message)                                        \
  do {                                                                          \
    if (const int unloggedLines = (budget).takeUnlogged(); unloggedLines > 0) { \
      LOG_WRN(message, unloggedLines);                                          \
    }                                                                           \
  } while (false)
