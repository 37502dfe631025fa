#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/http_override.h"

namespace Tools::GameServer {

// The server's HTTP listener on 127.0.0.1: a minimal HTTP/1.1 (GET and POST, Content-Length
// bodies, one request per connection, then Connection: close). Routes: GET /time (milliseconds
// since 1970 UTC), GET /json.gp (the configured country), GET /pictures/<name> (files of the
// pictures folder), POST /echo (the request back as JSON), and the extra routes
// (the advert network's views, tools/game_server/ad_views.h). A head over 16 KiB, a body over
// 1 MiB or anything malformed is answered 400 and closed.
//
// Threads: runs on the host's io thread; SetOverride and ClearOverrides may be called from any.
class HttpConnection;

class HttpFace {
public:
    static constexpr size_t kMaxHeadSize = 16 * 1024;
    static constexpr size_t kMaxBodySize = 1024 * 1024;
    // Distinct paths requestsCount keeps.
    static constexpr size_t kMaxCountedPaths = 4096;

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Logger = std::function<void(const std::string& line)>;

    HttpFace(asio::io_context& io, const GameServerConfig& config, Clock now, Logger log);

    bool Open(uint16_t port, std::string& error);
    void Close();
    uint16_t port() const { return port_; }

    void SetOverride(const std::string& path, HttpOverride reply);
    void ClearOverrides();
    std::optional<HttpOverride> OverrideOf(const std::string& path);
    // Sends the replies held for `path` (any thread; the sending happens on the io thread).
    void ReleaseHeld(const std::string& path);
    // Requests read for `path` (without the query), whatever their answer.
    uint64_t requestsCount(const std::string& path);

    // Io thread: keeps `send` until the path's replies are released or the face closes.
    void Hold(const std::string& path, std::function<void()> send);
    // Io thread: counts a request that was read whole.
    void Count(const std::string& path);

    struct Request {
        std::string method;
        std::string path;
        std::string query;
        std::unordered_map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Response {
        int32_t status = 200;
        std::string contentType = "text/plain";
        std::string body;
        std::string location;
    };
    Response Route(const Request& request) const;
    // Routes another part of the server answers (io thread): none passes the request on to
    // the face's own routes. Set before Open.
    using ExtraRoute = std::function<std::optional<Response>(const Request&)>;
    void SetExtraRoute(ExtraRoute route) { extraRoute_ = std::move(route); }

    // Io thread: connections open now.
    size_t openConnections() const { return openConnections_; }
    // Request bytes read and not yet answered, over all connections (any thread).
    size_t bufferedBytes() const { return bufferedBytes_.load(); }

private:
    friend class HttpConnection;
    void Accept();

    asio::io_context& io_;
    const GameServerConfig& config_;
    Clock now_;
    Logger log_;
    asio::steady_timer retry_;
    bool acceptFailing_ = false;
    size_t openConnections_ = 0;             // io thread only
    std::atomic<size_t> bufferedBytes_ = 0;  // written on the io thread only
    ExtraRoute extraRoute_;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::unordered_map<std::string, HttpOverride> overrides_;
    std::unordered_map<std::string, uint64_t> counts_;
    std::unordered_map<std::string, std::vector<std::function<void()>>> held_;  // io thread only
};

// Parses a request head (up to and without the blank line); false when it is malformed.
bool ParseHttpHead(const std::string& head, HttpFace::Request& request, size_t& contentLength);
std::string FormatHttpResponse(const HttpFace::Response& response);

}  // namespace Tools::GameServer
