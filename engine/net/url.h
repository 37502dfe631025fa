#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Net {

// An absolute URL as libcurl's URL parser reads it.
struct ParsedUrl {
    std::string scheme;  // lower case
    // Lower case; an IPv6 address keeps its brackets ("[::1]").
    std::string host;
    // The explicit port, else the scheme's default; 0 when the scheme has none.
    int32_t port = 0;
    // A user name or password is present ("https://name@host/").
    bool hasUserInfo = false;
    std::string path;
};

// None for text that is not an absolute URL of a scheme libcurl knows (relative, no scheme,
// unreadable).
std::optional<ParsedUrl> ParseUrl(std::string_view text);

}  // namespace Engine::Net
