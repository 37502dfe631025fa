#pragma once

#include <cstddef>
#include <string_view>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

// Bounds on JSON text from peers, checked while it is parsed, so that a hostile body stops
// early instead of being built whole.
struct JsonLimits {
    size_t maxDepth = 64;
    // Members of one object.
    size_t maxMembers = 1024;
    // Values of the whole text, containers included.
    size_t maxValues = 16384;
};

enum class JsonParse { Ok, Malformed, OverLimit };

// Parses `text` into `out` in time linear in its length: members are appended to the
// object's vector as they come, with a hash of the keys seen so far to find repeats (the
// ordered object type itself searches linearly, which made a large object quadratic). A
// repeated key keeps its first position and takes the last value, as the library's own
// parser does. On failure `out` is null.
JsonParse ParseBoundedJson(std::string_view text, Json& out, const JsonLimits& limits = {});

}  // namespace Tools::GameServer
