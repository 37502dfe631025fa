#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

// Social ids ("<platform key>:<platform's player id>") come from the client without proof:
// they are kept as claims and never used to find, merge, rank or reward a profile.
constexpr size_t kMaxSocialIds = 64;  // per request and per profile
constexpr size_t kMaxSocialIdLength = 128;
constexpr size_t kMaxSocialKeyLength = 16;

// The ids of `value` when it is an array of at most kMaxSocialIds texts of at most
// kMaxSocialIdLength characters; otherwise none, with the reason in `error`. With
// `strict`, each text must also be "key:id" with a key of 1 to 16 of [a-z0-9_], a non-empty
// id and no control characters.
std::optional<std::vector<std::string>> ReadSocialIds(const Json& value, bool strict, std::string& error);

}  // namespace Tools::GameServer
