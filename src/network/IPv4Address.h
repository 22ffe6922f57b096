// An IPv4 address as the game passes it around: four bytes, first octet first.
#pragma once

struct IPv4Address {
  unsigned char octets[4] = {0, 0, 0, 0};
};
