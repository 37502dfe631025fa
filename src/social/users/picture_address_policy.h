#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvel::Brolt {

// Which players' picture addresses may be fetched. The addresses come from other players'
// records, so a fetch could tell a host of someone else's choosing every viewer's address,
// reach an internal host or follow a redirect there: only https origins listed in the data
// or added at run time are allowed. Plain http is taken only for the literal loopback
// addresses 127.0.0.1 and [::1] (a name could resolve elsewhere), for the embedded server.
// Process-wide; Reset forgets the origins (tests, a new player context).
class PictureAddressPolicy {
public:
    PictureAddressPolicy() = delete;

    // "https://host" or "https://host:port" (or http on a literal loopback address); any
    // other is refused with an error and false.
    static bool AddAllowedOrigin(std::string_view origin);
    // The address's scheme, host and port equal an allowed origin's and it carries no user
    // info. A refused address other than "" is warned about once per check, naming only its
    // host ("Picture address refused: <host or (unreadable)>").
    static bool IsAllowed(std::string_view url);
    static void Reset() { _origins.clear(); }

private:
    struct Origin {
        std::string scheme;
        std::string host;
        int32_t port = 0;
    };
    static inline std::vector<Origin> _origins;
};

}  // namespace Corvel::Brolt
