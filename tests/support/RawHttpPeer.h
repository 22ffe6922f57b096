// A listening socket on a free loopback port that plays a broken web server: it either never accepts (a silent
// server whose kernel still completes the connection) or answers the first request with fixed bytes and closes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/FreePortListener.h"

class RawHttpPeer {
 public:
  // answer empty: silent. Otherwise the request is read up to its blank line and the answer sent.
  explicit RawHttpPeer(std::string answer = "") : fAnswer(std::move(answer)) {
    fSocket = listenOnFreePort(INADDR_LOOPBACK, 4, fPort);
    if (!fAnswer.empty()) fThread = std::thread([this] { answerOnce(); });
  }
  ~RawHttpPeer() {
    if (fThread.joinable()) fThread.join();
    ::close(fSocket);
  }
  RawHttpPeer(const RawHttpPeer&) = delete;
  RawHttpPeer& operator=(const RawHttpPeer&) = delete;

  int port() const { return fPort; }
  std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(fPort); }
  // The request as it arrived; complete once the client has its answer.
  std::string request() {
    if (fThread.joinable()) fThread.join();
    return fRequest;
  }

  // A silent peer: true once a client's connection waits to be taken (the client now waits for the answer), false
  // after `milliseconds` without one.
  bool awaitWaitingClient(int milliseconds) const {
    pollfd entry{fSocket, POLLIN, 0};
    return ::poll(&entry, 1, milliseconds) > 0;
  }

 private:
  void answerOnce() {
    pollfd entry{fSocket, POLLIN, 0};
    if (::poll(&entry, 1, 10000) <= 0) return;
    const int peer = ::accept4(fSocket, nullptr, nullptr, SOCK_CLOEXEC);
    char buffer[512];
    while (fRequest.find("\r\n\r\n") == std::string::npos) {
      pollfd wait{peer, POLLIN, 0};
      if (::poll(&wait, 1, 10000) <= 0) break;
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      fRequest.append(buffer, static_cast<std::size_t>(got));
    }
    ::send(peer, fAnswer.data(), fAnswer.size(), MSG_NOSIGNAL);
    ::close(peer);
  }

  std::string fAnswer;
  int fSocket = -1;
  int fPort = 0;
  std::string fRequest;
  std::thread fThread;
};
