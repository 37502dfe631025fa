#pragma once

// What must hold for any bytes the room service (or anything posing as it) sends the room
// client: the frame decoder, the room and lobby message checks and the matchmaking reply
// parser never crash or read out of bounds, and a decoded tree never holds more values than
// the bounds allow, however much a header claims.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/net/room_protocol.h"

namespace FuzzProperties {

// The values in a tree, and the deepest nesting of its arrays and maps.
inline size_t CountNodes(const Engine::Net::RoomProtocol::Node& node, int depth, int& deepest) {
    using Kind = Engine::Net::RoomProtocol::Node::Kind;
    if ((node.kind == Kind::Array || node.kind == Kind::Map) && depth > deepest) deepest = depth;
    size_t count = 1;
    for (const auto& item : node.items) count += CountNodes(item, depth + 1, deepest);
    for (const auto& entry : node.entries) count += CountNodes(entry.value, depth + 1, deepest);
    return count;
}

inline bool RoomBytesAreHandled(std::string_view input) {
    using namespace Engine::Net::RoomProtocol;
    // The first byte picks what the rest is read as.
    if (input.empty()) return true;
    const unsigned char selector = static_cast<unsigned char>(input[0]);
    const std::string_view bytes = input.substr(1);
    if (selector % 4 == 3) {
        const MatchmakeReply reply = ParseMatchmakeReply(bytes);
        if (reply.kind == MatchmakeReply::Kind::Seat &&
            (!IsId(reply.seat.roomId) || !IsId(reply.seat.processId) || !IsId(reply.seat.sessionId))) {
            return false;
        }
        ParsePingReply(bytes);
        return true;
    }
    Frame frame;
    if (DecodeFrame(bytes, frame) != FrameResult::Ok || !frame.body) return true;
    int deepest = 0;
    if (CountNodes(*frame.body, 1, deepest) > kMaxMessageElements || deepest > kMaxDepth) return false;
    if (selector % 4 == 0) {
        ParseLobbyMessage(frame.type, &*frame.body);
        return true;
    }
    const auto message = ParseRoomMessage(frame.type, &*frame.body);
    if (const auto* event = message ? std::get_if<EventMessage>(&*message) : nullptr) {
        // What was accepted can be sent on.
        std::string out;
        if (!EncodeEvent(event->code, event->data, Targets::All(), out) || !IsSendable(event->data)) return false;
    }
    return true;
}

}  // namespace FuzzProperties
