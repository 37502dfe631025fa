// The bike part commands: equip, upgrade and disassemble the caller's own parts. Parts live
// in their own table; the login reply lists them under "bikeParts".
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// The caller's parts named by the request, in request order; false (with the reply failed)
// when the ids are malformed, repeated or not all owned by the caller.
bool OwnedParts(Session& session, const Json& body, const char* key, bool many, Reply& reply,
                std::vector<Json>& parts) {
    const auto it = body.find(key);
    std::vector<std::string> ids;
    if (it != body.end() && !many && it->is_string()) {
        ids.push_back(it->get<std::string>());
    } else if (it != body.end() && many && it->is_array() && !it->empty()) {
        for (const Json& id : *it) {
            if (!id.is_string()) break;
            ids.push_back(id.get<std::string>());
        }
        if (ids.size() != it->size()) ids.clear();
    }
    if (ids.empty()) {
        reply.Fail(400, std::string(key) + (many ? " must be a list of part ids" : " must be a part id"));
        return false;
    }
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        if (!seen.insert(id).second) {
            reply.Fail(400, "Repeated part id");
            return false;
        }
        std::optional<Json> part = session.server().store().FindBikePart(session.profileId(), id);
        if (!part) {
            reply.Fail(403, "Part not owned");
            return false;
        }
        parts.push_back(std::move(*part));
    }
    return true;
}

std::string PartType(const Json& part) {
    const auto it = part.find("partType");
    return it != part.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Puts the parts on the caller's bike: one per part type, each type a known one.
void EquipBikeParts(Session& session, const Json& body, Reply& reply) {
    std::vector<Json> parts;
    if (!OwnedParts(session, body, "partIds", true, reply, parts)) return;
    Json profile;
    session.server().store().LoadProfile(session.profileId(), profile);
    Json bike = profile.contains("currentBikeData") && profile["currentBikeData"].is_object()
                    ? profile["currentBikeData"]
                    : Json::object();
    std::set<std::string> types;
    for (const Json& part : parts) {
        const std::string type = PartType(part);
        if (type.empty()) {
            reply.Fail(409, "Part without type");
            return;
        }
        if (!types.insert(type).second) {
            reply.Fail(409, "Two parts of one type");
            return;
        }
        bike[type] = part["id"];
    }
    reply.Change("currentBikeData", bike);
}

// Applies the part's offered upgrade when the caller has the blueprints it asks for.
void UpgradeBikePart(Session& session, const Json& body, Reply& reply) {
    std::vector<Json> parts;
    if (!OwnedParts(session, body, "partId", false, reply, parts)) return;
    Json& part = parts.front();
    const Json upgrade = part.value("upgradeData", Json::object());
    if (!upgrade.is_object() || upgrade.value("hasUpgrade", false) != true) {
        reply.Fail(409, "No upgrade");
        return;
    }
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);
    // Everything is checked before anything is spent.
    const Json blueprints = upgrade.value("blueprints", Json::array());
    std::vector<std::pair<std::string, int64_t>> costs;
    for (const Json& needed : blueprints.is_array() ? blueprints : Json::array()) {
        const std::string kind = needed.is_object() ? needed.value("blueprint", "") : std::string();
        const int64_t count = needed.is_object() ? needed.value("count", int64_t{0}) : 0;
        if (kind.empty() || ledger.Balance(kind) < count) {
            reply.Fail(409, "Not enough blueprints");
            return;
        }
        costs.emplace_back(kind, count);
    }
    // Read as the client reads a price: "gameResource", else "item"; no count is free.
    const Json price = upgrade.value("price", Json::object());
    std::string currency;
    int64_t priceCount = 0;
    if (price.is_object()) {
        currency = price.value("gameResource", Json()).is_string() ? price["gameResource"].get<std::string>()
                   : price.value("item", Json()).is_string()       ? price["item"].get<std::string>()
                                                                   : std::string();
        priceCount = price.value("count", Json()).is_number_integer() ? price["count"].get<int64_t>() : 0;
    }
    if (priceCount > 0) {
        if (session.server().catalogue().FindCurrency(currency) == nullptr) {
            session.server().Log("bike part " + part["id"].get<std::string>() +
                                 " has an upgrade price in a currency the catalogue does not know");
            reply.Fail(500, "Internal error");
            return;
        }
        if (ledger.Balance(currency) < priceCount) {
            reply.Fail(409, "Not enough " + currency);
            return;
        }
    }
    for (const auto& [kind, count] : costs) {
        if (!ledger.Spend(kind, count)) return;
    }
    if (priceCount > 0 && !ledger.Spend(currency, priceCount)) return;
    part["level"] = upgrade.value("level", part.value("level", 0));
    for (const char* list : {"stats", "perks"}) {
        Json entries = Json::array();
        for (Json entry : upgrade.value(list, Json::array())) {
            entry.erase("currentLevelValue");
            entries.push_back(std::move(entry));
        }
        part[list] = std::move(entries);
    }
    // The local server knows no further upgrade.
    part.erase("upgradeData");
    session.server().store().SaveBikePart(session.profileId(), part["id"].get<std::string>(), part);
    reply.customChanges()["updatedBikeParts"] = Json::array({part});
}

// Removes the parts; each part's disassembly reward comes back with the reply.
Handler DisassembleBikeParts(bool many) {
    return [many](Session& session, const Json& body, Reply& reply) {
        std::vector<Json> parts;
        if (!OwnedParts(session, body, many ? "partIds" : "partId", many, reply, parts)) return;
        Json removed = Json::array();
        Json rewards = Json::array();
        ProfileEdit edit(session, reply);
        Ledger ledger(edit);
        for (const Json& part : parts) {
            const std::string id = part["id"].get<std::string>();
            session.server().store().DeleteBikePart(session.profileId(), id);
            removed.push_back(id);
            const Json disassemble = part.value("disassembleData", Json::object());
            if (disassemble.is_object() && disassemble.value("hasReward", false) == true) {
                // The part's record is the server's own; its reward is granted here and the
                // reply shows what was granted.
                const Json reward = disassemble.value("reward", Json::object());
                const Json definitions =
                    reward.is_object() ? reward.value("rewardItems", Json::array()) : Json::array();
                rewards.push_back({{"rewardItems", GrantRewards(edit, ledger, definitions)}});
            }
        }
        reply.customChanges()["removedBikeParts"] = removed;
        // A removed part that the bike carries leaves it in the same transaction, so the
        // server never names a part that is gone; its type's entry goes.
        const Json& profile = edit.profile();
        if (profile.contains("currentBikeData") && profile["currentBikeData"].is_object()) {
            Json bike = profile["currentBikeData"];
            bool carried = false;
            for (const Json& id : removed) {
                for (auto it = bike.begin(); it != bike.end();) {
                    if (*it == id) {
                        it = bike.erase(it);
                        carried = true;
                    } else {
                        ++it;
                    }
                }
            }
            if (carried) edit.Set("currentBikeData", std::move(bike));
        }
        if (many) {
            reply.body()["rewardList"] = rewards;
        } else if (!rewards.empty()) {
            reply.body()["reward"] = rewards.front();
        }
    };
}

}  // namespace

Json StoreNewBikeParts(ServerContext& server, const std::string& profileId, const Json& parts) {
    Json stored = Json::array();
    if (!parts.is_array()) return stored;
    for (const Json& record : parts) {
        if (!record.is_object() || PartType(record).empty()) continue;
        Json part = record;
        part["id"] = NewProfileId();
        server.store().SaveBikePart(profileId, part["id"].get<std::string>(), part);
        stored.push_back(std::move(part));
    }
    return stored;
}

void RegisterBikeHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                          LoginRefresherRegistry& loginRefreshers) {
    registry.Add("bike.bikeHandler.equipBikeParts", EquipBikeParts, {.once = true});
    registry.Add("bike.bikeHandler.upgradeBikePart", UpgradeBikePart, {.once = true});
    registry.Add("bike.bikeHandler.disassembleBikePart", DisassembleBikeParts(false), {.once = true});
    registry.Add("bike.bikeHandler.disassembleBikeParts", DisassembleBikeParts(true), {.once = true});
    loginSections.Add("bikeParts", [](Session& session, const Json&) {
        Json parts = Json::array();
        for (Json& part : session.server().store().BikeParts(session.profileId())) parts.push_back(std::move(part));
        return parts;
    });
    // A new profile owns the starter bike the races already lend it, and rides it: its parts
    // are stored with new ids and equipped, in the login's transaction. Later logins add none.
    loginRefreshers.Add([](Session& session, ProfileEdit& edit, bool created) {
        if (!created) return;
        const Json& starter = session.server().config().starterBike;
        const Json parts = StoreNewBikeParts(session.server(), session.profileId(),
                                             starter.is_object() ? starter.value("parts", Json::array()) : Json());
        Json bike = Json::object();
        for (const Json& part : parts) bike[PartType(part)] = part["id"];
        if (!bike.empty()) edit.Set("currentBikeData", std::move(bike));
    });
}

}  // namespace Tools::GameServer
