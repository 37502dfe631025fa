#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tools::GameServer {

// What the server knows of the game's items, read from the item files under a folder
// (every *.json file holds one item object or an array of them). Two forms are read:
// - the game's own: {"type": "Full.Name,Module", "name", "fields": {...}}; the kind is the
//   type name's last part, and a reference field holds a resource path (relative to the
//   folder, without ".json"), which stands for the name of the item stored there;
// - the flat form: {"type": kind, "name" (the file's stem when missing), ...values}.
// Kinds: GameCurrencyInfo (currencies), RefreshableGameCounterInfo (attempts), the cosmetic
// kinds, clan logos and countries, every item with a "prices" list (buyables), the reward
// kinds, case slots, advert targets, lockers and daily bonuses. A price naming no known currency, or
// a currency whose ratio is 0 or below, stops the load with the item's name.
class ItemCatalogue {
public:
    struct Price {
        std::string currency;
        int64_t count = 0;
    };
    struct Item {
        std::string type;
        // No price, or a price of 0 or less.
        bool free = true;
        std::vector<Price> prices;
    };
    struct Currency {
        double absoluteRatio = 0;
        // Empty: none.
        std::string convertResource;
    };
    struct Attempts {
        int64_t max = 0;
        // A counter whose balance is the maximum instead; empty: none.
        std::string customMax;
        double usageCooldown = 0;
        double refreshCooldown = 0;
    };

    bool Load(const std::string& folder, std::string& error);
    const Item* Find(const std::string& name) const;
    const Currency* FindCurrency(const std::string& name) const;
    const Attempts* FindAttempts(const std::string& name) const;
    size_t size() const { return items_.size(); }
    // Currency names in file order.
    const std::vector<std::string>& currencyNames() const { return currencyNames_; }

    // What a reward definition may name: the kind decides how a grant makes concrete items.
    enum class RewardKind { Currency, Blueprint, BikePartRarity, Group, Case };
    struct GroupMember {
        std::string item;
        int64_t probability = 0;
    };
    struct RewardItem {
        RewardKind kind = RewardKind::Currency;
        // BikePartRarity: the rarity the made parts have.
        std::string rarity;
        // Group: the members, in data order.
        std::vector<GroupMember> members;
    };
    // Currencies (GameCurrencyInfo), blueprints (BikeBlueprintInfo), bike-part rarity rewards
    // (BikePartRewardInfo), reward groups (RewardGroupInfo) and cases (GameCaseInfo).
    const RewardItem* FindReward(const std::string& name) const;
    // Blueprint names in file order.
    const std::vector<std::string>& blueprintNames() const { return blueprintNames_; }
    // A rarity's (ItemRarityInfo) "index"; none for a name that is no rarity.
    std::optional<int64_t> RarityIndex(const std::string& name) const;

    // The loot-case slots (GameCaseSlotInfo, "index"), in index order (file order on ties).
    struct CaseSlot {
        std::string name;
        int64_t index = 0;
    };
    const std::vector<CaseSlot>& caseSlots() const { return caseSlots_; }
    bool IsCaseSlot(const std::string& name) const;

    // A rewarded-advert target (AdsTargetInfo): the refreshable counter of its attempts
    // ("attemptsInfo").
    struct AdsTarget {
        std::string attempts;
    };
    const AdsTarget* FindAdsTarget(const std::string& name) const;

    // One unlock condition ({"lock": locker, "item", "count"}) and a kind of progress
    // (ProfileLockerInfo): "inverse", and "counter" true for the counter kind, the only kind
    // this server evaluates.
    struct Lock {
        std::string locker;
        std::string item;
        int64_t count = 0;
    };
    struct Locker {
        bool inverse = false;
        bool counter = false;
    };
    const Locker* FindLocker(const std::string& name) const;

    // A daily bonus (DailyBonusInfo): "bonusCooldown" seconds, "slots" [{"rewards": [{"item",
    // "count", "rowMultiplier"}]}], the advert target "bonusAds" and the conditions "lockItems".
    struct DailyBonusReward {
        std::string item;
        int64_t count = 0;
        double rowMultiplier = 0;
    };
    struct DailyBonus {
        double cooldown = 0;
        std::vector<std::vector<DailyBonusReward>> slots;
        std::string ads;
        std::vector<Lock> locks;
    };
    const DailyBonus* FindDailyBonus(const std::string& name) const;
    // Daily bonus names in file order.
    const std::vector<std::string>& dailyBonusNames() const { return dailyBonusNames_; }

    // Rider suits (RiderSuitInfo: "enabled", "index") and their styles (RiderSuitStyleInfo:
    // the "suit" they belong to, "index").
    struct RiderSuit {
        bool enabled = false;
        int64_t index = 0;
    };
    struct RiderStyle {
        std::string suit;
        int64_t index = 0;
    };
    const RiderSuit* FindRiderSuit(const std::string& name) const;
    const RiderStyle* FindRiderStyle(const std::string& name) const;
    // The suit's style of lowest index (file order on ties); empty without one.
    std::string DefaultRiderStyle(const std::string& suit) const;

private:
    std::unordered_map<std::string, RiderSuit> riderSuits_;
    std::unordered_map<std::string, RiderStyle> riderStyles_;
    // Style names in file order.
    std::vector<std::string> riderStyleNames_;
    std::unordered_map<std::string, Item> items_;
    std::unordered_map<std::string, Currency> currencies_;
    std::vector<std::string> currencyNames_;
    std::unordered_map<std::string, Attempts> attempts_;
    std::unordered_map<std::string, RewardItem> rewards_;
    std::vector<std::string> blueprintNames_;
    std::unordered_map<std::string, int64_t> rarities_;
    std::vector<CaseSlot> caseSlots_;
    std::unordered_map<std::string, AdsTarget> adsTargets_;
    std::unordered_map<std::string, Locker> lockers_;
    std::unordered_map<std::string, DailyBonus> dailyBonuses_;
    std::vector<std::string> dailyBonusNames_;
};

}  // namespace Tools::GameServer
