#pragma once

#include <rapidjson/fwd.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::JsonReading {

// The deepest nesting of arrays and objects accepted from peers and data files. The parse
// recurses once a level, so the limit bounds its stack as well as that of what walks the
// document afterwards.
inline constexpr int kMaxDepth = 512;

// Why a parse failed: the byte offset where it stopped and a short English reason.
struct ParseError {
    size_t offset = 0;
    std::string reason;
};

// Parses `text` into `document`, refusing nesting deeper than kMaxDepth as soon as it is met.
// False (with `error` set) when the text is not one JSON value or nests too deeply.
bool Parse(rapidjson::Document& document, std::string_view text, ParseError& error);
// The same in place: `text` must end with a NUL; strings of the document point into it, and
// the parse overwrites it. Encodings are validated and numbers read to full precision.
bool ParseInsitu(rapidjson::Document& document, char* text, ParseError& error);

}  // namespace Engine::JsonReading
