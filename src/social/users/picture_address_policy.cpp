/*
 * Keeps a list of allowed origins and compares a picture address with it by scheme, host and port.
 * The list starts empty, so addresses are refused until an origin is added.
 */
#include "social/users/picture_address_policy.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/net/url.h"

namespace Corvel::Brolt {

bool PictureAddressPolicy::AddAllowedOrigin(std::string_view origin) {
    const std::optional<Engine::Net::ParsedUrl> url = Engine::Net::ParseUrl(origin);
    const bool loopback = url && (url->host == "127.0.0.1" || url->host == "[::1]");
    const bool scheme = url && (url->scheme == "https" || (url->scheme == "http" && loopback));
    // The failed parse is tested first, as the later tests read the parsed parts. Query and
    // fragment marks are searched in the raw text because the path alone can still be "/", as with
    // "/?a=1".
    if (!url || !scheme || url->host.empty() || url->hasUserInfo || url->path != "/" ||
        origin.find_first_of("?#") != std::string_view::npos) {
        Engine::Log::Error("Picture origin refused: " + std::string(origin));
        return false;
    }
    for (const Origin& known : _origins) {
        // A known origin counts as success without a second entry, so adding the same list again
        // is harmless.
        if (known.scheme == url->scheme && known.host == url->host && known.port == url->port) return true;
    }
    _origins.push_back({url->scheme, url->host, url->port});
    return true;
}

bool PictureAddressPolicy::IsAllowed(std::string_view url) {
    if (url.empty()) return false;
    const std::optional<Engine::Net::ParsedUrl> parsed = Engine::Net::ParseUrl(url);
    if (parsed && !parsed->hasUserInfo) {
        for (const Origin& origin : _origins) {
            // Exact equality, with no wildcard: a subdomain of an allowed host is refused, and an
            // origin with port 8443 does not admit the same host on port 443.
            if (origin.scheme == parsed->scheme && origin.host == parsed->host && origin.port == parsed->port) {
                return true;
            }
        }
    }
    // The host only: the rest of an address may carry a player's id or a token.
    const std::string host = parsed && !parsed->host.empty() ? parsed->host : "(unreadable)";
    Engine::Log::Warning("Picture address refused: " + host);
    return false;
}

}  // namespace Corvel::Brolt
