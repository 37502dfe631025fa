// The loot-case slots: the server puts won cases into empty slots, starts the one free timed
// unlock, sells the opening at a price that falls on its own clock, skips the timer for an
// advert attempt and draws a case's contents when it opens. The client names only the slot.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tools/game_server/ad_views.h"
#include "tools/game_server/case_slots.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/item_catalogue.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Bounds of a balance record's counts, whatever the config says.
constexpr int64_t kMaxCaseCount = 1'000'000;
// Resolution of a probability draw.
constexpr uint64_t kChanceSteps = uint64_t{1} << 30;

std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double Number(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0;
}

int64_t Count(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double value = it->get<double>();
    return static_cast<int64_t>(std::clamp(std::trunc(value), double(-kMaxCaseCount), double(kMaxCaseCount)));
}

std::string CaseKey(const std::string& slot) { return slot + "@case"; }
std::string UnlockingKey(const std::string& slot) { return slot + "@unlocking"; }
std::string StartedKey(const std::string& slot) { return slot + "@unlockStartedAt"; }

std::string SlotCase(const Json& profile, const std::string& slot) { return Text(profile, CaseKey(slot).c_str()); }

bool Unlocking(const Json& profile, const std::string& slot) {
    const auto it = profile.find(UnlockingKey(slot));
    return it != profile.end() && it->is_boolean() && it->get<bool>();
}

// As the client computes it, in single precision: 0 unless unlocking with a timer, else the
// elapsed share of the timer within 0..1 (a missing start is long ago).
float UnlockProgress(const Json& profile, const std::string& slot, const Json* record,
                     std::chrono::system_clock::time_point now) {
    if (record == nullptr || !Unlocking(profile, slot)) return 0;
    const auto timer = static_cast<float>(Number(*record, "freeUnlockTimer"));
    if (timer == 0) return 0;
    const float ratio = static_cast<float>(SecondsSince(profile, StartedKey(slot), now)) / timer;
    if (!(ratio >= 0)) return 0;
    return std::min(ratio, 1.0f);
}

struct Price {
    std::string currency;
    int64_t count = 0;
};

// The full price falling with the progress: ceil(n + (0 - n) * p) in single precision.
std::optional<Price> UnlockPrice(const Json& record, float progress) {
    const auto full = record.find("unlockFullPrice");
    if (full == record.end() || !full->is_object()) return std::nullopt;
    std::string currency = Text(*full, "gameResource");
    if (currency.empty()) currency = Text(*full, "item");
    if (currency.empty()) return std::nullopt;
    const auto n = static_cast<float>(std::clamp<int64_t>(Count(*full, "count"), 0, Ledger::kMaxBalance));
    const float p = std::clamp(progress, 0.0f, 1.0f);
    return Price{currency, static_cast<int64_t>(std::ceil(n + (0 - n) * p))};
}

// An entry of probability 1 or more is always in, one within (0, 1) with that chance; the
// count is drawn evenly from minCount to max(minCount, maxCount).
Json DrawContents(ServerContext& server, const Json* record) {
    Json definitions = Json::array();
    if (record == nullptr) return definitions;
    const auto rewards = record->find("rewards");
    if (rewards == record->end() || !rewards->is_array()) return definitions;
    for (const Json& entry : *rewards) {
        if (!entry.is_object()) continue;
        const double probability = Number(entry, "probability");
        const bool in = probability >= 1 || (probability > 0 && static_cast<double>(server.Draw(kChanceSteps)) <
                                                                    probability * static_cast<double>(kChanceSteps));
        if (!in) continue;
        const int64_t min = Count(entry, "minCount");
        const int64_t max = std::max(min, Count(entry, "maxCount"));
        const int64_t count = min + static_cast<int64_t>(server.Draw(static_cast<uint64_t>(max - min) + 1));
        if (count <= 0) continue;
        definitions.push_back({{"item", Text(entry, "item")}, {"count", count}});
    }
    return definitions;
}

// Draws and grants the case's contents and empties the slot; the reply's "reward".
void OpenCase(ProfileEdit& edit, Ledger& ledger, const std::string& slot, const std::string& gameCase) {
    ServerContext& server = edit.session().server();
    const Json items = GrantRewards(edit, ledger, DrawContents(server, FindCaseRecord(server.config(), gameCase)));
    edit.Set(CaseKey(slot), "");
    edit.Set(UnlockingKey(slot), false);
    edit.reply().body()["reward"] = {{"gameCase", gameCase}, {"rewardItems", items}};
    server.Log("profile " + edit.session().profileId() + " opened " + gameCase + " of " + slot);
}

// A slot route's request as checked: the slot named (a name, 400, of a slot the catalogue
// knows, 404), its case (409 "Empty slot" without one) and the case's balance record (none
// when it has none).
struct SlotCall {
    std::string slot;
    std::string gameCase;
    const Json* record = nullptr;
    // The request itself, for the routes that read more than the slot.
    const Json* body = nullptr;
};

using SlotAction = void (*)(ProfileEdit& edit, const SlotCall& call, Reply& reply);

Handler SlotRoute(SlotAction act) {
    return [act](Session& session, const Json& body, Reply& reply) {
        const std::optional<std::string> slot = RequireName(body, "item", reply);
        if (!slot) return;
        if (!session.server().catalogue().IsCaseSlot(*slot)) {
            reply.Fail(404, "Unknown slot");
            return;
        }
        ProfileEdit edit(session, reply);
        SlotCall call{*slot, SlotCase(edit.profile(), *slot), nullptr, &body};
        if (call.gameCase.empty()) {
            reply.Fail(409, "Empty slot");
            return;
        }
        call.record = FindCaseRecord(session.server().config(), call.gameCase);
        act(edit, call, reply);
    };
}

void StartFreeUnlock(ProfileEdit& edit, const SlotCall& call, Reply& reply) {
    if (Unlocking(edit.profile(), call.slot)) {
        reply.Fail(409, "Already unlocking");
        return;
    }
    ServerContext& server = edit.session().server();
    for (const ItemCatalogue::CaseSlot& other : server.catalogue().caseSlots()) {
        if (!SlotCase(edit.profile(), other.name).empty() && Unlocking(edit.profile(), other.name)) {
            reply.Fail(409, "Another slot is unlocking");
            return;
        }
    }
    if (call.record == nullptr || Number(*call.record, "freeUnlockTimer") <= 0) {
        reply.Fail(409, "No free unlock");
        return;
    }
    edit.Set(UnlockingKey(call.slot), true);
    edit.Set(StartedKey(call.slot), FormatUtc(server.Now()));
}

void UnlockSlot(ProfileEdit& edit, const SlotCall& call, Reply& reply) {
    const auto now = edit.session().server().Now();
    const std::optional<Price> price =
        call.record == nullptr ? std::nullopt
                               : UnlockPrice(*call.record, UnlockProgress(edit.profile(), call.slot, call.record, now));
    if (!price) {
        reply.Fail(409, "No price");
        return;
    }
    Ledger ledger(edit);
    if (!ledger.Spend(price->currency, price->count)) return;
    OpenCase(edit, ledger, call.slot, call.gameCase);
}

void ClaimSlot(ProfileEdit& edit, const SlotCall& call, Reply& reply) {
    if (UnlockProgress(edit.profile(), call.slot, call.record, edit.session().server().Now()) < 1) {
        reply.Fail(409, "Not ready");
        return;
    }
    Ledger ledger(edit);
    OpenCase(edit, ledger, call.slot, call.gameCase);
}

void SkipTimerByAds(ProfileEdit& edit, const SlotCall& call, Reply& reply) {
    ServerContext& server = edit.session().server();
    const std::string target = call.record == nullptr ? std::string() : Text(*call.record, "skipTimerAds");
    const ItemCatalogue::AdsTarget* ads = target.empty() ? nullptr : server.catalogue().FindAdsTarget(target);
    if (ads == nullptr) {
        reply.Fail(409, "No skip timer ads");
        return;
    }
    if (!AdViews::Consume(edit, call.body->value("adsViewToken", Json()), target)) return;
    Ledger ledger(edit);
    if (!ledger.UseAttempt(ads->attempts)) return;
    edit.Set(target + "@lastUsage", ledger.LastUsage(ads->attempts));
    OpenCase(edit, ledger, call.slot, call.gameCase);
}

// The race's "gameCase" goes into a slot; without one the reply no longer shows it.
void PlaceRaceCase(ProfileEdit& edit, const FinishedRace&, Reply& reply) {
    Json& body = reply.body();
    const auto gameCase = body.find("gameCase");
    if (gameCase == body.end()) return;
    if (!gameCase->is_string() || !GrantCase(edit, gameCase->get<std::string>())) body.erase("gameCase");
}

}  // namespace

const Json* FindCaseRecord(const GameServerConfig& config, const std::string& caseName) {
    const auto cases = config.caseBalance.find("gameCases");
    if (cases == config.caseBalance.end() || !cases->is_array()) return nullptr;
    for (const Json& record : *cases) {
        if (record.is_object() && Text(record, "name") == caseName) return &record;
    }
    return nullptr;
}

bool GrantCase(ProfileEdit& edit, const std::string& caseName) {
    ServerContext& server = edit.session().server();
    for (const ItemCatalogue::CaseSlot& slot : server.catalogue().caseSlots()) {
        if (!SlotCase(edit.profile(), slot.name).empty()) continue;
        edit.Set(CaseKey(slot.name), caseName);
        edit.Set(UnlockingKey(slot.name), false);
        return true;
    }
    server.Log("profile " + edit.session().profileId() + ": case \"" + caseName +
               "\" is not granted: every slot is full");
    return false;
}

void RegisterCaseHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                          FinishHookRegistry& finishHooks) {
    registry.Add("cases.casesHandler.startFreeUnlock", SlotRoute(StartFreeUnlock), {.once = true});
    registry.Add("cases.casesHandler.unlockSlot", SlotRoute(UnlockSlot), {.once = true});
    registry.Add("cases.casesHandler.claimSlot", SlotRoute(ClaimSlot), {.once = true});
    registry.Add("cases.casesHandler.skipTimerByAds", SlotRoute(SkipTimerByAds), {.once = true});
    loginSections.Add("gameCaseBalance", [](Session& session, const Json&) -> std::optional<Json> {
        return session.server().config().caseBalance;
    });
    finishHooks.Add(PlaceRaceCase);
}

}  // namespace Tools::GameServer
