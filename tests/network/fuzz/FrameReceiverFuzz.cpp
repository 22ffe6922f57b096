// Any bytes from a peer, through the framed TCP layer's receiver on a real socket (one end of a socket pair), fed
// in pieces whose sizes the input's first byte sets: it never crashes or reads out of bounds, and the bytes it
// makes readable are exactly the payloads of the whole frames in the stream, up to the first frame announcing more
// than a frame may hold, where the connection goes into its error state.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "network/NetConnection.h"
#include "network/NetworkLimits.h"

namespace {

struct Expected {
  std::string payloads;
  bool oversized = false;
};

Expected framesOf(std::string_view stream) {
  Expected expected;
  while (stream.size() >= 4) {
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(stream[i])); };
    const std::uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (length > kMaxFramePayload) {
      expected.oversized = true;
      break;
    }
    if (stream.size() - 4 < length) break;
    expected.payloads.append(stream.substr(4, length));
    stream.remove_prefix(4 + length);
  }
  return expected;
}

void takeEverythingReady(NetConnection& connection, std::string& taken) {
  std::string chunk(connection.readyCount(), '\0');
  if (!connection.takeReady(chunk.data(), chunk.size())) std::abort();
  taken += chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] * 17u;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  NetConnection connection;
  connection.fSocket = UniqueSocket(ends[1]);
  std::string taken;
  for (std::size_t sent = 0; sent < stream.size() && !connection.fError;) {
    const ssize_t wrote = ::send(ends[0], stream.data() + sent, std::min(piece, stream.size() - sent), MSG_NOSIGNAL);
    if (wrote > 0) sent += static_cast<std::size_t>(wrote);
    connection.receiveFrames();
    takeEverythingReady(connection, taken);
  }
  close(ends[0]);
  for (std::size_t before = taken.size() + 1; before != taken.size() && !connection.fError;) {
    before = taken.size();
    connection.receiveFrames();
    takeEverythingReady(connection, taken);
  }
  const Expected expected = framesOf(stream);
  if (taken != expected.payloads || connection.fError != expected.oversized) std::abort();
  return 0;
}
