// Other players' records by id: the short records lists show and the detailed records of a
// profile screen. Read only; unknown ids are left out.
#include <string>
#include <unordered_set>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/user_records.h"

namespace Tools::GameServer {

namespace {

void GetRecords(Session& session, const Json& body, Reply& reply, bool details) {
    // On null the reply already holds the failure, so there is nothing to add here.
    const Json* ids = ReadRecordIds(body, reply);
    if (ids == nullptr) return;
    ServerContext& server = session.server();
    Json items = Json::array();
    std::unordered_set<std::string> seen;
    for (const Json& id : *ids) {
        // The reference needs no type test, since ReadRecordIds has refused any entry that is not
        // a string.
        const std::string& profileId = id.get_ref<const std::string&>();
        // Records follow the first appearance of each id: "a", "b", "a" gives a, b and loads a
        // only once.
        if (!seen.insert(profileId).second) continue;
        Json profile;
        if (!server.store().LoadProfile(profileId, profile) || !profile.is_object()) continue;
        items.push_back(PublicUserRecord(server, profileId, profile, details));
    }
    // Set even when no id was found, so the client gets an empty list and not an error.
    reply.body()["items"] = std::move(items);
}

void GetUsers(Session& session, const Json& body, Reply& reply) { GetRecords(session, body, reply, false); }
void GetUsersDetails(Session& session, const Json& body, Reply& reply) { GetRecords(session, body, reply, true); }

}  // namespace

void RegisterUserHandlers(HandlerRegistry& registry) {
    // Both commands only read the store, which is why they are registered without a transaction.
    registry.Add("user.userHandler.getUsers", GetUsers, {.transaction = false});
    registry.Add("user.userHandler.getUsersDetails", GetUsersDetails, {.transaction = false});
}

}  // namespace Tools::GameServer
