// State and operations of the framed TCP layer behind the kit-style functions of FramedTcp.h: the handle table,
// the listener, the network thread that pumps socket events every 8 ms, and one re-entrant lock over all of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "network/IPv4Address.h"
#include "network/NetConnection.h"
#include "network/NetHandleTable.h"

class NetworkLayer {
 public:
  static NetworkLayer& instance();
  ~NetworkLayer();

  int listenTcp(int port);
  int stopListenTcp();
  int takeNewAcceptedConnection();
  int connectTcp(IPv4Address address, int port);
  int getNetWorkAcceptState(int handle);
  int getNetWorkDataLength(int handle);
  int netWorkRecv(int handle, void* buffer, int count);
  int netWorkSend(int handle, const void* data, int count);
  int closeNetWork(int handle);
  int processNetworkMessages(int waitFlag);
  void terminateNetwork();

 private:
  NetworkLayer() = default;

  void initializeNetwork();
  void networkThreadMain();
  void stopNetworkThread();

  // In place of a window that receives socket messages: one poll() over every watched socket, without waiting.
  void pumpSocketEvents();
  void onSocketEvent(int handle, int socket, short events);
  void deleteFinishedHandles(int waitFlag);
  void deleteHandle(int handle);
  void closeNetworkHandle(NetConnection& connection, bool isListener);

  bool openListeningSocket(NetConnection& listener, int port);
  bool openConnectingSocket(NetConnection& connection);
  // 0 once connected, else the cause as an errno value (the socket's own error, ETIMEDOUT, ECANCELED).
  int waitForConnection(int handle);
  int findConnectedHandle(IPv4Address address, std::uint16_t port) const;
  void finishConnect(NetConnection& connection);
  // Handles a hang-up of the connection's socket that no pump has seen yet.
  void noticeHangUp(int handle, NetConnection& connection);
  void AcceptNetWork();
  void makeRoomForUntakenConnection();
  int RecvSocket(int handle);
  int SendSocket(int handle);

  // The connection behind a handle the caller may use, or null: silently for a handle that names nothing
  // (or the listener), with `errorText` in the kit's error log for one in the error state.
  NetConnection* connectionForCaller(int handle, const char* errorText);

  std::recursive_mutex fMutex;
  bool fInitialized = false;
  std::unique_ptr<NetHandleTable> fHandles;
  int fListenHandle = -1;
  std::uint64_t fAcceptCount = 0;
  std::thread fNetworkThread;
  std::atomic<bool> fStopRequested{false};
};
