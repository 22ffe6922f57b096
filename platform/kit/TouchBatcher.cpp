/*
 * Records finger events per contact as positions in hundredths of a pixel, with a pending down,
 * move or up flag. emit turns them into TOUCHINPUT batches, either when a pump ends with changes
 * or early when a pending down or up would be overwritten. The batches collect until takeBatches
 * hands them over.
 */
#include "platform/kit/TouchBatcher.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Rounds half away from zero. For example, 3.257 px gives 325.7, which becomes 326.
LONG hundredths(double pixels) { return static_cast<LONG>(std::lround(pixels * 100.0)); }
}  // namespace

TouchBatcher::Contact* TouchBatcher::find(std::int64_t finger) {
  for (Contact& c : fContacts) {
    if (c.finger == finger) return &c;
  }
  return nullptr;
}

void TouchBatcher::fingerDown(std::int64_t finger, double x, double y, DWORD time) {
  if (Contact* c = find(finger)) {
    // The same finger down again before its up was delivered: deliver what is pending first.
    emit();
    // emit may erase contacts and shift the vector, so the old pointer cannot be used. A contact
    // that was pending up is gone now, and the down is appended as a new contact below.
    c = find(finger);
    if (c != nullptr) {
      *c = {finger, hundredths(x), hundredths(y), time, TOUCHEVENTF_DOWN};
      fChanged = true;
      return;
    }
  }
  fContacts.push_back({finger, hundredths(x), hundredths(y), time, TOUCHEVENTF_DOWN});
  fChanged = true;
}

void TouchBatcher::fingerMove(std::int64_t finger, double x, double y, DWORD time) {
  Contact* c = find(finger);
  // A move for an unknown finger, or for one already lifted in this batch, is dropped.
  if (c == nullptr || c->pending == TOUCHEVENTF_UP) return;
  c->x = hundredths(x);
  c->y = hundredths(y);
  c->time = time;
  fChanged = true;
}

void TouchBatcher::fingerUp(std::int64_t finger, double x, double y, DWORD time) {
  Contact* c = find(finger);
  if (c == nullptr) return;
  if (c->pending == TOUCHEVENTF_DOWN || c->pending == TOUCHEVENTF_UP) {
    emit();
    c = find(finger);
    if (c == nullptr) return;
  }
  c->x = hundredths(x);
  c->y = hundredths(y);
  c->time = time;
  c->pending = TOUCHEVENTF_UP;
  fChanged = true;
}

void TouchBatcher::endPump() {
  if (fChanged) emit();
}

void TouchBatcher::emit() {
  if (fContacts.empty()) return;
  Batch batch;
  batch.reserve(fContacts.size());
  for (const Contact& c : fContacts) {
    TOUCHINPUT in{};
    in.x = c.x;
    in.y = c.y;
    in.dwID = static_cast<DWORD>(c.finger);
    in.dwFlags = c.pending;
    in.dwTime = c.time;
    batch.push_back(in);
  }
  fBatches.push_back(std::move(batch));
  // Lifted contacts leave after their single up. Every remaining contact goes into the next batch
  // as a move unless a down or up replaces its flag.
  std::erase_if(fContacts, [](const Contact& c) { return c.pending == TOUCHEVENTF_UP; });
  for (Contact& c : fContacts) c.pending = TOUCHEVENTF_MOVE;
  fChanged = false;
}

std::vector<TouchBatcher::Batch> TouchBatcher::takeBatches() {
  std::vector<Batch> out;
  out.swap(fBatches);
  return out;
}

}  // namespace kit
