#pragma once

#include <string>

namespace Corvel::Json {

// The number text of the JSON writer: the "G" text (15 significant digits for a double,
// 7 for a float, plain form for decimal exponents from -5 up to the precision less one,
// else scientific with "E", a sign and at least two exponent digits), written straight
// into the output. Zero of either sign is "0"; NaN and the infinities, which JSON cannot
// hold, are null.
class JsonNumberText {
public:
    JsonNumberText() = delete;

    static void AppendDouble(std::string& out, double value);
    static void AppendFloat(std::string& out, float value);
};

}  // namespace Corvel::Json
