// One entry of the matchmaking list: a copy of the game that waits for a guest, with the name and location its
// player registered. Texts are in the system code page.
#pragma once

#include <string>

struct BattleTarget {
  unsigned char address[4] = {0, 0, 0, 0};  // IPv4, first octet first
  std::string name;
  std::string location;
};
