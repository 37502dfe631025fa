#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Net::Pomelo {

// The game server's wire protocol, without I/O. A package is 1 byte of type, 3 bytes of
// big-endian body length and the body. A data package's body is one message: a flag byte
// ((type << 1) | route-compressed, 0x10 = gzip), for requests and responses the message id
// in base 128 (7 bits a byte, least significant first, high bit = more follows), for
// requests, notifies and pushes the route (2 bytes big-endian of a dictionary code when
// compressed, else 1 byte of length and the UTF-8 route), then the JSON body.

enum class PackageType : uint8_t {
    Handshake = 1,
    HandshakeAck = 2,
    Heartbeat = 3,
    Data = 4,
    Kick = 5,
};

enum class MessageType : uint8_t {
    Request = 0,
    Notify = 1,
    Response = 2,
    Push = 3,
};

constexpr size_t kHeaderSize = 4;
// The largest body three length bytes can announce.
constexpr size_t kMaxPackageBody = 0xFFFFFF;
constexpr size_t kMaxRouteLength = 255;
// Ids run from 1 and wrap before 2^31 (the peer reads them with 32-bit signed shifts).
constexpr uint32_t kMaxMessageId = 0x7FFFFFFF;

bool IsPackageType(uint8_t type);
bool HasId(MessageType type);
bool HasRoute(MessageType type);

// One package with its header; none when the body is longer than kMaxPackageBody.
std::optional<std::string> EncodePackage(PackageType type, std::string_view body);

struct Message {
    MessageType type = MessageType::Request;
    uint32_t id = 0;
    // The route as sent; empty when compressed (then routeCode holds it).
    std::string route;
    bool compressed = false;
    uint16_t routeCode = 0;
    std::string body;
};

enum class EncodeError {
    None,
    RouteTooLong,  // more than kMaxRouteLength bytes
    BadId,         // 0 or above kMaxMessageId for a type with an id
};

// The message body of a data package. `routeCode`, when given, compresses the route.
EncodeError EncodeMessage(MessageType type, uint32_t id, std::string_view route, std::optional<uint16_t> routeCode,
                          std::string_view body, std::string& out);

enum class DecodeError {
    None,
    Truncated,    // ends inside the id or the route
    UnknownType,  // message type above 3
    Gzip,         // a compressed body: not supported
    BadId,        // an id longer than 5 bytes or above kMaxMessageId
};

DecodeError DecodeMessage(std::string_view bytes, Message& out);

// Cuts a byte stream into packages. A header announcing a body above the limit, or a type
// the protocol does not have, puts the reader in its error state; no buffer for a claimed
// length is ever reserved beyond what arrived.
class PackageReader {
public:
    enum class Error { None, UnknownType, TooLarge };

    explicit PackageReader(size_t maxBody = 4 * 1024 * 1024);

    void Append(std::string_view bytes);
    // The next whole package; false when more bytes are needed or after an error.
    bool Next(PackageType& type, std::string& body);
    Error error() const { return error_; }
    size_t maxBody() const { return maxBody_; }
    // The limit for the packages still to come (a server keeps it small until the handshake).
    void set_maxBody(size_t maxBody);
    // Bytes held that no whole package used yet.
    size_t pending() const { return buffer_.size() - start_; }

private:
    size_t maxBody_;
    std::string buffer_;
    size_t start_ = 0;
    Error error_ = Error::None;
};

}  // namespace Engine::Net::Pomelo
