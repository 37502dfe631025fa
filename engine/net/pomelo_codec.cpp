/*
 * Turns packages and messages into bytes and back. For sending, EncodeMessage builds the body that
 * EncodePackage then wraps in a header; for receiving, PackageReader::Append collects the stream,
 * Next cuts out whole packages, and DecodeMessage reads the body of a data package. HasId and
 * HasRoute decide in both directions which fields a message type carries, so encoder and decoder
 * stay in agreement through them. The free functions keep no state, while the reader holds a
 * buffer, a read position and an error that stays set once raised.
 */
#include "engine/net/pomelo_codec.h"

namespace Engine::Net::Pomelo {

namespace {

constexpr uint8_t kRouteCompressedFlag = 0x01;
constexpr uint8_t kGzipFlag = 0x10;

}  // namespace

bool IsPackageType(uint8_t type) { return type >= 1 && type <= 5; }
bool HasId(MessageType type) { return type == MessageType::Request || type == MessageType::Response; }
bool HasRoute(MessageType type) { return type != MessageType::Response; }

std::optional<std::string> EncodePackage(PackageType type, std::string_view body) {
    if (body.size() > kMaxPackageBody) return std::nullopt;
    std::string out;
    out.reserve(kHeaderSize + body.size());
    out += static_cast<char>(type);
    // The length goes out high byte first: a body of 300 bytes gives 00 01 2C.
    out += static_cast<char>((body.size() >> 16) & 0xFF);
    out += static_cast<char>((body.size() >> 8) & 0xFF);
    out += static_cast<char>(body.size() & 0xFF);
    out.append(body);
    return out;
}

EncodeError EncodeMessage(MessageType type, uint32_t id, std::string_view route, std::optional<uint16_t> routeCode,
                          std::string_view body, std::string& out) {
    out.clear();
    // Both checks run before a byte is written, so `out` is empty after an error.
    if (HasId(type) && (id == 0 || id > kMaxMessageId)) return EncodeError::BadId;
    const bool compressed = HasRoute(type) && routeCode.has_value();
    if (HasRoute(type) && !compressed && route.size() > kMaxRouteLength) return EncodeError::RouteTooLong;
    out.reserve(1 + 5 + 1 + route.size() + body.size());
    out += static_cast<char>((static_cast<uint8_t>(type) << 1) | (compressed ? kRouteCompressedFlag : 0));
    if (HasId(type)) {
        uint32_t rest = id;
        // Seven bits go out per round, lowest first: id 300 becomes AC 02. The loop tests at its
        // end, so even a value below 128 yields its one byte.
        do {
            uint8_t byte = rest & 0x7F;
            rest >>= 7;
            if (rest != 0) byte |= 0x80;
            out += static_cast<char>(byte);
        } while (rest != 0);
    }
    if (HasRoute(type)) {
        if (compressed) {
            out += static_cast<char>((*routeCode >> 8) & 0xFF);
            out += static_cast<char>(*routeCode & 0xFF);
        } else {
            // The length fits one byte because longer routes were turned away above.
            out += static_cast<char>(route.size());
            out.append(route);
        }
    }
    out.append(body);
    return EncodeError::None;
}

DecodeError DecodeMessage(std::string_view bytes, Message& out) {
    out = Message{};
    if (bytes.empty()) return DecodeError::Truncated;
    const auto flag = static_cast<uint8_t>(bytes[0]);
    if (flag & kGzipFlag) return DecodeError::Gzip;
    const uint8_t type = (flag >> 1) & 0x07;
    if (type > 3) return DecodeError::UnknownType;
    out.type = static_cast<MessageType>(type);
    // A response has no route, so its compressed bit is ignored.
    out.compressed = (flag & kRouteCompressedFlag) != 0 && HasRoute(out.type);
    size_t at = 1;
    if (HasId(out.type)) {
        uint64_t id = 0;
        int shift = 0;
        while (true) {
            if (at >= bytes.size()) return DecodeError::Truncated;
            const auto byte = static_cast<uint8_t>(bytes[at++]);
            id |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
            shift += 7;
            // The fifth byte sits at shift 28, and a sixth is refused. Five bytes can carry 35
            // bits, which is why the id is gathered in 64 bits and range-checked afterwards.
            if (shift > 28) return DecodeError::BadId;
        }
        if (id == 0 || id > kMaxMessageId) return DecodeError::BadId;
        out.id = static_cast<uint32_t>(id);
    }
    if (HasRoute(out.type)) {
        if (out.compressed) {
            // `at` never passes the end, so this subtraction cannot wrap below zero.
            if (bytes.size() - at < 2) return DecodeError::Truncated;
            out.routeCode =
                static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
            at += 2;
        } else {
            if (at >= bytes.size()) return DecodeError::Truncated;
            const size_t length = static_cast<uint8_t>(bytes[at++]);
            if (bytes.size() - at < length) return DecodeError::Truncated;
            out.route.assign(bytes.substr(at, length));
            at += length;
        }
    }
    out.body.assign(bytes.substr(at));
    return DecodeError::None;
}

PackageReader::PackageReader(size_t maxBody) { set_maxBody(maxBody); }

void PackageReader::set_maxBody(size_t maxBody) { maxBody_ = maxBody < kMaxPackageBody ? maxBody : kMaxPackageBody; }

void PackageReader::Append(std::string_view bytes) {
    // After an error the package boundaries are lost, so further bytes are dropped.
    if (error_ != Error::None) return;
    // Drop what whole packages used before the buffer grows again.
    if (start_ > 0 && (start_ == buffer_.size() || start_ > 64 * 1024)) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

bool PackageReader::Next(PackageType& type, std::string& body) {
    if (error_ != Error::None || pending() < kHeaderSize) return false;
    const auto* header = reinterpret_cast<const uint8_t*>(buffer_.data() + start_);
    if (!IsPackageType(header[0])) {
        error_ = Error::UnknownType;
        return false;
    }
    const size_t length = (static_cast<size_t>(header[1]) << 16) | (static_cast<size_t>(header[2]) << 8) | header[3];
    // Tested as soon as the header is there, so an oversized package fails without waiting for its
    // body.
    if (length > maxBody_) {
        error_ = Error::TooLarge;
        return false;
    }
    // Nothing is consumed yet: start_ still points at the header, and the next call reads it
    // again.
    if (pending() - kHeaderSize < length) return false;
    type = static_cast<PackageType>(header[0]);
    body.assign(buffer_, start_ + kHeaderSize, length);
    start_ += kHeaderSize + length;
    if (start_ == buffer_.size()) {
        // A large package's room is given back once it is used.
        buffer_.clear();
        if (buffer_.capacity() > 64 * 1024) buffer_.shrink_to_fit();
        start_ = 0;
    }
    return true;
}

}  // namespace Engine::Net::Pomelo
