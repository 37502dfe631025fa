/*
 * Loads a folder of JSON item files into lookup tables and then answers questions about them by
 * item name. Load reads the files in sorted order into one flat list, then walks that list several
 * times, each pass picking out certain kinds, with prices last because they are checked against
 * the currencies gathered first. The finders read those tables and return pointers into them, null
 * for an unknown name, so a result must not be kept across another Load. When Load returns false,
 * the tables hold whatever was filled before the failure.
 */
#include "tools/game_server/item_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tools/game_server/bounded_json.h"
#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

namespace {

// The cosmetic and buyable kinds, known also without a "prices" list (free then), and the kinds
// clan records name (logos, countries).
constexpr const char* kCosmeticTypes[] = {
    "AvatarInfo",    "ProfileBackgroundInfo", "ProfileAnimationInfo", "SmilePackInfo",
    "RiderSuitInfo", "RiderSuitStyleInfo",    "ClanLogoInfo",         "CountryInfo"};

// Item files are the game's data, not a client's, but still bounded: a broken file must not
// take the server down.
constexpr std::uintmax_t kMaxItemFileBytes = 4 * 1024 * 1024;

// One item as read, before a pass sorts it into its table.
struct RawItem {
    std::string kind;
    std::string name;
    // The "fields" object in the game's form, the whole item in the flat form.
    Json values;
    // Decides how references inside the item are resolved: as resource paths when true, as plain
    // item names when false.
    bool gameForm = false;
    std::string file;
};

// Returns nothing and fills error when the file cannot be sized, exceeds the limit or does not
// parse. The size is checked before any byte is read, so an oversized file never reaches memory.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string& error) {
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kMaxItemFileBytes) {
        error = "an item file is too large or unreadable: " + path.filename().string();
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    Json root;
    if (ParseBoundedJson(text.str(), root, JsonLimits{64, 65536, 1u << 20}) != JsonParse::Ok) {
        error = "an item file is not JSON: " + path.filename().string();
        return std::nullopt;
    }
    return root;
}

// "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt" -> "GameCurrencyInfo".
std::string KindOf(const std::string& type, bool& gameForm) {
    // The comma is what marks the game's form. Without one, find gives npos and substr keeps the
    // whole text, so "CountryInfo" comes back unchanged with gameForm false.
    gameForm = type.find(',') != std::string::npos;
    const std::string full = type.substr(0, type.find(','));
    const size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace

// Duplicate names are settled by file order. Most tables keep the first item of a name, but
// attempts_ and items_ are assigned and so keep the last.
bool ItemCatalogue::Load(const std::string& folder, std::string& error) {
    items_.clear();
    currencies_.clear();
    currencyNames_.clear();
    attempts_.clear();
    rewards_.clear();
    blueprintNames_.clear();
    rarities_.clear();
    caseSlots_.clear();
    adsTargets_.clear();
    lockers_.clear();
    dailyBonuses_.clear();
    dailyBonusNames_.clear();
    riderSuits_.clear();
    riderStyles_.clear();
    riderStyleNames_.clear();
    // No folder is a success with an empty catalogue.
    if (folder.empty()) return true;
    std::error_code code;
    std::filesystem::recursive_directory_iterator it(folder, code);
    if (code) {
        error = "cannot read the item folder: " + code.message();
        return false;
    }
    // Files in name order, so that the catalogue's orders do not follow the file system's.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : it) {
        // The extension is compared exactly, so "a.JSON" is passed over.
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    std::vector<RawItem> raw;
    // Resource path (relative, no extension) -> the name of the first item stored there.
    std::unordered_map<std::string, std::string> nameAtPath;
    for (const std::filesystem::path& path : files) {
        std::optional<Json> root = ReadJsonFile(path, error);
        // One bad file fails the whole load, whereas a bad entry inside a good file is only
        // skipped.
        if (!root) return false;
        // A file may hold one item or a list; wrapping the single one lets the loop below treat
        // both alike.
        if (!root->is_array()) *root = Json::array({*root});
        // With the folder "items", "items/suits/red.json" becomes "suits/red". The generic form
        // keeps forward slashes on every platform, as the lookup by path compares text exactly.
        std::string resource = std::filesystem::relative(path, folder).replace_extension().generic_string();
        for (const Json& item : *root) {
            if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) continue;
            RawItem entry;
            // This call also sets gameForm, which the choice of values below relies on.
            entry.kind = KindOf(item["type"].get<std::string>(), entry.gameForm);
            // An unnamed item takes its file's stem, so several unnamed items in one list share a
            // name and count as duplicates.
            entry.name = item.contains("name") && item["name"].is_string() ? item["name"].get<std::string>()
                                                                           : path.stem().string();
            entry.values = entry.gameForm ? item.value("fields", Json::object()) : item;
            // The passes look keys up in values as an object. If "fields" is a list or null, the
            // item stays with its kind and name and every value at its default.
            if (!entry.values.is_object()) entry.values = Json::object();
            entry.file = path.filename().string();
            // emplace keeps the first entry, so a path to a file with a list means its first
            // usable item. It must run before the move below empties entry.
            nameAtPath.emplace(resource, entry.name);
            raw.push_back(std::move(entry));
        }
    }
    // A reference of the game's form names a resource path; the flat form names the item.
    const auto reference = [&nameAtPath](const RawItem& item, const Json& value) -> std::string {
        // Callers pass null for an absent key, so a missing reference and one of the wrong type
        // both give an empty name.
        if (!value.is_string()) return {};
        const std::string text = value.get<std::string>();
        if (!item.gameForm) return text;
        // A path with no item behind it also gives an empty name. Flat names are returned as they
        // stand, without a check that such an item exists.
        const auto found = nameAtPath.find(text);
        return found == nameAtPath.end() ? std::string() : found->second;
    };
    // A value of another type, such as the string "5", counts as absent. Callers that cast the
    // result to an integer drop the fraction, so 2.9 becomes 2.
    const auto number = [](const Json& values, const char* key, double fallback) {
        const auto found = values.find(key);
        return found != values.end() && found->is_number() ? found->get<double>() : fallback;
    };

    // Currencies need a pass of their own: a price may name one from a file that sorts later.
    for (const RawItem& item : raw) {
        if (item.kind == "GameCurrencyInfo") {
            Currency currency{number(item.values, "absoluteRatio", 0),
                              reference(item, item.values.value("convertResource", Json()))};
            // An absent or non-numeric ratio reads as 0 and is refused here too.
            if (!(currency.absoluteRatio > 0)) {
                error = "currency " + item.name + " has no ratio above 0";
                return false;
            }
            // The name list follows load order and gains a name only when the map did, so the two
            // always match.
            if (currencies_.emplace(item.name, currency).second) currencyNames_.push_back(item.name);
        } else if (item.kind == "RefreshableGameCounterInfo") {
            attempts_[item.name] =
                Attempts{static_cast<int64_t>(number(item.values, "max", 0)),
                         reference(item, item.values.value("customMax", Json())),
                         number(item.values, "usageCooldown", 0), number(item.values, "refreshCooldown", 0)};
        }
    }
    // Rewards of all kinds share one map, so a name belongs to whichever item comes first, even if
    // a later one is of another kind.
    for (const RawItem& item : raw) {
        if (item.kind == "GameCurrencyInfo") {
            rewards_.emplace(item.name, RewardItem{RewardKind::Currency, {}, {}});
        } else if (item.kind == "BikeBlueprintInfo") {
            if (rewards_.emplace(item.name, RewardItem{RewardKind::Blueprint, {}, {}}).second)
                blueprintNames_.push_back(item.name);
        } else if (item.kind == "GameCaseInfo") {
            rewards_.emplace(item.name, RewardItem{RewardKind::Case, {}, {}});
        } else if (item.kind == "ItemRarityInfo") {
            rarities_.emplace(item.name, static_cast<int64_t>(number(item.values, "index", 0)));
        } else if (item.kind == "BikePartRewardInfo") {
            rewards_.emplace(
                item.name,
                RewardItem{RewardKind::BikePartRarity, reference(item, item.values.value("rarityInfo", Json())), {}});
        } else if (item.kind == "RewardGroupInfo") {
            RewardItem group{RewardKind::Group, {}, {}};
            const auto members = item.values.find("items");
            if (members != item.values.end() && members->is_array()) {
                for (const Json& member : *members) {
                    if (!member.is_object()) continue;
                    // A member whose reference does not resolve is kept with an empty name.
                    group.members.push_back(GroupMember{reference(item, member.value("item", Json())),
                                                        static_cast<int64_t>(number(member, "probability", 0))});
                }
            }
            rewards_.emplace(item.name, std::move(group));
        }
    }
    for (const RawItem& item : raw) {
        if (item.kind == "GameCaseSlotInfo") {
            // The slots are a vector, so duplicates are refused by searching it; the first slot of
            // a name stays.
            if (!IsCaseSlot(item.name))
                caseSlots_.push_back(CaseSlot{item.name, static_cast<int64_t>(number(item.values, "index", 0))});
        } else if (item.kind == "AdsTargetInfo") {
            adsTargets_.emplace(item.name, AdsTarget{reference(item, item.values.value("attemptsInfo", Json()))});
        } else if (item.kind == "ProfileLockerInfo") {
            // Only a JSON true counts; 1 or "true" reads as false.
            const auto flag = [&](const char* key) {
                const auto found = item.values.find(key);
                return found != item.values.end() && found->is_boolean() && found->get<bool>();
            };
            lockers_.emplace(item.name, Locker{flag("inverse"), flag("counter")});
        } else if (item.kind == "DailyBonusInfo") {
            DailyBonus bonus;
            bonus.cooldown = number(item.values, "bonusCooldown", 0);
            bonus.ads = reference(item, item.values.value("bonusAds", Json()));
            const auto slots = item.values.find("slots");
            if (slots != item.values.end() && slots->is_array()) {
                for (const Json& slot : *slots) {
                    // The entry is added before the slot is checked, so positions match the file:
                    // for slots A, 5, C the middle one stays as an empty list. The reference holds
                    // only until the next emplace_back.
                    std::vector<DailyBonusReward>& rewards = bonus.slots.emplace_back();
                    const auto list = slot.is_object() ? slot.find("rewards") : slot.end();
                    if (!slot.is_object() || list == slot.end() || !list->is_array()) continue;
                    for (const Json& reward : *list) {
                        if (!reward.is_object()) continue;
                        rewards.push_back(DailyBonusReward{reference(item, reward.value("item", Json())),
                                                           static_cast<int64_t>(number(reward, "count", 0)),
                                                           number(reward, "rowMultiplier", 0)});
                    }
                }
            }
            const auto locks = item.values.find("lockItems");
            if (locks != item.values.end() && locks->is_array()) {
                for (const Json& lock : *locks) {
                    if (!lock.is_object()) continue;
                    // "lock" is read only when "lockerInfo" is absent. A "lockerInfo" that does
                    // not resolve gives an empty name and no second try, unlike the price
                    // currencies below.
                    bonus.locks.push_back(Lock{reference(item, lock.value("lockerInfo", lock.value("lock", Json()))),
                                               reference(item, lock.value("item", Json())),
                                               static_cast<int64_t>(number(lock, "count", 0))});
                }
            }
            if (dailyBonuses_.emplace(item.name, std::move(bonus)).second) dailyBonusNames_.push_back(item.name);
        }
    }
    for (const RawItem& item : raw) {
        if (item.kind == "RiderSuitInfo") {
            const auto enabled = item.values.find("enabled");
            riderSuits_.emplace(item.name,
                                RiderSuit{enabled != item.values.end() && enabled->is_boolean() && enabled->get<bool>(),
                                          static_cast<int64_t>(number(item.values, "index", 0))});
        } else if (item.kind == "RiderSuitStyleInfo") {
            if (riderStyles_
                    .emplace(item.name, RiderStyle{reference(item, item.values.value("suit", Json())),
                                                   static_cast<int64_t>(number(item.values, "index", 0))})
                    .second)
                riderStyleNames_.push_back(item.name);
        }
    }
    // Stable, so equal indexes keep load order: A with 2, B with 1 and C with 2 become B, A, C. A
    // slot without an index sorts as 0.
    std::stable_sort(caseSlots_.begin(), caseSlots_.end(),
                     [](const CaseSlot& a, const CaseSlot& b) { return a.index < b.index; });
    for (const RawItem& item : raw) {
        const auto prices = item.values.find("prices");
        const bool cosmetic =
            std::find(std::begin(kCosmeticTypes), std::end(kCosmeticTypes), item.kind) != std::end(kCosmeticTypes);
        // Other kinds enter items_ only with a "prices" list, though an empty list is enough.
        if (!cosmetic && (prices == item.values.end() || !prices->is_array())) continue;
        Item entry{item.kind, true, {}};
        if (prices != item.values.end() && prices->is_array()) {
            for (const Json& price : *prices) {
                if (!price.is_object()) continue;
                // As the client decodes a price: "gameResource" first, "item" when it names none.
                std::string currency = reference(item, price.value("gameResource", Json()));
                if (currency.empty()) currency = reference(item, price.value("item", Json()));
                const int64_t count = static_cast<int64_t>(number(price, "count", 0));
                // The currency matters only for a positive count. An entry with count 0 is stored
                // whatever it names.
                if (count > 0 && !currencies_.count(currency)) {
                    error = "item " + item.name + " (" + item.file + ") has a price in an unknown currency";
                    return false;
                }
                entry.prices.push_back(Price{currency, count});
            }
        }
        // One price of 0 or less makes the item free, even beside others: counts 100 and 0 give a
        // free item that still lists both prices.
        entry.free = entry.prices.empty() ||
                     std::any_of(entry.prices.begin(), entry.prices.end(), [](const Price& p) { return p.count <= 0; });
        items_[item.name] = std::move(entry);
    }
    return true;
}

// Null also for items that were loaded but are neither cosmetic nor priced.
const ItemCatalogue::Item* ItemCatalogue::Find(const std::string& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
}

const ItemCatalogue::Currency* ItemCatalogue::FindCurrency(const std::string& name) const {
    const auto it = currencies_.find(name);
    return it == currencies_.end() ? nullptr : &it->second;
}

const ItemCatalogue::RewardItem* ItemCatalogue::FindReward(const std::string& name) const {
    const auto it = rewards_.find(name);
    return it == rewards_.end() ? nullptr : &it->second;
}

// Returns nothing for an unknown rarity, which keeps it apart from a known one with index 0.
std::optional<int64_t> ItemCatalogue::RarityIndex(const std::string& name) const {
    const auto it = rarities_.find(name);
    if (it == rarities_.end()) return std::nullopt;
    return it->second;
}

// Load calls this while the list is still being filled, so it must not rely on the sorted order.
bool ItemCatalogue::IsCaseSlot(const std::string& name) const {
    return std::any_of(caseSlots_.begin(), caseSlots_.end(), [&](const CaseSlot& slot) { return slot.name == name; });
}

const ItemCatalogue::AdsTarget* ItemCatalogue::FindAdsTarget(const std::string& name) const {
    const auto it = adsTargets_.find(name);
    return it == adsTargets_.end() ? nullptr : &it->second;
}

const ItemCatalogue::Locker* ItemCatalogue::FindLocker(const std::string& name) const {
    const auto it = lockers_.find(name);
    return it == lockers_.end() ? nullptr : &it->second;
}

const ItemCatalogue::DailyBonus* ItemCatalogue::FindDailyBonus(const std::string& name) const {
    const auto it = dailyBonuses_.find(name);
    return it == dailyBonuses_.end() ? nullptr : &it->second;
}

const ItemCatalogue::Attempts* ItemCatalogue::FindAttempts(const std::string& name) const {
    const auto it = attempts_.find(name);
    return it == attempts_.end() ? nullptr : &it->second;
}

// Disabled suits are returned too; the caller has to look at the flag.
const ItemCatalogue::RiderSuit* ItemCatalogue::FindRiderSuit(const std::string& name) const {
    const auto it = riderSuits_.find(name);
    return it == riderSuits_.end() ? nullptr : &it->second;
}

const ItemCatalogue::RiderStyle* ItemCatalogue::FindRiderStyle(const std::string& name) const {
    const auto it = riderStyles_.find(name);
    return it == riderStyles_.end() ? nullptr : &it->second;
}

// Picks the suit's style with the lowest index, or an empty string when it has none. With styles
// at 3, 1 and 1, the first loaded of the two at 1 wins.
std::string ItemCatalogue::DefaultRiderStyle(const std::string& suit) const {
    const RiderStyle* best = nullptr;
    const std::string* bestName = nullptr;
    for (const std::string& name : riderStyleNames_) {
        // at() finds every name, because Load lists a style only after inserting it.
        const RiderStyle& style = riderStyles_.at(name);
        // Using >= rather than > is what lets the earlier style keep a tie.
        if (style.suit != suit || (best != nullptr && style.index >= best->index)) continue;
        best = &style;
        bestName = &name;
    }
    return bestName != nullptr ? *bestName : std::string();
}

}  // namespace Tools::GameServer
