#pragma once

#include <string>
#include <string_view>

#include "core/json/json_text.h"

namespace FuzzProperties {

// What the JSON reader promises for any input, checked by the fuzz target and by the
// corpus replay test: reading returns (it never raises, crashes or hangs), what it read
// can be written, and written text reads back to a value that writes the same text.
// Returns false when the promise is broken.
inline bool JsonTextRoundTrips(std::string_view input) {
    using Corvel::Json::JsonText;
    const Engine::Any value = JsonText::Parser::Parse(input);
    const std::string written = JsonText::Serialize(value);
    for (const char c : written) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;  // the writer's text is ASCII
    }
    const Engine::Any again = JsonText::Parser::Parse(written);
    return JsonText::Serialize(again) == written;
}

}  // namespace FuzzProperties
