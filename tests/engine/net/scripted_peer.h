/*
 * Plays the server's end of one TCP connection so that a test can dictate what the client meets.
 * The constructor already binds and listens, so the test can hand out the port before it calls
 * Run; the script then works on the peer's thread, where Read collects bytes in the package reader
 * and Send writes encoded ones. The destructor raises the stop flag, joins that thread and only
 * then closes the descriptors it was using.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/pomelo_codec.h"

namespace TestSupport {

// A peer of the socket client, scripted by the test with the codec: it listens on a free
// loopback port, accepts one connection and runs the script on its own thread.
class ScriptedPeer {
public:
    using Script = std::function<void(ScriptedPeer&)>;

    ScriptedPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the zeroed struct, so the kernel picks a free one and getsockname
        // reads it back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~ScriptedPeer() {
        // A Read that is already inside poll notices the flag only when its wait ends, so the join
        // can take that long.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (connection_ >= 0) ::close(connection_);
        if (listener_ >= 0) ::close(listener_);
    }

    uint16_t port() const { return port_; }

    // Call it once per peer: assigning to a thread that is still joinable ends the process.
    void Run(Script script) {
        thread_ = std::thread([this, script = std::move(script)] {
            // Bounds the wait for a client that never comes; a bare accept would block and the
            // destructor's join with it.
            if (!WaitReadable(listener_, 5000)) return;
            connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection_ < 0) return;
            int one = 1;
            ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            script(*this);
            done_ = true;
        });
    }
    bool done() const { return done_; }
    bool stopping() const { return stop_; }
    bool clientClosed() const { return closedByClient_; }

    // The next whole package within `timeoutMs`; none on time-out or when the client closed.
    std::optional<std::pair<Engine::Net::Pomelo::PackageType, std::string>> Read(int timeoutMs = 5000) {
        // Fixed once, so a package arriving in pieces gets no extra time: with 100 ms and a first
        // piece after 60, the next wait is at most 40.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Engine::Net::Pomelo::PackageType type;
        std::string body;
        // Asks the reader first, since one recv may have brought several packages.
        while (!reader_.Next(type, body)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || stop_ || !WaitReadable(connection_, static_cast<int>(left.count())))
                return std::nullopt;
            char buffer[65536];
            const ssize_t count = ::recv(connection_, buffer, sizeof buffer, 0);
            // Both an orderly end (0) and an error such as a reset (-1) count as closed.
            if (count <= 0) {
                closedByClient_ = true;
                return std::nullopt;
            }
            reader_.Append({buffer, static_cast<size_t>(count)});
        }
        return std::make_pair(type, body);
    }
    // Reads packages until one of `type` arrives, skipping heartbeats.
    std::optional<std::string> Expect(Engine::Net::Pomelo::PackageType type, int timeoutMs = 5000) {
        // The time-out applies to each Read, so every skipped heartbeat starts it afresh.
        while (auto package = Read(timeoutMs)) {
            if (package->first == type) return package->second;
            if (package->first != Engine::Net::Pomelo::PackageType::Heartbeat) return std::nullopt;
        }
        return std::nullopt;
    }
    void SendRaw(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
            // SIGPIPE that would kill the test process.
            const ssize_t count = ::send(connection_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return;
            sent += static_cast<size_t>(count);
        }
    }
    void Send(Engine::Net::Pomelo::PackageType type, const std::string& body) {
        SendRaw(*Engine::Net::Pomelo::EncodePackage(type, body));
    }
    void SendMessage(Engine::Net::Pomelo::MessageType type, uint32_t id, const std::string& route,
                     std::optional<uint16_t> code, const std::string& body) {
        std::string message;
        Engine::Net::Pomelo::EncodeMessage(type, id, route, code, body, message);
        Send(Engine::Net::Pomelo::PackageType::Data, message);
    }
    // Answers the handshake with `answer` and waits for the acknowledgement when it is 200.
    bool AcceptHandshake(const std::string& answer = "{\"code\":200,\"sys\":{\"heartbeat\":1}}") {
        if (!Expect(Engine::Net::Pomelo::PackageType::Handshake)) return false;
        Send(Engine::Net::Pomelo::PackageType::Handshake, answer);
        // A plain text search: {"code":500} returns true right after sending, as no
        // acknowledgement will follow.
        return answer.find("\"code\":200") == std::string::npos ||
               Expect(Engine::Net::Pomelo::PackageType::HandshakeAck).has_value();
    }
    void Close() {
        // Shuts down without closing, so the descriptor stays valid until the destructor.
        if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    }
    // Waits until the client closes its side.
    bool WaitClientClosed(int timeoutMs) {
        // Only a recv can reveal the close, so packages arriving meanwhile are read and dropped.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!closedByClient_ && std::chrono::steady_clock::now() < deadline) Read(50);
        return closedByClient_;
    }

private:
    static bool WaitReadable(int fd, int timeoutMs) {
        // Hang-ups and errors also make poll return above 0, leaving the next accept or recv to
        // report them.
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, timeoutMs) > 0;
    }

    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool closedByClient_ = false;
    Engine::Net::Pomelo::PackageReader reader_{16 * 1024 * 1024};
};

}  // namespace TestSupport
