#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Tools::GameServer {

// What the HTTP face answers on one path instead of its route (tests only, set through the
// embedded host). The reply waits `delay`, and with `hold` until the host releases the
// path's held replies; a non-empty `redirect` answers 302 to it; else `status` with `body`,
// or with `bodyBytes` bytes of "x" when given.
struct HttpOverride {
    int32_t status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::chrono::milliseconds delay{0};
    bool hold = false;
    std::string redirect;
    std::optional<size_t> bodyBytes;
};

}  // namespace Tools::GameServer
