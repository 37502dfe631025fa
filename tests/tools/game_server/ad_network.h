#pragma once

#include <cstdint>
#include <string>

#include "tests/tools/game_server/http_exchange.h"
#include "tools/game_server/game_server_config.h"

// The local advert network's HTTP routes, as the tests call them.
namespace GameServerTest::AdNetwork {

using Answer = HttpExchange::HttpAnswer;

inline Answer Post(uint16_t port, const std::string& target) {
    return HttpExchange::Exchange(
        port, "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// A new view's id; empty when the network refused it.
inline std::string BeginView(uint16_t port, const std::string& placement) {
    const Answer answer = Post(port, "/ads/views?placement=" + placement);
    if (answer.status != 200) return {};
    const auto body = Tools::GameServer::Json::parse(answer.body, nullptr, false);
    return body.is_object() ? body.value("viewId", "") : std::string();
}

inline int Complete(uint16_t port, const std::string& viewId) {
    return Post(port, "/ads/views/" + viewId + "/complete").status;
}

// The token of a view of `placement` begun and completed (the server's least view time 0).
inline std::string CompletedToken(uint16_t port, const std::string& placement) {
    const std::string id = BeginView(port, placement);
    return !id.empty() && Complete(port, id) == 200 ? id : std::string();
}

}  // namespace GameServerTest::AdNetwork
