#include "externalInterface/CAccessWebServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "externalInterface/HostLookup.h"
#include "externalInterface/ServerName.h"
#include "externalInterface/WebClientLimits.h"
#include "externalInterface/WebDeadline.h"
#include "externalInterface/WebReplies.h"
#include "externalInterface/WebSocket.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ProgramSettingFile.h"

namespace {

constexpr const char* kVersionFilePath = "/qdn/VostelKarn/";
constexpr const char* kMatchingPath = "/voskarn/";
constexpr const char* kBattleScript = "battle/battleTarget.php";
constexpr const char* kUserAgent = "HttpGet - simple http client";
constexpr const char* kFormContentType = "Content-Type: application/x-www-form-urlencoded";
constexpr std::size_t kMaxRequestLine = 255;
constexpr std::size_t kReceiveChunk = 256;

// Appends a received piece up to its first NUL byte, as text; nothing beyond the reply limit. False once cut.
bool appendPiece(std::string& text, const char* piece, std::size_t size) {
  const std::size_t length = strnlen(piece, size);
  const std::size_t room = kWebReplyLimit - text.size();
  text.append(piece, std::min(length, room));
  return length <= room;
}

bool isSuccessStatus(long code) { return code >= 200 && code <= 299; }

// Bytes a URL carries as they are: ASCII letters and digits and "-._~", whatever the locale says.
bool isUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The server that "program.ini" names under `key`; logs one line and gives nothing when none is usable.
std::optional<ServerName> configuredServer(const std::string& value, const char* key, const char* purpose) {
  if (value.empty()) {
    writeDebugLog("%s is not set in program.ini: %s skipped\n", key, purpose);
    return std::nullopt;
  }
  std::optional<ServerName> server = ServerName::parse(value);
  if (!server) writeDebugLog("%s in program.ini is not host or host:port: %s skipped\n", key, purpose);
  return server;
}

// The server's addresses: a dotted address as it is, a name through the name service. Empty, with the cause
// logged, when there is none to try.
std::vector<std::uint32_t> serverAddresses(const ServerName& server, const WebDeadline& deadline) {
  if (const std::optional<std::uint32_t> dotted = server.dottedAddress()) return {*dotted};
  HostAddresses found = lookUpHost(server.host, deadline);
  if (found.outcome == HostAddresses::Outcome::kNotFound) writeDebugLog("host not found : %s\n", server.host.c_str());
  if (found.outcome == HostAddresses::Outcome::kGaveUp) writeDebugLog("lookup : %d\n", deadline.reason());
  return std::move(found.addresses);
}

// Connects to the first address that takes the connection, in the given order. Each address gets an equal share of
// the time left (kWebMinConnectAttemptMs at least), so one silent address cannot use up the whole exchange and no
// number of them can make it longer. Logs the last address's failure.
bool connectToServer(WebSocket& socket, const std::vector<std::uint32_t>& addresses, int port,
                     const WebDeadline& deadline) {
  int lastError = 0;
  for (std::size_t i = 0; i < addresses.size() && !deadline.passed(); ++i) {
    const int share = deadline.remainingMs() / static_cast<int>(addresses.size() - i);
    if (socket.connectTo(addresses[i], port, WebDeadline::now() + std::max(share, kWebMinConnectAttemptMs))) {
      return true;
    }
    lastError = errno;
  }
  writeDebugLog("connect : %d\n", lastError != 0 ? lastError : deadline.reason());
  return false;
}

// The whole response, up to the reply limit; false when it did not end before the exchange did.
bool receiveResponse(WebSocket& socket, std::string& response) {
  char chunk[kReceiveChunk];
  for (;;) {
    const long received = socket.receiveSome(chunk, sizeof chunk);
    if (received == 0) return true;
    if (received < 0) {
      writeDebugLog("recv : %d\n", errno);
      return false;
    }
    if (!appendPiece(response, chunk, static_cast<std::size_t>(received))) {
      writeDebugLog("reply cut at %zu bytes\n", kWebReplyLimit);
      return true;
    }
  }
}

// One version fetch within the exchange's deadline: the response as it came, false when there is none.
bool fetchResponse(std::string& response, const ServerName& server, const std::string& fileName,
                   const WebDeadline& deadline) {
  const std::string requestLine = "GET " + std::string(kVersionFilePath) + fileName + " HTTP/1.0\r\n";
  if (requestLine.size() > kMaxRequestLine) return false;
  const std::vector<std::uint32_t> addresses = serverAddresses(server, deadline);
  WebSocket socket(deadline);
  if (addresses.empty() || !connectToServer(socket, addresses, server.port, deadline)) return false;
  const std::string hostLine = "Host: " + server.hostHeader() + "\r\n";
  if (!socket.sendAll(requestLine.data(), requestLine.size()) || !socket.sendAll(hostLine.data(), hostLine.size()) ||
      !socket.sendAll("\r\n", 2)) {
    writeDebugLog("send : %d\n", errno);
    return false;
  }
  return receiveResponse(socket, response);
}

// The log's word on an exchange that failed because the window closed: the user left, the server may be fine.
void noteGivenUp(const WebDeadline& deadline, const std::string& what) {
  if (deadline.windowClosed()) writeDebugLog("%s: given up, the window was closed\n", what.c_str());
}

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct PostedReply {
  std::string text;
  bool cut = false;
};

// libcurl's write callback: keeps the reply up to the limit and then stops the transfer.
std::size_t keepReplyPiece(char* piece, std::size_t size, std::size_t count, void* user) {
  auto* reply = static_cast<PostedReply*>(user);
  if (!appendPiece(reply->text, piece, size * count)) {
    reply->cut = true;
    return 0;
  }
  return size * count;
}

struct CurlMultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Runs the transfer on a multi handle, so that the wait looks at the window every kWebWakeMs: libcurl's own time-out
// ends it at the exchange's deadline, a closed window sooner (CURLE_ABORTED_BY_CALLBACK).
CURLcode performUntilDone(CURL* curl, const WebDeadline& deadline) {
  const std::unique_ptr<CURLM, CurlMultiCleanup> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  int running = 1;
  while (running > 0 && !deadline.windowClosed() && curl_multi_perform(multi.get(), &running) == CURLM_OK) {
    if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, kWebWakeMs, nullptr);
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

// libcurl's CURLOPT_RESOLVE entry "host:port:address,address...": libcurl then does no lookup of its own, which
// the exchange's deadline and the window would not reach.
std::string resolveEntry(const ServerName& server, const std::vector<std::uint32_t>& addresses) {
  std::string entry = server.host + ":" + std::to_string(server.port) + ":";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    char text[INET_ADDRSTRLEN] = {};
    const in_addr address{addresses[i]};
    inet_ntop(AF_INET, &address, text, sizeof text);
    entry += (i == 0 ? "" : ",") + std::string(text);
  }
  return entry;
}

}  // namespace

CAccessWebServer::CAccessWebServer() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CAccessWebServer::~CAccessWebServer() { curl_global_cleanup(); }

CAccessWebServer& CAccessWebServer::getInstance() {
  static CAccessWebServer instance;
  return instance;
}

bool CAccessWebServer::getFile(std::string& text, const std::string& fileName) {
  text.clear();
  const WebDeadline deadline(kWebExchangeMs);
  const std::optional<ServerName> server =
      configuredServer(g_programValues.versionServerHost, "VERSION_SERVER", fileName.c_str());
  if (!server) return false;
  std::string response;
  if (!fetchResponse(response, *server, fileName, deadline)) {
    noteGivenUp(deadline, fileName);
    return false;
  }
  const std::optional<int> status = httpStatusCode(response);
  if (!status || !isSuccessStatus(*status)) {
    writeDebugLog("%s: the version server answered with status %d\n", fileName.c_str(), status.value_or(0));
    return false;
  }
  text = std::move(response);
  return true;
}

bool CAccessWebServer::postForm(std::string& reply, const std::string& scriptPath, const std::string& body) {
  const WebDeadline deadline(kWebExchangeMs);
  const std::optional<ServerName> server =
      configuredServer(g_programValues.matchingServerHost, "MATCHING_SERVER", scriptPath.c_str());
  if (!server) return false;
  const std::vector<std::uint32_t> addresses = serverAddresses(*server, deadline);
  if (addresses.empty() || deadline.passed()) {
    noteGivenUp(deadline, scriptPath);
    return false;
  }
  const std::unique_ptr<CURL, CurlCleanup> request(curl_easy_init());
  if (!request) {
    std::fputs("hsession==NULL", stdout);
    return false;
  }
  const std::unique_ptr<curl_slist, CurlCleanup> headers(curl_slist_append(nullptr, kFormContentType));
  const std::unique_ptr<curl_slist, CurlCleanup> resolved(
      curl_slist_append(nullptr, resolveEntry(*server, addresses).c_str()));
  if (!headers || !resolved) {
    std::fputs("hrequest==NULL", stdout);
    return false;
  }
  const std::string url = "http://" + server->hostHeader() + kMatchingPath + scriptPath;
  PostedReply posted;
  CURL* curl = request.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_RESOLVE, resolved.get());
  // The game reads no environment variables: no proxy is taken from http_proxy and its kin.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  // The login goes out only once the server asks for it, as an answer to its challenge: one resend at most.
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_ONLY);
  curl_easy_setopt(curl, CURLOPT_USERNAME, g_programValues.matchingUser.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, g_programValues.matchingPassword.c_str());
  // What the lookup left of the exchange's time is the limit of everything else, the challenge's resend included.
  const long remaining = WebDeadline::curlTimeoutMs(deadline.remainingMs());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, remaining);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, remaining);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &keepReplyPiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &posted);
  const CURLcode result = performUntilDone(curl, deadline);
  if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && posted.cut)) {
    LOG_WRN("Error on HttpSendRequest %d", static_cast<int>(result));
    noteGivenUp(deadline, scriptPath);
    return false;
  }
  if (posted.cut) {
    // The last line of a cut reply is incomplete: only whole lines are kept.
    const std::size_t lastLineEnd = posted.text.rfind('\n');
    posted.text.erase(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    writeDebugLog("reply cut at %zu bytes\n", kWebReplyLimit);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (!isSuccessStatus(status)) {
    LOG_WRN("the matchmaking server answered with status %ld", status);
    return false;
  }
  reply = std::move(posted.text);
  return true;
}

bool CAccessWebServer::registBattleTarget() {
  const std::string body = "TYPE=" + urlEncode("REG") + "&NAME=" + urlEncode("aてすｔt") +
                           "&LOCATION=" + urlEncode("神奈川");
  std::string reply;
  if (!postForm(reply, kBattleScript, body)) return false;
  // The reply's own last line end ends the entry.
  const std::size_t shown = reply.size() - (reply.ends_with('\n') ? 1 : 0);
  LOG_INF("%.*s", static_cast<int>(shown), reply.c_str());
  return checkReply(reply);
}

bool CAccessWebServer::getBattleTargetList(std::vector<BattleTarget>& list) {
  list.clear();
  std::string reply;
  if (!postForm(reply, kBattleScript, "TYPE=GET")) return false;
  list = readBattleTargetList(reply);
  // Other players' addresses stay out of the log.
  LOG_INF("%zu entries in the matchmaking list", list.size());
  return true;
}

std::string CAccessWebServer::urlEncode(const std::string& text) {
  std::string encoded;
  for (const char c : ansiToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      encoded += c;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02x", byte);
      encoded += escape;
    }
  }
  return encoded;
}

bool CAccessWebServer::checkReply(const std::string& reply) {
  const std::size_t ret = reply.find("RET=");
  return ret == std::string::npos || reply.compare(ret + 4, 3, "FAL") != 0;
}
