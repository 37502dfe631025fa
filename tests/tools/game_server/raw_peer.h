/*
 * Gives tests a TCP connection to a server on the same machine and lets them send arbitrary bytes,
 * single Pomelo packages or whole requests. The constructor connects, and a test that wants normal
 * traffic calls Handshake before SendRequest and ReadMessage. Incoming bytes all pass through one
 * package reader, which keeps an incomplete package until a later read brings the rest. A close
 * noticed by a read is remembered, and WaitClosed reports it.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/net/pomelo_codec.h"

namespace GameServerTest {

// A hand-driven loopback client for input the socket client would never send.
class RawPeer {
public:
    // A failed connection does not throw; connected() tells the test.
    explicit RawPeer(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return connected_; }
    void SendRaw(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed connection into an error instead of a SIGPIPE that would end the test
            // process; the remaining bytes are then dropped.
            const ssize_t count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return;
            sent += static_cast<size_t>(count);
        }
    }
    void Send(Engine::Net::Pomelo::PackageType type, const std::string& body) {
        SendRaw(*Engine::Net::Pomelo::EncodePackage(type, body));
    }
    void SendRequest(uint32_t id, const std::string& route, const std::string& body) {
        std::string message;
        Engine::Net::Pomelo::EncodeMessage(Engine::Net::Pomelo::MessageType::Request, id, route, std::nullopt, body,
                                           message);
        Send(Engine::Net::Pomelo::PackageType::Data, message);
    }
    // Handshake and acknowledgement, as a client does; true when the server answered 200.
    bool Handshake() {
        Send(Engine::Net::Pomelo::PackageType::Handshake, R"({"sys":{"type":"test","version":"1"},"user":{}})");
        const auto answer = Read();
        // The code is matched as plain text, so the answer must contain it without spaces. Nothing
        // is acknowledged on any other answer.
        if (!answer || answer->first != Engine::Net::Pomelo::PackageType::Handshake ||
            answer->second.find("\"code\":200") == std::string::npos)
            return false;
        Send(Engine::Net::Pomelo::PackageType::HandshakeAck, "");
        return true;
    }
    // The next package within `timeoutMs`; none on time-out or close.
    std::optional<std::pair<Engine::Net::Pomelo::PackageType, std::string>> Read(int timeoutMs = 3000) {
        // Fixed once, so bytes that trickle in do not extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Engine::Net::Pomelo::PackageType type;
        std::string body;
        // Packages already buffered are returned before the socket is touched, so several that
        // arrive together come out one per call.
        while (!reader_.Next(type, body)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            pollfd entry{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) return std::nullopt;
            char buffer[65536];
            const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero means the server closed the connection; an error is recorded as closed too.
            if (count <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            reader_.Append({buffer, static_cast<size_t>(count)});
        }
        return std::make_pair(type, body);
    }
    // The next reply's body, skipping heartbeats.
    std::optional<Engine::Net::Pomelo::Message> ReadMessage(int timeoutMs = 3000) {
        while (auto package = Read(timeoutMs)) {
            if (package->first != Engine::Net::Pomelo::PackageType::Data) continue;
            Engine::Net::Pomelo::Message message;
            // A body that cannot be decoded gives none, just like a time-out.
            if (Engine::Net::Pomelo::DecodeMessage(package->second, message) != Engine::Net::Pomelo::DecodeError::None)
                return std::nullopt;
            return message;
        }
        return std::nullopt;
    }
    // True once the server closed the connection within `timeoutMs`.
    bool WaitClosed(int timeoutMs = 3000) {
        // Reads in slices of 50 ms because a close only shows up in a read; packages that arrive
        // meanwhile are discarded.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!closed_ && std::chrono::steady_clock::now() < deadline) Read(50);
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    Engine::Net::Pomelo::PackageReader reader_{16 * 1024 * 1024};
};

}  // namespace GameServerTest
