// Readers of what the web servers send back: the status line of an HTTP response and the matchmaking list grammar.
// The input is hostile; nothing here keeps state or logs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "externalInterface/BattleTarget.h"

// The status code of a response that starts with an HTTP status line ("HTTP/1.0 200 OK"); empty otherwise.
std::optional<int> httpStatusCode(const std::string& response);
// The list in the reply's order: every line of exactly three "<>"-separated fields (address as a decimal number,
// first octet in the high byte, signed or unsigned; name and location in UTF-8) is an entry, other lines are skipped.
std::vector<BattleTarget> readBattleTargetList(const std::string& reply);
