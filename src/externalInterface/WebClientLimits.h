// Time-outs and size caps of the web client, so that an unreachable, silent or flooding server costs the title
// screen and the network screen a few seconds at most and never more memory than a small reply.
#pragma once

#include <cstddef>

// Milliseconds to open a connection to one address of a server.
inline constexpr int kWebConnectTimeoutMs = 3000;
// Milliseconds from the sent request to the end of the reply.
inline constexpr int kWebReplyTimeoutMs = 4000;
// Bytes of a reply that are kept; the rest is not read.
inline constexpr std::size_t kWebReplyLimit = 64 * 1024;
// Port of both web servers when "program.ini" names none.
inline constexpr int kWebDefaultPort = 80;
