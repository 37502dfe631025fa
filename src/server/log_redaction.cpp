/*
 * Produces log-ready copies of JSON bodies and addresses in which the values of secret keys are
 * replaced by the mask. Redacted and RedactedValue walk nested objects and lists recursively, and
 * Text and ValueText serialize their results. Url applies the same key test to the query part of
 * an address, after decoding each key.
 */
#include "server/log_redaction.h"

#include <array>

#include "core/json/json_list.h"
#include "core/json/json_text.h"

namespace Corvel::Server {

namespace {

// Compared whole and case-sensitively.
constexpr std::array<std::string_view, 3> kSecretKeys = {"ids", "token", "socialIds"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Lets FormDecoded tell a malformed escape from a digit of value 0.
    return -1;
}

// Decodes '+' and %XX as in form data. An incomplete or malformed escape is kept literally.
std::string FormDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // For "%69" this is 6 * 16 + 9 = 105, the letter 'i', so "%69ds" becomes "ids".
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

bool LogRedaction::IsSecretKey(std::string_view key) {
    for (std::string_view secret : kSecretKeys) {
        if (key == secret) return true;
    }
    return false;
}

Json::HashPtr LogRedaction::Redacted(const Json::JsonObject& body) {
    auto copy = std::make_shared<Json::Hash>();
    copy->EnsureCapacity(body.Count());
    for (const auto& [key, value] : body) {
        // The whole value under a secret key is replaced, even an object or a list, without
        // descending into it.
        copy->Set(key, IsSecretKey(key) ? Engine::Any(std::string(kMask)) : RedactedValue(value));
    }
    return copy;
}

Engine::Any LogRedaction::RedactedValue(const Engine::Any& value) {
    if (const Json::JsonObject* object = value.GetIfShared<Json::JsonObject>()) {
        // The copy is made by the object itself, so the caller's body stays untouched while values
        // are masked.
        std::shared_ptr<Json::JsonObject> copy = object->CreateEmpty();
        copy->EnsureCapacity(object->Count());
        for (const auto& [key, item] : *object) {
            copy->Set(key, IsSecretKey(key) ? Engine::Any(std::string(kMask)) : RedactedValue(item));
        }
        return Engine::Any(std::move(copy));
    }
    Json::JsonListView list;
    if (Json::JsonListView::TryFrom(value, list)) {
        auto copy = std::make_shared<Json::JsonList>();
        copy->reserve(static_cast<size_t>(list.Count()));
        // List items have no key of their own, so only secrets inside nested objects are masked
        // here.
        for (int32_t i = 0; i < list.Count(); ++i) copy->push_back(RedactedValue(list.Get(i)));
        return Engine::Any(std::move(copy));
    }
    // Anything that is neither an object nor a list is returned as it is.
    return value;
}

std::string LogRedaction::Text(const Json::JsonObject& body) { return Redacted(body)->ToString(); }

std::string LogRedaction::ValueText(const Engine::Any& value) {
    return Json::JsonText::Serializer::Serialize(RedactedValue(value));
}

std::string LogRedaction::Url(std::string_view url) {
    size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    // The query ends at the '#', or at the end of the address if there is none.
    size_t end = url.find('#', query);
    if (end == std::string_view::npos) end = url.size();
    std::string out(url.substr(0, query + 1));
    size_t pos = query + 1;
    while (pos <= end) {
        size_t amp = url.find('&', pos);
        if (amp == std::string_view::npos || amp > end) amp = end;
        std::string_view pair = url.substr(pos, amp - pos);
        size_t eq = pair.find('=');
        // The key is decoded only for the comparison; the output keeps its original spelling. A
        // part without '=' has no value to mask and is copied.
        if (eq != std::string_view::npos && IsSecretKey(FormDecoded(pair.substr(0, eq)))) {
            out.append(pair.substr(0, eq + 1));
            out.append(kMask);
        } else {
            out.append(pair);
        }
        if (amp < end) out.push_back('&');
        // Steps past the '&', or past end after the last pair, which ends the loop.
        // "a?ids=5&x=1#f" has end 11: the pairs start at 2 and 8, pos then becomes 12, and the
        // result is "a?ids=***&x=1#f".
        pos = amp + 1;
    }
    out.append(url.substr(end));
    return out;
}

}  // namespace Corvel::Server
