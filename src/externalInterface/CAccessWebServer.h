// The program's only web client: fetches the version server's small text files (title screen) and registers this
// copy of the game in, or fetches, the matchmaking list (network connect screen). Every call blocks the calling thread
// (the main thread) for a bounded time and reports success as a bool; nothing is kept between calls.
#pragma once

#include <string>
#include <vector>

#include "externalInterface/BattleTarget.h"

class CAccessWebServer {
 public:
  static CAccessWebServer& getInstance();
  ~CAccessWebServer();
  CAccessWebServer(const CAccessWebServer&) = delete;
  CAccessWebServer& operator=(const CAccessWebServer&) = delete;

  // Main thread, blocks (bounded). Fetches fileName under the version files' path with an HTTP/1.0 GET. True with
  // the whole response (status line and headers included) in `text` when the server answered with a 2xx status;
  // false with `text` empty when no server is configured, it cannot be reached, stays silent or answers otherwise.
  bool getFile(std::string& text, const std::string& fileName);
  // Main thread, blocks (bounded). Registers this copy of the game as a host. True when the server took it.
  bool registBattleTarget();
  // Main thread, blocks (bounded). The matchmaking list in the reply's order; true when the server answered
  // (the list may still be empty), false with an empty list otherwise.
  bool getBattleTargetList(std::vector<BattleTarget>& list);

  // Main thread, blocks (bounded). Posts the form body to the matchmaking script, answering the server's login
  // challenge. True with the reply (cut to its whole lines at the reply limit) stored when the server answered with
  // a 2xx status; the reply keeps its old value otherwise.
  bool postForm(std::string& reply, const std::string& scriptPath, const std::string& body);
  // System code page text as percent-encoded UTF-8 (letters, digits and "-._~" stay).
  static std::string urlEncode(const std::string& text);
  // False only when the first "RET=" of the reply is followed by "FAL".
  static bool checkReply(const std::string& reply);

 private:
  CAccessWebServer();
};
