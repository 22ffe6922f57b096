/*
 * Counts calls against the line budget; once muted, calls neither log nor count.
 */
#include "utility/LogLineBudget.h"

#include "platform/codepage/CodePage.h"

bool LogLineBudget::mayLog() {
  if (fMuted) {
    return false;
  }
  if (fLogged < fMaxLoggedLines) {
    ++fLogged;
    return true;
  }
  ++fUnlogged;
  return false;
}

int LogLineBudget::takeUnlogged() {
  const int unlogged = fUnlogged;
  fUnlogged = 0;
  return unlogged;
}

std::string LogLineBudget::shown(std::string_view text) {
  // The cut stops before a two-byte character that would cross the limit.
  return std::string(text.substr(0, platform::cp932WholeCharacterLength(text, kShownBytes)));
}
