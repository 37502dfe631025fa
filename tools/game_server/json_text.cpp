/*
 * Turns a Json value into compact text by walking it depth first and appending to one string the
 * caller owns. AppendJsonText picks a writer by value type and calls itself for members and
 * elements. JsonText and AppendJsonString are thin entries to the same helpers. Whatever the
 * helpers do not write themselves goes through LibraryText, so both routes must give the same
 * characters.
 */
#include "tools/game_server/json_text.h"

#include <charconv>
#include <string_view>

namespace Tools::GameServer {

namespace {

// Text that goes between the quotes as it is: printable ASCII other than the quote and the
// backslash.
bool Plain(std::string_view text) {
    // 0x7f passes, as the library also leaves it unescaped when its ensure_ascii argument is
    // false.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// The replace handler puts U+FFFD for invalid UTF-8, where the default handler would throw.
std::string LibraryText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// `node` is the string's own Json value when there is one; object keys pass null, and a temporary
// Json is built only if the key is not plain.
void AppendString(const std::string& text, const Json* node, std::string& out) {
    if (!Plain(text)) {
        out += node ? LibraryText(*node) : LibraryText(Json(text));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template <typename Integer>
void AppendInteger(Integer value, std::string& out) {
    // The longest 64-bit integer takes 20 characters (-9223372036854775808), so to_chars always
    // has room.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

}  // namespace

void AppendJsonText(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                AppendString(key, nullptr, out);
                out += ':';
                AppendJsonText(member, out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : value.get_ref<const Json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                AppendJsonText(element, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::string:
            AppendString(value.get_ref<const Json::string_t&>(), &value, out);
            return;
        case Json::value_t::number_integer:
            AppendInteger(value.get<Json::number_integer_t>(), out);
            return;
        // Kept apart from the signed case: 18446744073709551615 read as signed would come out as
        // -1.
        case Json::value_t::number_unsigned:
            AppendInteger(value.get<Json::number_unsigned_t>(), out);
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::null:
            out += "null";
            return;
        default:  // floats, binary values, discarded values
            out += LibraryText(value);
            return;
    }
}

void AppendJsonString(const std::string& text, std::string& out) { AppendString(text, nullptr, out); }

std::string JsonText(const Json& value) {
    std::string out;
    AppendJsonText(value, out);
    return out;
}

}  // namespace Tools::GameServer
