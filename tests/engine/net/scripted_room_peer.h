#pragma once

#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// A stand-in for the room service, scripted by the test with Beast's blocking calls: it
// answers `/ping` for region "local" and the matchmaking request with the scripted status
// and body, and hands every room socket it accepts to the scripted handler. Each connection
// runs on a thread of its own; the destructor closes them all and joins.
class ScriptedRoomPeer {
public:
    using WebSocket = boost::beast::websocket::stream<boost::asio::ip::tcp::socket&>;
    using SocketScript = std::function<void(WebSocket&)>;

    int matchmakeStatus = 200;
    std::string matchmakeBody;
    SocketScript onSocket;

    ScriptedRoomPeer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        thread_ = std::thread([this] { Accept(); });
    }
    ~ScriptedRoomPeer() {
        // Blocked calls wake up on a shutdown of their descriptor, made without touching the
        // Asio objects another thread is inside of.
        stop_ = true;
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        {
            std::lock_guard lock(mutex_);
            for (auto& socket : sockets_) ::shutdown(socket->native_handle(), SHUT_RDWR);
        }
        for (auto& connection : connections_) connection.join();
    }

    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    int socketsOpened() const { return socketsOpened_; }
    bool stopping() const { return stop_; }

    // A matchmaking reply naming a room on this peer.
    static std::string Seat() {
        return R"({"room":{"roomId":"room1","processId":"proc1","name":"race"},"sessionId":"sess1"})";
    }

private:
    void Accept() {
        for (;;) {
            auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
            boost::system::error_code error;
            acceptor_.accept(*socket, error);
            if (error || stop_) return;
            {
                std::lock_guard lock(mutex_);
                sockets_.push_back(socket);
            }
            connections_.emplace_back([this, socket] { Serve(socket); });
        }
    }

    void Serve(const std::shared_ptr<boost::asio::ip::tcp::socket>& socket) {
        namespace http = boost::beast::http;
        boost::beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> request;
            boost::system::error_code error;
            http::read(*socket, buffer, request, error);
            if (error) return;
            if (boost::beast::websocket::is_upgrade(request)) {
                ++socketsOpened_;
                WebSocket ws(*socket);
                ws.accept(request, error);
                if (error) return;
                ws.binary(true);
                if (onSocket) onSocket(ws);
                return;
            }
            http::response<http::string_body> response;
            response.version(11);
            response.keep_alive(true);
            if (request.target() == "/ping") {
                response.result(200);
                response.body() = R"({"region":"local","processId":"proc1"})";
            } else {
                response.result(matchmakeStatus);
                response.body() = matchmakeBody;
            }
            response.set(http::field::content_type, "application/json");
            response.prepare_payload();
            http::write(*socket, response, error);
            if (error) return;
        }
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
    std::atomic<int> socketsOpened_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace TestSupport
