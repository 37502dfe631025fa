#include "core/json/json_number_text.h"

#include <charconv>
#include <cmath>

namespace Corvel::Json {

namespace {

template <typename F>
void AppendGeneral(std::string& out, F value, int precision) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    if (value == 0) {
        out.push_back('0');
        return;
    }
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    for (char* p = buffer; p != result.ptr; ++p) {
        if (*p == 'e') {
            *p = 'E';
            break;
        }
    }
    out.append(buffer, result.ptr);
}

}  // namespace

void JsonNumberText::AppendDouble(std::string& out, double value) { AppendGeneral(out, value, 15); }

void JsonNumberText::AppendFloat(std::string& out, float value) { AppendGeneral(out, value, 7); }

}  // namespace Corvel::Json
