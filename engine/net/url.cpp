#include "engine/net/url.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace Engine::Net {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part, or none when the URL has none.
std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::optional<ParsedUrl> ParseUrl(std::string_view text) {
    // libcurl reads a C string: text with a NUL inside would be cut, so it is no URL.
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string owned(text);
    // No scheme guessing and no default scheme: only absolute URLs are read.
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK) return std::nullopt;
    ParsedUrl parsed;
    const auto scheme = Part(url.get(), CURLUPART_SCHEME);
    if (!scheme) return std::nullopt;
    parsed.scheme = Lower(*scheme);
    parsed.host = Lower(Part(url.get(), CURLUPART_HOST).value_or(""));
    if (const auto port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)) {
        std::from_chars(port->data(), port->data() + port->size(), parsed.port);
    }
    parsed.hasUserInfo = Part(url.get(), CURLUPART_USER).has_value() || Part(url.get(), CURLUPART_PASSWORD).has_value();
    parsed.path = Part(url.get(), CURLUPART_PATH).value_or("");
    return parsed;
}

}  // namespace Engine::Net
