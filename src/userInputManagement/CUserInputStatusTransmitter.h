// Merges the menus' two input sources, touch batches (main thread) and mouse states (mouse polling thread), into one
// list of input slots, and hands the whole list to the listener the current screen installed. Slot 0 is the mouse,
// slots 1 to n the touch points of the last batch; while touches come in, the mouse is hidden.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "TouchRecord.h"
#include "userInputManagement/UserInputHistory.h"
#include "userInputManagement/UserInputStatus.h"

namespace userInputManagement {

class CUserInputStatusTransmitter {
 public:
  // Runs under the transmitter's mutex, on the main thread (touch) or the mouse polling thread (mouse); it reads
  // fStatusList and must not wait for the main thread.
  using Listener = void (*)(CUserInputStatusTransmitter& transmitter);

  static constexpr std::size_t kMouseSlot = 0;
  // Mouse input is passed on only when no touch batch came for longer than this.
  static constexpr std::int32_t kTouchQuietMilliseconds = 500;

  // The program's one transmitter.
  static CUserInputStatusTransmitter& getInstance();
  // A transmitter with only the mouse slot. The program uses getInstance; tests build their own.
  CUserInputStatusTransmitter();
  CUserInputStatusTransmitter(const CUserInputStatusTransmitter&) = delete;
  CUserInputStatusTransmitter& operator=(const CUserInputStatusTransmitter&) = delete;

  // A touch batch of `count` records in client pixels.
  void notifyTouchStatus(const TouchRecord* records, int count);
  // A mouse state in client pixels: 1 down, 2 move, 3 up.
  void notifyMouseStatus(int x, int y, int state);

  std::vector<UserInputStatus> fStatusList;  // slot 0 first; never shrinks
  std::atomic<Listener> fListener{nullptr};  // set and cleared by the screens with one store
  std::recursive_mutex fMutex;
  std::vector<UserInputHistory> fHistoryList;  // one per slot
  std::int32_t fLastTouchTime = -1000;
  // Window size in pixels, set by start-up before any input arrives.
  int fWindowWidth = 360;
  int fWindowHeight = 640;

 private:
  void appendSlot();
  void recordInput(std::size_t slot, std::int32_t x, std::int32_t y, std::int32_t state, std::int32_t now);
  void deactivate(std::size_t slot);
  void transmit(std::int32_t now);
  void toLogicalUnits(UserInputStatus& status) const;

  // Whether a slot's x and y were already put into logical units by an earlier pass.
  std::vector<bool> fInLogicalUnits;
};

}  // namespace userInputManagement
