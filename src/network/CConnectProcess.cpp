/*
 * Every call works on the one fNetHandle. connect fills it as host or guest, sendLine and
 * receiveReady use it, and disconnect closes it and sets it back to -1.
 */
#include "network/CConnectProcess.h"

#include "network/FramedTcp.h"
#include "utility/DebugLog.h"

namespace network {

CConnectProcess& CConnectProcess::getInstance() {
  static CConnectProcess instance(kPeerPort);
  return instance;
}

CConnectProcess::CConnectProcess(int peerPort) : fPeerPort(peerPort) {
  writeDebugLog("ConnectProcess constructor enter.\n");
  writeDebugLog("ConnectProcess constructor exit.\n");
}

CConnectProcess::~CConnectProcess() {
  writeDebugLog("ConnectProcess destructor enter.\n");
  writeDebugLog("ConnectProcess destructor exit.\n");
}

bool CConnectProcess::connect(bool host, IPv4Address address) {
  // Returning early keeps the current handle and leaves fIsHost as the side that actually
  // connected.
  if (isConnected()) return true;
  fIsHost = host;
  // Either call gives -1 when there is no connection. That -1 is stored too, so isConnected then
  // reports false.
  fNetHandle = host ? TakeNewAcceptedConnection() : ConnectTcp(address, fPeerPort);
  return fNetHandle != -1;
}

bool CConnectProcess::startListening() { return ListenTcp(fPeerPort) == 0; }

void CConnectProcess::stopListening() { StopListenTcp(); }

bool CConnectProcess::isConnected() { return GetNetWorkAcceptState(fNetHandle) == 1; }

void CConnectProcess::disconnect() {
  CloseNetWork(fNetHandle);
  fNetHandle = -1;
}

bool CConnectProcess::sendLine(const std::string& line) {
  // The + 1 also sends the NUL from c_str(), so "hi" goes out as 3 bytes in one frame.
  return NetWorkSend(fNetHandle, line.c_str(), static_cast<int>(line.size() + 1)) == 0;
}

std::string CConnectProcess::receiveReady() {
  const int ready = GetNetWorkDataLength(fNetHandle);
  // A length of -1 (invalid handle) and a length of 0 both give an empty string.
  if (ready <= 0) return {};
  std::string bytes(static_cast<std::size_t>(ready), '\0');
  if (NetWorkRecv(fNetHandle, bytes.data(), ready) != 0) return {};
  return bytes;
}

}  // namespace network
