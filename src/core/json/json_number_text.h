#pragma once

#include <cstddef>

namespace Corvel::Json {

// The number text of the JSON writer: the "G" text (15 significant digits for a double,
// 7 for a float, plain form for decimal exponents from -5 up to the precision less one,
// else scientific with "E", a sign and at least two exponent digits), written straight
// into the output. Zero of either sign is "0"; NaN and the infinities, which JSON cannot
// hold, are null.
class JsonNumberText {
public:
    JsonNumberText() = delete;

    // The most characters one number takes.
    static constexpr size_t kMaxLength = 32;

    // Write at `out`, which has room for kMaxLength characters; return the end of the text.
    static char* WriteDouble(char* out, double value);
    static char* WriteFloat(char* out, float value);
};

}  // namespace Corvel::Json
