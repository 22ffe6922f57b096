// Turns SDL finger events into batches shaped like the Windows touch message: every current contact once per
// batch with exactly one of down / move / up; contacts keep their order; a new contact is appended; a lifted one
// appears once with up and is gone from the next batch. A change that would overwrite a contact's pending down
// (or a pending up) flushes the batch first, so no down or up is lost.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/KitWin32.h"

namespace kit {

class TouchBatcher {
 public:
  using Batch = std::vector<TOUCHINPUT>;

  // Positions in back-buffer pixels; time in the kit's milliseconds.
  void fingerDown(std::int64_t finger, double x, double y, DWORD time);
  void fingerMove(std::int64_t finger, double x, double y, DWORD time);
  void fingerUp(std::int64_t finger, double x, double y, DWORD time);
  // Ends the current pump: emits a batch when anything changed since the last one.
  void endPump();
  // The batches made so far, oldest first; empties the list.
  std::vector<Batch> takeBatches();

 private:
  struct Contact {
    std::int64_t finger;
    LONG x;
    LONG y;
    DWORD time;
    DWORD pending;  // flag for the next batch: down, up, or move
  };
  Contact* find(std::int64_t finger);
  void emit();

  std::vector<Contact> fContacts;
  std::vector<Batch> fBatches;
  bool fChanged = false;
};

}  // namespace kit
