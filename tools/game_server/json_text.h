#pragma once

#include <string>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

// Appends the compact text of `value` to `out`: the same text as the library's
// dump(-1, ' ', false, error_handler_t::replace), which every reply goes out as. Written
// without the library's serializer for the common values (containers, integers, strings of
// printable ASCII), which is most of a page of records; anything else (a float, a string
// that needs escapes, UTF-8 or repair) is left to the library.
void AppendJsonText(const Json& value, std::string& out);
std::string JsonText(const Json& value);
// A string value, or an object's key, as the same text.
void AppendJsonString(const std::string& text, std::string& out);

}  // namespace Tools::GameServer
