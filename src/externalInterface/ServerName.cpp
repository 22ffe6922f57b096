/*
 * Parses a "host" or "host:port" server setting and tells whether the host is written as a dotted
 * IPv4 address.
 */
#include "externalInterface/ServerName.h"

#include <arpa/inet.h>

#include "externalInterface/WebClientLimits.h"
#include "utility/FileUtility.h"

std::optional<ServerName> ServerName::parse(const std::string& text) {
  const std::size_t colon = text.find(':');
  // With no colon, find gives npos and substr takes the whole text as the host.
  ServerName name{text.substr(0, colon), kWebDefaultPort};
  if (name.host.empty()) return std::nullopt;
  if (colon == std::string::npos) return name;
  const std::string portText = text.substr(colon + 1);
  const std::optional<std::int64_t> port = tryStringToInt(portText);
  // The round trip through to_string accepts only the port's plain decimal form, so "080" or "+80"
  // fail while "8080" passes.
  if (!port || *port < 1 || *port > 65535 || std::to_string(*port) != portText) return std::nullopt;
  name.port = static_cast<int>(*port);
  return name;
}

std::optional<std::uint32_t> ServerName::dottedAddress() const {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}
