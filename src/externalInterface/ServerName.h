// A web server as "program.ini" names it: a host name or dotted address, optionally followed by ":" and a port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ServerName {
  std::string host;
  int port = 80;

  // "host" or "host:port" (port 1 to 65535, default 80); empty for an empty text or a malformed port.
  static std::optional<ServerName> parse(const std::string& text);
  // The Host header's value: the host and its port, ":80" included.
  std::string hostHeader() const { return host + ":" + std::to_string(port); }
  // The host as an IPv4 address (network byte order) when it is written as one; empty for a name.
  std::optional<std::uint32_t> dottedAddress() const;
};
