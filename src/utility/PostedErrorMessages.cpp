#include "utility/PostedErrorMessages.h"

#include <deque>
#include <mutex>

#include "utility/DebugLog.h"
#include "utility/ErrorMessage.h"

namespace {

std::mutex g_postedMutex;
std::deque<std::string> g_posted;

bool takeOldest(std::string* message) {
  std::lock_guard<std::mutex> lock(g_postedMutex);
  if (g_posted.empty()) return false;
  *message = std::move(g_posted.front());
  g_posted.pop_front();
  return true;
}

}  // namespace

void postErrorMessage(const std::string& message) {
  writeDebugLog("ErrMes posted:%s\n", message.c_str());
  std::lock_guard<std::mutex> lock(g_postedMutex);
  g_posted.push_back(message);
}

int showPostedErrorMessages() {
  int shown = 0;
  std::string message;
  // Taken one at a time, so a message posted while a screen waits for its key is shown in the same call.
  while (takeOldest(&message)) {
    showErrorMessage(message);
    ++shown;
  }
  return shown;
}
