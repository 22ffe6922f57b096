// The widening band over a side that ended its play with a full combo: player 1's band over the lower half,
// player 2's (the other colour, turned half round) over the upper half, each shown for one second.
//
// Threads: display thread only.
#pragma once

#include <array>
#include <cstdint>

namespace playmode {

class CFullComboDisplay {
 public:
  static CFullComboDisplay& getInstance();

  // Main thread, at start-up: both bands and the image that holds player 2's turned band. False when a band cannot
  // be loaded.
  bool graphicInitialize();
  // Per play, with the colour of player 1 (1 blue, 0 red): the bands of both sides in their colours, none shown.
  void reset(std::int32_t colourOfPlayer1);
  // Starts the band of that player at that play time; the older of the two shows gives way.
  void show(std::int32_t elapsed, std::int32_t player);
  // Once per frame, with the play time.
  void draw(std::int32_t elapsed);

 private:
  struct Show {
    std::int32_t startTime;
    std::int32_t player;
    bool active;
  };

  CFullComboDisplay() = default;
  void drawShow(const Show& show, std::int32_t d) const;

  int fRedBand = -1;
  int fBlueBand = -1;
  int fBand1P = -1;
  int fBand2P = -1;  // an image of the band's size holding the other colour's band turned half round
  int fBandWidth = 0;
  int fBandHeight = 0;
  std::int32_t fColourOf1P = 0;
  std::int32_t fColourOf2P = 1;
  std::array<Show, 2> fShows{{{-100000, 1, false}, {-100000, 2, false}}};
  int fRingIndex = 1;  // kept from play to play
};

}  // namespace playmode
