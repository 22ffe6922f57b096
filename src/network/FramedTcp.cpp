/*
 * Each free function forwards its call unchanged to the NetworkLayer singleton. Callers and the
 * kit's hooks use plain functions and int handles, while one layer object holds every socket.
 */
#include "network/FramedTcp.h"

#include "network/NetworkLayer.h"

int ListenTcp(int port) { return NetworkLayer::instance().listenTcp(port); }

int StopListenTcp() { return NetworkLayer::instance().stopListenTcp(); }

int TakeNewAcceptedConnection() { return NetworkLayer::instance().takeNewAcceptedConnection(); }

int ConnectTcp(IPv4Address address, int port) { return NetworkLayer::instance().connectTcp(address, port); }

int GetNetWorkAcceptState(int handle) { return NetworkLayer::instance().getNetWorkAcceptState(handle); }

int GetNetWorkDataLength(int handle) { return NetworkLayer::instance().getNetWorkDataLength(handle); }

int NetWorkRecv(int handle, void* buffer, int count) {
  return NetworkLayer::instance().netWorkRecv(handle, buffer, count);
}

int NetWorkSend(int handle, const void* data, int count) {
  return NetworkLayer::instance().netWorkSend(handle, data, count);
}

int CloseNetWork(int handle) { return NetworkLayer::instance().closeNetWork(handle); }

// Both are installed as kit hooks, so the kit drives the layer's message processing and its
// shutdown.
int processNetworkMessages(int waitFlag) { return NetworkLayer::instance().processNetworkMessages(waitFlag); }

void terminateNetwork() { NetworkLayer::instance().terminateNetwork(); }
