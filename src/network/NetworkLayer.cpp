/*
 * Runs the framed TCP layer as one process-wide object whose state sits behind one recursive mutex
 * that every public call takes. A background thread calls processNetworkMessages every
 * kNetworkThreadPeriodMs. pumpSocketEvents polls every watched socket without waiting and routes
 * ready ones to onSocketEvent, which accepts, finishes connects, reads and sends frames, or marks
 * a hang-up. Accepted connections stay untaken until takeNewAcceptedConnection hands one out;
 * outgoing ones are taken from the start. Records leave the table only through deleteHandle, which
 * lets a taken connection finish its frames first.
 */
#include "network/NetworkLayer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>  // also the clocks: <chrono> itself does not compile with CP932 literals (its micro sign)
#include <vector>

#include "network/NetworkLimits.h"
#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kListenBacklog = 5;
constexpr short kHangUpEvents = POLLRDHUP | POLLHUP | POLLERR;

// Writes a failure with the socket error code to the kit's error log.
__attribute__((format(printf, 1, 2))) int logNetworkError(const char* format, ...) {
  // errno is saved first, since formatting the text may change it.
  const int error = errno;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  AppendKitErrorLog("ネットワークログ。%s[%d]", text, error);
  return -1;
}

short waitForSocket(int socket, short events, int milliseconds) {
  pollfd entry{socket, events, 0};
  // A timeout and a poll() failure both give 0, the same as a socket with nothing to report.
  return ::poll(&entry, 1, milliseconds) > 0 ? entry.revents : 0;
}

bool isTransientAcceptError(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Small frames must not wait for the peer's acknowledgement of the previous one.
void disableNagle(int socket) {
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool resolvePort(int port, std::uint16_t& networkPort) {
  // -1 picks kDefaultNetPort; the result is in network byte order, so 80 is stored as htons(80).
  if (port == -1) {
    port = kDefaultNetPort;
  }
  if (port < 0 || port > 65535) {
    return false;
  }
  networkPort = htons(static_cast<std::uint16_t>(port));
  return true;
}

bool pastDeadline(Clock::time_point deadline) { return Clock::now() >= deadline; }

// A closed window ends every wait of the layer: the user wants out, and shutdown closes every connection next.
bool windowClosed() { return IsWindowClosed() != 0; }
}  // namespace

NetworkLayer& NetworkLayer::instance() {
  // A function-local static, built on first use; its destructor stops the network thread at
  // program exit.
  static NetworkLayer layer;
  return layer;
}

// The thread uses this object, so it is joined before any member is destroyed.
NetworkLayer::~NetworkLayer() { stopNetworkThread(); }

void NetworkLayer::initializeNetwork() {
  std::lock_guard lock(fMutex);
  // A repeated call does nothing, so only one network thread ever runs.
  if (fInitialized) {
    return;
  }
  AppendKitErrorLog("ネットワーク関連を初期化します\n");
  fHandles = std::make_unique<NetHandleTable>(kMaxNetHandles);
  fInitialized = true;
  // Cleared again so that initializing after terminateNetwork starts a thread that keeps looping.
  fStopRequested = false;
  // The thread's first pump waits on fMutex until this function returns, so it sees the finished
  // setup.
  fNetworkThread = std::thread(&NetworkLayer::networkThreadMain, this);
  AppendKitErrorLog("初期化を完了しました \n");
}

void NetworkLayer::networkThreadMain() {
  // fStopRequested is atomic because it is read here without the lock.
  while (!fStopRequested) {
    processNetworkMessages(0);
    // The sleep happens outside processNetworkMessages, so the lock is free between pumps.
    std::this_thread::sleep_for(std::chrono::milliseconds(kNetworkThreadPeriodMs));
  }
}

void NetworkLayer::stopNetworkThread() {
  fStopRequested = true;
  if (fNetworkThread.joinable()) {
    fNetworkThread.join();
  }
}

// waitFlag 1 also deletes connections whose loss the caller has noticed; any other value deletes
// only abandoned accepted ones.
int NetworkLayer::processNetworkMessages(int waitFlag) {
  std::lock_guard lock(fMutex);
  if (!fInitialized) {
    return 0;
  }
  deleteFinishedHandles(waitFlag);
  pumpSocketEvents();
  return 0;
}

void NetworkLayer::deleteFinishedHandles(int waitFlag) {
  // handles() returns a copy, so deleting entries during the walk is harmless.
  for (const int handle : fHandles->handles()) {
    const NetConnection* connection = fHandles->find(handle);
    // Lost means failed, or disconnected after getNetWorkAcceptState has reported the loss
    // (fLossNoticed).
    const bool lost = connection->fError || (!connection->fConnected && connection->fLossNoticed);
    // Nobody will ever ask about an accepted connection that was never taken, so it goes as soon as it ends.
    const bool abandoned =
        connection->fAccepted && !connection->fTaken && (connection->fError || !connection->fConnected);
    if ((waitFlag == 1 && lost) || abandoned) {
      deleteHandle(handle);
    }
  }
}

void NetworkLayer::pumpSocketEvents() {
  // Parallel arrays: owners[i] is the handle whose socket is watched[i].
  std::vector<pollfd> watched;
  std::vector<int> owners;
  for (const int handle : fHandles->handles()) {
    const NetConnection* connection = fHandles->find(handle);
    // The listener is watched only for incoming connections.
    const short events = handle == fListenHandle ? POLLIN : connection->pollEvents();
    if (events != 0) {
      watched.push_back({connection->fSocket.get(), events, 0});
      owners.push_back(handle);
    }
  }
  // No sockets, nothing ready, or a poll() failure all end the pump here.
  if (watched.empty() || ::poll(watched.data(), watched.size(), 0) <= 0) {
    return;
  }
  for (std::size_t i = 0; i < watched.size(); ++i) {
    if (watched[i].revents != 0 && owners[i] != fListenHandle) {
      onSocketEvent(owners[i], watched[i].fd, watched[i].revents);
    }
  }
  // New connections last: making room for them may delete connections whose events were listed above.
  for (std::size_t i = 0; i < watched.size(); ++i) {
    if (watched[i].revents != 0 && owners[i] == fListenHandle) {
      onSocketEvent(owners[i], watched[i].fd, watched[i].revents);
    }
  }
}

void NetworkLayer::onSocketEvent(int handle, int socket, short events) {
  NetConnection* connection = fHandles->find(handle);
  // The handle may no longer name a record, or may name one with a different socket; both are
  // logged and skipped.
  if (connection == nullptr || connection->fSocket.get() != socket) {
    AppendKitErrorLog("通信エラー No.1\n");
    return;
  }
  if (handle == fListenHandle) {
    AcceptNetWork();
    return;
  }
  // Any event on a connecting socket means the connect has ended, one way or the other.
  if (connection->fConnecting) {
    finishConnect(*connection);
    return;
  }
  // Hang-up events also trigger a read, so data that arrived before the close is still framed.
  if ((events & (POLLIN | kHangUpEvents)) != 0) {
    RecvSocket(handle);
  }
  if ((events & POLLOUT) != 0) {
    SendSocket(handle);
  }
  if ((events & kHangUpEvents) != 0) {
    // The loss is noted as not yet seen, so deleteFinishedHandles keeps the record until the
    // caller has observed it through getNetWorkAcceptState.
    connection->fConnected = false;
    connection->fLossNoticed = false;
    connection->fPeerGone = true;
  }
}

void NetworkLayer::finishConnect(NetConnection& connection) {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the connect result; when getsockopt itself fails, its errno is the cause.
  if (::getsockopt(connection.fSocket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    error = errno;
  }
  connection.fConnecting = false;
  if (error == 0) {
    connection.fConnected = true;
  } else {
    // The waiting ConnectTcp gives up at once instead of sitting out its time-out, and logs this cause.
    connection.fConnectError = error;
    connection.fPeerGone = true;
  }
}

int NetworkLayer::listenTcp(int port) {
  initializeNetwork();
  std::lock_guard lock(fMutex);
  pumpSocketEvents();
  // Only one listener exists at a time.
  if (fHandles->find(fListenHandle) != nullptr) {
    return -1;
  }
  const int handle = fHandles->create(std::make_unique<NetConnection>());
  if (handle < 0) {
    logNetworkError("接続待ち用ネットハンドルの作成に失敗しました");
    return -1;
  }
  // Set before the socket opens, so deleteHandle treats this record as the listener if opening
  // fails.
  fListenHandle = handle;
  if (!openListeningSocket(*fHandles->find(handle), port)) {
    deleteHandle(handle);
    return -1;
  }
  return 0;
}

bool NetworkLayer::openListeningSocket(NetConnection& listener, int port) {
  listener.fSocket = UniqueSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!listener.fSocket.valid()) {
    logNetworkError("ソケットの作成に失敗しました。ws2_32.dllが作動していません");
    return false;
  }
  const int on = 1;
  ::setsockopt(listener.fSocket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!resolvePort(port, address.sin_port)) {
    // Set so the log entry carries a cause for the rejected port.
    errno = EINVAL;
    logNetworkError("bind出来ません");
    return false;
  }
  if (::bind(listener.fSocket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    logNetworkError("bind出来ません");
    return false;
  }
  if (::listen(listener.fSocket.get(), kListenBacklog) != 0) {
    logNetworkError("listenを失敗しました");
    return false;
  }
  return true;
}

int NetworkLayer::stopListenTcp() {
  std::lock_guard lock(fMutex);
  if (!fInitialized || fHandles->find(fListenHandle) == nullptr) {
    return -1;
  }
  pumpSocketEvents();
  deleteHandle(fListenHandle);
  // Guests that came in while the listener was open but were never taken would wait for a host that has gone.
  for (const int handle : fHandles->handles()) {
    const NetConnection* connection = fHandles->find(handle);
    if (connection->fAccepted && !connection->fTaken) {
      deleteHandle(handle);
    }
  }
  return 0;
}

void NetworkLayer::AcceptNetWork() {
  const int listener = fHandles->find(fListenHandle)->fSocket.get();
  // At most kMaxAcceptsPerPump per call; the rest wait in the backlog for the next pump.
  for (int accepted = 0; accepted < kMaxAcceptsPerPump; ++accepted) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    UniqueSocket socket(
        ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    // With the backlog empty, accept4 fails with EAGAIN, which ends the loop without a log entry.
    if (!socket.valid()) {
      if (!isTransientAcceptError(errno)) {
        logNetworkError("acceptに失敗しました");
      }
      return;
    }
    disableNagle(socket.get());
    // Room is made before each insert, so the number of untaken connections stays below the limit.
    makeRoomForUntakenConnection();
    auto connection = std::make_unique<NetConnection>();
    connection->fConnected = true;
    connection->fAccepted = true;
    connection->fSocket = std::move(socket);
    // s_addr is already in network byte order, so octets[0] is the first number of the dotted
    // address.
    std::memcpy(connection->fPeerAddress.octets, &peer.sin_addr.s_addr, sizeof connection->fPeerAddress.octets);
    connection->fPeerPort = peer.sin_port;
    // A rising counter lets makeRoomForUntakenConnection find the oldest untaken connection.
    connection->fAcceptOrder = ++fAcceptCount;
    // On failure the record and its socket are released with the unique_ptr.
    if (fHandles->create(std::move(connection)) < 0) {
      AppendKitErrorLog("accept 用のハンドル作成に失敗しました \n");
      return;
    }
  }
}

void NetworkLayer::makeRoomForUntakenConnection() {
  int untaken = 0;
  int oldestHandle = -1;
  std::uint64_t oldestOrder = 0;
  for (const int handle : fHandles->handles()) {
    const NetConnection* connection = fHandles->find(handle);
    if (connection->fAccepted && !connection->fTaken) {
      ++untaken;
      // The lowest accept order wins, whatever slot the connection sits in.
      if (oldestHandle < 0 || connection->fAcceptOrder < oldestOrder) {
        oldestHandle = handle;
        oldestOrder = connection->fAcceptOrder;
      }
    }
  }
  if (untaken >= kMaxUntakenConnections) {
    // The evicted connection is untaken, so closeNetworkHandle closes it without draining.
    deleteHandle(oldestHandle);
  }
}

int NetworkLayer::takeNewAcceptedConnection() {
  std::lock_guard lock(fMutex);
  if (!fInitialized) {
    return -1;
  }
  pumpSocketEvents();
  for (const int handle : fHandles->handles()) {
    NetConnection* connection = fHandles->find(handle);
    // Skips the listener, connections already handed out, and ones not connected.
    if (handle == fListenHandle || connection->fTaken || !connection->fConnected) {
      continue;
    }
    // The listener's events are handled after the connections', so a guest accepted in this very pump has not had
    // its own events looked at: one that connected and went at once would otherwise be handed out.
    noticeHangUp(handle, *connection);
    // The check for a hang-up may have just cleared fConnected.
    if (connection->fConnected) {
      connection->fTaken = true;
      return handle;
    }
  }
  return -1;
}

void NetworkLayer::noticeHangUp(int handle, NetConnection& connection) {
  const int socket = connection.fSocket.get();
  // A zero timeout only reads the socket's current state.
  const short events = waitForSocket(socket, POLLRDHUP, 0);
  if ((events & kHangUpEvents) != 0) {
    onSocketEvent(handle, socket, events);
  }
}

int NetworkLayer::connectTcp(IPv4Address address, int port) {
  initializeNetwork();
  std::lock_guard lock(fMutex);
  pumpSocketEvents();
  std::uint16_t networkPort = 0;
  // A port outside 0 to 65535 fails without a log entry.
  if (!resolvePort(port, networkPort)) {
    return -1;
  }
  // A live connection to the same address and port is returned instead of opening a second one.
  const int existing = findConnectedHandle(address, networkPort);
  if (existing >= 0) {
    return existing;
  }
  auto record = std::make_unique<NetConnection>();
  record->fConnecting = true;
  // Taken from the start, so the caller owns it and deleteFinishedHandles never treats it as
  // abandoned.
  record->fTaken = true;
  record->fPeerAddress = address;
  record->fPeerPort = networkPort;
  const int handle = fHandles->create(std::move(record));
  if (handle < 0) {
    return -1;
  }
  // The cause is errno from a failed socket() or connect(), or the result of waitForConnection.
  const int cause = openConnectingSocket(*fHandles->find(handle)) ? waitForConnection(handle) : errno;
  if (cause == 0) {
    return handle;
  }
  deleteHandle(handle);
  // Restored so the log entry shows the cause of this failure.
  errno = cause;
  const unsigned char* octets = address.octets;
  logNetworkError("%d.%d.%d.%d への接続に失敗しました。\n", octets[0], octets[1], octets[2], octets[3]);
  return -1;
}

int NetworkLayer::findConnectedHandle(IPv4Address address, std::uint16_t port) const {
  for (const int handle : fHandles->handles()) {
    const NetConnection* connection = fHandles->find(handle);
    if (handle != fListenHandle && connection->fConnected && connection->fPeerPort == port &&
        std::memcmp(connection->fPeerAddress.octets, address.octets, sizeof address.octets) == 0) {
      return handle;
    }
  }
  return -1;
}

bool NetworkLayer::openConnectingSocket(NetConnection& connection) {
  connection.fSocket = UniqueSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
  if (!connection.fSocket.valid()) {
    logNetworkError("ws2_32.dll が動作していません、ソケットの作成に失敗しました_2");
    return false;
  }
  disableNagle(connection.fSocket.get());
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = connection.fPeerPort;
  std::memcpy(&peer.sin_addr.s_addr, connection.fPeerAddress.octets, sizeof connection.fPeerAddress.octets);
  // connect may complete at once; then no wait is needed.
  if (::connect(connection.fSocket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
    connection.fConnecting = false;
    connection.fConnected = true;
    return true;
  }
  // EINPROGRESS is the normal answer for a non-blocking socket; the end of the connect comes later
  // as POLLOUT.
  return errno == EINPROGRESS;
}

int NetworkLayer::waitForConnection(int handle) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  NetConnection* connection = fHandles->find(handle);
  while (connection != nullptr && connection->fConnecting) {
    if (windowClosed()) {
      return ECANCELED;
    }
    if (pastDeadline(deadline)) {
      return ETIMEDOUT;
    }
    // Waits up to 1 ms on this socket, then the pump lets finishConnect update the record.
    waitForSocket(connection->fSocket.get(), POLLOUT, 1);
    pumpSocketEvents();
    connection = fHandles->find(handle);
  }
  if (connection != nullptr && connection->fConnected) {
    return 0;
  }
  // Example: a refused connect leaves ECONNREFUSED in fConnectError and that is returned; a record
  // gone or ended without a socket error gives ECONNRESET.
  return connection != nullptr && connection->fConnectError != 0 ? connection->fConnectError : ECONNRESET;
}

NetConnection* NetworkLayer::connectionForCaller(int handle, const char* errorText) {
  // The listener is never a connection a caller may read, write or query.
  if (!fInitialized || handle == fListenHandle) {
    return nullptr;
  }
  NetConnection* connection = fHandles->find(handle);
  if (connection != nullptr && connection->fError) {
    AppendKitErrorLog("%s", errorText);
    return nullptr;
  }
  return connection;
}

int NetworkLayer::RecvSocket(int handle) {
  NetConnection* connection = connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in RecvSocket\n");
  if (connection == nullptr) {
    return -1;
  }
  return connection->receiveFrames() ? 0 : -1;
}

int NetworkLayer::SendSocket(int handle) {
  NetConnection* connection = connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in SendSocket\n");
  if (connection == nullptr) {
    return -1;
  }
  connection->sendFrames();
  return 0;
}

int NetworkLayer::getNetWorkAcceptState(int handle) {
  std::lock_guard lock(fMutex);
  if (fInitialized) {
    pumpSocketEvents();
  }
  NetConnection* connection =
      connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in GetNetWorkAcceptStateh\n");
  if (connection == nullptr) {
    return -1;
  }
  // Reports the loss once seen, which lets processNetworkMessages(1) delete the record.
  if (!connection->fConnecting && !connection->fConnected) {
    connection->fLossNoticed = true;
  }
  return connection->fConnected ? 1 : 0;
}

int NetworkLayer::getNetWorkDataLength(int handle) {
  std::lock_guard lock(fMutex);
  if (fInitialized) {
    pumpSocketEvents();
  }
  NetConnection* connection =
      connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in GetNetWorkDataLength\n");
  // Reads newly arrived frames before counting, and a failed read fails the call.
  if (connection == nullptr || RecvSocket(handle) < 0) {
    return -1;
  }
  // Queued bytes also get a chance to leave.
  SendSocket(handle);
  return static_cast<int>(connection->readyCount());
}

int NetworkLayer::netWorkRecv(int handle, void* buffer, int count) {
  std::lock_guard lock(fMutex);
  if (fInitialized) {
    pumpSocketEvents();
  }
  if (count < 0 || (buffer == nullptr && count > 0)) {
    return -1;
  }
  NetConnection* connection =
      connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in NetWorkRecv\n");
  // count 0 always succeeds; a larger count fails unless that many bytes of whole frames are
  // ready.
  if (connection == nullptr || RecvSocket(handle) < 0 ||
      !connection->takeReady(buffer, static_cast<std::size_t>(count))) {
    return -1;
  }
  // Taking bytes frees queue room, which can let a frame held back for lack of room start now.
  RecvSocket(handle);
  return 0;
}

int NetworkLayer::netWorkSend(int handle, const void* data, int count) {
  std::lock_guard lock(fMutex);
  if (fInitialized) {
    pumpSocketEvents();
  }
  NetConnection* connection =
      connectionForCaller(handle, "このネットワークハンドルにはエラーが発生しています in NetWorkSend\n");
  if (connection == nullptr || !connection->fConnected || count < 0 || (data == nullptr && count > 0)) {
    return -1;
  }
  // Sending first can shrink the queue and leave room under kSendQueueLimit.
  SendSocket(handle);
  if (!connection->queueForSending(data, static_cast<std::size_t>(count))) {
    AppendKitErrorLog("送信データ %d byte の追加に失敗しました in NewWorkSend", count);
    return -1;
  }
  // The newly queued bytes try to leave at once instead of waiting for the next pump.
  SendSocket(handle);
  return 0;
}

int NetworkLayer::closeNetWork(int handle) {
  std::lock_guard lock(fMutex);
  // The listener can only be closed through stopListenTcp.
  if (!fInitialized || handle == fListenHandle || fHandles->find(handle) == nullptr) {
    return -1;
  }
  deleteHandle(handle);
  return 0;
}

void NetworkLayer::deleteHandle(int handle) {
  std::unique_ptr<NetConnection> connection = fHandles->remove(handle);
  if (connection) {
    closeNetworkHandle(*connection, handle == fListenHandle);
  }
}

void NetworkLayer::closeNetworkHandle(NetConnection& connection, bool isListener) {
  // The listener has no frames; its socket closes with the record.
  if (isListener) {
    fListenHandle = -1;
    return;
  }
  // Only a taken connection has a caller whose frames are worth finishing; the socket closes with the record.
  if (!connection.fTaken) {
    return;
  }
  const int socket = connection.fSocket.get();
  const Clock::time_point receiveDeadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
  // For at most kCloseDrainMs, keeps reading while a frame is half received, stopping on error,
  // hang-up or a closed window.
  while (connection.hasHalfReceivedFrame() && !connection.fError && !pastDeadline(receiveDeadline) && !windowClosed()) {
    const short events = waitForSocket(socket, POLLIN | POLLRDHUP, 1);
    connection.receiveFrames();
    if ((events & kHangUpEvents) != 0) {
      break;
    }
  }
  const Clock::time_point sendDeadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
  // Then, for at most another kCloseDrainMs, sends what is queued until the queue empties or the
  // socket breaks.
  while (connection.hasUnsentBytes() && !connection.fSocketBroken && !pastDeadline(sendDeadline) && !windowClosed()) {
    waitForSocket(socket, POLLOUT, 1);
    connection.sendFrames();
  }
}

void NetworkLayer::terminateNetwork() {
  {
    std::lock_guard lock(fMutex);
    if (!fInitialized) {
      return;
    }
    AppendKitErrorLog("ネットワーク関連の終了処理を行います \n");
  }
  // The thread pumps under the lock, so it is joined without holding it.
  stopNetworkThread();
  std::lock_guard lock(fMutex);
  // Every record goes through deleteHandle, so taken connections drain before their sockets close.
  for (const int handle : fHandles->handles()) {
    deleteHandle(handle);
  }
  // Dropping the table leaves the layer as before initializeNetwork, which can build it anew.
  fHandles.reset();
  fListenHandle = -1;
  fAcceptCount = 0;
  fInitialized = false;
  AppendKitErrorLog("ネットワーク関連の終了処理は完了しました\n");
}
