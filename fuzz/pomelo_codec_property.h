#pragma once

// What must hold for any bytes a peer sends the socket client: the package reader and the
// message decoder never crash or read out of bounds, the reader holds no more than arrived
// (a claimed length never reserves memory), and every decoded message encodes back to a
// message that decodes the same.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/net/pomelo_codec.h"

namespace FuzzProperties {

inline bool PomeloBytesAreHandled(std::string_view input) {
    using namespace Engine::Net::Pomelo;
    // The first byte picks where the stream is cut into two reads.
    const size_t cut = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % (input.size() + 1);
    PackageReader reader(64 * 1024);
    PackageType type;
    std::string body;
    for (const std::string_view part : {input.substr(0, cut), input.substr(cut)}) {
        reader.Append(part);
        if (reader.pending() > input.size()) return false;
        while (reader.Next(type, body)) {
            if (body.size() > reader.maxBody()) return false;
            if (type != PackageType::Data) continue;
            Message message;
            if (DecodeMessage(body, message) != DecodeError::None) continue;
            std::string again;
            const std::optional<uint16_t> code =
                message.compressed ? std::optional<uint16_t>(message.routeCode) : std::nullopt;
            if (EncodeMessage(message.type, message.id, message.route, code, message.body, again) != EncodeError::None) {
                return false;
            }
            Message back;
            if (DecodeMessage(again, back) != DecodeError::None) return false;
            if (back.type != message.type || back.id != message.id || back.route != message.route ||
                back.compressed != message.compressed || back.routeCode != message.routeCode || back.body != message.body) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace FuzzProperties
