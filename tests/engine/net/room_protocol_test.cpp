/*
 * Checks the room protocol from bytes to messages and back. Incoming data passes in stages:
 * DecodeFrame tells the kind of frame and its type, DecodeValue reads a MessagePack value into a
 * tree of Nodes, and ParseRoomMessage or ParseLobbyMessage checks the fields and gives one typed
 * message. Inputs are captured frames or are put together by small writers that share no code with
 * the encoders under test. Two tests run the storage-reusing readers beside fresh decodes, and the
 * rest cover limits, exact output bytes and the JSON of matchmaking.
 */
#include "engine/net/room_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/allocation_count.h"

namespace RoomProtocolTests {

using namespace Engine::Net;
using namespace Engine::Net::RoomProtocol;

std::string Hex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

// Small MessagePack writers for the inputs; the codec's own writer is tested separately.
std::string Str(std::string_view text) {
    // Up to 31 bytes the length sits in the low five bits of the header, so "ev" is A2 65 76.
    // Longer text gets one length byte, which limits it to 255.
    if (text.size() < 32) return Byte(0xA0 | static_cast<int>(text.size())) + std::string(text);
    return Byte(0xD9) + Byte(static_cast<int>(text.size())) + std::string(text);
}
// 0 to 127 and -32 to -1 are their own single byte; anything else takes 0xD3 and eight big-endian
// bytes, so 4216 is written as a full int64. That is valid but not the shortest form, so cases for
// uint16 and uint32 give their bytes through Hex. The cast to uint64_t makes the shift of a
// negative value plain.
std::string Int(int64_t value) {
    if (value >= 0 && value < 128) return Byte(static_cast<int>(value));
    if (value < 0 && value >= -32) return Byte(static_cast<int>(value & 0xFF));
    std::string out = Byte(0xD3);
    for (int i = 7; i >= 0; --i) out += Byte(static_cast<int>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
    return out;
}
// Shifting the copied bits writes the high byte first whatever the byte order of the machine.
std::string F64(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out = Byte(0xCB);
    for (int i = 7; i >= 0; --i) out += Byte(static_cast<int>((bits >> (8 * i)) & 0xFF));
    return out;
}
std::string Bool(bool value) { return Byte(value ? 0xC3 : 0xC2); }
std::string Nil() { return Byte(0xC0); }
// The values come already encoded, from the other writers. The count sits in four bits of the
// header, so 15 entries are the most, and keys are neither sorted nor checked for duplicates.
std::string Map(std::initializer_list<std::pair<std::string_view, std::string>> entries) {
    std::string out = Byte(0x80 | static_cast<int>(entries.size()));
    for (const auto& [key, value] : entries) out += Str(key) + value;
    return out;
}
// Holds 15 items at most, for the same reason as Map.
std::string Arr(std::initializer_list<std::string> items) {
    std::string out = Byte(0x90 | static_cast<int>(items.size()));
    for (const auto& item : items) out += item;
    return out;
}

// DecodeValue stops after one value and leaves offset there, so bytes after it would go unnoticed;
// here they count as a failure.
std::optional<Node> Decode(const std::string& bytes) {
    size_t offset = 0;
    auto node = DecodeValue(bytes, offset);
    if (node && offset != bytes.size()) return std::nullopt;
    return node;
}

// An empty result can mean that the bytes did not decode or that a field was refused.
std::optional<RoomMessage> Message(std::string_view type, const std::string& body) {
    const auto node = Decode(body);
    if (!node) return std::nullopt;
    return ParseRoomMessage(type, &*node);
}

// Frames captured from the room server.
const char* kJoinRoomFrame = "0a0954426d4d37726b6167046e6f6e65";
const char* kLobbyAddFrame =
    "0da12b92a93650454b5138553643de000ba7636c69656e747300a66c6f636b6564c2a770726976617465c2aa6d6178436c69656e"
    "747304a8756e6c6973746564c2a9637265617465644174d7ff38444c006b33a933a46e616d65a472616365a970726f63657373"
    "4964a96e59366b62652d6470a4726f6f6da463617074a86d65746164617461de0005a4726f6f6da463617074a46f70656ec3a7"
    "706c617965727300aa6d6178506c617965727304a170de0000a6726f6f6d4964a93650454b5138553643";
const char* kWelcomeFrame =
    "0da777656c636f6d65de0006a16e01a16d01a172de0005a46e616d65a463617074a46f70656ec3a776697369626c65c3aa6d61"
    "78506c617965727304a170de0000a2706c91de0003a16e01a175a57573657231a170de0000a17306a163c3";

TEST(RoomProtocol, FramesOfEachKindDecode) {
    Frame frame;
    ASSERT_EQ(DecodeFrame(Hex(kJoinRoomFrame), frame), FrameResult::Ok);
    EXPECT_EQ(frame.code, FrameCode::JoinRoom);
    // Token and serializer each follow one plain length byte, 9 and 4 here, not a MessagePack text
    // header.
    EXPECT_EQ(frame.reconnectionToken, "TBmM7rkag");
    EXPECT_EQ(frame.serializer, "none");

    struct Case {
        const char* name;
        std::string bytes;
        FrameResult result;
        int32_t code = 0;
        std::string message;
    };
    // The code may come in several number forms as long as the value is whole: 0x1077 is 4215 and
    // the double 4216.0 is 4216. Text is not turned into a number.
    const std::vector<Case> errors = {
        {"fixint and fixstr", Byte(11) + Int(5) + Str("bad"), FrameResult::Ok, 5, "bad"},
        {"uint16", Byte(11) + Hex("cd1077") + Str("bad signature"), FrameResult::Ok, 4215, "bad signature"},
        {"uint32", Byte(11) + Hex("ce00010000") + Str("x"), FrameResult::Ok, 65536, "x"},
        {"str8", Byte(11) + Int(4) + Hex("d903") + "abc", FrameResult::Ok, 4, "abc"},
        {"a whole float", Byte(11) + F64(4216) + Str("room closed"), FrameResult::Ok, 4216, "room closed"},
        {"a code that is text", Byte(11) + Str("4215") + Str("x"), FrameResult::Malformed, 0, ""},
        {"a message that is no text", Byte(11) + Int(4) + Int(5), FrameResult::Malformed, 0, ""},
    };
    for (const Case& c : errors) {
        Frame error;
        EXPECT_EQ(DecodeFrame(c.bytes, error), c.result) << c.name;
        if (c.result != FrameResult::Ok) continue;
        EXPECT_EQ(error.errorCode, c.code) << c.name;
        EXPECT_EQ(error.errorMessage, c.message) << c.name;
    }

    // Malformed is for a known kind whose content is wrong; Ignored is for kinds the decoder
    // passes over, so an unknown one such as 0x63 does not count as an error.
    const std::vector<Case> others = {
        {"a token running past the frame", Hex("0a094142"), FrameResult::Malformed, 0, ""},
        {"no serializer", Hex("0a0141"), FrameResult::Malformed, 0, ""},
        {"an empty frame", "", FrameResult::Malformed, 0, ""},
        {"an empty type", Byte(13) + Str("") + Map({}), FrameResult::Malformed, 0, ""},
        {"a type that is a map", Byte(13) + Map({}) + Map({}), FrameResult::Malformed, 0, ""},
        {"bytes after the body", Byte(13) + Str("ev") + Map({}) + Int(1), FrameResult::Malformed, 0, ""},
        {"state", Hex("0e0102"), FrameResult::Ignored, 0, ""},
        {"state patch", Hex("0f0102"), FrameResult::Ignored, 0, ""},
        {"raw bytes", Hex("11a1610102"), FrameResult::Ignored, 0, ""},
        {"an unknown kind", Hex("63"), FrameResult::Ignored, 0, ""},
    };
    for (const Case& c : others) {
        Frame other;
        EXPECT_EQ(DecodeFrame(c.bytes, other), c.result) << c.name;
    }

    Frame data;
    // A type alone is a whole message. Its missing body stays an empty optional, which differs
    // from a body that is nil.
    ASSERT_EQ(DecodeFrame(Byte(13) + Str("t"), data), FrameResult::Ok);
    EXPECT_EQ(data.type, "t");
    EXPECT_FALSE(data.body);
    ASSERT_EQ(DecodeFrame(Byte(13) + Int(7) + Map({{"a", Int(1)}}), data), FrameResult::Ok);
    EXPECT_EQ(data.numericType, 7);
    ASSERT_TRUE(data.body);
    EXPECT_EQ(data.body->Find("a")->integer, 1);
}

// A node as text, for comparing trees.
std::string Describe(const Node* node) {
    // A missing body reads "none", apart from the "nil" of a body that is there.
    if (node == nullptr) return "none";
    switch (node->kind) {
        case Node::Kind::Nil:
            return "nil";
        case Node::Kind::Bool:
            return node->boolean ? "true" : "false";
        case Node::Kind::Int:
            // The prefixes keep kinds apart that hold the same value, such as i1, ts1 and
            // d1.000000.
            return "i" + std::to_string(node->integer);
        case Node::Kind::Timestamp:
            return "ts" + std::to_string(node->integer);
        case Node::Kind::Double:
            return "d" + std::to_string(node->number);
        case Node::Kind::String:
            // Text and bytes share the text field, so only the letter in front tells them apart.
            return "s'" + node->text + "'";
        case Node::Kind::Bytes:
            return "b'" + node->text + "'";
        case Node::Kind::Array: {
            std::string out = "[";
            for (const Node& item : node->items) out += Describe(&item) + ",";
            return out + "]";
        }
        case Node::Kind::Map: {
            std::string out = "{";
            // Entries are written in their stored order, so two maps with the same keys in another
            // order differ.
            for (const auto& entry : node->entries) out += entry.key + ":" + Describe(&entry.value) + ",";
            return out + "}";
        }
    }
    return "?";
}

TEST(RoomProtocol, OneDecoderReadsFramesOfChangingShapesAsFreshDecodesDo) {
    // Each frame refills the storage the one before left: containers shrink and grow, a
    // position changes kind, a malformed frame stops half-way, a frame has no body.
    const std::string room = Byte(13);
    // The order is the test. Index 3 has a stray byte after a whole body and index 5 announces
    // three entries (0x83) but holds two; each is followed by a sound frame, where leftovers of
    // the failed decode would show. Index 4 has no body after several that had one.
    const std::vector<std::string> frames = {
        room + Str("ev") +
            Map({{"c", Int(1)},
                 {"s", Int(1)},
                 {"d", Arr({Str("long text, past any inline buffer"), Arr({Int(1), Int(2), Int(3)}), Nil()})}}),
        room + Str("ev") + Map({{"c", Int(2)}, {"d", Arr({Int(9)})}}),
        room + Str("ev") + Map({{"d", Str("x")}, {"c", Map({{"k", Bool(true)}})}, {"s", Int(3)}, {"e", F64(1.5)}}),
        room + Str("ev") + Map({{"c", Int(4)}, {"d", Arr({Map({{"q", Int(1)}}), Str("y")})}}) + Byte(0xC1),
        room + Str("t"),
        room + Str("ev") + Byte(0x83) + Str("c") + Int(1) + Str("d") + Arr({Int(1), Arr({Int(2), Str("z")})}),
        room + Str("ev") + Map({{"c", Int(5)}}),
        Byte(11) + Int(4216) + Str("room closed"),
        room + Int(7) + Arr({}),
        room + Str("ev") + Map({{"c", Int(1)}, {"s", Int(1)}, {"d", Arr({Str("a"), Arr({Int(1)}), Nil(), Int(4)})}}),
    };
    FrameDecoder decoder;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        Frame fresh;
        const FrameResult expected = DecodeFrame(frames[i], fresh);
        ASSERT_EQ(decoder.Decode(frames[i]), expected);
        if (expected != FrameResult::Ok) continue;
        const Frame& frame = decoder.frame();
        // Only the fields of the frame's kind are set.
        EXPECT_EQ(frame.code, fresh.code);
        if (fresh.code == FrameCode::Error) {
            EXPECT_EQ(frame.errorCode, fresh.errorCode);
            EXPECT_EQ(frame.errorMessage, fresh.errorMessage);
            continue;
        }
        EXPECT_EQ(frame.type, fresh.type);
        EXPECT_EQ(frame.numericType, fresh.numericType);
        // decoder.body() has to be null for a frame without a body, even though an earlier tree
        // may still be in storage.
        EXPECT_EQ(Describe(decoder.body()), Describe(fresh.body ? &*fresh.body : nullptr));
    }
}

TEST(RoomProtocol, EventsAndCallsReadIntoReusedMessagesAsFreshOnes) {
    // A message read into one that held a longer or different one keeps nothing of it.
    const std::vector<std::pair<std::string, std::string>> messages = {
        {"ev", Map({{"c", Int(23)}, {"s", Int(1)}, {"d", Arr({Str("abc"), Arr({Int(1), Int(2)}), Bool(true)})}})},
        {"ev", Map({{"c", Int(24)}, {"s", Int(2)}, {"d", Arr({Int(5)})}})},
        {"ev", Map({{"c", Int(25)}, {"s", Int(2)}})},
        {"ev", Map({{"c", Int(26)}, {"s", Int(1)}, {"d", Byte(0xC4) + Byte(2) + "\x01\x02"}})},
        {"ev", Map({{"c", Int(27)}, {"s", Int(1)}, {"d", Str("text")}})},
        {"rpc", Map({{"v", Int(600)}, {"m", Str("OnCustomEvent")}, {"s", Int(1)}, {"a", Arr({Str("x"), Int(2)})}})},
        {"rpc", Map({{"v", Int(601)}, {"m", Str("Go")}, {"s", Int(2)}})},
        {"rpc", Map({{"v", Int(602)}, {"m", Str("Stop")}, {"s", Int(2)}, {"a", Arr({Nil()})}})},
    };
    EventMessage event;
    CallMessage call;
    for (size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [type, body] = messages[i];
        const auto node = Decode(body);
        ASSERT_TRUE(node);
        const auto fresh = ParseRoomMessage(type, &*node);
        ASSERT_TRUE(fresh);
        if (type == "ev") {
            ASSERT_TRUE(ParseEventInto(&*node, event));
            const auto& expected = std::get<EventMessage>(*fresh);
            EXPECT_EQ(event.code, expected.code);
            EXPECT_EQ(event.sender, expected.sender);
            // Event 25 has no data but follows one with an array, so a value kept by mistake would
            // differ from the fresh nil.
            EXPECT_EQ(event.data, expected.data);
        } else {
            // This branch takes whatever is not "ev", so a further type in the list would need its
            // own.
            ASSERT_TRUE(ParseCallInto(&*node, call));
            const auto& expected = std::get<CallMessage>(*fresh);
            EXPECT_EQ(call.viewId, expected.viewId);
            EXPECT_EQ(call.method, expected.method);
            EXPECT_EQ(call.sender, expected.sender);
            // Call 601 has no arguments and follows one with two, so the list must be emptied.
            EXPECT_EQ(call.args, expected.args);
        }
    }
    // The checks are the same: a bad message is refused.
    const auto bad = Decode(Map({{"c", Int(300)}, {"s", Int(1)}}));
    // Code 300 is out of range, as 256 already is in the field checks. The same body has neither v
    // nor m, so it is no call either, and a null body is refused as well.
    EXPECT_FALSE(ParseEventInto(&*bad, event));
    EXPECT_FALSE(ParseEventInto(nullptr, event));
    EXPECT_FALSE(ParseCallInto(&*bad, call));
}

TEST(RoomProtocol, CapturedWelcomeAndLobbyListingParse) {
    Frame frame;
    ASSERT_EQ(DecodeFrame(Hex(kWelcomeFrame), frame), FrameResult::Ok);
    ASSERT_EQ(frame.type, "welcome");
    auto message = ParseRoomMessage(frame.type, &*frame.body);
    ASSERT_TRUE(message);
    const auto& welcome = std::get<Welcome>(*message);
    EXPECT_EQ(welcome.number, 1);
    EXPECT_EQ(welcome.master, 1);
    EXPECT_EQ(welcome.room.name, "capt");
    EXPECT_TRUE(welcome.room.open);
    EXPECT_TRUE(welcome.room.visible);
    EXPECT_EQ(welcome.room.maxPlayers, 4);
    ASSERT_EQ(welcome.players.size(), 1u);
    EXPECT_EQ(welcome.players[0].userId, "user1");
    EXPECT_EQ(welcome.clock, 6);
    EXPECT_TRUE(welcome.created);

    ASSERT_EQ(DecodeFrame(Hex(kLobbyAddFrame), frame), FrameResult::Ok);
    ASSERT_EQ(frame.type, "+");
    auto lobby = ParseLobbyMessage(frame.type, &*frame.body);
    ASSERT_TRUE(lobby);
    // A reference into lobby, so it must not be used after lobby is assigned again below.
    const auto& added = std::get<LobbyAdd>(*lobby).room;
    EXPECT_EQ(added.roomId, "6PEKQ8U6C");
    EXPECT_EQ(added.name, "capt");
    EXPECT_TRUE(added.open);
    EXPECT_EQ(added.players, 0);
    EXPECT_EQ(added.maxPlayers, 4);
    EXPECT_EQ(added.createdAtMs, 1798547763236);  // 2026-12-29T12:36:03.236Z

    // A removal carries the bare id as its body, where an addition carries an array.
    ASSERT_EQ(DecodeFrame(Byte(13) + Str("-") + Str("6PEKQ8U6C"), frame), FrameResult::Ok);
    lobby = ParseLobbyMessage(frame.type, &*frame.body);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(std::get<LobbyRemove>(*lobby).roomId, "6PEKQ8U6C");
    // The listing's id must be the one it is added under.
    ASSERT_EQ(DecodeFrame(Hex(kLobbyAddFrame), frame), FrameResult::Ok);
    // items[0] is the id the listing is added under; changing it alone makes it disagree with the
    // id inside the listing.
    frame.body->items[0].text = "other";
    EXPECT_FALSE(ParseLobbyMessage(frame.type, &*frame.body));
}

TEST(RoomProtocol, RoomMessagesAreCheckedFieldByField) {
    const std::string player = Map({{"n", Int(2)}, {"u", Str("user-2")}, {"p", Map({})}});
    struct Case {
        const char* type;
        std::string body;
        bool ok;
    };
    // Fields of the wrong kind are refused, not converted: open as 0 is no bool and n as "3" is no
    // number. Optional fields, such as d of an event or a of a call, may be missing but not wrong.
    // Where a number has a range, a case goes outside it: n 0, code 256, maxPlayers 65, view id 0.
    const std::vector<Case> cases = {
        {"join", player, true},
        {"join", Map({{"n", Int(2)}, {"p", Map({})}}), false},                                 // missing u
        {"join", Map({{"n", Int(2)}, {"u", Int(5)}, {"p", Map({})}}), false},                  // u not text
        {"join", Map({{"n", Int(2)}, {"u", Str("a/b")}, {"p", Map({})}}), false},              // u not an id
        {"join", Map({{"n", Int(0)}, {"u", Str("u")}, {"p", Map({})}}), false},                // n out of range
        {"join", Map({{"n", Int(2)}, {"u", Str("u")}, {"p", Map({{"k", Map({})}})}}), false},  // a map value
        {"leave", Map({{"n", Int(3)}}), true},
        {"leave", Map({}), false},
        {"leave", Map({{"n", Str("3")}}), false},
        {"leave", Map({{"n", Int(-1)}}), false},
        {"master", Map({{"n", F64(2.0)}}), true},  // a whole float is an integer
        {"master", Map({{"n", F64(2.5)}}), false},
        {"ev", Map({{"c", Int(23)}, {"d", Hex("c40101")}, {"s", Int(1)}}), true},
        {"ev", Map({{"c", Int(23)}, {"s", Int(1)}}), true},  // no data
        {"ev", Map({{"d", Nil()}, {"s", Int(1)}}), false},
        {"ev", Map({{"c", Bool(true)}, {"s", Int(1)}}), false},
        {"ev", Map({{"c", Hex("cd0100")}, {"s", Int(1)}}), false},  // 256
        {"ev", Map({{"c", Int(1)}}), false},                        // no sender
        {"rpc", Map({{"v", Hex("cd0258")}, {"m", Str("OnCustomEvent")}, {"a", Arr({Str("x")})}, {"s", Int(2)}}), true},
        {"rpc", Map({{"m", Str("OnCustomEvent")}, {"s", Int(2)}}), false},
        {"rpc", Map({{"v", Int(5)}, {"m", Int(1)}, {"s", Int(2)}}), false},
        {"rpc", Map({{"v", Int(5)}, {"m", Str("1bad")}, {"s", Int(2)}}), false},
        {"rpc", Map({{"v", Int(0)}, {"m", Str("ok")}, {"s", Int(2)}}), false},
        {"rpc", Map({{"v", Int(5)}, {"m", Str("ok")}, {"a", Str("x")}, {"s", Int(2)}}), false},
        {"t", Map({{"c", F64(1234.5)}, {"s", Hex("cd0202")}}), true},
        {"t", Map({{"s", Int(5)}}), false},
        {"t", Map({{"c", Str("x")}, {"s", Int(5)}}), false},
        {"t", Map({{"c", Int(1)}, {"s", Int(0)}}), false},  // 0 is "no time"
        {"rp", Map({{"open", Bool(false)}, {"s", Int(1)}}), true},
        {"rp", Map({{"p", Map({{"k", Nil()}})}, {"s", Int(1)}}), true},
        {"rp", Map({{"open", Int(0)}, {"s", Int(1)}}), false},
        {"rp", Map({{"maxPlayers", Int(65)}, {"s", Int(1)}}), false},
        {"rp", Map({{"open", Bool(true)}}), false},
        {"pp", Map({{"n", Int(1)}, {"p", Map({{"k", Int(1)}})}}), true},
        {"pp", Map({{"n", Int(1)}}), false},
        {"pp", Map({{"n", Int(1)}, {"p", Arr({})}}), false},
        {"err", Map({{"op", Str("kick")}, {"code", Hex("cd0193")}}), true},
        {"err", Map({{"op", Str("kick")}}), false},
        {"err", Map({{"op", Int(1)}, {"code", Int(1)}}), false},
        {"welcome", Map({{"n", Int(1)}}), false},
        {"nope", Map({}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Message(c.type, c.body).has_value(), c.ok) << c.type << " " << ::testing::PrintToString(c.body);
    }
    EXPECT_FALSE(ParseRoomMessage("leave", nullptr));
}

TEST(RoomProtocol, LimitsRefuseWithoutLargeAllocation) {
    std::string deep;
    // 0x91 is an array of one item, so this is nine arrays inside each other around a 1; leaving
    // out the first byte gives eight.
    for (int i = 0; i < 9; ++i) deep += Byte(0x91);
    deep += Int(1);
    std::string eightDeep = deep.substr(1);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    // Announced sizes are held against the bytes that are there: 0x000186a0 is 100,000 elements
    // with five bytes behind it. 0x8000000000000000 is 2^63, one above the largest int64. C3 needs
    // a continuation byte and 0x28 is none, and ED A0 80 would be the surrogate U+D800.
    const std::vector<Case> cases = {
        {"nesting 8", eightDeep, true},
        {"nesting 9", deep, false},
        {"an array announcing 100,000 elements in 10 bytes", Hex("dd000186a0") + "\x01\x02\x03\x04\x05", false},
        {"a map announcing 100,000 entries", Hex("df000186a0a16101"), false},
        {"a string announced longer than the frame", Hex("db7fffffff") + "abc", false},
        {"bytes announced longer than the frame", Hex("c6000fffff") + "abc", false},
        {"an ext of type 5", Hex("d40501"), false},
        {"the timestamp ext", Hex("d6ff00000001"), true},
        {"an integer above int64", Hex("cf8000000000000000"), false},
        {"int64's largest", Hex("cf7fffffffffffffff"), true},
        {"invalid UTF-8", Hex("a2c328"), false},
        {"a surrogate in UTF-8", Hex("a3eda080"), false},
        {"a key that is no text", Hex("810101"), false},
        {"a truncated value", Hex("cd01"), false},
    };
    for (const Case& c : cases) {
#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
        // Counted only in builds that define the macro; the others still check the results.
        const int64_t before = TestSupport::AllocatedBytes();
#endif
        EXPECT_EQ(Decode(c.bytes).has_value(), c.ok) << c.name;
#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
        // Nothing near what a header claimed is reserved (the parser's own stack is ~1 KiB).
        if (!c.ok) {
            // 8 KiB is far below what 100,000 elements would need at even one byte each.
            EXPECT_LT(TestSupport::AllocatedBytes() - before, 8 * 1024) << c.name;
        }
#endif
    }

    // 4,096 elements a message: five arrays of 1,000 fit no message.
    std::string many = Hex("95");
    // Arrays of this size are accepted in the smaller message below, so the limit counts elements
    // over the whole tree: 5,000 is too many, 4,000 is not.
    for (int i = 0; i < 5; ++i) many += Hex("dc03e8") + std::string(1000, '\x01');
    EXPECT_FALSE(Decode(many));
    std::string four = Hex("94");
    for (int i = 0; i < 4; ++i) four += Hex("dc03e8") + std::string(1000, '\x01');
    EXPECT_TRUE(Decode(four));
    // A room value nests at most four arrays and holds at most 64 elements.
    EXPECT_TRUE(Message("ev", Map({{"c", Int(1)}, {"d", Arr({Arr({Arr({Arr({Int(1)})})})})}, {"s", Int(1)}})));
    // The innermost array is empty, so it is the fifth level itself that is refused, not what it
    // holds.
    EXPECT_FALSE(Message("ev", Map({{"c", Int(1)}, {"d", Arr({Arr({Arr({Arr({Arr({})})})})})}, {"s", Int(1)}})));
    std::string wide = Hex("dc0041") + std::string(65, '\x01');
    EXPECT_FALSE(Message("ev", Map({{"c", Int(1)}, {"d", wide}, {"s", Int(1)}})));
}

TEST(RoomProtocol, EncodesByteForByte) {
    EXPECT_EQ(EncodeJoinAnswer(), Hex("0a"));
    EXPECT_EQ(EncodeLeave(), Hex("0c"));

    std::vector<uint8_t> payload(64);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
    std::string ev;
    ASSERT_TRUE(EncodeEvent(23, RoomValue(RoomBytes{payload}), Targets::Others(), ev));
    // The smallest number form is used: 23 is the single byte 0x17, while 600 in the call below
    // needs 0xcd and two bytes. Others is sent as a 0 under t.
    EXPECT_EQ(ev, Hex("0da2657683a16317a164c440") + std::string(payload.begin(), payload.end()) + Hex("a17400"));

    std::string t;
    EncodeTime(1234.5, t);
    EXPECT_EQ(t, Hex("0da17481a163cb40934a0000000000"));

    std::string rpc;
    ASSERT_TRUE(EncodeRemoteCall(600, "OnCustomEvent", {RoomValue("{}")}, Targets::Others(), rpc));
    EXPECT_EQ(rpc, Hex("0da372706384a176cd0258a16dad4f6e437573746f6d4576656e74a16191a27b7da17400"));

    std::string targeted;
    ASSERT_TRUE(EncodeEvent(1, RoomValue(), Targets::List({2, 3}), targeted));
    // A nil value is left out, so the map has two entries (0x82) and no d; the client reads a
    // missing d as nil. The target list is an array, 92 02 03.
    EXPECT_EQ(targeted, Hex("0da2657682a16301a174920203"));

    std::string kick;
    EncodeKick("user-2", kick);
    EXPECT_EQ(kick, Hex("0da46b69636b81a175a6757365722d32"));

    std::string close;
    ASSERT_TRUE(EncodeRoomProperties(false, std::nullopt, std::nullopt, nullptr, close));
    // Properties that are not given are not written, so the map has the one entry open.
    EXPECT_EQ(close, Hex("0da2727081a46f70656ec2"));

    // What cannot be sent leaves the output as it was.
    std::string kept = "x";
    RoomValue deep(RoomValue::Array{RoomValue::Array{RoomValue::Array{RoomValue::Array{RoomValue::Array{}}}}});
    EXPECT_FALSE(EncodeEvent(1, deep, Targets::All(), kept));
    EXPECT_FALSE(EncodeEvent(1, RoomValue(std::string("\xC3")), Targets::All(), kept));
    EXPECT_FALSE(EncodeEvent(1, RoomValue(), Targets::List(std::vector<int32_t>(17, 1)), kept));
    EXPECT_FALSE(EncodeRemoteCall(600, "bad name", {}, Targets::All(), kept));
    // The refusals share one output, so a partial write by one of them would show here.
    EXPECT_EQ(kept, "x");
}

TEST(RoomProtocol, MatchmakingRepliesAndBodies) {
    struct Case {
        const char* name;
        std::string json;
        MatchmakeReply::Kind kind;
    };
    // Ends inside the room object, so a case can add more fields before closing it: the first "}"
    // ends the room and the next one the reply.
    const std::string room = R"("room":{"roomId":"6PEKQ8U6C","processId":"nY6kbe-dp","name":"race")";
    const std::vector<Case> cases = {
        {"a seat", "{" + room + R"(},"sessionId":"EL4wXp4Nb"})", MatchmakeReply::Kind::Seat},
        {"a refusal", R"({"code":4216,"error":"room closed"})", MatchmakeReply::Kind::Refused},
        {"not JSON", "<html>", MatchmakeReply::Kind::Bad},
        {"no sessionId", "{" + room + "}}", MatchmakeReply::Kind::Bad},
        {"a roomId with /", R"({"room":{"roomId":"a/b","processId":"p"},"sessionId":"s"})", MatchmakeReply::Kind::Bad},
        {"a sessionId with ?", "{" + room + R"(},"sessionId":"s?x=1"})", MatchmakeReply::Kind::Bad},
        {"a public address", "{" + room + R"(,"publicAddress":"rooms-2.example:2568"},"sessionId":"s"})",
         MatchmakeReply::Kind::Seat},
        {"a public address with a path", "{" + room + R"(,"publicAddress":"h/x:1"},"sessionId":"s"})",
         MatchmakeReply::Kind::Bad},
        {"a public address without a port", "{" + room + R"(,"publicAddress":"host"},"sessionId":"s"})",
         MatchmakeReply::Kind::Bad},
        {"a port out of range", "{" + room + R"(,"publicAddress":"host:65536"},"sessionId":"s"})",
         MatchmakeReply::Kind::Bad},
        {"too large", std::string(kMaxHttpReplyBytes + 1, ' '), MatchmakeReply::Kind::Bad},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMatchmakeReply(c.json).kind, c.kind) << c.name;

    const auto refusal = ParseMatchmakeReply(R"({"code":4216,"error":"room closed"})");
    EXPECT_EQ(refusal.code, 4216);
    EXPECT_EQ(refusal.error, "room closed");
    const auto seat = ParseMatchmakeReply("{" + room + R"(,"publicAddress":"rooms-2.example:2568"},"sessionId":"s"})");
    EXPECT_EQ(seat.seat.roomId, "6PEKQ8U6C");
    EXPECT_EQ(seat.seat.processId, "nY6kbe-dp");
    EXPECT_EQ(seat.seat.sessionId, "s");
    // The public address is split at the colon, and a port above 65535 makes the reply bad.
    EXPECT_EQ(seat.seat.host, "rooms-2.example");
    EXPECT_EQ(seat.seat.port, 2568);

    RoomProperties properties{{"car", RoomValue("red")}, {"n", RoomValue(int64_t{3})}};
    // Holds a pointer to the properties, so the entry added further down is part of the same
    // request.
    MatchmakeRequest request{"race-1", "user-1", 4, true, false, &properties};
    // The text is compared whole, so the order of the fields and of the properties is part of the
    // check.
    EXPECT_EQ(EncodeMatchmakeBody(request),
              R"({"room":"race-1","userId":"user-1","maxPlayers":4,"open":true,"visible":false,)"
              R"("playerProperties":{"car":"red","n":3}})");
    properties["b"] = RoomValue(RoomBytes{{1}});
    // Bytes have no form in JSON, so the body is refused as a whole rather than written without
    // them.
    EXPECT_FALSE(EncodeMatchmakeBody(request));

    EXPECT_EQ(ParsePingReply(R"({"region":"eu","processId":"p"})"), "eu");
    // The region has to be text; a number is not converted.
    EXPECT_FALSE(ParsePingReply(R"({"region":5})"));
    EXPECT_FALSE(ParsePingReply("nope"));
}

}  // namespace RoomProtocolTests
