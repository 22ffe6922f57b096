/*
 * Resolves a host name to IPv4 addresses on a detached thread while the calling thread waits in
 * short slices on a condition variable, so the wait can end at the deadline or when the window
 * closes. The thread and the waiter share one PendingLookup through a shared_ptr, so a lookup the
 * waiter gave up on still has a live record to write into. The name service is getaddrinfo unless
 * setNameService installed another. The service's error code and address count are then mapped to
 * found, not found, failed or gave up.
 */
#include "externalInterface/HostLookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "externalInterface/WebClientLimits.h"

namespace {

// Addresses stay in network byte order as sin_addr holds them, and collecting stops at
// kWebMaxAddresses; on an error the list is left untouched and nothing needs freeing.
int systemNameService(const std::string& host, std::vector<std::uint32_t>& addresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (error != 0) return error;
  for (const addrinfo* entry = found; entry != nullptr && addresses.size() < kWebMaxAddresses; entry = entry->ai_next) {
    addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
  }
  ::freeaddrinfo(found);
  return 0;
}

// Null selects the system service; atomic because setNameService may run on any thread while a
// lookup reads it.
std::atomic<NameService> g_nameService{nullptr};

// What the lookup's thread and its waiter share; whichever lets go of it last frees it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int error = 0;
  std::vector<std::uint32_t> addresses;
};

void runLookup(const std::shared_ptr<PendingLookup>& pending, const std::string& host, NameService service) {
  std::vector<std::uint32_t> addresses;
  const int error = service(host, addresses);
  // Caps the list again, since an installed service may append more than kWebMaxAddresses.
  addresses.resize(std::min(addresses.size(), kWebMaxAddresses));
  std::lock_guard lock(pending->mutex);
  pending->error = error;
  pending->addresses = std::move(addresses);
  pending->done = true;
  pending->finished.notify_all();
}

HostAddresses::Outcome outcomeOf(int error, bool anyAddress) {
  // A successful call with no address counts as not found, which keeps kFound always carrying one;
  // for example error 0 with an empty list gives kNotFound, EAI_AGAIN gives kFailed.
  if (error == EAI_NONAME || error == EAI_NODATA || (error == 0 && !anyAddress)) {
    return HostAddresses::Outcome::kNotFound;
  }
  return error == 0 ? HostAddresses::Outcome::kFound : HostAddresses::Outcome::kFailed;
}

}  // namespace

void setNameService(NameService service) { g_nameService = service; }

HostAddresses lookUpHost(const std::string& host, const WebDeadline& deadline) {
  const NameService chosen = g_nameService.load();
  const NameService service = chosen != nullptr ? chosen : &systemNameService;
  auto pending = std::make_shared<PendingLookup>();
  try {
    // The lambda holds copies of host and service and its own share of pending, so the detached
    // thread needs nothing from this frame.
    std::thread([pending, host, service] { runLookup(pending, host, service); }).detach();
  } catch (const std::system_error&) {
    // The thread could not start: the default outcome, kFailed, with no addresses.
    return {};
  }
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    const int slice = deadline.sliceMs(deadline.at());
    // Returning leaves the thread running; its own shared_ptr keeps pending alive until it writes
    // the result.
    if (slice == 0) return {HostAddresses::Outcome::kGaveUp, {}};
    // Timeouts and spurious wakeups just loop back to check done and the deadline again.
    pending->finished.wait_for(lock, std::chrono::milliseconds(slice));
  }
  return {outcomeOf(pending->error, !pending->addresses.empty()), std::move(pending->addresses)};
}
