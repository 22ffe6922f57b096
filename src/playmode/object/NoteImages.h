// The note images of one colour, loaded once at start-up: player 1's upright images, player 2's turned copies of
// the lane notes, and the three-part long-note sets (head, tail end, stretched body).
#pragma once

namespace playmode {

struct LongNoteImages {
  int head = -1;
  int tail = -1;
  int body = -1;
};

struct NoteImages {
  int gold = -1;
  int normal = -1;
  int top = -1;
  int fixedGold = -1;
  int fixedNormal = -1;
  int turnedGold = -1;
  int turnedNormal = -1;
  int turnedFixedGold = -1;
  int turnedFixedNormal = -1;
  LongNoteImages longNote;
  LongNoteImages topLong;
  LongNoteImages fixedLong;
  int chain = -1;
  int jr = -1;
};

}  // namespace playmode
