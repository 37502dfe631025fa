// The shop: what is on sale and until when, the price, the limit per player and what a
// purchase grants are the config's, and the client only names the item it buys. Items
// priced as store products are listed but cannot be bought here.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/game_server/case_slots.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Bounds of the config's catalogue, whatever the file says.
constexpr size_t kMaxShopItems = 4096;
constexpr size_t kMaxPartTemplates = 64;

// The keys the server keeps to itself; never sent.
constexpr const char* kLimitKey = "limitPerProfile";
constexpr const char* kPartTemplatesKey = "partTemplates";

// Gives an empty string both when the key is absent and when its value is not a string, so callers
// test for empty and cannot tell the two apart.
std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Changes only the ASCII letters A to Z, independent of locale; bytes of multi-byte UTF-8
// characters pass through unchanged. "GameCase" becomes "gamecase", which is the spelling that
// comparisons against Kind() must use.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// "itemType" ignoring case, as the client matches it.
std::string Kind(const Json& item) { return Lower(Text(item, "itemType")); }

// Only a JSON boolean true hides an item; a missing key, a number or the text "true" leaves it
// visible.
bool Invisible(const Json& item) {
    const auto it = item.find("invisible");
    return it != item.end() && it->is_boolean() && it->get<bool>();
}

// An item without "endAt" never ends; an unreadable one has ended, as the client reads it.
bool Ended(const Json& item, std::chrono::system_clock::time_point now) {
    // The key is tested first so that a missing "endAt" means no end at all. The comparison
    // includes 0, so a difference of exactly zero seconds already counts as ended.
    return item.contains("endAt") && SecondsSince(item, "endAt", now) >= 0;
}

// 0 is unlimited; without the key, a bundle or a picture offer sells once.
int64_t Limit(const Json& item) {
    // An integer in the config takes precedence over the default for the kind, and a negative one
    // is raised to 0: -3 means unlimited, not "never for sale". An explicit 0 therefore makes even
    // a bundle unlimited.
    const auto it = item.find(kLimitKey);
    if (it != item.end() && it->is_number_integer()) return std::max<int64_t>(0, it->get<int64_t>());
    const std::string kind = Kind(item);
    return kind == "bikebundle" || kind == "remoterewardbundle" ? 1 : 0;
}

// BuyShopItem relies on this before it indexes "gamePriceData" on a const item, where nlohmann's
// operator[] must not be given an absent key.
bool HasGamePrice(const Json& item) {
    const auto it = item.find("gamePriceData");
    return it != item.end() && it->is_object();
}

// An item may carry both prices, as the default picture_offer does. It then counts as a store
// product, because BuyShopItem tests this before the game price and answers 400.
bool HasStorePrice(const Json& item) {
    const auto it = item.find("iapData");
    return it != item.end() && it->is_object();
}

// A linear search in which the first item with the id wins. The pointer leads into the config's
// own Json, so it stays valid only as long as config.shop is not changed; null means no such item
// or no item list.
const Json* FindShopItem(const GameServerConfig& config, const std::string& id) {
    const auto items = config.shop.find("items");
    if (items == config.shop.end() || !items->is_array()) return nullptr;
    for (const Json& item : *items) {
        if (item.is_object() && Text(item, "itemId") == id) return &item;
    }
    return nullptr;
}

// The search goes on behind the inserted root, so inserted text is never scanned again and the
// loop ends even if the root held the placeholder itself. With a root of "R",
// "{httpRoot}/pictures/a.png" becomes "R/pictures/a.png".
std::string ReplaceRoot(std::string text, const std::string& httpRoot) {
    static constexpr std::string_view kRoot = "{httpRoot}";
    for (size_t at = text.find(kRoot); at != std::string::npos; at = text.find(kRoot, at + httpRoot.size())) {
        text.replace(at, kRoot.size(), httpRoot);
    }
    return text;
}

// What the client reads of an item: the server-only keys left out, a bundle's part templates
// sent as preview "bikeParts" (ids no one owns) and "{httpRoot}" in a picture address made
// this server's HTTP face.
Json ClientItem(const Json& item, const std::string& httpRoot) {
    const std::string kind = Kind(item);
    Json sent = Json::object();
    for (const auto& [key, value] : item.items()) {
        if (key == kLimitKey || key == kPartTemplatesKey) continue;
        // The contents of a picture offer stay on the server, although Contents() grants them on a
        // purchase. The rewards of other kinds are sent as they are.
        if (key == "rewards" && kind == "remoterewardbundle") continue;
        sent[key] = value;
    }
    if (kind == "bikebundle") {
        Json parts = Json::array();
        const auto templates = item.find(kPartTemplatesKey);
        if (templates != item.end() && templates->is_array()) {
            for (const Json& part : *templates) {
                Json preview = part;
                // The number is the size of the array before the push, so ids count from 0: two
                // templates of "starter_bundle" become "starter_bundle#preview0" and
                // "starter_bundle#preview1". The template in the config is copied first and keeps
                // its own id.
                preview["id"] = Text(item, "itemId") + "#preview" + std::to_string(parts.size());
                parts.push_back(std::move(preview));
            }
        }
        // Set for a bundle even without templates, so the client gets an empty array there rather
        // than no key.
        sent["bikeParts"] = std::move(parts);
    }
    if (kind == "remoterewardbundle" && sent.contains("pictureUrl") && sent["pictureUrl"].is_string()) {
        sent["pictureUrl"] = ReplaceRoot(sent["pictureUrl"].get<std::string>(), httpRoot);
    }
    return sent;
}

// The caller's catalogue: the items not invisible, not ended and not bought up to its limit.
Json ShopData(Session& session) {
    // One reading of the clock serves the whole list, so all items are judged against the same
    // moment.
    ServerContext& server = session.server();
    const auto now = server.Now();
    const std::string httpRoot = "http://127.0.0.1:" + std::to_string(server.httpPort());
    Json items = Json::array();
    const auto all = server.config().shop.find("items");
    if (all != server.config().shop.end() && all->is_array()) {
        for (const Json& item : *all) {
            if (!item.is_object() || Invisible(item) || Ended(item, now)) continue;
            const int64_t limit = Limit(item);
            // The store is asked only about items that have a limit. Purchases are counted by
            // itemId, so items sharing an id would also share their count.
            if (limit > 0 && server.store().ShopPurchases(session.profileId(), Text(item, "itemId")) >= limit) continue;
            items.push_back(ClientItem(item, httpRoot));
        }
    }
    return {{"shopItems", std::move(items)}};
}

// A slot is free when the profile has no non-empty text under the slot's name followed by "@case".
// The slots come from the catalogue and not from the profile, so a slot the profile has never used
// counts as free, and a catalogue without slots gives false.
bool HasFreeCaseSlot(ProfileEdit& edit) {
    for (const ItemCatalogue::CaseSlot& slot : edit.session().server().catalogue().caseSlots()) {
        if (Text(edit.profile(), (slot.name + "@case").c_str()).empty()) return true;
    }
    return false;
}

// What a purchase grants, as reward definitions: a pack's rewards, the case, a bundle's new
// parts and rewards, a picture offer's server-only rewards.
Json Contents(const Json& item) {
    Json definitions = Json::array();
    const std::string kind = Kind(item);
    // A case returns at once, so a "rewards" list on such an item is not granted. The other kinds
    // go on to the rewards below.
    if (kind == "gamecase") {
        definitions.push_back({{"type", "Crate"}, {"item", Text(item, "gameCase")}, {"count", 1}});
        return definitions;
    }
    if (kind == "bikebundle") {
        // New parts come before the rewards. For the default starter_bundle the result is three
        // definitions: the Frame part, the Engine part and 500 Coins.
        const auto templates = item.find(kPartTemplatesKey);
        if (templates != item.end() && templates->is_array()) {
            for (const Json& part : *templates) definitions.push_back({{"type", "BikePart"}, {"bikePart", part}});
        }
    }
    const auto rewards = item.find("rewards");
    if (rewards != item.end() && rewards->is_array()) {
        for (const Json& reward : *rewards) definitions.push_back(reward);
    }
    return definitions;
}

// The request body is ignored: the catalogue depends only on the session's profile, the config,
// the stored purchases and the clock.
void UpdateShop(Session& session, const Json&, Reply& reply) { reply.customChanges()["shopData"] = ShopData(session); }

void BuyShopItem(Session& session, const Json& body, Reply& reply) {
    // The checks run from the item itself to the player's state, and the first that fails sets the
    // reply. All of them come before Spend, so a refused purchase costs nothing and is not counted
    // towards the limit.
    const std::optional<std::string> id = RequireName(body, "itemId", reply);
    if (!id) return;
    ServerContext& server = session.server();
    const Json* item = FindShopItem(server.config(), *id);
    if (item == nullptr) {
        reply.Fail(404, "Unknown shop item");
        return;
    }
    // Invisible and ended items are missing from the listing, but a client can still name their
    // ids, for instance from a catalogue it fetched earlier. Hence both tests are repeated here.
    if (Invisible(*item)) {
        reply.Fail(409, "Not on sale");
        return;
    }
    if (Ended(*item, server.Now())) {
        reply.Fail(410, "Offer ended");
        return;
    }
    // A client sends a store product to the store, never here.
    if (HasStorePrice(*item)) {
        reply.Fail(400, "A store product");
        return;
    }
    if (!HasGamePrice(*item)) {
        reply.Fail(409, "No game price");
        return;
    }
    const int64_t limit = Limit(*item);
    // The count before this purchase. It is used again at the end as `bought + 1`, so it must not
    // be read anew after AddShopPurchase.
    const int64_t bought = server.store().ShopPurchases(session.profileId(), *id);
    if (limit > 0 && bought >= limit) {
        reply.Fail(409, "Limit reached");
        return;
    }
    ProfileEdit edit(session, reply);
    // Tested before Spend, so that the player does not pay for a case that has no slot to go to.
    if (Kind(*item) == "gamecase" && !HasFreeCaseSlot(edit)) {
        reply.Fail(409, "No free case slot");
        return;
    }
    const Json& price = (*item)["gamePriceData"];
    // The currency is named by "gameResource" or, when that is missing or empty, by "item". A
    // price of {"gameResource": "Gems", "count": 20} gives the currency "Gems" and the amount 20.
    std::string currency = Text(price, "gameResource");
    if (currency.empty()) currency = Text(price, "item");
    const auto count = price.find("count");
    const int64_t amount = count != price.end() && count->is_number_integer() ? count->get<int64_t>() : 0;
    // ShopItemValid checks the count but not the currency's name, so an item without one is
    // accepted in the config and is refused here, before the ledger is touched.
    if (currency.empty() || amount < 0) {
        reply.Fail(500, "The shop item's price is malformed");
        return;
    }
    Ledger ledger(edit);
    // Paying comes first: when Spend returns false the method ends with nothing granted and no
    // purchase recorded.
    if (!ledger.Spend(currency, amount)) return;
    const Json items = GrantRewards(edit, ledger, Contents(*item));
    // Recorded before ShopData is built below, since that list reads the purchase count from the
    // store.
    server.store().AddShopPurchase(session.profileId(), *id);
    reply.body()["reward"] = {{"rewardItems", items}};
    // The catalogue is sent again only when this purchase used up the limit, as only then does the
    // item drop out because of it. With a limit of 3, the first two purchases send nothing and the
    // third does (2 + 1 >= 3).
    if (limit > 0 && bought + 1 >= limit) reply.customChanges()["shopData"] = ShopData(session);
    server.Log("profile " + session.profileId() + " bought " + *id);
}

// Guards the assumptions of the code above at the time the config is read. Each type test stands
// before the access that depends on it, because nlohmann's get_ref and value() throw on the wrong
// type.
bool ShopItemValid(const Json& item) {
    if (!item.is_object()) return false;
    const auto id = item.find("itemId");
    // The id's limit of 128 is in bytes, not characters. A missing "itemType" reads as null, which
    // is not a string, so the key is required.
    if (id == item.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
        id->get_ref<const std::string&>().size() > 128 || !item.value("itemType", Json()).is_string())
        return false;
    const auto limit = item.find(kLimitKey);
    // Without this test, a limit written as text or as a fraction would be passed over by Limit(),
    // which would then fall back to the default for the kind.
    if (limit != item.end() && !limit->is_number_integer()) return false;
    const auto price = item.find("gamePriceData");
    // The price object is optional, but once present it needs an integer count from 0 to
    // Ledger::kMaxBalance; 0 makes the item free.
    if (price != item.end() && (!price->is_object() || !price->value("count", Json()).is_number_integer() ||
                                price->value("count", Json()).get<int64_t>() < 0 ||
                                price->value("count", Json()).get<int64_t>() > Ledger::kMaxBalance))
        return false;
    const auto templates = item.find(kPartTemplatesKey);
    // Each template must be an object because ClientItem sets an "id" on its copy, which would
    // throw on a text or a number.
    if (templates != item.end() &&
        (!templates->is_array() || templates->size() > kMaxPartTemplates ||
         !std::all_of(templates->begin(), templates->end(), [](const Json& part) { return part.is_object(); })))
        return false;
    return !item.contains("endAt") || item["endAt"].is_string();
}

}  // namespace

// The catalogue has at least one item of each kind that this code treats specially, and its
// currency packs show both forms of price.
Json DefaultShop() {
    const auto part = [](const char* type) {
        // Takes the first "Rare" template whose partType is "Fixture" plus the given name, so
        // "Frame" looks for "FixtureFrame". Without a match the result is an empty object, which
        // ShopItemValid still accepts as a template.
        for (const Json& entry : DefaultBikePartTemplates()) {
            if (entry["rarity"] == "Rare" && entry["part"]["partType"] == std::string("Fixture") + type)
                return entry["part"];
        }
        return Json::object();
    };
    const auto gems = [](int count) { return Json{{"gameResource", "Gems"}, {"count", count}}; };
    return {{"items", Json::array({
                          {{"itemId", "coins_pack"},
                           {"itemType", "Currency"},
                           {"category", "ShopCurrency"},
                           {"gamePriceData", gems(10)},
                           {"rewards", Json::array({{{"item", "Coins"}, {"count", 1000}}})}},
                          {{"itemId", "gems_pack"},
                           {"itemType", "Currency"},
                           {"category", "ShopCurrency"},
                           {"iapData", {{"productId", "test.gems.100"}}},
                           {"rewards", Json::array({{{"item", "Gems"}, {"count", 100}}})}},
                          {{"itemId", "wooden_case"},
                           {"itemType", "GameCase"},
                           {"category", "ShopCases"},
                           {"gameCase", "WoodenCase"},
                           {"gamePriceData", gems(20)}},
                          {{"itemId", "starter_bundle"},
                           {"itemType", "BikeBundle"},
                           {"category", "ShopOffers"},
                           {"rarity", "Rare"},
                           {"titleTextKey", "StarterBundle"},
                           {"gamePriceData", gems(50)},
                           {"rewards", Json::array({{{"item", "Coins"}, {"count", 500}}})},
                           {kLimitKey, 1},
                           {kPartTemplatesKey, Json::array({part("Frame"), part("Engine")})}},
                          {{"itemId", "picture_offer"},
                           {"itemType", "RemoteRewardBundle"},
                           {"category", "ShopOffers"},
                           {"pictureUrl", "{httpRoot}/pictures/picture_offer.png"},
                           {"gamePriceData", gems(20)},
                           {"iapData", {{"productId", "test.offer.1"}}},
                           {"rewards", Json::array({{{"item", "Coins"}, {"count", 2000}}})}},
                      })}};
}

// The return value tells whether the key belongs to the shop, and `ok` whether its value is
// usable. For a foreign key `ok` is left untouched; for a bad shop value the result is still true
// and config.shop keeps its former content.
bool ReadShopConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    if (key != "shop") return false;
    const auto items = value.is_object() ? value.find("items") : value.end();
    // "items" must be the only key, so a misspelt extra one is refused instead of ignored. One
    // invalid item rejects the whole shop.
    ok = value.is_object() && value.size() == 1 && items != value.end() && items->is_array() &&
         items->size() <= kMaxShopItems && std::all_of(items->begin(), items->end(), ShopItemValid);
    if (ok) config.shop = value;
    return true;
}

void RegisterShopHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections) {
    registry.Add("shop.shopHandler.updateShop", UpdateShop, {.once = true});
    registry.Add("shop.shopHandler.buyShopItem", BuyShopItem, {.once = true});
    // Login uses the same ShopData as updateShop, so the two cannot differ in which items they
    // leave out.
    loginSections.Add("shopData",
                      [](Session& session, const Json&) -> std::optional<Json> { return ShopData(session); });
}

}  // namespace Tools::GameServer
