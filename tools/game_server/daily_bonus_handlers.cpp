// The daily bonuses: a row of reward slots claimed one after another with a cooldown after
// each claim, and an advert bonus that grants the claimed reward again. Rows and rewards are
// drawn and kept here; the client names only the bonus.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/game_server/ad_views.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Profile keys of a bonus have the form name@value, so several bonuses keep separate state in one
// profile. Changing the form would orphan stored progress.
std::string Key(const std::string& bonus, const char* value) { return bonus + "@" + value; }

// A row's slots: each takes one of its configured rewards, drawn evenly, its count grown by
// the row: max(1, floor(count × (1 + rowMultiplier × row))).
Json BuildRow(ServerContext& server, const ItemCatalogue::DailyBonus& bonus, int64_t row) {
    // Adds one entry per configured slot, even for a slot without rewards, so the row's length
    // equals the configured one. ClaimDailyBonus relies on that to tell whether a stored row still
    // fits.
    Json slots = Json::array();
    for (const std::vector<ItemCatalogue::DailyBonusReward>& rewards : bonus.slots) {
        if (rewards.empty()) {
            slots.push_back({{"item", ""}, {"count", 0}});
            continue;
        }
        const ItemCatalogue::DailyBonusReward& reward = rewards[server.Draw(rewards.size())];
        // A count of 10 with a multiplier of 0.25 in row 3 gives 10 × 1.75 = 17.5, floored to 17.
        const double grown =
            std::floor(static_cast<double>(reward.count) * (1 + reward.rowMultiplier * static_cast<double>(row)));
        // Clamped while still a double, because casting one beyond the range of int64_t is
        // undefined.
        const auto count = static_cast<int64_t>(std::clamp(grown, 1.0, double(Ledger::kMaxBalance)));
        slots.push_back({{"item", reward.item}, {"count", count}});
    }
    return slots;
}

// The counter kind of conditions: the counter's count (a refreshable one's attempts) at or
// above the condition's, inverted by the locker's `inverse`. Any other kind is not met.
bool Unlocked(ProfileEdit& edit, const ItemCatalogue::DailyBonus& bonus) {
    ServerContext& server = edit.session().server();
    Ledger ledger(edit);
    for (const ItemCatalogue::Lock& lock : bonus.locks) {
        const ItemCatalogue::Locker* locker = server.catalogue().FindLocker(lock.locker);
        // A condition that cannot be evaluated keeps the bonus locked, and the log names its
        // locker.
        if (locker == nullptr || !locker->counter) {
            server.Log("lock condition of \"" + lock.locker + "\" is of a kind this server does not evaluate");
            return false;
        }
        const int64_t count = server.catalogue().FindAttempts(lock.item) != nullptr ? ledger.Attempts(lock.item)
                                                                                    : ledger.Balance(lock.item);
        // With a required 3 and a count of 5, a normal locker passes and an inverse one locks;
        // with a count of 2 it is the other way round. The first failing lock decides, and a bonus
        // without locks is open.
        if ((count >= lock.count) == locker->inverse) return false;
    }
    return true;
}

// The info pointer is borrowed from the catalogue, and RequireBonus never returns a Bonus with it
// null.
struct Bonus {
    std::string name;
    const ItemCatalogue::DailyBonus* info = nullptr;
};

// Shared start of both claims. They simply return on nullopt, so the reply must already carry its
// failure by then.
std::optional<Bonus> RequireBonus(Session& session, const Json& body, Reply& reply) {
    std::optional<std::string> name = RequireName(body, "item", reply);
    if (!name) return std::nullopt;
    const ItemCatalogue::DailyBonus* info = session.server().catalogue().FindDailyBonus(*name);
    if (info == nullptr) {
        reply.Fail(404, "Unknown daily bonus");
        return std::nullopt;
    }
    return Bonus{*name, info};
}

// Refusals for a lock or the cooldown come before any grant or change of the profile. After them
// the current slot is paid, the position moves on, and the state the advert bonus needs is left
// behind.
void ClaimDailyBonus(Session& session, const Json& body, Reply& reply) {
    const std::optional<Bonus> bonus = RequireBonus(session, body, reply);
    if (!bonus) return;
    ServerContext& server = session.server();
    ProfileEdit edit(session, reply);
    if (!Unlocked(edit, *bonus->info)) {
        reply.Fail(409, "Locked");
        return;
    }
    const auto now = server.Now();
    // Exactly at the cooldown the claim is allowed, while ClaimAdsBonus refuses from that same
    // second, so the two periods meet without overlapping.
    if (SecondsSince(edit.profile(), Key(bonus->name, "lastUse"), now) < bonus->info->cooldown) {
        reply.Fail(409, "Cooldown");
        return;
    }
    // The stored position is raised to at least 0, since the slot is used as an index below.
    int64_t row = std::max<int64_t>(0, edit.Integer(Key(bonus->name, "currentRowIndex")));
    int64_t slot = std::max<int64_t>(0, edit.Integer(Key(bonus->name, "currentSlotIndex")));
    const auto stored = edit.profile().find(Key(bonus->name, "slots"));
    const size_t slotsCount = bonus->info->slots.size();
    // A row the profile lacks, or one of another length than the data's now, is drawn again.
    Json slots = stored != edit.profile().end() && stored->is_array() && stored->size() == slotsCount
                     ? *stored
                     : BuildRow(server, *bonus->info, row);
    // A stored position past the end, as after the configured row got shorter, starts again at the
    // first slot of the same row.
    if (slot >= static_cast<int64_t>(slotsCount)) slot = 0;
    Json reward = slotsCount == 0 ? Json{{"item", ""}, {"count", 0}} : slots[static_cast<size_t>(slot)];
    if (!reward.is_object()) reward = Json{{"item", ""}, {"count", 0}};
    Ledger ledger(edit);
    const Json items = GrantRewards(edit, ledger, Json::array({reward}));
    // In a row of 7, claiming slot 6 makes it 7, which wraps to slot 0 of the next row. That row
    // is drawn now, with the raised row number, and stored, so the next claim pays what was
    // already fixed.
    if (++slot >= static_cast<int64_t>(slotsCount)) {
        slot = 0;
        ++row;
        slots = BuildRow(server, *bonus->info, row);
    }
    edit.Set(Key(bonus->name, "currentRowIndex"), row);
    edit.Set(Key(bonus->name, "currentSlotIndex"), slot);
    // Written on every claim and not only on a new row, because the current row may have been
    // drawn afresh above.
    edit.Set(Key(bonus->name, "slots"), slots);
    edit.Set(Key(bonus->name, "totalDays"), edit.Integer(Key(bonus->name, "totalDays")) + 1);
    edit.Set(Key(bonus->name, "lastUse"), FormatUtc(now));
    // A value above 0 opens the advert bonus for this claim; 0 keeps it shut.
    edit.Set(Key(bonus->name, "bonusMultiplier"),
             bonus->info->ads.empty() ? 0.0 : server.config().dailyBonusAdsMultiplier);
    // The reward as drawn, not the granted items: ClaimAdsBonus multiplies its count.
    edit.Set(Key(bonus->name, "lastReward"), reward);
    reply.body()["reward"] = {{"rewardItems", items}};
}

// Pays the last claimed reward again, multiplied, while that claim's cooldown still runs.
void ClaimAdsBonus(Session& session, const Json& body, Reply& reply) {
    const std::optional<Bonus> bonus = RequireBonus(session, body, reply);
    if (!bonus) return;
    ServerContext& server = session.server();
    const ItemCatalogue::AdsTarget* ads =
        bonus->info->ads.empty() ? nullptr : server.catalogue().FindAdsTarget(bonus->info->ads);
    if (ads == nullptr) {
        reply.Fail(409, "No advert bonus");
        return;
    }
    ProfileEdit edit(session, reply);
    const auto multiplier = edit.profile().find(Key(bonus->name, "bonusMultiplier"));
    const double factor = multiplier != edit.profile().end() && multiplier->is_number() ? multiplier->get<double>() : 0;
    // Written as a negation so that NaN would be refused too.
    if (!(factor > 0)) {
        reply.Fail(409, "No advert bonus now");
        return;
    }
    const auto now = server.Now();
    if (SecondsSince(edit.profile(), Key(bonus->name, "lastUse"), now) >= bonus->info->cooldown) {
        reply.Fail(409, "The advert bonus has expired");
        return;
    }
    // The advert view is used up only after the checks that cost nothing, so a request refused by
    // them does not reach it.
    if (!AdViews::Consume(edit, body.value("adsViewToken", Json()), bonus->info->ads)) return;
    Ledger ledger(edit);
    if (!ledger.UseAttempt(ads->attempts)) return;
    // Read after the attempt is spent, so the profile shows this use and not the one before.
    edit.Set(bonus->info->ads + "@lastUsage", ledger.LastUsage(ads->attempts));
    const auto last = edit.profile().find(Key(bonus->name, "lastReward"));
    Json reward = last != edit.profile().end() && last->is_object() ? *last : Json{{"item", ""}, {"count", 0}};
    const auto count = reward.find("count");
    const double base = count != reward.end() && count->is_number() ? count->get<double>() : 0;
    // A stored count of 50 with a factor of 1.5 gives 75. A missing or zero count still ends up as
    // 1 through the lower bound.
    reward["count"] = static_cast<int64_t>(std::clamp(std::floor(base * factor), 1.0, double(Ledger::kMaxBalance)));
    const Json items = GrantRewards(edit, ledger, Json::array({reward}));
    // Closes the advert bonus until the next daily claim sets the multiplier again, so one claim
    // is multiplied once.
    edit.Set(Key(bonus->name, "bonusMultiplier"), 0);
    reply.body()["reward"] = {{"rewardItems", items}};
}

}  // namespace

void RegisterDailyBonusHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers) {
    registry.Add("dailyBonus.dailyBonusHandler.claimDailyBonus", ClaimDailyBonus, {.once = true});
    registry.Add("dailyBonus.dailyBonusHandler.claimAdsBonus", ClaimAdsBonus, {.once = true});
    // A bonus the profile has no keys of starts at its row 0, claimable at once ("lastUse"
    // stays absent).
    loginRefreshers.Add([](Session& session, ProfileEdit& edit, bool) {
        ServerContext& server = session.server();
        for (const std::string& name : server.catalogue().dailyBonusNames()) {
            // The row index stands for the whole set of keys: where it exists nothing is reset, so
            // a login never touches running progress.
            if (edit.profile().contains(Key(name, "currentRowIndex"))) continue;
            edit.Set(Key(name, "currentRowIndex"), 0);
            edit.Set(Key(name, "currentSlotIndex"), 0);
            edit.Set(Key(name, "totalDays"), 0);
            edit.Set(Key(name, "bonusMultiplier"), 0);
            edit.Set(Key(name, "slots"), BuildRow(server, *server.catalogue().FindDailyBonus(name), 0));
        }
    });
}

}  // namespace Tools::GameServer
