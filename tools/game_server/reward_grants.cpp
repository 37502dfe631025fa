/*
 * Turns reward definitions into concrete items in two separate stages. ResolveRewardDefinitions
 * does all the random drawing and yields plain JSON, without touching a profile; ApplyRewardItems
 * then writes such items to the caller's profile and draws nothing. The split lets a result be
 * stored, shown and applied later unchanged, while GrantRewards runs both stages at once. Bad data
 * is logged and skipped, so one wrong entry does not stop the rest of its list.
 */
#include "tools/game_server/reward_grants.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tools/game_server/case_slots.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Bounds on what one grant draws, whatever the data says: group units and parts made, and
// how deep groups nest (a cycle in the data ends here).
constexpr int64_t kMaxDraws = 1000;
constexpr int kMaxGroupDepth = 16;

// A missing key and a value that is not text both give an empty string, so callers need only one
// test.
std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A definition without an integer "count" counts as 0 and so grants nothing; there is no default
// of 1. The upper bound is the most a balance may hold.
int64_t Count(const Json& object) {
    const auto it = object.find("count");
    if (it == object.end() || !it->is_number_integer()) return 0;
    return std::clamp<int64_t>(it->get<int64_t>(), std::numeric_limits<int32_t>::min(), Ledger::kMaxBalance);
}

// Serves one list of definitions: the items and the draw budget build up across calls to
// Definition, so a new list needs a new object.
class Resolver {
public:
    explicit Resolver(ServerContext& server) : server_(server), catalogue_(server.catalogue()) {}

    void Definition(const Json& definition) {
        if (!definition.is_object()) {
            server_.Log("a reward definition is not an object; skipped");
            return;
        }
        std::string type = Text(definition, "type");
        if (type.empty()) type = Text(definition, "rewardItemType");
        const int64_t count = Count(definition);
        if (type.empty()) {
            // Without a type the catalogue decides the kind, and this is the only way for a
            // definition to open a reward group.
            Named(Text(definition, "item"), count, 0);
        } else if (type == "Currency" || type == "Blueprint" || type == "Crate") {
            const std::string name = Text(definition, "item");
            const ItemCatalogue::RewardItem* item = catalogue_.FindReward(name);
            const ItemCatalogue::RewardKind wanted = type == "Currency"    ? ItemCatalogue::RewardKind::Currency
                                                     : type == "Blueprint" ? ItemCatalogue::RewardKind::Blueprint
                                                                           : ItemCatalogue::RewardKind::Case;
            // The named item must be of the kind the type claims. A "Currency" that names a group
            // is skipped here, not opened.
            if (item == nullptr || item->kind != wanted) {
                server_.Log("reward item \"" + name + "\" is no " + type + " the catalogue knows; skipped");
                return;
            }
            Named(name, count, 0);
        } else if (type == "RandomBlueprint") {
            const std::vector<std::string>& blueprints = catalogue_.blueprintNames();
            if (count <= 0) return;
            if (blueprints.empty()) {
                server_.Log("a random blueprint reward finds no blueprint in the catalogue; skipped");
                return;
            }
            // One draw covers the whole count: a count of 5 gives five of the same blueprint, not
            // five separate picks.
            Add("Blueprint", blueprints[server_.Draw(blueprints.size())], count);
        } else if (type == "BikePart") {
            const auto part = definition.find("bikePart");
            if (part == definition.end() || !part->is_object()) {
                server_.Log("a bike part reward has no part; skipped");
                return;
            }
            // Gives exactly one part and does not look at "count".
            if (!Spend(1)) return;
            AddPart(*part);
        } else if (type == "RandomBikePart") {
            Parts(Text(definition, "rarity"), count);
        } else {
            server_.Log("unknown reward item type \"" + type + "\"; skipped");
        }
    }

    Json items = Json::array();

private:
    // Depth is 0 for a name taken straight from a definition and grows by one with each group
    // passed through.
    void Named(const std::string& name, int64_t count, int depth) {
        if (count <= 0) return;
        const ItemCatalogue::RewardItem* item = catalogue_.FindReward(name);
        if (item == nullptr) {
            server_.Log("reward item \"" + name + "\" is unknown to the catalogue; skipped");
            return;
        }
        switch (item->kind) {
            case ItemCatalogue::RewardKind::Currency:
                Add("Currency", name, count);
                return;
            case ItemCatalogue::RewardKind::Blueprint:
                Add("Blueprint", name, count);
                return;
            case ItemCatalogue::RewardKind::BikePartRarity:
                Parts(item->rarity, count);
                return;
            case ItemCatalogue::RewardKind::Case:
                // Each unit takes a slot of its own when applied.
                Add("Crate", name, std::min<int64_t>(count, kMaxDraws));
                return;
            case ItemCatalogue::RewardKind::Group:
                Group(name, *item, count, depth);
                return;
        }
        // Reached only by a kind without a case above, since every case returns.
        server_.Log("reward item \"" + name + "\" has a kind no grant knows; skipped");
    }

    void Group(const std::string& name, const ItemCatalogue::RewardItem& group, int64_t count, int depth) {
        // Groups at depths 0 to 15 are drawn and one at 16 is refused, so a group that contains
        // itself ends here.
        if (depth >= kMaxGroupDepth) {
            server_.Log("reward group \"" + name + "\" nests too deep (a cycle?); skipped");
            return;
        }
        uint64_t total = 0;
        for (const ItemCatalogue::GroupMember& member : group.members) {
            if (member.probability > 0) total += static_cast<uint64_t>(member.probability);
        }
        // Also keeps a total of 0 from reaching Draw, where there would be nothing to choose from.
        if (total == 0) {
            server_.Log("reward group \"" + name + "\" has no member of positive weight; nothing granted");
            return;
        }
        for (int64_t unit = 0; unit < count; ++unit) {
            // Counts may be as large as a balance, so the budget is what ends this loop. What was
            // drawn before it ran out is still granted.
            if (!Spend(1)) return;
            uint64_t at = server_.Draw(total);
            for (const ItemCatalogue::GroupMember& member : group.members) {
                if (member.probability <= 0) continue;
                // Walks the weights, taking each one off the draw until it falls inside a member's
                // share. With weights 5, 0 and 3 the total is 8; a draw of 6 passes the first,
                // leaving 1, skips the second and picks the third, as 1 is below 3.
                if (at < static_cast<uint64_t>(member.probability)) {
                    // A member that is itself a group or a part rarity spends a further draw, so a
                    // part won through one group costs two.
                    Named(member.item, 1, depth + 1);
                    break;
                }
                at -= static_cast<uint64_t>(member.probability);
            }
        }
    }

    void Parts(const std::string& rarity, int64_t count) {
        if (count <= 0) return;
        // Points into the config to avoid copying every matching template; only the one drawn is
        // copied, by AddPart.
        std::vector<const Json*> templates;
        for (const Json& entry : server_.config().bikePartTemplates) {
            if (entry.is_object() && Text(entry, "rarity") == rarity && entry.contains("part") &&
                entry["part"].is_object())
                templates.push_back(&entry["part"]);
        }
        if (templates.empty()) {
            server_.Log("no bike part template of rarity \"" + rarity + "\"; skipped");
            return;
        }
        for (int64_t unit = 0; unit < count; ++unit) {
            if (!Spend(1)) return;
            AddPart(*templates[server_.Draw(templates.size())]);
        }
    }

    // Takes the part by value, so the new id goes on a copy and the template stays unchanged. Any
    // id in the definition is replaced, and two parts from one template remain separate entries.
    void AddPart(Json part) {
        part["id"] = NewProfileId();
        items.push_back({{"type", "BikePart"}, {"bikePart", std::move(part)}});
    }

    // Merges by type and name: Coins 100 and then Coins 50 become one entry of 150, held at the
    // largest balance.
    void Add(const char* type, const std::string& name, int64_t count) {
        for (Json& item : items) {
            if (item["type"] == type && item.value("item", "") == name) {
                item["count"] = std::min(Ledger::kMaxBalance, item["count"].get<int64_t>() + count);
                return;
            }
        }
        items.push_back({{"type", type}, {"item", name}, {"count", count}});
    }

    // The budget covers the whole list, nested groups included. The 1000th draw passes and the
    // next is refused, with one log line however many refusals follow.
    bool Spend(int64_t draws) {
        if (draws_ + draws > kMaxDraws) {
            if (!capped_) server_.Log("a reward grant draws more than " + std::to_string(kMaxDraws) + "; cut there");
            capped_ = true;
            return false;
        }
        draws_ += draws;
        return true;
    }

    ServerContext& server_;
    const ItemCatalogue& catalogue_;
    int64_t draws_ = 0;
    bool capped_ = false;
};

}  // namespace

Json ResolveRewardDefinitions(ServerContext& server, const Json& definitions) {
    Resolver resolver(server);
    if (!definitions.is_array()) {
        server.Log("reward definitions are not a list; nothing granted");
        return resolver.items;
    }
    for (const Json& definition : definitions) resolver.Definition(definition);
    return resolver.items;
}

Json ApplyRewardItems(ProfileEdit& edit, Ledger& ledger, const Json& items) {
    Session& session = edit.session();
    Json applied = Json::array();
    // When the value is not a list an empty one stands in, so the loop does nothing. The
    // conditional yields a temporary, which lives until the loop ends.
    for (const Json& item : items.is_array() ? items : Json::array()) {
        const std::string type = item.is_object() ? Text(item, "type") : std::string();
        if (type == "Currency" || type == "Blueprint") {
            const std::string name = Text(item, "item");
            if (!name.empty()) ledger.Grant(name, Count(item));
            applied.push_back(item);
        } else if (type == "Crate") {
            int64_t placed = 0;
            for (int64_t unit = 0; unit < std::min<int64_t>(Count(item), kMaxDraws); ++unit) {
                // Stops at the first case that is refused and reports only those placed: with a
                // count of 3 and room for two, the applied entry says 2.
                if (!GrantCase(edit, Text(item, "item"))) break;
                ++placed;
            }
            if (placed > 0) applied.push_back({{"type", "Crate"}, {"item", Text(item, "item")}, {"count", placed}});
            continue;
        } else if (type == "BikePart" && item.contains("bikePart") && item["bikePart"].is_object() &&
                   !Text(item["bikePart"], "id").empty()) {
            // Only a part that already has an id gets here, as the id is the key it is stored
            // under. Resolving gives each part one.
            const Json& part = item["bikePart"];
            session.server().store().SaveBikePart(session.profileId(), Text(part, "id"), part);
            // The list is made on the first part, and later parts of the same reply are added to
            // it.
            Json& updated = edit.reply().customChanges()["updatedBikeParts"];
            if (!updated.is_array()) updated = Json::array();
            updated.push_back(part);
            applied.push_back(item);
        } else {
            session.server().Log("a granted reward item has no kind to apply; skipped");
        }
    }
    return applied;
}

Json GrantRewards(ProfileEdit& edit, Ledger& ledger, const Json& definitions) {
    return ApplyRewardItems(edit, ledger, ResolveRewardDefinitions(edit.session().server(), definitions));
}

}  // namespace Tools::GameServer
