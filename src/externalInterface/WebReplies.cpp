#include "externalInterface/WebReplies.h"

#include <cstdint>

#include "utility/FileUtility.h"

namespace {

// The address field as 32 bits: a server that prints it as a signed 32-bit number gives negative values for
// addresses from 128.0.0.0 on, and both forms mean the same bits.
void decodeAddress(const std::string& field, unsigned char (&address)[4]) {
  const auto bits = static_cast<std::uint32_t>(stringToInt(field));
  for (int octet = 0; octet < 4; ++octet) address[octet] = static_cast<unsigned char>(bits >> (24 - 8 * octet));
}

}  // namespace

std::optional<int> httpStatusCode(const std::string& response) {
  if (response.compare(0, 5, "HTTP/") != 0) return std::nullopt;
  const std::size_t space = response.find(' ');
  if (space == std::string::npos || space > 12 || response.size() < space + 4) return std::nullopt;
  int code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (response[i] < '0' || response[i] > '9') return std::nullopt;
    code = code * 10 + (response[i] - '0');
  }
  return code;
}

std::vector<BattleTarget> readBattleTargetList(const std::string& reply) {
  std::vector<BattleTarget> list;
  for (const std::string& line : splitString(reply, "\n")) {
    const std::vector<std::string> fields = splitString(line, "<>");
    if (fields.size() != 3) continue;
    BattleTarget entry;
    decodeAddress(fields[0], entry.address);
    entry.name = utf8ToAnsi(fields[1]);
    entry.location = utf8ToAnsi(fields[2]);
    list.push_back(std::move(entry));
  }
  return list;
}
