/*
 * Converts a bike's motion state to and from two forms: a fixed binary record and a table of room
 * properties. The binary form has no names or checks, so Write and Read must agree on order and
 * offsets: id, time, position, rotation, velocity, angular velocity. The table form is looked up
 * by key, and its Read checks presence, type and length before it changes any field. Neither form
 * checks that the numbers are finite; that is left to the caller.
 */
#include "race/unit/ride_player_sync_state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/physics/rigidbody.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"
#include "race/io/game_io_utils.h"

namespace Corvel::Brolt {

namespace {

using Engine::Net::RoomProperties;
using Engine::Net::RoomValue;

// Each float is widened to a double, which is exact, so Number gets the same float back when it
// narrows.
RoomValue Array3(const Engine::Vector3& v) {
    return RoomValue(RoomValue::Array{RoomValue(double{v.x}), RoomValue(double{v.y}), RoomValue(double{v.z})});
}

// The pointer leads into the table and holds only while that entry exists.
const RoomValue* Find(const RoomProperties& table, std::string_view key) {
    const auto found = table.find(key);
    return found != table.end() ? &found->second : nullptr;
}

// Whole numbers are taken as well, so an int 3 reads as 3.0f. Any other type fails and leaves
// `out` alone.
bool Number(const RoomValue& value, float& out) {
    if (value.isDouble()) {
        out = static_cast<float>(value.asDouble());
        return true;
    }
    if (value.isInt()) {
        out = static_cast<float>(value.asInt());
        return true;
    }
    return false;
}

// An array of exactly N numbers into `out`; false (out partly written) otherwise.
template <size_t N>
bool Numbers(const RoomProperties& table, std::string_view key, std::array<float, N>& out) {
    const RoomValue* value = Find(table, key);
    // The length must match exactly: a rotation with three numbers is refused rather than filled
    // up.
    if (value == nullptr || !value->isArray() || value->asArray().size() != N) return false;
    for (size_t i = 0; i < N; ++i) {
        if (!Number(value->asArray()[i], out[i])) return false;
    }
    return true;
}

}  // namespace

// Leaves id and time as they are; the caller has to set both before the record is sent.
void RidePlayerSyncState::FromRigidbody(const Engine::Rigidbody& body) {
    position = body.position();
    rotation = body.rotation();
    angularVelocity = body.angularVelocity();
    velocity = body.velocity();
}

void RidePlayerSyncState::Write(BinaryWriter& writer) const {
    // Written whole, as it is read: on a little-endian machine the fields are its bytes.
    if constexpr (std::endian::native == std::endian::little) {
        // Velocity comes before angular velocity, the reverse of the order in FromRigidbody. Read
        // takes the floats by index, so a change here needs the same change there.
        const float values[13] = {position.x,        position.y,        position.z,       rotation.x, rotation.y,
                                  rotation.z,        rotation.w,        velocity.x,       velocity.y, velocity.z,
                                  angularVelocity.x, angularVelocity.y, angularVelocity.z};
        std::array<uint8_t, StateSize> bytes;
        // The id fills bytes 0 to 3, the time 4 to 11 and the 13 floats 12 to 63, 64 in all.
        // Fields are copied one by one because the time sits at offset 4, where a struct would
        // usually have padding.
        std::memcpy(bytes.data(), &id, sizeof(int32_t));
        std::memcpy(bytes.data() + 4, &time, sizeof(double));
        std::memcpy(bytes.data() + 12, values, sizeof(values));
        writer.WriteBytes(bytes);
        return;
    }
    // On other machines the writer puts out each field in turn, in the same order as the block
    // above.
    writer.Write(id);
    writer.Write(time);
    GameIOUtils::Write(writer, position);
    GameIOUtils::Write(writer, rotation);
    GameIOUtils::Write(writer, velocity);
    GameIOUtils::Write(writer, angularVelocity);
}

void RidePlayerSyncState::Read(BinaryReader& reader) {
    // Every unit decodes every record it hears: the record is taken whole, and on a
    // little-endian machine its fields are copied straight out of it.
    const std::span<const uint8_t> bytes = reader.ReadSpan(StateSize);
    if constexpr (std::endian::native == std::endian::little) {
        float values[13];
        // memcpy also copes with a record that starts at an address not aligned for a double.
        std::memcpy(&id, bytes.data(), sizeof(int32_t));
        std::memcpy(&time, bytes.data() + 4, sizeof(double));
        std::memcpy(values, bytes.data() + 12, sizeof(values));
        position = Engine::Vector3(values[0], values[1], values[2]);
        rotation = Engine::Quaternion(values[3], values[4], values[5], values[6]);
        velocity = Engine::Vector3(values[7], values[8], values[9]);
        angularVelocity = Engine::Vector3(values[10], values[11], values[12]);
    } else {
        BinaryReader fields(bytes);
        id = fields.ReadInt32();
        time = fields.ReadDouble();
        // x and y are read into locals first because C++ leaves the order of evaluating call
        // arguments open; three reads inside the call could swap the components.
        const auto vector = [&fields] {
            const float x = fields.ReadSingle();
            const float y = fields.ReadSingle();
            return Engine::Vector3(x, y, fields.ReadSingle());
        };
        position = vector();
        rotation.x = fields.ReadSingle();
        rotation.y = fields.ReadSingle();
        rotation.z = fields.ReadSingle();
        rotation.w = fields.ReadSingle();
        velocity = vector();
        angularVelocity = vector();
    }
}

void RidePlayerSyncState::Copy(const RidePlayerSyncState& other) {
    id = other.id;
    time = other.time;
    position = other.position;
    rotation = other.rotation;
    velocity = other.velocity;
    angularVelocity = other.angularVelocity;
}

// Sets these six keys and leaves other entries of the table alone. Read looks up the same names,
// so a renamed key must change in both.
void RidePlayerSyncState::Write(RoomProperties& table) const {
    table["id"] = RoomValue(id);
    table["tstamp"] = RoomValue(time);
    table["position"] = Array3(position);
    table["rotation"] = RoomValue(RoomValue::Array{RoomValue(double{rotation.x}), RoomValue(double{rotation.y}),
                                                   RoomValue(double{rotation.z}), RoomValue(double{rotation.w})});
    table["velocity"] = Array3(velocity);
    table["angularVelocity"] = Array3(angularVelocity);
}

bool RidePlayerSyncState::Read(const RoomProperties& table) {
    const RoomValue* idValue = Find(table, "id");
    const RoomValue* timeValue = Find(table, "tstamp");
    // The types are strict here: a time stored as an int is refused, while the vector components
    // below may be ints.
    if (idValue == nullptr || !idValue->isInt() || timeValue == nullptr || !timeValue->isDouble()) return false;
    const int64_t wideId = idValue->asInt();
    // The cast below would wrap a wider id: 2147483648 would turn into -2147483648 and could match
    // another racer.
    if (wideId < INT32_MIN || wideId > INT32_MAX) return false;
    // Values are gathered in locals first, so a table that fails halfway leaves the previous state
    // whole.
    std::array<float, 3> p{}, v{}, av{};
    std::array<float, 4> r{};
    if (!Numbers(table, "position", p) || !Numbers(table, "rotation", r) || !Numbers(table, "velocity", v) ||
        !Numbers(table, "angularVelocity", av)) {
        return false;
    }
    // Nothing can fail from here on, so the fields change together or not at all.
    id = static_cast<int32_t>(wideId);
    time = timeValue->asDouble();
    position = {p[0], p[1], p[2]};
    rotation = {r[0], r[1], r[2], r[3]};
    velocity = {v[0], v[1], v[2]};
    angularVelocity = {av[0], av[1], av[2]};
    return true;
}

}  // namespace Corvel::Brolt
