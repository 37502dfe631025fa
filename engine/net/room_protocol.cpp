/*
 * Turns the room service's bytes into checked message structs and builds the bytes the client
 * sends: MessagePack for the sockets, JSON for the matchmaking and ping requests. An incoming
 * frame is split by its first byte, its MessagePack values are parsed into a reusable Node tree,
 * and ParseRoomMessage or ParseLobbyMessage then checks that tree field by field and copies it
 * out. Outgoing messages are appended to the caller's string by the Encode functions, on top of
 * small writers that pick the value forms. Malformed or out-of-range input yields an empty result
 * or false. State outlives a call only in MessageReader and FrameDecoder, which keep buffers so
 * that repeated messages need few allocations.
 */
#include "engine/net/room_protocol.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

#include "engine/lang/json_reading.h"

namespace Engine::Net::RoomProtocol {

namespace {

// Decodes each sequence instead of only checking byte patterns, so overlong forms, surrogates and
// codes above 0x10FFFF are refused too. Empty text passes. The reader applies it to incoming texts
// and the writers to outgoing values and keys.
bool IsUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, which
        // is why the range check below has no case for length 2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text stops here, before the loop reads past the
        // buffer. The subtraction cannot wrap because i < size.
        if (size - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, which fits a shorter form, and ED A0 80 decodes to the surrogate
        // 0xD800. F4 90 80 80 gives 0x110000, one past the last code point. All three are refused.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The caller must have checked that `count` bytes, at most 8, are there. The cast to unsigned char
// keeps a byte such as 0xFF from being sign-extended over the bits already read.
uint64_t ReadBigEndian(const char* data, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

}  // namespace

// Builds a Node tree from the parser's visits. Containers reserve their announced size only
// after it passed the per-container and per-message bounds, so every pointer on the stack
// stays valid while the container fills. A tree given again is refilled in place: its nodes,
// keys and texts keep their buffers, so messages of one shape allocate nothing once warmed.
class TreeBuilder {
public:
    // Stays set until the next Begin. MessageReader::Read looks at it as well as at the parser's
    // result, so a refusal by the builder counts even when the parser ends normally.
    bool failed = false;

    // Resets the bookkeeping but leaves the old tree under `root` alone, since its nodes are what
    // gets refilled. The stack has to be cleared because a message that failed midway leaves its
    // open containers on it.
    void Begin(Node& root) {
        root_ = &root;
        failed = false;
        stack_.clear();
        elements_ = 0;
        inKey_ = false;
        haveKey_ = false;
        rootTaken_ = false;
    }

    // A reused node may still hold the text or children of an earlier message, so `kind` alone
    // tells which of its fields is current. Every visit that fills a node therefore sets the kind.
    bool visit_nil() { return Scalar(Node::Kind::Nil); }
    bool visit_boolean(bool value) {
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Bool;
        slot->boolean = value;
        return true;
    }
    bool visit_positive_integer(uint64_t value) {
        // Node keeps integers signed. A value above the int64 maximum fails the message, where a
        // plain cast would turn it negative.
        if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Fail();
        return Integer(static_cast<int64_t>(value));
    }
    bool visit_negative_integer(int64_t value) { return Integer(value); }
    bool visit_float32(float value) { return Number(value); }
    bool visit_float64(double value) { return Number(value); }
    bool visit_str(const char* data, uint32_t size) {
        const std::string_view text(data, size);
        if (!IsUtf8(text)) return Fail();
        // A key is only remembered here. One key_ serves all depths because Slot copies it into
        // the entry as soon as the value begins, before the keys of a nested map can replace it.
        // Keys use up the element budget as well, so a map entry with a scalar value costs two.
        if (inKey_) {
            if (!Count()) return false;
            key_.assign(text);
            haveKey_ = true;
            return true;
        }
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::String;
        slot->text.assign(text);
        return true;
    }
    // Bytes share the `text` buffer with strings but skip the UTF-8 check, so code reading `text`
    // must look at the kind first.
    bool visit_bin(const char* data, uint32_t size) {
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Bytes;
        slot->text.assign(data, size);
        return true;
    }
    bool visit_ext(const char* data, uint32_t size) {
        // The first byte is the extension type; only the timestamp (-1) is known.
        if (size < 1 || static_cast<signed char>(data[0]) != -1) return Fail();
        const char* body = data + 1;
        const uint32_t length = size - 1;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        // The body's length selects the layout: 4 bytes are unsigned seconds, 8 bytes pack
        // nanoseconds and seconds together, and 12 bytes are nanoseconds followed by signed
        // seconds. Any other length fails.
        if (length == 4) {
            seconds = static_cast<int64_t>(ReadBigEndian(body, 4));
        } else if (length == 8) {
            // The upper 30 bits are nanoseconds and the lower 34 are seconds. For 10.5 seconds the
            // word is (500000000 << 34) | 10, which splits back into 500000000 and 10.
            const uint64_t packed = ReadBigEndian(body, 8);
            nanoseconds = static_cast<int64_t>(packed >> 34);
            seconds = static_cast<int64_t>(packed & 0x3FFFFFFFFULL);
        } else if (length == 12) {
            nanoseconds = static_cast<int64_t>(ReadBigEndian(body, 4));
            // The conversion to int64 brings back negative seconds, so this is the one layout that
            // can hold times before 1970.
            seconds = static_cast<int64_t>(ReadBigEndian(body + 4, 8));
        } else {
            return Fail();
        }
        // Milliseconds must fit an int64.
        constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / 1000 - 1;
        // The limit on the seconds leaves room for the multiplication by 1000 and for up to 999
        // added milliseconds, so the sum below cannot overflow.
        if (nanoseconds > 999999999 || seconds > kMaxSeconds || seconds < -kMaxSeconds) return Fail();
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Timestamp;
        // Nanoseconds count forward even before 1970: seconds -1 with 250000000 nanoseconds gives
        // -1000 + 250 = -750 ms.
        slot->integer = seconds * 1000 + nanoseconds / 1000000;
        return true;
    }
    bool start_array(uint32_t count) {
        // Open must run before the reserve: it holds the announced count against the limits, so a
        // header of a few bytes cannot ask for a huge allocation.
        Node* slot = Open(count);
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Array;
        slot->items.reserve(count);
        // The level starts with no used children although the node may hold some from an earlier
        // message. They are overwritten in order and end_array cuts off the rest.
        stack_.push_back({slot, 0});
        return true;
    }
    bool start_array_item() { return true; }
    bool end_array_item() { return true; }
    bool end_array() {
        // What a longer earlier message left past the end goes.
        stack_.back().node->items.resize(stack_.back().used);
        stack_.pop_back();
        return true;
    }
    bool start_map(uint32_t count) {
        Node* slot = Open(count);
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Map;
        slot->entries.reserve(count);
        stack_.push_back({slot, 0});
        return true;
    }
    bool start_map_key() {
        inKey_ = true;
        haveKey_ = false;
        return true;
    }
    bool end_map_key() {
        inKey_ = false;
        // Slot already refuses any key that is not text. haveKey_ is tracked apart from key_ so
        // that an empty string still counts as a key.
        return haveKey_ || Fail();
    }
    bool start_map_value() { return true; }
    bool end_map_value() { return true; }
    bool end_map() {
        // Trims leftovers as end_array does. Find scans every entry, so a stale one would show up
        // as a field that this message never carried.
        stack_.back().node->entries.resize(stack_.back().used);
        stack_.pop_back();
        return true;
    }
    void init() {}
    void parse_error(size_t, size_t) { failed = true; }
    void insufficient_bytes(size_t, size_t) { failed = true; }
    // Texts and bytes are copied into the nodes, so the finished tree does not point into the
    // input buffer.
    bool referenced() const { return false; }
    void set_referenced(bool) {}

private:
    bool Fail() {
        failed = true;
        return false;
    }
    // Counts every key and every value, containers included, over the whole message. This bounds
    // the total where the limit per container alone would let nested containers multiply.
    bool Count() {
        if (++elements_ > kMaxMessageElements) return Fail();
        return true;
    }
    // Where the next value goes; null (failed) for a key that is not text or past a bound.
    Node* Slot() {
        // A value that starts while a key is expected means the key is a number, bytes or a
        // container. Text keys never get here, because visit_str handles them first.
        if (inKey_) {
            Fail();
            return nullptr;
        }
        if (!Count()) return nullptr;
        if (stack_.empty()) {
            // A tree has exactly one root, so a second value outside any container is refused
            // instead of overwriting the first.
            if (rootTaken_) {
                Fail();
                return nullptr;
            }
            rootTaken_ = true;
            return root_;
        }
        Level& top = stack_.back();
        // `used` and not the vector's size gives the position, since the vector may still hold
        // more children from an earlier message. With 5 old items and used at 2, item 2 is
        // refilled; once used reaches 5, new items are appended.
        const size_t index = top.used++;
        if (top.node->kind == Node::Kind::Array) {
            auto& items = top.node->items;
            return index < items.size() ? &items[index] : &items.emplace_back();
        }
        auto& entries = top.node->entries;
        Node::Entry& entry = index < entries.size() ? entries[index] : entries.emplace_back();
        // Assigned even when the entry is reused, because the node at this position may have had
        // another key in the earlier message.
        entry.key.assign(key_);
        return &entry.value;
    }
    Node* Open(uint32_t count) {
        // Checks depth, the container's own size and what is left of the message's budget.
        // std::min keeps the unsigned subtraction from wrapping. With 10 elements left, an array
        // announcing 11 is refused at once. A map is checked here by its entries only, and Count
        // catches the share of its keys as they arrive.
        if (static_cast<int32_t>(stack_.size()) >= kMaxDepth || count > kMaxContainerEntries ||
            count > kMaxMessageElements - std::min(elements_, kMaxMessageElements)) {
            Fail();
            return nullptr;
        }
        return Slot();
    }
    bool Scalar(Node::Kind kind) {
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = kind;
        return true;
    }
    bool Integer(int64_t value) {
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Int;
        slot->integer = value;
        return true;
    }
    bool Number(double value) {
        Node* slot = Slot();
        if (slot == nullptr) return false;
        slot->kind = Node::Kind::Double;
        slot->number = value;
        return true;
    }

    // An open container. The pointer leads into the parent's items or entries, so the parent must
    // not reallocate while this level is on the stack.
    struct Level {
        Node* node;
        size_t used;  // children filled so far
    };
    Node* root_ = nullptr;
    std::vector<Level> stack_;
    std::string key_;
    uint32_t elements_ = 0;
    bool inKey_ = false;
    bool haveKey_ = false;
    bool rootTaken_ = false;
};

namespace {

// An integer field: any MessagePack integer, or a float that is whole and in range (the
// framework writes integers beyond 32 bits as float64).
std::optional<int64_t> Integer(const Node& node) {
    if (node.kind == Node::Kind::Int) return node.integer;
    // The bounds are plus and minus 2^53, up to which a double holds every integer exactly. So 3.0
    // gives 3, while 3.5, NaN and infinities give nothing. The range also keeps the cast below
    // defined.
    if (node.kind == Node::Kind::Double && std::isfinite(node.number) && std::trunc(node.number) == node.number &&
        node.number >= -9007199254740992.0 && node.number <= 9007199254740992.0) {
        return static_cast<int64_t>(node.number);
    }
    return std::nullopt;
}

// Both bounds are inclusive. A missing key, a wrong kind and a value out of range all return false
// and leave `out` as it was.
bool GetInteger(const Node& map, std::string_view key, int64_t low, int64_t high, int64_t& out) {
    const Node* field = map.Find(key);
    if (field == nullptr) return false;
    const auto value = Integer(*field);
    if (!value || *value < low || *value > high) return false;
    out = *value;
    return true;
}

// Callers must pass bounds that fit an int32, because the narrowing below relies on them and
// checks nothing itself.
bool GetInt32(const Node& map, std::string_view key, int64_t low, int64_t high, int32_t& out) {
    int64_t value = 0;
    if (!GetInteger(map, key, low, high, value)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// Player numbers start at 1, so a 0 in a parsed message is never a player.
bool GetPlayerNumber(const Node& map, std::string_view key, int32_t& out) {
    return GetInt32(map, key, 1, kMaxInt32, out);
}

// Absent and of the wrong kind look the same to the caller, which suits required fields. Parsers
// of optional fields call Find and test the kind themselves, so that they can accept the one and
// refuse the other.
const Node* GetKind(const Node& map, std::string_view key, Node::Kind kind) {
    const Node* field = map.Find(key);
    return field != nullptr && field->kind == kind ? field : nullptr;
}

bool AssignArray(const Node& node, RoomValue::Array& out, int32_t nesting);

// `nesting` is the number of arrays around the node, 0 at the top. A map at any depth has no
// RoomValue form and makes the whole value fail. Timestamps come out as plain integers in
// milliseconds and can no longer be told from other integers.
std::optional<RoomValue> ToValue(const Node& node, int32_t nesting) {
    switch (node.kind) {
        case Node::Kind::Nil:
            return RoomValue();
        case Node::Kind::Bool:
            return RoomValue(node.boolean);
        case Node::Kind::Int:
        case Node::Kind::Timestamp:
            return RoomValue(node.integer);
        case Node::Kind::Double:
            return RoomValue(node.number);
        case Node::Kind::String:
            return RoomValue(node.text);
        case Node::Kind::Bytes:
            return RoomValue(RoomBytes{{node.text.begin(), node.text.end()}});
        case Node::Kind::Array: {
            // An outermost array is tested with nesting 0, so at most kMaxNesting arrays can lie
            // inside one another. This also bounds the recursion.
            if (nesting >= RoomValue::kMaxNesting || node.items.size() > RoomValue::kMaxArrayElements) {
                return std::nullopt;
            }
            RoomValue::Array items;
            items.reserve(node.items.size());
            for (const Node& item : node.items) {
                auto value = ToValue(item, nesting + 1);
                if (!value) return std::nullopt;
                items.push_back(std::move(*value));
            }
            return RoomValue(std::move(items));
        }
        case Node::Kind::Map:
            return std::nullopt;
    }
    return std::nullopt;
}

// ToValue written into `out`, whose strings, bytes and arrays keep their buffers when the
// kind stays.
bool AssignValue(const Node& node, RoomValue& out, int32_t nesting) {
    // When this function returns false, `out` may already be partly overwritten, so callers must
    // not use it then.
    RoomValue::Storage& storage = out.mutableStorage();
    switch (node.kind) {
        case Node::Kind::Nil:
            storage.emplace<std::monostate>();
            return true;
        case Node::Kind::Bool:
            storage = node.boolean;
            return true;
        case Node::Kind::Int:
        case Node::Kind::Timestamp:
            storage = node.integer;
            return true;
        case Node::Kind::Double:
            storage = node.number;
            return true;
        case Node::Kind::String:
            // emplace would destroy the current string together with its buffer, so it runs only
            // when the storage holds another kind. The bytes and array cases below follow the same
            // pattern.
            if (!std::holds_alternative<std::string>(storage)) storage.emplace<std::string>();
            std::get<std::string>(storage).assign(node.text);
            return true;
        case Node::Kind::Bytes: {
            if (!std::holds_alternative<RoomBytes>(storage)) storage.emplace<RoomBytes>();
            auto& bytes = std::get<RoomBytes>(storage).data;
            bytes.assign(node.text.begin(), node.text.end());
            return true;
        }
        case Node::Kind::Array:
            if (!std::holds_alternative<RoomValue::Array>(storage)) storage.emplace<RoomValue::Array>();
            return AssignArray(node, std::get<RoomValue::Array>(storage), nesting);
        case Node::Kind::Map:
            return false;
    }
    return false;
}

// The kind is tested here because ParseCallInto passes in a node straight from the message. The
// limits match those of ToValue.
bool AssignArray(const Node& node, RoomValue::Array& out, int32_t nesting) {
    if (node.kind != Node::Kind::Array || nesting >= RoomValue::kMaxNesting ||
        node.items.size() > RoomValue::kMaxArrayElements) {
        return false;
    }
    // resize leaves the elements that remain in place, so their strings and arrays can be refilled
    // without new buffers.
    out.resize(node.items.size());
    for (size_t i = 0; i < node.items.size(); ++i) {
        if (!AssignValue(node.items[i], out[i], nesting + 1)) return false;
    }
    return true;
}

// A map of property values; `keepNil` keeps nil values (a change removing its key).
std::optional<RoomProperties> ToProperties(const Node& node, bool keepNil) {
    if (node.kind != Node::Kind::Map) return std::nullopt;
    RoomProperties properties;
    for (const auto& [key, item] : node.entries) {
        auto value = ToValue(item, 0);
        if (!value) return std::nullopt;
        // In a full set of properties a nil means the same as a missing key. In a change it must
        // survive, or the receiver could not tell that the key is to be removed.
        if (value->isNil() && !keepNil) continue;
        // When a message repeats a key, a later value that gets here replaces the earlier one.
        properties.insert_or_assign(key, std::move(*value));
    }
    return properties;
}

// All three fields are required: a number from 1, a user id that passes IsId, and a property map,
// which may be empty.
std::optional<PlayerRecord> ToPlayer(const Node& node) {
    if (node.kind != Node::Kind::Map) return std::nullopt;
    PlayerRecord player;
    const Node* user = GetKind(node, "u", Node::Kind::String);
    const Node* properties = node.Find("p");
    if (!GetPlayerNumber(node, "n", player.number) || user == nullptr || !IsId(user->text) || properties == nullptr) {
        return std::nullopt;
    }
    auto values = ToProperties(*properties, false);
    if (!values) return std::nullopt;
    player.userId = user->text;
    player.properties = std::move(*values);
    return player;
}

// Every field is required, and one bad player or property refuses the whole welcome, so the caller
// never starts from a partly filled room.
std::optional<RoomMessage> ParseWelcome(const Node& body) {
    Welcome welcome;
    const Node* room = GetKind(body, "r", Node::Kind::Map);
    const Node* players = GetKind(body, "pl", Node::Kind::Array);
    const Node* created = GetKind(body, "c", Node::Kind::Bool);
    if (!GetPlayerNumber(body, "n", welcome.number) || !GetPlayerNumber(body, "m", welcome.master) || room == nullptr ||
        players == nullptr || created == nullptr ||
        !GetInteger(body, "s", 1, std::numeric_limits<int64_t>::max(), welcome.clock)) {
        return std::nullopt;
    }
    const Node* name = GetKind(*room, "name", Node::Kind::String);
    const Node* open = GetKind(*room, "open", Node::Kind::Bool);
    const Node* visible = GetKind(*room, "visible", Node::Kind::Bool);
    const Node* properties = room->Find("p");
    if (name == nullptr || !IsId(name->text) || open == nullptr || visible == nullptr || properties == nullptr ||
        !GetInt32(*room, "maxPlayers", 1, 64, welcome.room.maxPlayers)) {
        return std::nullopt;
    }
    auto roomProperties = ToProperties(*properties, false);
    if (!roomProperties) return std::nullopt;
    welcome.room.name = name->text;
    welcome.room.open = open->boolean;
    welcome.room.visible = visible->boolean;
    welcome.room.properties = std::move(*roomProperties);
    bool self = false;
    for (const Node& item : players->items) {
        auto player = ToPlayer(item);
        if (!player) return std::nullopt;
        // Player numbers identify players, so a list that uses one twice is refused as ambiguous.
        for (const PlayerRecord& other : welcome.players) {
            if (other.number == player->number) return std::nullopt;
        }
        self = self || player->number == welcome.number;
        welcome.players.push_back(std::move(*player));
    }
    // The list must contain the receiver's own number. Without it the client would be in a room
    // that has no record of its local player.
    if (!self) return std::nullopt;
    welcome.created = created->boolean;
    return welcome;
}

std::optional<RoomMessage> ParseEvent(const Node& body) {
    EventMessage event;
    if (!ParseEventInto(&body, event)) return std::nullopt;
    return event;
}

// Accepts 1 to 64 ASCII letters, digits and underscores with no digit in front: Fire_2 passes,
// 2Fire does not. The same test guards calls received and calls sent.
bool IsMethodName(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && (i == 0 || c < '0' || c > '9')) return false;
    }
    return true;
}

std::optional<RoomMessage> ParseCall(const Node& body) {
    CallMessage call;
    if (!ParseCallInto(&body, call)) return std::nullopt;
    return call;
}

std::optional<RoomMessage> ParseTime(const Node& body) {
    TimeAnswer answer;
    const Node* client = body.Find("c");
    if (client == nullptr) return std::nullopt;
    // EncodeTime writes this value as a float, but an answer may carry a whole number as an
    // integer, so both kinds are accepted.
    if (client->kind == Node::Kind::Int) {
        answer.clientTime = static_cast<double>(client->integer);
    } else if (client->kind == Node::Kind::Double && std::isfinite(client->number)) {
        answer.clientTime = client->number;
    } else {
        return std::nullopt;
    }
    if (!GetInteger(body, "s", 1, std::numeric_limits<int64_t>::max(), answer.roomClock)) return std::nullopt;
    return answer;
}

// Only the sender is required. A field that is absent stays unset and so means unchanged, while
// one that is present with a bad value refuses the whole change.
std::optional<RoomMessage> ParseRoomChange(const Node& body) {
    RoomChange change;
    if (!GetPlayerNumber(body, "s", change.sender)) return std::nullopt;
    if (const Node* open = body.Find("open")) {
        if (open->kind != Node::Kind::Bool) return std::nullopt;
        change.open = open->boolean;
    }
    if (const Node* visible = body.Find("visible")) {
        if (visible->kind != Node::Kind::Bool) return std::nullopt;
        change.visible = visible->boolean;
    }
    // Find comes first because GetInt32 returns false both for an absent field and for a bad one,
    // and only the bad one may refuse the message.
    if (body.Find("maxPlayers") != nullptr) {
        int32_t maxPlayers = 0;
        if (!GetInt32(body, "maxPlayers", 1, 64, maxPlayers)) return std::nullopt;
        change.maxPlayers = maxPlayers;
    }
    if (const Node* properties = body.Find("p")) {
        auto values = ToProperties(*properties, true);
        if (!values) return std::nullopt;
        change.properties = std::move(*values);
    }
    return change;
}

// Unlike in a room change, the property map is required here, since it is all that this message
// carries. Nil values are kept as removals.
std::optional<RoomMessage> ParsePlayerChange(const Node& body) {
    PlayerChange change;
    const Node* properties = body.Find("p");
    if (!GetPlayerNumber(body, "n", change.number) || properties == nullptr) return std::nullopt;
    auto values = ToProperties(*properties, true);
    if (!values) return std::nullopt;
    change.properties = std::move(*values);
    return change;
}

// A room entry has its id at the top and everything shown to players inside `metadata`. The player
// count may be 0, but maxPlayers starts at 1.
std::optional<LobbyRoom> ToLobbyRoom(const Node& node) {
    if (node.kind != Node::Kind::Map) return std::nullopt;
    const Node* roomId = GetKind(node, "roomId", Node::Kind::String);
    const Node* metadata = GetKind(node, "metadata", Node::Kind::Map);
    if (roomId == nullptr || !IsId(roomId->text) || metadata == nullptr) return std::nullopt;
    LobbyRoom room;
    room.roomId = roomId->text;
    const Node* name = GetKind(*metadata, "room", Node::Kind::String);
    const Node* open = GetKind(*metadata, "open", Node::Kind::Bool);
    const Node* properties = metadata->Find("p");
    if (name == nullptr || !IsId(name->text) || open == nullptr || properties == nullptr ||
        !GetInt32(*metadata, "players", 0, 64, room.players) ||
        !GetInt32(*metadata, "maxPlayers", 1, 64, room.maxPlayers)) {
        return std::nullopt;
    }
    auto values = ToProperties(*properties, false);
    if (!values) return std::nullopt;
    room.name = name->text;
    room.open = open->boolean;
    room.properties = std::move(*values);
    // The creation time may be missing, and then the field keeps its default. When given, it must
    // be a MessagePack timestamp; a plain integer is refused because its unit would be unclear.
    if (const Node* created = node.Find("createdAt")) {
        if (created->kind != Node::Kind::Timestamp) return std::nullopt;
        room.createdAtMs = created->integer;
    }
    return room;
}

// --- MessagePack writing, in the smallest form of each value ---

void Put(std::string& out, uint8_t byte) { out.push_back(static_cast<char>(byte)); }

// Writes the low `count` bytes of the value, highest first: 0x1234 with count 2 gives 12 34. The
// test decrements before the body runs, so i goes from count - 1 down to 0.
void PutBigEndian(std::string& out, uint64_t value, size_t count) {
    for (size_t i = count; i-- > 0;) Put(out, static_cast<uint8_t>(value >> (8 * i)));
}

// Picks the shortest form that holds the value: 5 is the single byte 05, 200 becomes CC C8, 300
// becomes CD 01 2C and -33 becomes D0 DF.
void WriteInt(std::string& out, int64_t value) {
    if (value >= 0) {
        const auto u = static_cast<uint64_t>(value);
        if (u < 0x80) {
            Put(out, static_cast<uint8_t>(u));
        } else if (u <= 0xFF) {
            Put(out, 0xCC);
            PutBigEndian(out, u, 1);
        } else if (u <= 0xFFFF) {
            Put(out, 0xCD);
            PutBigEndian(out, u, 2);
        } else if (u <= 0xFFFFFFFFULL) {
            Put(out, 0xCE);
            PutBigEndian(out, u, 4);
        } else {
            Put(out, 0xCF);
            PutBigEndian(out, u, 8);
        }
        return;
    }
    // The conversion gives the two's complement pattern, whose low bytes are also the narrower
    // signed forms. For -32 to -1 the low byte is already the one-byte encoding, E0 to FF.
    const auto u = static_cast<uint64_t>(value);
    if (value >= -32) {
        Put(out, static_cast<uint8_t>(u));
    } else if (value >= -128) {
        Put(out, 0xD0);
        PutBigEndian(out, u, 1);
    } else if (value >= -32768) {
        Put(out, 0xD1);
        PutBigEndian(out, u, 2);
    } else if (value >= std::numeric_limits<int32_t>::min()) {
        Put(out, 0xD2);
        PutBigEndian(out, u, 4);
    } else {
        Put(out, 0xD3);
        PutBigEndian(out, u, 8);
    }
}

// Copies the bit pattern and always takes nine bytes, also for whole numbers, so a double is not
// written as an integer and keeps its kind on the way.
void WriteDouble(std::string& out, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(out, 0xCB);
    PutBigEndian(out, bits, 8);
}

// Zero for `fix` or `code8` means that the type has no such form. A string of 40 bytes gets D9 28,
// while an array of 20 skips the 8-bit step and gets DC 00 14. The size must fit 32 bits.
void WriteHeader(std::string& out, size_t size, uint8_t fix, uint8_t fixLimit, uint8_t code8, uint8_t code16,
                 uint8_t code32) {
    if (fix != 0 && size < fixLimit) {
        // The size goes into the low bits that the prefix leaves free, so a 5-byte string starts
        // with A0 | 5 = A5. fixLimit must not exceed what those bits can hold.
        Put(out, static_cast<uint8_t>(fix | size));
    } else if (code8 != 0 && size <= 0xFF) {
        Put(out, code8);
        PutBigEndian(out, size, 1);
    } else if (size <= 0xFFFF) {
        Put(out, code16);
        PutBigEndian(out, size, 2);
    } else {
        Put(out, code32);
        PutBigEndian(out, size, 4);
    }
}

// Does not check for UTF-8 itself. WriteValue and WriteProperties test the text before they call
// this.
void WriteString(std::string& out, std::string_view text) {
    WriteHeader(out, text.size(), 0xA0, 32, 0xD9, 0xDA, 0xDB);
    out.append(text);
}

void WriteBytes(std::string& out, const std::vector<uint8_t>& bytes) {
    WriteHeader(out, bytes.size(), 0, 0, 0xC4, 0xC5, 0xC6);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteArrayHeader(std::string& out, size_t size) { WriteHeader(out, size, 0x90, 16, 0, 0xDC, 0xDD); }
void WriteMapHeader(std::string& out, size_t size) { WriteHeader(out, size, 0x80, 16, 0, 0xDE, 0xDF); }

// Applies the same limits as ToValue, so what it writes also passes this file's reader as a value.
// A false return can leave a partial value in `out`, which is why the encoders run it inside
// Appending.
bool WriteValue(std::string& out, const RoomValue& value, int32_t nesting) {
    struct Writer {
        std::string& out;
        int32_t nesting;
        bool operator()(std::monostate) const {
            Put(out, 0xC0);
            return true;
        }
        bool operator()(bool b) const {
            Put(out, b ? 0xC3 : 0xC2);
            return true;
        }
        bool operator()(int64_t i) const {
            WriteInt(out, i);
            return true;
        }
        bool operator()(double d) const {
            WriteDouble(out, d);
            return true;
        }
        bool operator()(const std::string& s) const {
            if (!IsUtf8(s)) return false;
            WriteString(out, s);
            return true;
        }
        bool operator()(const RoomBytes& b) const {
            WriteBytes(out, b.data);
            return true;
        }
        bool operator()(const RoomValue::Array& a) const {
            if (nesting >= RoomValue::kMaxNesting || a.size() > RoomValue::kMaxArrayElements) return false;
            WriteArrayHeader(out, a.size());
            for (const RoomValue& item : a) {
                if (!WriteValue(out, item, nesting + 1)) return false;
            }
            return true;
        }
    };
    return std::visit(Writer{out, nesting}, value.storage());
}

// Nil values are written too, because a nil in a change removes its key. The header states the
// full count up front, so no entry may be skipped in the loop.
bool WriteProperties(std::string& out, const RoomProperties& properties) {
    WriteMapHeader(out, properties.size());
    for (const auto& [key, value] : properties) {
        if (!IsUtf8(key)) return false;
        WriteString(out, key);
        if (!WriteValue(out, value, 0)) return false;
    }
    return true;
}

bool WriteTargets(std::string& out, const Targets& targets) {
    // A group goes out as the number of its enum value and a list as an array, so the two differ
    // by type on the wire. Renumbering the enum would change the protocol.
    if (targets.kind != Targets::Kind::Players) {
        WriteInt(out, static_cast<int64_t>(targets.kind));
        return true;
    }
    if (targets.players.size() > kMaxTargets) return false;
    WriteArrayHeader(out, targets.players.size());
    for (int32_t number : targets.players) WriteInt(out, number);
    return true;
}

// Begins a room message with the frame code and the type name. The caller must append exactly one
// body value after it, since DecodeFrameInto refuses anything behind that one.
void BeginRoomData(std::string& out, std::string_view type) {
    Put(out, static_cast<uint8_t>(FrameCode::RoomData));
    WriteString(out, type);
}

// Runs `write` on `out`, restoring it when the write fails.
template <typename F>
bool Appending(std::string& out, F&& write) {
    // `out` may already hold earlier bytes, so only what this write added is taken back: if it
    // held 12 bytes and the write fails at 30, it returns to 12.
    const size_t mark = out.size();
    if (write()) return true;
    out.resize(mark);
    return false;
}

bool WriteJsonValue(rapidjson::Writer<rapidjson::StringBuffer>& writer, const RoomValue& value) {
    if (value.isNil()) return writer.Null();
    if (value.isBool()) return writer.Bool(value.asBool());
    if (value.isInt()) return writer.Int64(value.asInt());
    // JSON has no NaN or infinity, so these fail here, although the MessagePack writer can send
    // them.
    if (value.isDouble()) return std::isfinite(value.asDouble()) && writer.Double(value.asDouble());
    if (value.isString()) {
        const std::string& text = value.asString();
        return IsUtf8(text) && writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    if (value.isArray()) {
        writer.StartArray();
        for (const RoomValue& item : value.asArray()) {
            // A failure leaves the writer in the middle of an array. Its text is unusable then and
            // the caller has to discard it.
            if (!WriteJsonValue(writer, item)) return false;
        }
        return writer.EndArray();
    }
    return false;  // bytes have no JSON form
}

// Splits at the last colon and writes `host` and `port` only when both parts are good: lobby-1:443
// gives lobby-1 and 443. The name may hold only letters, digits, dots and hyphens, so bracketed or
// colon-separated IPv6 forms are refused.
bool ParseHostPort(std::string_view address, std::string& host, uint16_t& port) {
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 253) return false;
    const std::string_view name = address.substr(0, colon);
    const std::string_view digits = address.substr(colon + 1);
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) {
            return false;
        }
    }
    // At most five digits keep the sum at or below 99999, so it cannot overflow before the range
    // test.
    if (digits.empty() || digits.size() > 5) return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    host.assign(name);
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

// Returns null for anything but a map, so it can be called on an unchecked node. The scan is
// linear and the first entry wins when a key occurs twice. The pointer is good only until the tree
// is refilled.
const Node* Node::Find(std::string_view key) const {
    if (kind != Kind::Map) return nullptr;
    for (const auto& entry : entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// The visitor parser and the tree builder it feeds, kept from one value to the next: the
// parser's container stack (which msgpack::parse would allocate anew for every value) and
// the builder's keep their storage.
class MessageReader {
public:
    MessageReader() : parser_(builder_) {}

    // `offset` moves past the value only on success, so several values can be read in a row from
    // one frame. After a failure the tree under `root` may be half filled and must not be read.
    bool Read(std::string_view bytes, size_t& offset, Node& root) {
        if (offset >= bytes.size()) return false;
        // Builder and parser are both reset before each value, because the previous read may have
        // stopped in the middle of a container.
        builder_.Begin(root);
        parser_.init();
        size_t position = offset;
        msgpack::parse_return result = msgpack::PARSE_PARSE_ERROR;
        try {
            result = parser_.execute(bytes.data(), bytes.size(), position);
        } catch (const std::exception&) {
            return false;  // the parser reports some malformed input by throwing
        }
        // Anything but success (more bytes wanted included) is malformed; bytes after the
        // value are the caller's.
        if (result != msgpack::PARSE_SUCCESS || builder_.failed) return false;
        offset = position;
        return true;
    }

private:
    // The parser is built on this builder and reports to it, so the two must stay together for the
    // reader's whole life.
    TreeBuilder builder_;
    msgpack::v2::detail::parse_helper<TreeBuilder> parser_;
};

namespace {

bool DecodeInto(std::string_view bytes, size_t& offset, Node& root, MessageReader& reader) {
    return reader.Read(bytes, offset, root);
}

// Decodes a frame into `frame` but its body, which goes to `body` (`hasBody` tells whether
// there was one); `scratch` holds the type and the error's fields.
FrameResult DecodeFrameInto(std::string_view bytes, Frame& frame, Node& body, bool& hasBody, Node& scratch,
                            MessageReader& reader) {
    // `body` is not emptied when a frame has none, so hasBody is the only sign that it belongs to
    // this frame. In the same way `frame` keeps fields of earlier frames that the present code
    // does not set; read only those that go with frame.code.
    hasBody = false;
    if (bytes.empty()) return FrameResult::Malformed;
    const auto code = static_cast<uint8_t>(bytes[0]);
    size_t offset = 1;
    switch (code) {
        case static_cast<uint8_t>(FrameCode::JoinRoom): {
            frame.code = FrameCode::JoinRoom;
            // Both fields are raw bytes behind a one-byte length, not MessagePack: 02 61 62 is the
            // text "ab". A zero length gives an empty field.
            for (std::string* field : {&frame.reconnectionToken, &frame.serializer}) {
                if (offset >= bytes.size()) return FrameResult::Malformed;
                const auto length = static_cast<uint8_t>(bytes[offset++]);
                // Compares with the bytes that are left, so a length running past the end is
                // refused. The offset never exceeds the size, so the subtraction cannot wrap.
                if (bytes.size() - offset < length) return FrameResult::Malformed;
                field->assign(bytes.substr(offset, length));
                offset += length;
            }
            return FrameResult::Ok;  // handshake bytes, if any, are for state serializers
        }
        case static_cast<uint8_t>(FrameCode::Error): {
            frame.code = FrameCode::Error;
            if (!DecodeInto(bytes, offset, scratch, reader)) return FrameResult::Malformed;
            const auto value = Integer(scratch);
            if (!value || *value < std::numeric_limits<int32_t>::min() || *value > kMaxInt32) {
                return FrameResult::Malformed;
            }
            frame.errorCode = static_cast<int32_t>(*value);
            // The frame object is reused, so without this an error sent without text would show
            // the text of the one before.
            frame.errorMessage.clear();
            if (offset < bytes.size()) {
                // scratch can be filled again because the code was already copied out of it. The
                // optional message must be text and the last thing in the frame.
                if (!DecodeInto(bytes, offset, scratch, reader) || scratch.kind != Node::Kind::String ||
                    offset != bytes.size()) {
                    return FrameResult::Malformed;
                }
                frame.errorMessage = scratch.text;
            }
            return FrameResult::Ok;
        }
        case static_cast<uint8_t>(FrameCode::RoomData): {
            frame.code = FrameCode::RoomData;
            if (!DecodeInto(bytes, offset, scratch, reader)) return FrameResult::Malformed;
            const Node* type = &scratch;
            // A type is either text or a number. Both are cleared first so that at most one of
            // them is set afterwards.
            frame.type.clear();
            frame.numericType.reset();
            if (type->kind == Node::Kind::String && !type->text.empty()) {
                frame.type = type->text;
            } else if (const auto number = Integer(*type); number && type->kind != Node::Kind::String) {
                frame.numericType = *number;
            } else {
                return FrameResult::Malformed;
            }
            frame.body.reset();
            if (offset < bytes.size()) {
                // The body must end exactly where the frame ends; bytes left over after it mean
                // the frame was misread or damaged.
                if (!DecodeInto(bytes, offset, body, reader) || offset != bytes.size()) return FrameResult::Malformed;
                hasBody = true;
            }
            return FrameResult::Ok;
        }
        default:
            // A code not handled here is reported apart from Malformed, so the caller can skip
            // such a frame without treating the stream as broken.
            return FrameResult::Ignored;
    }
}

}  // namespace

// Builds a new reader for each call, so it gains nothing from kept buffers. On success `offset` is
// left just behind the value.
std::optional<Node> DecodeValue(std::string_view bytes, size_t& offset) {
    MessageReader reader;
    Node root;
    if (!DecodeInto(bytes, offset, root, reader)) return std::nullopt;
    return root;
}

FrameResult DecodeFrame(std::string_view bytes, Frame& frame) {
    MessageReader reader;
    Node body;
    Node scratch;
    bool hasBody = false;
    const FrameResult result = DecodeFrameInto(bytes, frame, body, hasBody, scratch, reader);
    // The body is moved into the frame only for a good result that had one. Otherwise frame.body
    // must not be relied on.
    if (result == FrameResult::Ok && hasBody) frame.body = std::move(body);
    return result;
}

// The reader is held by pointer and its class is defined only in this source file, so the
// constructor and the destructor have to be defined here too.
FrameDecoder::FrameDecoder() : reader_(std::make_unique<MessageReader>()) {}
FrameDecoder::~FrameDecoder() = default;

// Overwrites the frame, body and scratch nodes of the previous call, so anything needed for longer
// must be copied before the next Decode.
FrameResult FrameDecoder::Decode(std::string_view bytes) {
    return DecodeFrameInto(bytes, frame_, body_, hasBody_, scratch_, *reader_);
}

// Refills `out` in place so that its buffers are reused. When it returns false, `out` may mix old
// and new fields and must be ignored.
bool ParseEventInto(const Node* body, EventMessage& out) {
    if (body == nullptr || body->kind != Node::Kind::Map) return false;
    if (!GetInt32(*body, "c", 0, 255, out.code) || !GetPlayerNumber(*body, "s", out.sender)) return false;
    if (const Node* data = body->Find("d")) return AssignValue(*data, out.data, 0);
    // An event without data means nil. It has to be set, because a reused `out` would otherwise
    // still hold the data of the event before.
    out.data.mutableStorage().emplace<std::monostate>();
    return true;
}

bool ParseCallInto(const Node* body, CallMessage& out) {
    if (body == nullptr || body->kind != Node::Kind::Map) return false;
    const Node* method = GetKind(*body, "m", Node::Kind::String);
    if (!GetInt32(*body, "v", 1, kMaxInt32, out.viewId) || method == nullptr || !IsMethodName(method->text) ||
        !GetPlayerNumber(*body, "s", out.sender)) {
        return false;
    }
    out.method.assign(method->text);
    // The argument list itself counts as nesting level 0 and each argument as level 1, which
    // matches the level that EncodeRemoteCall writes with.
    if (const Node* args = body->Find("a")) return AssignArray(*args, out.args, 0);
    out.args.clear();
    return true;
}

// Selects the parser by the message's type name. Every room message needs a map as its body, and
// an unknown type gives the same empty result as a malformed message.
std::optional<RoomMessage> ParseRoomMessage(std::string_view type, const Node* body) {
    if (body == nullptr || body->kind != Node::Kind::Map) return std::nullopt;
    if (type == "welcome") return ParseWelcome(*body);
    if (type == "join") {
        auto player = ToPlayer(*body);
        if (!player) return std::nullopt;
        return Joined{std::move(*player)};
    }
    // Both messages carry just a player number, so they share the check and differ only in the
    // struct returned.
    if (type == "leave" || type == "master") {
        int32_t number = 0;
        if (!GetPlayerNumber(*body, "n", number)) return std::nullopt;
        if (type == "leave") return Left{number};
        return MasterChanged{number};
    }
    if (type == "ev") return ParseEvent(*body);
    if (type == "rpc") return ParseCall(*body);
    if (type == "t") return ParseTime(*body);
    if (type == "rp") return ParseRoomChange(*body);
    if (type == "pp") return ParsePlayerChange(*body);
    if (type == "err") {
        Refusal refusal;
        const Node* op = GetKind(*body, "op", Node::Kind::String);
        if (op == nullptr || op->text.size() > 16 || !GetInt32(*body, "code", 0, 999, refusal.code)) {
            return std::nullopt;
        }
        refusal.op = op->text;
        return refusal;
    }
    return std::nullopt;
}

// Lobby bodies are arrays or plain text, not maps, so each type tests the shape of its own body.
std::optional<LobbyMessage> ParseLobbyMessage(std::string_view type, const Node* body) {
    if (body == nullptr) return std::nullopt;
    if (type == "rooms") {
        if (body->kind != Node::Kind::Array || body->items.size() > kMaxLobbyRooms) return std::nullopt;
        LobbyList list;
        list.rooms.reserve(body->items.size());
        for (const Node& item : body->items) {
            auto room = ToLobbyRoom(item);
            // One bad entry refuses the whole list, so a caller never takes a shortened list for
            // the full one.
            if (!room) return std::nullopt;
            list.rooms.push_back(std::move(*room));
        }
        return list;
    }
    if (type == "+") {
        if (body->kind != Node::Kind::Array || body->items.size() != 2 || body->items[0].kind != Node::Kind::String) {
            return std::nullopt;
        }
        auto room = ToLobbyRoom(body->items[1]);
        // An added room comes as a pair of id and room, and the room repeats its id. The two must
        // agree, or a later removal by id could hit another room.
        if (!room || room->roomId != body->items[0].text) return std::nullopt;
        return LobbyAdd{std::move(*room)};
    }
    if (type == "-") {
        if (body->kind != Node::Kind::String || !IsId(body->text)) return std::nullopt;
        return LobbyRemove{body->text};
    }
    return std::nullopt;
}

std::string EncodeJoinAnswer() { return std::string(1, static_cast<char>(FrameCode::JoinRoom)); }
std::string EncodeLeave() { return std::string(1, static_cast<char>(FrameCode::LeaveRoom)); }

bool EncodeEvent(int32_t code, const RoomValue& data, const Targets& targets, std::string& out) {
    return Appending(out, [&] {
        BeginRoomData(out, "ev");
        // The header must state exactly the number of pairs that follow. Nil data is left out, and
        // ParseEventInto reads its absence as nil again. Code 5 without data starts its body with
        // 82 A1 63 05.
        WriteMapHeader(out, data.isNil() ? 2 : 3);
        WriteString(out, "c");
        WriteInt(out, code);
        if (!data.isNil()) {
            WriteString(out, "d");
            if (!WriteValue(out, data, 0)) return false;
        }
        WriteString(out, "t");
        return WriteTargets(out, targets);
    });
}

bool EncodeRemoteCall(int32_t viewId, std::string_view method, const RoomValue::Array& args, const Targets& targets,
                      std::string& out) {
    return Appending(out, [&] {
        // The argument count is checked here because the array header below is written directly
        // and so bypasses the limit in WriteValue.
        if (!IsMethodName(method) || args.size() > RoomValue::kMaxArrayElements) return false;
        BeginRoomData(out, "rpc");
        WriteMapHeader(out, 4);
        WriteString(out, "v");
        WriteInt(out, viewId);
        WriteString(out, "m");
        WriteString(out, method);
        WriteString(out, "a");
        WriteArrayHeader(out, args.size());
        for (const RoomValue& arg : args) {
            // Starts at level 1 because the argument array is already one level of nesting.
            if (!WriteValue(out, arg, 1)) return false;
        }
        WriteString(out, "t");
        return WriteTargets(out, targets);
    });
}

// Nothing in here can fail, so it appends without the rollback that other encoders need.
void EncodeTime(double clientTime, std::string& out) {
    BeginRoomData(out, "t");
    WriteMapHeader(out, 1);
    WriteString(out, "c");
    WriteDouble(out, clientTime);
}

// Only the settings given are sent. A null `changes` leaves out "p", while an empty one still
// writes it as an empty map.
bool EncodeRoomProperties(std::optional<bool> open, std::optional<bool> visible, std::optional<int32_t> maxPlayers,
                          const RoomProperties* changes, std::string& out) {
    return Appending(out, [&] {
        BeginRoomData(out, "rp");
        // Adds one for each field present and must stay in step with the branches below. With only
        // `open` given as false, the body is 81, the key "open" and C2.
        WriteMapHeader(out,
                       size_t{open.has_value()} + visible.has_value() + maxPlayers.has_value() + (changes != nullptr));
        if (open) {
            WriteString(out, "open");
            Put(out, *open ? 0xC3 : 0xC2);
        }
        if (visible) {
            WriteString(out, "visible");
            Put(out, *visible ? 0xC3 : 0xC2);
        }
        if (maxPlayers) {
            WriteString(out, "maxPlayers");
            WriteInt(out, *maxPlayers);
        }
        if (changes != nullptr) {
            WriteString(out, "p");
            return WriteProperties(out, *changes);
        }
        return true;
    });
}

bool EncodePlayerProperties(const RoomProperties& changes, std::string& out) {
    return Appending(out, [&] {
        BeginRoomData(out, "pp");
        WriteMapHeader(out, 1);
        WriteString(out, "p");
        return WriteProperties(out, changes);
    });
}

void EncodeKick(std::string_view userId, std::string& out) {
    BeginRoomData(out, "kick");
    WriteMapHeader(out, 1);
    WriteString(out, "u");
    WriteString(out, userId);
}

// Runs the real writer on a throwaway string, so its answer cannot drift from what the encoders
// accept. The cost is one full encoding of the value.
bool IsSendable(const RoomValue& value) {
    std::string scratch;
    return WriteValue(scratch, value, 0);
}

// Allows 1 to 64 ASCII letters, digits, underscores and hyphens, so an id that passed contains no
// slash, colon, space or quote.
bool IsId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Starts from a default reply and sets its kind only once the matching fields are known to be
// good. Every early return before that hands back the default kind.
MatchmakeReply ParseMatchmakeReply(std::string_view json) {
    MatchmakeReply reply;
    if (json.size() > kMaxHttpReplyBytes) return reply;
    rapidjson::Document document;
    JsonReading::ParseError error;
    if (!JsonReading::Parse(document, json, error) || !document.IsObject()) return reply;
    // A "code" member decides that this is a refusal, even if a room is present as well. A code
    // that is not an int makes the reply unusable, whereas a missing error text just stays empty.
    if (const auto code = document.FindMember("code"); code != document.MemberEnd()) {
        if (!code->value.IsInt()) return reply;
        reply.kind = MatchmakeReply::Kind::Refused;
        reply.code = code->value.GetInt();
        if (const auto text = document.FindMember("error"); text != document.MemberEnd() && text->value.IsString()) {
            reply.error.assign(text->value.GetString(), text->value.GetStringLength());
        }
        return reply;
    }
    const auto room = document.FindMember("room");
    const auto session = document.FindMember("sessionId");
    if (room == document.MemberEnd() || !room->value.IsObject() || session == document.MemberEnd() ||
        !session->value.IsString()) {
        return reply;
    }
    // The views it returns point into `document`, so they must be copied into the seat before this
    // function ends.
    const auto text = [](const rapidjson::Value& object, const char* key) -> std::optional<std::string_view> {
        const auto member = object.FindMember(key);
        if (member == object.MemberEnd() || !member->value.IsString()) return std::nullopt;
        return std::string_view(member->value.GetString(), member->value.GetStringLength());
    };
    const auto roomId = text(room->value, "roomId");
    const auto processId = text(room->value, "processId");
    const std::string_view sessionId(session->value.GetString(), session->value.GetStringLength());
    if (!roomId || !processId || !IsId(*roomId) || !IsId(*processId) || !IsId(sessionId)) return reply;
    SeatReservation seat;
    // The address is optional: absent or empty, it leaves the seat's host and port at their
    // defaults. One that is given but cannot be parsed refuses the reply.
    if (const auto address = room->value.FindMember("publicAddress"); address != room->value.MemberEnd()) {
        if (!address->value.IsString()) return reply;
        const std::string_view value(address->value.GetString(), address->value.GetStringLength());
        if (!value.empty() && !ParseHostPort(value, seat.host, seat.port)) return reply;
    }
    seat.roomId = *roomId;
    seat.processId = *processId;
    seat.sessionId = sessionId;
    reply.kind = MatchmakeReply::Kind::Seat;
    reply.seat = std::move(seat);
    return reply;
}

// Returns nothing when a property has no JSON form, such as bytes or NaN, so no partial request
// body gets out.
std::optional<std::string> EncodeMatchmakeBody(const MatchmakeRequest& request) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    const auto key = [&](const char* name) { writer.Key(name); };
    const auto string = [&](const std::string& value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    key("room");
    string(request.room);
    key("userId");
    string(request.userId);
    // Zero, which stands for the server's maximum in RoomOptions, is expressed by leaving the
    // member out.
    if (request.maxPlayers > 0) {
        key("maxPlayers");
        writer.Int(request.maxPlayers);
    }
    key("open");
    writer.Bool(request.open);
    key("visible");
    writer.Bool(request.visible);
    if (request.playerProperties != nullptr) {
        key("playerProperties");
        writer.StartObject();
        for (const auto& [name, value] : *request.playerProperties) {
            // The writer copies text as it is given, so names are tested here, just as
            // WriteJsonValue tests string values.
            if (!IsUtf8(name)) return std::nullopt;
            string(name);
            if (!WriteJsonValue(writer, value)) return std::nullopt;
        }
        writer.EndObject();
    }
    writer.EndObject();
    return std::string(text.GetString(), text.GetSize());
}

// Gives back the region name found in the reply. Nothing is returned when the reply is too large,
// is not a JSON object or has no text under "region"; an empty text is returned as it is.
std::optional<std::string> ParsePingReply(std::string_view json) {
    if (json.size() > kMaxHttpReplyBytes) return std::nullopt;
    rapidjson::Document document;
    JsonReading::ParseError error;
    if (!JsonReading::Parse(document, json, error) || !document.IsObject()) return std::nullopt;
    const auto region = document.FindMember("region");
    if (region == document.MemberEnd() || !region->value.IsString()) return std::nullopt;
    return std::string(region->value.GetString(), region->value.GetStringLength());
}

}  // namespace Engine::Net::RoomProtocol
