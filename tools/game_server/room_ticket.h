#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tools::GameServer {

// Join tickets for the room server: "v1.<room>.<profile>.<expiry>.<signature>", the signature
// HMAC-SHA256 over the text before it under a key the two servers share, as unpadded base64url.
// The room server binds the joining player to the ticket's profile, so a client can only take
// its own seat in the room it was sent to, and only until the expiry (Unix seconds).
std::string SignRoomTicket(std::string_view key, std::string_view room, std::string_view profile, int64_t expiry);

// The key's bytes from its hex text (surrounding white space ignored); false with `error` when it
// is not hex or shorter than 32 bytes.
bool ParseRoomTicketKey(std::string_view hex, std::string& key, std::string& error);
// The same from a file that only its owner may read.
bool LoadRoomTicketKeyFile(const std::string& path, std::string& key, std::string& error);

}  // namespace Tools::GameServer
