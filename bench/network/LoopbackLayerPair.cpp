/*
 * Sets up both ends of a loopback TCP connection through the kit's network functions. The
 * constructor finds a free port, listens on it, connects the guest and then polls until the host
 * side has been accepted. carry sends a buffer and polls until the receiving end holds all of it.
 * Every wait is bounded by a count of polls, not by time.
 */
#include "LoopbackLayerPair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "network/FramedTcp.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {
constexpr long kMaxPolls = 50'000'000;

int freeLoopbackPort() {
  // Binding to port 0 lets the system pick a free port; the probe is closed again so that
  // ListenTcp can take that port.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}
}  // namespace

LoopbackLayerPair::LoopbackLayerPair() {
  // The kit's error log is silenced while the pair exists; the destructor puts back an empty
  // handler.
  KitTestRecordErrorLog([](const std::string&) {});
  const int port = freeLoopbackPort();
  if (ListenTcp(port) != 0) {
    return;
  }
  fGuest = ConnectTcp(IPv4Address{{127, 0, 0, 1}}, port);
  // The loop ends at once if the connect failed, and otherwise after at most kMaxPolls attempts to
  // take the accepted connection.
  for (long polls = 0; fGuest >= 0 && fHost < 0 && polls < kMaxPolls; ++polls) {
    fHost = TakeNewAcceptedConnection();
  }
}

LoopbackLayerPair::~LoopbackLayerPair() {
  terminateNetwork();
  KitTestRecordErrorLog({});
}

bool LoopbackLayerPair::carry(int from, int to, std::string& bytes) {
  const int count = static_cast<int>(bytes.size());
  if (NetWorkSend(from, bytes.data(), count) != 0) {
    return false;
  }
  for (long polls = 0; polls < kMaxPolls; ++polls) {
    // The loop waits until all count bytes are waiting, so a single receive reads the frame whole,
    // into the same string.
    if (GetNetWorkDataLength(to) >= count) {
      return NetWorkRecv(to, bytes.data(), count) == 0;
    }
  }
  return false;
}
