// libFuzzer target: the fuzz input is a server's reply, read as a version response, a matchmaking list and a
// registration verdict. Every read must stay in bounds and every list entry must come from a three-field line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "externalInterface/CAccessWebServer.h"
#include "externalInterface/WebReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const std::optional<int> status = httpStatusCode(reply);
  if (status && (*status < 0 || *status > 999)) std::abort();
  if (readBattleTargetList(reply).size() > size / 4 + 1) std::abort();
  CAccessWebServer::checkReply(reply);
  return 0;
}
