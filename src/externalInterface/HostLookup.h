// Looks a web server's host name up on a thread of its own, so that the web client's wait for the answer ends at the
// exchange's deadline or when the window closes; a lookup still running then finishes alone and frees what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "externalInterface/WebDeadline.h"

struct HostAddresses {
  enum class Outcome { kFound, kNotFound, kFailed, kGaveUp };
  Outcome outcome = Outcome::kFailed;
  // IPv4 addresses in network byte order, in the name service's order, at most kWebMaxAddresses of them.
  std::vector<std::uint32_t> addresses;
};

// The name service behind every lookup; runs on the lookup's own thread. 0 with the host's addresses appended, or a
// getaddrinfo error code (EAI_NONAME or EAI_NODATA: no such host).
using NameService = int (*)(const std::string& host, std::vector<std::uint32_t>& addresses);
// Any time. The program uses the system's resolver (getaddrinfo, IPv4); a test puts its own service in its place to
// give a name any list of addresses, and null brings the system's back.
void setNameService(NameService service);

// Main thread, blocks until the answer or the deadline (a closed window included). kFound always has an address.
HostAddresses lookUpHost(const std::string& host, const WebDeadline& deadline);
