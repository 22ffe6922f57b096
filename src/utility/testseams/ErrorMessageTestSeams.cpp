#include "utility/testseams/ErrorMessageTestSeams.h"

#include <mutex>

#include "utility/ErrorMessageProbe.h"

namespace {

struct MessageRecorder {
  std::mutex mutex;
  std::function<void(const std::string&)> record;
};

MessageRecorder& messageRecorder() {
  static MessageRecorder recorder;
  return recorder;
}

void recordMessage(const std::string& message) {
  MessageRecorder& recorder = messageRecorder();
  std::lock_guard lock(recorder.mutex);
  if (recorder.record) recorder.record(message);
}

}  // namespace

void setErrorMessageRecorder(std::function<void(const std::string&)> recorder) {
  const bool recording = static_cast<bool>(recorder);
  // A recorder is in place before the screen hands messages to it, and the screen waits again before it goes.
  if (!recording) setErrorMessageSink(nullptr);
  {
    std::lock_guard lock(messageRecorder().mutex);
    messageRecorder().record = std::move(recorder);
  }
  if (recording) setErrorMessageSink(recordMessage);
}
