// The social commands: the player's social ids.
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/social_ids.h"

namespace Tools::GameServer {

namespace {

// The first colon divides key and id, so the id may contain more of them: "abc:1:2" passes with
// the id "1:2". ":1" fails for its empty key, "abc:" for its empty id.
bool WellFormed(const std::string& id) {
    const size_t colon = id.find(':');
    if (colon == std::string::npos || colon == 0 || colon > kMaxSocialKeyLength || colon + 1 == id.size()) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they
    // would be negative and fall below 0x20.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The profile's stored set becomes the request's, duplicates dropped; the reply has no data.
void UpdateSocialIds(Session& session, const Json& body, Reply& reply) {
    const auto found = body.find("socialIds");
    if (found == body.end()) {
        reply.Fail(400, "socialIds must be an array");
        return;
    }
    std::string error;
    const auto ids = ReadSocialIds(*found, true, error);
    if (!ids) {
        reply.Fail(400, error);
        return;
    }
    // This replaces and does not merge: an empty array is valid and leaves the profile without
    // social ids.
    session.server().store().ReplaceSocialIds(session.profileId(), *ids);
}

}  // namespace

// All or nothing: the first bad entry discards those already read. On success `error` is not
// touched, and the ids keep their order and any duplicates.
std::optional<std::vector<std::string>> ReadSocialIds(const Json& value, bool strict, std::string& error) {
    if (!value.is_array()) {
        error = "socialIds must be an array";
        return std::nullopt;
    }
    if (value.size() > kMaxSocialIds) {
        error = "More than " + std::to_string(kMaxSocialIds) + " socialIds";
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const Json& entry : value) {
        if (!entry.is_string()) {
            error = "socialIds must be texts of at most " + std::to_string(kMaxSocialIdLength) + " characters";
            return std::nullopt;
        }
        const std::string& id = entry.get_ref<const std::string&>();
        // Length is counted in UTF-16 code units. Text that is not valid UTF-8 has no length and
        // gets the same message as one that is too long.
        const auto length = Utf16Length(id);
        if (!length || *length > kMaxSocialIdLength) {
            error = "socialIds must be texts of at most " + std::to_string(kMaxSocialIdLength) + " characters";
            return std::nullopt;
        }
        if (strict && !WellFormed(id)) {
            error = "socialIds must be \"key:id\" with a key of 1 to 16 of a-z, 0-9 and _";
            return std::nullopt;
        }
        ids.push_back(id);
    }
    return ids;
}

void RegisterSocialHandlers(HandlerRegistry& registry) {
    registry.Add("profile.profileHandler.updateSocialIds", UpdateSocialIds);
}

}  // namespace Tools::GameServer
