// The profile commands: the name, the cosmetic items and the device-to-device transfer.
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Failures allowed for one subject within the window; once five are counted, the next attempt is
// refused before its token is looked at.
constexpr size_t kMaxTransferFailures = 5;
constexpr int64_t kTransferFailureWindowSeconds = 600;

void ChangeUserName(Session& session, const Json& body, Reply& reply) {
    const auto it = body.find("userName");
    if (it == body.end() || !it->is_string()) {
        reply.Fail(400, "userName must be a string");
        return;
    }
    const GameServerConfig& config = session.server().config();
    // The limits come from the config, and the name stored is the one CleanUserName returns, not
    // the text as it was sent.
    const auto name =
        CleanUserName(it->get_ref<const std::string&>(), config.minUserNameLength, config.maxUserNameLength);
    if (!name) {
        reply.Fail(400, "Invalid user name");
        return;
    }
    reply.Change("userName", *name);
}

// Sets a cosmetic item the profile may use: a free one or one it bought.
Handler ChangeItem(std::string type, std::string key) {
    // The closure owns its copies of the type and key, because the handler runs long after the
    // registration call that made it has returned.
    return [type = std::move(type), key = std::move(key)](Session& session, const Json& body, Reply& reply) {
        const auto it = body.find("item");
        if (it == body.end() || !it->is_string()) {
            reply.Fail(400, "item must be a string");
            return;
        }
        const std::string& name = it->get_ref<const std::string&>();
        const ItemCatalogue::Item* item = session.server().catalogue().Find(name);
        // An item of another kind gets the same answer as a missing one, so an avatar cannot be
        // set as a background.
        if (!item || item->type != type) {
            reply.Fail(404, "Unknown item");
            return;
        }
        // Free items need no ownership mark, so the profile is loaded only for priced ones.
        if (!item->free) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            // "@isBought" is what the purchase command writes and the client reads; "@bought"
            // is the mark older profiles carry.
            const auto marked = [&profile](const std::string& key) {
                const auto it = profile.find(key);
                // Only a JSON boolean true counts as a mark; a 1 or the text "true" does not
                // compare equal to it.
                return it != profile.end() && *it == true;
            };
            if (!marked(name + "@isBought") && !marked(name + "@bought")) {
                reply.Fail(403, "Item not owned");
                return;
            }
        }
        // `key` is the captured profile key again, such as userAvatar; the parameter of the same
        // name hides it only inside `marked`.
        reply.Change(key, name);
    };
}

// Hands the token to the caller and gives the store only its SHA-256 hash with the expiry, so the
// token cannot be read back from there. SyncWithToken hashes the text it receives and looks it up
// by that hash. The stored expiry and the replied date come from the same moment.
void GetToken(Session& session, const Json&, Reply& reply) {
    ServerContext& server = session.server();
    const std::string token = NewTransferToken();
    const auto finishedAt = server.Now() + std::chrono::seconds(server.config().transferTokenLifetimeSeconds);
    server.store().ReplaceTransferToken(session.profileId(), Sha256Hex(token), UnixSeconds(finishedAt));
    reply.body()["token"] = token;
    reply.body()["finishedAt"] = FormatUtc(finishedAt);
}

// Points this session's device at the profile that made the token. Wrong guesses are counted
// in the database per profile and per device, so neither a new session, parallel sessions nor
// a restart of the server gives a guesser fresh attempts.
void SyncWithToken(Session& session, const Json& body, Reply& reply) {
    ServerContext& server = session.server();
    ProfileStore& store = server.store();
    const int64_t now = UnixSeconds(server.Now());
    // The prefixes keep the two kinds of subject apart in the shared failure count.
    const std::string subjects[] = {"profile:" + session.profileId(), "device:" + session.deviceTokenHash()};
    for (const std::string& subject : subjects) {
        // Either subject at the limit is enough to refuse, so even a valid token is turned away
        // until older failures fall out of the window.
        if (store.TransferFailures(subject, now - kTransferFailureWindowSeconds) >= kMaxTransferFailures) {
            reply.Fail(429, "Too many attempts");
            return;
        }
    }
    // Counts the failure against both subjects. The counts are writes of a command that then
    // fails, so KeepWritesOnFailure is what lets them outlast it.
    const auto failed = [&](int32_t code, const char* error) {
        for (const std::string& subject : subjects) store.AddTransferFailure(subject, now);
        reply.KeepWritesOnFailure();
        reply.Fail(code, error);
    };
    const auto it = body.find("token");
    if (it == body.end() || !it->is_string()) {
        // Fails directly rather than through `failed`: a malformed request is not counted as a
        // guess.
        reply.Fail(400, "token must be a string");
        return;
    }
    const std::string tokenHash = Sha256Hex(it->get_ref<const std::string&>());
    const auto found = store.FindTransferToken(tokenHash);
    // Unknown, used and expired tokens share one answer, so the caller cannot tell which it was. A
    // token is already expired in the very second of expiresAt.
    if (!found || found->used || found->expiresAt <= now) return failed(410, "Token expired or unknown");
    if (found->profileId == session.profileId()) return failed(409, "The token belongs to this profile");
    // Reached only after every check has passed; the token is marked used along with the move, so
    // the `used` test above refuses it next time.
    store.SetDevice(session.deviceTokenHash(), found->profileId);
    store.UseTransferToken(tokenHash);
    // Logged before Rebind, while the session still reports the old profile id.
    server.Log("profile " + session.profileId() + " device moved to profile " + found->profileId);
    session.Rebind(found->profileId);
}

}  // namespace

// Each ChangeItem call ties one item kind to one profile key: changeUserSmilePack accepts only
// SmilePackInfo and writes userSmiles. The kind is compared exactly, so it must be spelled as in
// the catalogue.
void RegisterProfileHandlers(HandlerRegistry& registry) {
    registry.Add("profile.profileHandler.changeUserName", ChangeUserName, {.once = true});
    registry.Add("profile.profileHandler.changeUserAvatar", ChangeItem("AvatarInfo", "userAvatar"), {.once = true});
    registry.Add("profile.profileHandler.changeUserBackground", ChangeItem("ProfileBackgroundInfo", "userBackground"),
                 {.once = true});
    registry.Add("profile.profileHandler.changeUserAnimation", ChangeItem("ProfileAnimationInfo", "userAnimation"),
                 {.once = true});
    registry.Add("profile.profileHandler.changeUserSmilePack", ChangeItem("SmilePackInfo", "userSmiles"),
                 {.once = true});
    registry.Add("profile.profileHandler.getToken", GetToken);
    registry.Add("profile.profileHandler.syncWithToken", SyncWithToken);
}

}  // namespace Tools::GameServer
