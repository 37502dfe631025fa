#pragma once

#include <string_view>

#include "engine/lang/any.h"

namespace Corvel::Gson {

// A tolerant reader of brace and bracket notation: "{ a [ b c ] d }". Space, tab, line
// feed and carriage return separate values; every other character but the four brackets
// (commas, colons and quotes too) is text.
//
// A value is a text (std::string), an array (std::vector<Engine::Any>) or an object, kept
// as an Engine::Dictionary<std::string, Engine::Any> keyed by position ("0", "1", ...). An
// input that starts with text is one text, the whole rest of the input. A closing bracket
// where a value should start is logged and read as null. Nesting deeper than kMaxDepth
// levels is logged and makes the whole result null; the reader's stack never goes deeper.
class GsonParser {
public:
    GsonParser() = delete;

    static constexpr int kMaxDepth = 512;

    static Engine::Any Decode(std::string_view text);
};

}  // namespace Corvel::Gson
