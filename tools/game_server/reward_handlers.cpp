// The rewards the server holds for a player: listed in the player's language and claimed once.
#include <string>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// The text in `language`, else in English, else "".
std::string TextIn(const Json& data, const std::string& language) {
    const auto texts = data.find("texts");
    if (texts == data.end() || !texts->is_object()) return {};
    // English comes second, so it is used only when the asked language has no text.
    for (const std::string& key : {language, std::string("English")}) {
        const auto text = texts->find(key);
        if (text != texts->end() && text->is_string()) return text->get<std::string>();
    }
    return {};
}

Json RewardObject(const Json& data) {
    // A stored reward without a usable "reward" object becomes one with an empty item list, so
    // listing it still works and claiming it grants nothing.
    const auto reward = data.find("reward");
    return reward != data.end() && reward->is_object() ? *reward : Json{{"rewardItems", Json::array()}};
}

void GetServerRewards(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> language = RequireName(body, "language", reply);
    if (!language) return;
    Json rewards = Json::array();
    for (const ProfileStore::ServerReward& reward :
         session.server().store().UnclaimedServerRewards(session.profileId())) {
        // The reference keeps the temporary empty object alive for this pass, which the two
        // iterators below depend on.
        const Json& data = reward.data.is_object() ? reward.data : Json::object();
        const auto popup = data.find("popup");
        const auto type = data.find("type");
        // A missing type is sent as empty text but a missing popup as null, so the two keys are
        // always present.
        rewards.push_back({{"id", reward.id},
                           {"type", type != data.end() && type->is_string() ? *type : Json("")},
                           {"text", TextIn(data, *language)},
                           {"reward", RewardObject(data)},
                           {"popup", popup != data.end() && popup->is_string() ? *popup : Json()}});
    }
    reply.body()["rewards"] = std::move(rewards);
}

// Grants exactly the items stored when the reward was made; the reply carries the changes only,
// as the player saw the reward in the list.
void ClaimServerReward(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> id = RequireName(body, "rewardId", reply);
    if (!id) return;
    ProfileStore& store = session.server().store();
    const std::optional<ProfileStore::ServerReward> reward = store.FindServerReward(*id);
    if (!reward) {
        reply.Fail(404, "Unknown reward");
        return;
    }
    // Ownership is tested before the claimed state, so another player gets 403 whether or not the
    // reward was taken.
    if (reward->profileId != session.profileId()) {
        reply.Fail(403, "Not your reward");
        return;
    }
    // The claim is recorded before anything is granted, and a claim the store turns down ends here
    // with 409. Granting first would hand out items for a claim that then fails.
    if (reward->claimed || !store.ClaimServerReward(*id, UnixSeconds(session.server().Now()))) {
        reply.Fail(409, "Already claimed");
        return;
    }
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    // Uses the items resolved when the reward was stored, so nothing is drawn again.
    ApplyRewardItems(edit, ledger, RewardObject(reward->data).value("rewardItems", Json::array()));
}

}  // namespace

// Here "reward" is a list of definitions, the form the config uses. It becomes an object with
// "rewardItems" only when a new profile's copy is stored.
Json DefaultWelcomeRewards() {
    return Json::array({{{"type", "Welcome"},
                         {"texts",
                          {{"English", "Welcome to the races! Here is a gift to start with."},
                           {"Russian", "Добро пожаловать в гонки! Вот подарок для начала."}}},
                         {"reward", Json::array({{{"item", "Coins"}, {"count", 100}}})}}});
}

void RegisterRewardHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers) {
    registry.Add("rewards.rewardsHandler.getServerRewards", GetServerRewards);
    registry.Add("rewards.rewardsHandler.claimServerReward", ClaimServerReward, {.once = true});
    // A new profile's welcome rewards, held in its first login's transaction; drawn now, as
    // every held reward is, so the list shows what the claim grants.
    loginRefreshers.Add([](Session& session, ProfileEdit&, bool created) {
        // Later logins stop here, otherwise each would add the welcome rewards again.
        if (!created) return;
        const Json& welcome = session.server().config().welcomeRewards;
        if (!welcome.is_array()) return;
        for (const Json& reward : welcome) {
            if (!reward.is_object()) continue;
            // Works on a copy because the config is shared by all sessions. The texts are copied
            // in every language, and the choice is made when the player lists the rewards.
            Json data = reward;
            // Replaces the definitions with the drawn items, in the shape that RewardObject and
            // the claim read. Two new players may hold different items from the same random
            // definition.
            data["reward"] = {
                {"rewardItems", ResolveRewardDefinitions(session.server(), reward.value("reward", Json::array()))}};
            // Each reward gets its own new id, which the player later sends back as "rewardId" to
            // claim it.
            session.server().store().InsertServerReward(NewProfileId(), session.profileId(), data,
                                                        UnixSeconds(session.server().Now()));
        }
    });
}

}  // namespace Tools::GameServer
