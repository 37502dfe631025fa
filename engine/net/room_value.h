#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Engine::Net {

// Raw bytes carried in a room message (MessagePack bin), kept apart from text.
struct RoomBytes {
    std::vector<uint8_t> data;
    bool operator==(const RoomBytes&) const = default;
};

// A value in a room message: nil, bool, int64, double, UTF-8 text, bytes, or an array of
// them. Maps exist only at the message level (properties are a RoomProperties), so a value
// stays small and cheap to check.
class RoomValue {
public:
    static constexpr size_t kMaxArrayElements = 64;
    static constexpr int32_t kMaxNesting = 4;

    using Array = std::vector<RoomValue>;
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, RoomBytes, Array>;

    RoomValue() = default;
    RoomValue(bool value) : value_(value) {}
    RoomValue(int32_t value) : value_(int64_t{value}) {}
    RoomValue(int64_t value) : value_(value) {}
    RoomValue(double value) : value_(value) {}
    RoomValue(std::string value) : value_(std::move(value)) {}
    RoomValue(const char* value) : value_(std::string(value)) {}
    RoomValue(RoomBytes value) : value_(std::move(value)) {}
    RoomValue(Array value) : value_(std::move(value)) {}

    bool isNil() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInt() const { return std::holds_alternative<int64_t>(value_); }
    bool isDouble() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isBytes() const { return std::holds_alternative<RoomBytes>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }

    // Each getter expects its kind (check first); a wrong kind throws std::bad_variant_access.
    bool asBool() const { return std::get<bool>(value_); }
    int64_t asInt() const { return std::get<int64_t>(value_); }
    double asDouble() const { return std::get<double>(value_); }
    const std::string& asString() const { return std::get<std::string>(value_); }
    const RoomBytes& asBytes() const { return std::get<RoomBytes>(value_); }
    const Array& asArray() const { return std::get<Array>(value_); }

    const Storage& storage() const { return value_; }
    // For a decoder that refills one value message after message, keeping its buffers.
    Storage& mutableStorage() { return value_; }
    bool operator==(const RoomValue&) const = default;

private:
    Storage value_;
};

using RoomProperties = std::map<std::string, RoomValue, std::less<>>;

}  // namespace Engine::Net
