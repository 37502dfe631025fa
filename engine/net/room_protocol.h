#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/net/room_value.h"

namespace Engine::Net::RoomProtocol {

// The room service's wire format, without I/O. A room socket carries binary frames whose
// first byte is the kind; ROOM_DATA frames carry a MessagePack type (a non-empty string or a
// number) and an optional MessagePack body. The matchmaking request and the region ping are
// JSON over HTTP.

enum class FrameCode : uint8_t {
    JoinRoom = 10,
    Error = 11,
    LeaveRoom = 12,
    RoomData = 13,
    RoomState = 14,
    RoomStatePatch = 15,
    RoomDataBytes = 17,
};

// Bounds on one decoded message; anything past them drops the message whole.
inline constexpr int32_t kMaxDepth = 8;
inline constexpr uint32_t kMaxContainerEntries = 1024;
inline constexpr uint32_t kMaxMessageElements = 4096;
// The largest frame accepted from the room socket, and the largest message sent (the room
// server's own limit).
inline constexpr size_t kMaxFrameBytes = 256 * 1024;
inline constexpr size_t kMaxOutgoingBytes = 4096;
inline constexpr size_t kMaxHttpReplyBytes = 64 * 1024;
inline constexpr size_t kMaxLobbyRooms = 500;
inline constexpr size_t kMaxTargets = 16;

// A decoded MessagePack value with maps, as the framework and the room server send them.
// The timestamp extension (type -1) becomes milliseconds since 1970.
struct Node {
    enum class Kind : uint8_t { Nil, Bool, Int, Double, String, Bytes, Timestamp, Array, Map };
    Kind kind = Kind::Nil;
    bool boolean = false;
    int64_t integer = 0;  // Int, and Timestamp in milliseconds
    double number = 0;
    std::string text;  // String and Bytes
    struct Entry;
    std::vector<Node> items;
    std::vector<Entry> entries;  // a map's, in the order received

    const Node* Find(std::string_view key) const;
};

struct Node::Entry {
    std::string key;
    Node value;
};

// Decodes one MessagePack value at `offset` within the bounds above, moving `offset` past
// it. None for malformed input, a bound exceeded, invalid UTF-8, a map key that is not text,
// an integer beyond int64 or an extension other than the timestamp.
std::optional<Node> DecodeValue(std::string_view bytes, size_t& offset);

struct Frame {
    FrameCode code = FrameCode::RoomData;
    // JoinRoom
    std::string reconnectionToken;
    std::string serializer;
    // Error
    int32_t errorCode = 0;
    std::string errorMessage;
    // RoomData: the type is text, or a number when `numericType` is set.
    std::string type;
    std::optional<int64_t> numericType;
    std::optional<Node> body;
};

enum class FrameResult : uint8_t {
    Ok,
    Malformed,  // truncated, a bad type or a body that does not decode
    Ignored,    // a kind the room never sends (state frames, raw bytes) or an unknown one
};

FrameResult DecodeFrame(std::string_view bytes, Frame& frame);

class MessageReader;

// Decodes frames one after another into storage kept from one to the next (the last frame's
// tree, texts and keys are refilled in place), so that a stream of messages of one shape
// allocates nothing once warmed. The frame and its body stay valid until the next Decode;
// `frame().body` is never set, the body is `body()`.
class FrameDecoder {
public:
    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    FrameResult Decode(std::string_view bytes);
    const Frame& frame() const { return frame_; }
    const Node* body() const { return hasBody_ ? &body_ : nullptr; }

private:
    std::unique_ptr<MessageReader> reader_;
    Frame frame_;
    Node body_;
    Node scratch_;
    bool hasBody_ = false;
};

// --- Room messages, checked field by field ---

struct PlayerRecord {
    int32_t number = 0;
    std::string userId;
    RoomProperties properties;
};
struct RoomRecord {
    std::string name;
    bool open = true;
    bool visible = false;
    int32_t maxPlayers = 0;
    RoomProperties properties;
};
struct Welcome {
    int32_t number = 0;
    int32_t master = 0;
    RoomRecord room;
    std::vector<PlayerRecord> players;
    int64_t clock = 0;
    bool created = false;
};
struct Joined {
    PlayerRecord player;
};
struct Left {
    int32_t number = 0;
};
struct MasterChanged {
    int32_t number = 0;
};
struct EventMessage {
    int32_t code = 0;
    RoomValue data;  // nil when absent
    int32_t sender = 0;
};
struct CallMessage {
    int32_t viewId = 0;
    std::string method;
    RoomValue::Array args;
    int32_t sender = 0;
};
struct TimeAnswer {
    double clientTime = 0;
    int64_t roomClock = 0;
};
// Changes of properties: a nil value removes its key.
struct RoomChange {
    std::optional<bool> open;
    std::optional<bool> visible;
    std::optional<int32_t> maxPlayers;
    std::optional<RoomProperties> properties;
    int32_t sender = 0;
};
struct PlayerChange {
    int32_t number = 0;
    RoomProperties properties;
};
struct Refusal {
    std::string op;
    int32_t code = 0;
};

using RoomMessage = std::variant<Welcome, Joined, Left, MasterChanged, EventMessage, CallMessage, TimeAnswer,
                                 RoomChange, PlayerChange, Refusal>;

// None when the type is unknown or a field is missing, of the wrong type or out of range.
std::optional<RoomMessage> ParseRoomMessage(std::string_view type, const Node* body);

// The `ev` and `rpc` messages as ParseRoomMessage checks them, written into `out` so that its
// value buffers are reused from message to message; false (and `out` unspecified) when bad.
bool ParseEventInto(const Node* body, EventMessage& out);
bool ParseCallInto(const Node* body, CallMessage& out);

struct LobbyRoom {
    std::string roomId;
    std::string name;
    bool open = true;
    int32_t players = 0;
    int32_t maxPlayers = 0;
    RoomProperties properties;
    int64_t createdAtMs = 0;
};
struct LobbyList {
    std::vector<LobbyRoom> rooms;
};
struct LobbyAdd {
    LobbyRoom room;
};
struct LobbyRemove {
    std::string roomId;
};
using LobbyMessage = std::variant<LobbyList, LobbyAdd, LobbyRemove>;

std::optional<LobbyMessage> ParseLobbyMessage(std::string_view type, const Node* body);

// --- Outgoing ---

struct Targets {
    enum class Kind : uint8_t { Others = 0, All = 1, Master = 2, Players = 3 };
    Kind kind = Kind::Others;
    std::vector<int32_t> players;  // for Players, at most kMaxTargets

    static Targets Others() { return {}; }
    static Targets All() { return {Kind::All, {}}; }
    static Targets Master() { return {Kind::Master, {}}; }
    static Targets List(std::vector<int32_t> numbers) { return {Kind::Players, std::move(numbers)}; }
};

std::string EncodeJoinAnswer();
std::string EncodeLeave();
// Each appends one ROOM_DATA frame to `out` and returns false (leaving `out` as it was) when
// a value cannot be encoded (nesting or array bounds, text that is not UTF-8).
bool EncodeEvent(int32_t code, const RoomValue& data, const Targets& targets, std::string& out);
bool EncodeRemoteCall(int32_t viewId, std::string_view method, const RoomValue::Array& args, const Targets& targets,
                      std::string& out);
void EncodeTime(double clientTime, std::string& out);
bool EncodeRoomProperties(std::optional<bool> open, std::optional<bool> visible, std::optional<int32_t> maxPlayers,
                          const RoomProperties* changes, std::string& out);
bool EncodePlayerProperties(const RoomProperties& changes, std::string& out);
void EncodeKick(std::string_view userId, std::string& out);

// True when `value` fits a room message: arrays of at most 64 elements nested at most 4
// deep, valid UTF-8 text.
bool IsSendable(const RoomValue& value);

// --- HTTP ---

// `[A-Za-z0-9_-]{1,64}`: the ids that go into the room socket's URL.
bool IsId(std::string_view text);

struct SeatReservation {
    std::string roomId;
    std::string processId;
    std::string sessionId;
    // From `publicAddress`, when given.
    std::string host;
    uint16_t port = 0;
};

struct MatchmakeReply {
    enum class Kind : uint8_t { Seat, Refused, Bad };
    Kind kind = Kind::Bad;
    SeatReservation seat;
    int32_t code = 0;
    std::string error;
};

// The body of a 200 matchmaking reply: a seat, a refusal {code, error}, or Bad for anything
// else (not JSON, missing or malformed ids, a bad public address).
MatchmakeReply ParseMatchmakeReply(std::string_view json);

struct MatchmakeRequest {
    std::string room;
    std::string userId;
    int32_t maxPlayers = 0;  // 0: left out
    bool open = true;
    bool visible = false;
    const RoomProperties* playerProperties = nullptr;
};

// The JSON body of a race matchmaking request; none when a property cannot go into JSON
// (bytes, a double that is not finite, text that is not UTF-8).
std::optional<std::string> EncodeMatchmakeBody(const MatchmakeRequest& request);

// The region code of a `/ping` answer, none when it is not {"region": text, …}.
std::optional<std::string> ParsePingReply(std::string_view json);

}  // namespace Engine::Net::RoomProtocol
