// Profile and main quests: drawn from the config's templates (or given group by group while the
// tutorial runs), advanced by the finish route's hook from races it has checked, and claimed or
// skipped here. The client names only the quest; whether it is done is judged on this clock.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/quest_steps.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

using Clock = std::chrono::system_clock;

// Bounds totalSteps and the per-race caps in the config, and the amount one finish may add, so the
// sum in AdvanceOnFinish stays far below the int64_t limit.
constexpr int64_t kMaxSteps = 1'000'000'000;
constexpr size_t kMaxListSize = 256;

// An integer member of a stored object, `fallback` when missing or of another kind.
int64_t IntOf(const Json& object, const char* key, int64_t fallback = 0) {
    const auto it = object.find(key);
    // A float such as 3.0 counts as another kind and gives the fallback too.
    return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// An empty string stands for a missing or non-text member, which AdvanceOnFinish reads as "no
// source".
std::string TextOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a copy: changes to it reach the profile only when the caller hands the list back through
// edit.Set.
Json ListOf(const Json& profile, const char* key) {
    const auto it = profile.find(key);
    return it != profile.end() && it->is_array() ? *it : Json::array();
}

// A replacement quest sits in the list before its start time, so claiming and advancing both ask
// this first. A quest starting exactly now counts as started.
bool Started(const Json& quest, Clock::time_point now) { return SecondsSince(quest, "startedAt", now) >= 0; }

// Turns a config template into a held quest. Steps and reward are copied, so a later config change
// leaves quests already held as they were. at() throws on a missing member; TemplateOk has
// required those three, while canSkip is optional and defaults to false. The new id tells apart
// two quests drawn from one template.
Json QuestOf(const Json& from, Clock::time_point startAt) {
    return {{"id", NewProfileId()},
            {"questType", from.at("questType")},
            {"totalSteps", from.at("totalSteps")},
            {"currentSteps", 0},
            {"canSkip", from.value("canSkip", false)},
            {"startedAt", FormatUtc(startAt)},
            {"rewardData", from.at("reward")}};
}

const Json& Groups(const GameServerConfig& config) { return config.quests.at("tutorialGroups"); }

// The tutorial still runs: not marked completed and a group is left at the profile's index.
bool TutorialRuns(const GameServerConfig& config, const Json& profile) {
    // A missing flag means not completed and a missing index means group 0. With two groups,
    // indexes 0 and 1 run and 2 does not. A negative index does not run either, so callers may use
    // the index as a subscript once this returned true.
    const auto completed = profile.find("tutorialQuestsCompleted");
    if (completed != profile.end() && completed->is_boolean() && completed->get<bool>()) return false;
    const int64_t index = IntOf(profile, "tutorialQuestIndex");
    return index >= 0 && index < static_cast<int64_t>(Groups(config).size());
}

// Appends the whole group, all with the same start time.
void StartGroup(const Json& group, Clock::time_point now, Json& quests) {
    for (const Json& quest : group) quests.push_back(QuestOf(quest, now));
}

// One template drawn evenly among those of a type `held` lacks, or among all when every type
// is held; none without templates.
std::optional<Json> DrawQuest(ServerContext& server, const Json& held, Clock::time_point startAt) {
    const Json& templates = server.config().quests.at("templates");
    if (templates.empty()) return std::nullopt;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < templates.size(); ++i) {
        const Json& type = templates[i].at("questType");
        // A type held by a quest that has not started yet counts as held too. Entries that are not
        // objects are passed over, because value() throws on them.
        const bool isHeld = std::any_of(held.begin(), held.end(), [&](const Json& quest) {
            return quest.is_object() && quest.value("questType", Json()) == type;
        });
        if (!isHeld) candidates.push_back(i);
    }
    // Reached when more quests are wanted than there are types, for instance a sixth quest over
    // five single-type templates; a repeated type is then accepted.
    if (candidates.empty()) {
        for (size_t i = 0; i < templates.size(); ++i) candidates.push_back(i);
    }
    // The draw picks a position in `candidates`, which maps back to a template. With the default
    // templates and RaceQuest and WinQuest held, the candidates are 2, 3 and 4, so a draw of 1
    // gives template 3, DistanceQuest.
    return QuestOf(templates[candidates[server.Draw(candidates.size())]], startAt);
}

// Only appends: a list already longer than "active", say after the config lowered it, is left
// alone. Each new quest is in `quests` before the next draw, which keeps the types distinct while
// unheld ones remain.
void TopUp(ServerContext& server, Json& quests, Clock::time_point startAt) {
    const auto active = static_cast<size_t>(server.config().quests.at("active").get<int64_t>());
    while (quests.size() < active) {
        std::optional<Json> quest = DrawQuest(server, quests, startAt);
        // Without templates the list can never grow, so the loop has to end here.
        if (!quest) return;
        quests.push_back(std::move(*quest));
    }
}

// The held group is done: the next one starts now, or after the last the drawn quests do.
void AdvanceTutorial(ProfileEdit& edit, Json& quests, Clock::time_point now) {
    // Expects an empty `quests` and fills it without storing it; ReplaceQuest does that
    // afterwards. With two groups, finishing the first moves the index from 0 to 1 and starts
    // group 1; finishing the second moves it to 2, past the end, and the drawn quests take over.
    ServerContext& server = edit.session().server();
    const int64_t index = std::max<int64_t>(0, IntOf(edit.profile(), "tutorialQuestIndex")) + 1;
    edit.Set("tutorialQuestIndex", index);
    const Json& groups = Groups(server.config());
    if (index < static_cast<int64_t>(groups.size())) {
        StartGroup(groups[static_cast<size_t>(index)], now, quests);
        return;
    }
    // The flag keeps the tutorial ended even if the config later gains groups, which would bring
    // the stored index back into range.
    edit.Set("tutorialQuestsCompleted", true);
    TopUp(server, quests, now);
}

// Takes quest `index` out of the list: a tutorial quest is not replaced (its group advances
// once none is left), a drawn one is, in its place, by a quest starting at `startAt`.
void ReplaceQuest(ProfileEdit& edit, Json& quests, size_t index, Clock::time_point startAt) {
    // `index` must come from FindQuest on this same list. The list is moved into the profile at
    // the end, so the caller must not read it afterwards.
    ServerContext& server = edit.session().server();
    const bool tutorial = TutorialRuns(server.config(), edit.profile());
    quests.erase(quests.begin() + static_cast<std::ptrdiff_t>(index));
    if (tutorial) {
        // The next group starts now: `startAt`, and with it the delay after a claim, applies to
        // drawn quests only.
        if (quests.empty()) AdvanceTutorial(edit, quests, server.Now());
    } else if (std::optional<Json> drawn = DrawQuest(server, quests, startAt)) {
        // The old quest was erased before the draw, so its type may come up again. If it was the
        // last entry, `index` now equals the list's size and the insert appends. With no templates
        // nothing is drawn and the list just gets shorter.
        quests.insert(quests.begin() + static_cast<std::ptrdiff_t>(index), std::move(*drawn));
    }
    edit.Set("quests", std::move(quests));
}

// The request's quest in the profile list `key` (copied into `list`); none with the reply
// failed 404.
std::optional<size_t> FindQuest(const ProfileEdit& edit, const std::string& id, const char* key, Json& list,
                                Reply& reply) {
    // The returned index belongs to the copy in `list`, so the caller must edit and store that
    // copy.
    list = ListOf(edit.profile(), key);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_object() && TextOf(list[i], "id") == id) return i;
    }
    reply.Fail(404, std::string("No such quest in \"") + key + "\"");
    return std::nullopt;
}

// The ledger works on the caller's edit, so the reward and the quest's removal are part of the
// same profile edit. A quest without rewardData passes an empty object on as its single reward.
Json Grant(ProfileEdit& edit, const Json& quest) {
    Ledger ledger(edit);
    const auto reward = quest.find("rewardData");
    return GrantRewards(edit, ledger, Json::array({reward != quest.end() ? *reward : Json::object()}));
}

// All refusals come before the grant, so a failed claim neither pays nor removes the quest.
void ClaimQuest(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> id = RequireName(body, "questId", reply);
    if (!id) return;
    ServerContext& server = session.server();
    ProfileEdit edit(session, reply);
    Json quests;
    const std::optional<size_t> index = FindQuest(edit, *id, "quests", quests, reply);
    if (!index) return;
    const Json quest = quests[*index];
    const Clock::time_point now = server.Now();
    if (!Started(quest, now)) {
        reply.Fail(409, "Not started");
        return;
    }
    if (IntOf(quest, "currentSteps") < IntOf(quest, "totalSteps")) {
        reply.Fail(409, "Not completed");
        return;
    }
    const Json items = Grant(edit, quest);
    // With the default 600 seconds, a claim at 12:00:00 puts a quest in the list that starts at
    // 12:10:00; until then it gains no steps and cannot be claimed.
    const auto delay = std::chrono::seconds(server.config().quests.at("nextQuestDelaySeconds").get<int64_t>());
    ReplaceQuest(edit, quests, *index, now + delay);
    reply.body()["reward"] = {{"rewardItems", items}};
}

void SkipQuest(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> id = RequireName(body, "questId", reply);
    if (!id) return;
    ProfileEdit edit(session, reply);
    Json quests;
    const std::optional<size_t> index = FindQuest(edit, *id, "quests", quests, reply);
    if (!index) return;
    const auto canSkip = quests[*index].find("canSkip");
    // Only a stored true allows the skip; a missing member or one of another kind refuses it.
    if (canSkip == quests[*index].end() || !canSkip->is_boolean() || !canSkip->get<bool>()) {
        reply.Fail(409, "The quest cannot be skipped");
        return;
    }
    // A skip pays nothing, and the drawn replacement starts at once, without the delay that
    // follows a claim.
    ReplaceQuest(edit, quests, *index, session.server().Now());
}

// Main quests hold no step counter: completion is worked out at claim time from the profile's
// maxRating and the division's rating in the config.
void ClaimMainQuest(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> id = RequireName(body, "questId", reply);
    if (!id) return;
    ServerContext& server = session.server();
    ProfileEdit edit(session, reply);
    Json quests;
    const std::optional<size_t> index = FindQuest(edit, *id, "mainQuests", quests, reply);
    if (!index) return;
    const Json quest = quests[*index];
    const Json& seasons = server.config().seasons;
    const Json* division = nullptr;
    const auto divisions = seasons.find("divisions");
    // With no current season `division` stays null, so the claim is refused below just as for an
    // unknown division.
    if (CurrentSeason(seasons, server.Now()) && divisions != seasons.end() && divisions->is_array()) {
        const std::string name = TextOf(quest, "division");
        for (const Json& candidate : *divisions) {
            if (candidate.is_object() && TextOf(candidate, "name") == name) division = &candidate;
        }
    }
    if (division == nullptr) {
        reply.Fail(409, "The division is not in the current season");
        return;
    }
    // Reaching the rating exactly is enough: for a division at 500, a maxRating of 500 passes and
    // 499 fails. A division without an integer rating counts as 0.
    if (edit.Integer("maxRating") < IntOf(*division, "rating")) {
        reply.Fail(409, "Not completed");
        return;
    }
    const Json items = Grant(edit, quest);
    quests.erase(quests.begin() + static_cast<std::ptrdiff_t>(*index));
    // The list is stored even when it is now empty. RefreshQuests creates main quests only while
    // the member is absent, so a claimed one does not come back.
    edit.Set("mainQuests", std::move(quests));
    reply.body()["reward"] = {{"rewardItems", items}};
}

// The main quests once per profile; the profile quests topped up, or the tutorial's group.
void RefreshQuests(Session& session, ProfileEdit& edit, bool) {
    ServerContext& server = session.server();
    const GameServerConfig& config = server.config();
    // Tests for the member, not for an empty list, which is what a profile with all main quests
    // claimed has. It also means that main quests added to the config later do not reach profiles
    // that already have the list.
    if (!edit.profile().contains("mainQuests")) {
        Json main = Json::array();
        for (const Json& quest : config.quests.at("mainQuests")) {
            main.push_back(
                {{"id", NewProfileId()}, {"division", quest.at("division")}, {"rewardData", quest.at("reward")}});
        }
        edit.Set("mainQuests", std::move(main));
    }
    Json quests = ListOf(edit.profile(), "quests");
    const size_t before = quests.size();
    const Clock::time_point now = server.Now();
    if (TutorialRuns(config, edit.profile())) {
        // A group is started only into an empty list, so a login midway through a group does not
        // add its quests again. TutorialRuns has just checked that the index is within the groups.
        if (quests.empty())
            StartGroup(Groups(config)[static_cast<size_t>(IntOf(edit.profile(), "tutorialQuestIndex"))], now, quests);
    } else {
        TopUp(server, quests, now);
    }
    // Both branches only append, so comparing sizes is enough to notice a change. The second test
    // stores an empty list for a profile that had none, as when "active" is 0.
    if (quests.size() != before || !edit.profile().contains("quests")) edit.Set("quests", std::move(quests));
}

// The finish hook: every started quest gains its source's amount of the race, up to its total.
void AdvanceOnFinish(ProfileEdit& edit, const FinishedRace& race, Reply&) {
    Json quests = ListOf(edit.profile(), "quests");
    if (quests.empty()) return;
    ServerContext& server = edit.session().server();
    const Json& types = server.config().quests.at("types");
    const Clock::time_point now = server.Now();
    // Each source once per finish, so a cut counter is logged once.
    std::map<std::string, int64_t> amounts;
    bool changed = false;
    for (Json& quest : quests) {
        if (!quest.is_object() || !Started(quest, now)) continue;
        // Maps the quest's type to its source through the current config. If the type has since
        // been removed there, the held quest stays but gains nothing.
        const std::string source = TextOf(types, TextOf(quest, "questType").c_str());
        if (source.empty()) continue;
        auto amount = amounts.find(source);
        if (amount == amounts.end())
            amount = amounts.emplace(source, RaceStepsOf(server, edit.session().profileId(), race, source)).first;
        const int64_t total = IntOf(quest, "totalSteps");
        // Brings a stored value outside the range back into it before adding. The upper bound is
        // raised to at least 0 because std::clamp needs low <= high.
        const int64_t current = std::clamp<int64_t>(IntOf(quest, "currentSteps"), 0, std::max<int64_t>(total, 0));
        // With a total of 5, 4 steps done and 3 gained, next is min(5, 7) = 5; the surplus is
        // dropped.
        const int64_t next = std::min(total, current + std::min(amount->second, kMaxSteps));
        // Skips quests that are complete or gained nothing, so they do not cause a write.
        if (next <= current) continue;
        quest["currentSteps"] = next;
        changed = true;
    }
    if (changed) edit.Set("quests", std::move(quests));
}

// --- Config ---

bool IntIn(const Json& value, int64_t low, int64_t high) {
    // Unsigned values are compared as unsigned first, since 18446744073709551615 read as int64_t
    // would become -1. `high` must not be negative, or the cast would make it a huge limit.
    return value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(high)) &&
           value.get<int64_t>() >= low && value.get<int64_t>() <= high;
}

bool RewardOk(const Json& reward) {
    // Exactly two members with both names valid leaves no room for an unknown one. A missing
    // member reads as null and fails its kind check. A count of 0 is accepted.
    return reward.is_object() && reward.size() == 2 && reward.value("item", Json()).is_string() &&
           IntIn(reward.value("count", Json()), 0, Ledger::kMaxBalance);
}

bool TemplateOk(const Json& quest) {
    if (!quest.is_object()) return false;
    for (const auto& [key, value] : quest.items()) {
        // Unknown members are refused, so a misspelled "canSkip" is reported as a bad config
        // instead of quietly meaning false.
        if (key != "questType" && key != "totalSteps" && key != "canSkip" && key != "reward") return false;
    }
    // At least one step is required, so a new quest with 0 steps is not already complete.
    return quest.value("questType", Json()).is_string() && IntIn(quest.value("totalSteps", Json()), 1, kMaxSteps) &&
           (!quest.contains("canSkip") || quest["canSkip"].is_boolean()) && RewardOk(quest.value("reward", Json()));
}

bool TemplatesOk(const Json& list) {
    return list.is_array() && list.size() <= kMaxListSize && std::all_of(list.begin(), list.end(), TemplateOk);
}

bool MemberOk(const std::string& key, const Json& value) {
    // 0 is allowed and means no quests are drawn when topping up.
    if (key == "active") return IntIn(value, 0, 100);
    if (key == "nextQuestDelaySeconds") return IntIn(value, 0, 366 * 86400);
    if (key == "types") {
        return value.is_object() && value.size() <= kMaxListSize &&
               std::all_of(value.begin(), value.end(), [](const Json& source) {
                   // An empty source is refused because AdvanceOnFinish takes empty text to mean
                   // that the type has none.
                   return source.is_string() && !source.get_ref<const std::string&>().empty();
               });
    }
    if (key == "maxPerRace") {
        return value.is_object() && value.size() <= kMaxListSize &&
               std::all_of(value.begin(), value.end(), [](const Json& cap) { return IntIn(cap, 0, kMaxSteps); });
    }
    if (key == "templates") return TemplatesOk(value);
    if (key == "tutorialGroups") {
        return value.is_array() && value.size() <= 64 && std::all_of(value.begin(), value.end(), [](const Json& group) {
                   // An empty group would stall the tutorial: the index moves on only when a quest
                   // is taken out of the list, and such a group puts none in.
                   return TemplatesOk(group) && !group.empty();
               });
    }
    if (key == "mainQuests") {
        return value.is_array() && value.size() <= kMaxListSize &&
               std::all_of(value.begin(), value.end(), [](const Json& quest) {
                   return quest.is_object() && quest.size() == 2 && quest.value("division", Json()).is_string() &&
                          RewardOk(quest.value("reward", Json()));
               });
    }
    return false;
}

// Empty when the source can count; else why not.
std::string SourceProblem(const GameServerConfig& config, const std::string& source) {
    // These two are judged from the finishing position and add at most 1 per race, so they need no
    // cap. Other sources are read from the race's counters and must have one.
    if (source == "race" || source == "win") return {};
    const auto cap = config.quests.at("maxPerRace").find(source);
    if (cap == config.quests.at("maxPerRace").end()) return "the quest counter \"" + source + "\" has no per-race cap";
    return {};
}

Json Template(const char* type, int64_t steps, bool canSkip, const char* item, int64_t count) {
    return {{"questType", type},
            {"totalSteps", steps},
            {"canSkip", canSkip},
            {"reward", {{"item", item}, {"count", count}}}};
}

}  // namespace

Json DefaultQuests() {
    Json mainQuests = Json::array();
    // Held by value, so it does not depend on how long the DefaultSeasons() result lives.
    const Json divisions = DefaultSeasons().at("divisions");
    // The first division gets no main quest. Each third index pays gems and the others coins:
    // index 1 gives 100 Coins, 3 gives 30 Gems and 4 gives 400 Coins.
    for (size_t i = 1; i < divisions.size(); ++i) {
        const bool gems = i % 3 == 0;
        mainQuests.push_back(
            {{"division", divisions[i].at("name")},
             {"reward", {{"item", gems ? "Gems" : "Coins"}, {"count", gems ? 10 * int64_t(i) : 100 * int64_t(i)}}}});
    }
    return {
        {"active", 3},
        {"nextQuestDelaySeconds", 600},
        {"types",
         {{"RaceQuest", "race"},
          {"WinQuest", "win"},
          {"FlipQuest", "flips"},
          {"DistanceQuest", "rideDistance"},
          {"AirTimeQuest", "airTime"}}},
        {"maxPerRace", {{"rideDistance", 5000}, {"airTime", 120}, {"flips", 30}, {"nitroUses", 20}}},
        {"templates",
         Json::array({Template("RaceQuest", 5, true, "Coins", 100), Template("WinQuest", 3, true, "Gems", 5),
                      Template("FlipQuest", 3, true, "Coins", 80), Template("DistanceQuest", 2000, true, "Coins", 120),
                      Template("AirTimeQuest", 30, false, "WoodenCase", 1)})},
        {"tutorialGroups", Json::array({Json::array({Template("RaceQuest", 1, false, "Coins", 50),
                                                     Template("DistanceQuest", 100, false, "Coins", 50)}),
                                        Json::array({Template("RaceQuest", 2, false, "Coins", 80),
                                                     Template("FlipQuest", 1, false, "Gems", 2)})})},
        {"mainQuests", std::move(mainQuests)}};
}

// The return value says whether the key belongs here, and `ok` whether its value is valid; `ok` is
// left untouched for other keys.
bool ReadQuestConfigKey(const std::string& key, const Json& value, GameServerConfig& config, bool& ok) {
    if (key != "quests") return false;
    ok = value.is_object();
    for (const auto& [member, content] : value.items()) ok = ok && MemberOk(member, content);
    // Stored only after all members passed, so a bad one leaves the config unchanged. Members left
    // out keep their values, while a given one is replaced whole: a "types" with one entry drops
    // the previous entries.
    if (ok) {
        for (const auto& [member, content] : value.items()) config.quests[member] = content;
    }
    return true;
}

// Checks what MemberOk cannot see one member at a time: templates refer to "types", whose sources
// refer to "maxPerRace". It therefore has to run after the config's keys have been read. Types
// that no template uses are not checked.
bool CheckQuestConfig(const GameServerConfig& config, std::string& error) {
    const Json& types = config.quests.at("types");
    std::vector<const Json*> templates;
    for (const Json& quest : config.quests.at("templates")) templates.push_back(&quest);
    for (const Json& group : config.quests.at("tutorialGroups")) {
        for (const Json& quest : group) templates.push_back(&quest);
    }
    for (const Json* quest : templates) {
        const std::string type = quest->at("questType").get<std::string>();
        const auto source = types.find(type);
        if (source == types.end()) {
            error = "the quest type \"" + type + "\" has no source";
            return false;
        }
        error = SourceProblem(config, source->get<std::string>());
        if (!error.empty()) return false;
    }
    // Clan quests name their source directly in "counter", without going through "types".
    for (const Json& quest : config.clanQuests) {
        error = SourceProblem(config, quest.value("counter", std::string()));
        if (!error.empty()) return false;
    }
    return true;
}

int64_t RaceStepsOf(ServerContext& server, const std::string& profileId, const FinishedRace& race,
                    const std::string& source) {
    // A position below 1 counts neither as a race nor as a win.
    if (source == "race") return race.position >= 1 ? 1 : 0;
    if (source == "win") return race.position == 1 ? 1 : 0;
    const auto count = race.counters.find(source);
    if (count == race.counters.end() || !count->is_number_integer()) return 0;
    const Json& caps = server.config().quests.at("maxPerRace");
    const auto cap = caps.find(source);
    // A source without a cap counts nothing rather than without limit.
    if (cap == caps.end() || !cap->is_number_integer()) return 0;
    const int64_t claimed = std::max<int64_t>(0, count->get<int64_t>());
    // With a cap of 30 flips, a race reporting 12 gives 12, while one reporting 45 is logged and
    // gives 30. Negative counts have already become 0.
    if (claimed <= cap->get<int64_t>()) return claimed;
    server.Log("profile " + profileId + ": quest counter \"" + source + "\" " + std::to_string(claimed) +
               " in one race cut to " + std::to_string(cap->get<int64_t>()));
    return cap->get<int64_t>();
}

void RegisterQuestHandlers(HandlerRegistry& registry, LoginRefresherRegistry& loginRefreshers,
                           FinishHookRegistry& finishHooks) {
    registry.Add("quests.questsHandler.claimQuest", ClaimQuest, {.once = true});
    registry.Add("quests.questsHandler.skipQuest", SkipQuest, {.once = true});
    registry.Add("quests.questsHandler.claimMainQuest", ClaimMainQuest, {.once = true});
    // The commands rely on these two registrations: the login refresher fills the lists, and the
    // finish hook adds the steps ClaimQuest checks.
    loginRefreshers.Add(RefreshQuests);
    finishHooks.Add(AdvanceOnFinish);
}

}  // namespace Tools::GameServer
