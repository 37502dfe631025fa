#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"
#include "server/server_items.h"
#include "services/notifications/reminder_sources.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// The current ranked season as the server defines it. Times left are read on the
// server-synchronised clock and are 0 once reached.
class SeasonData : public Json::IJsonDecoding {
public:
    // "number"; -1 when missing.
    int32_t index = -1;
    // When the season stops being active, and when the next one starts.
    Engine::DateTime closedAt;
    Engine::DateTime finishedAt;
    SeasonDivisions divisions;

    float secondsBeforeEnd() const;
    bool seasonIsActive() const { return secondsBeforeEnd() > 0; }
    float secondBeforeNextStart() const;

    void Decode(Json::JsonView json) override;
};

// One unclaimed result of a finished season, from the profile's "seasonResults".
class SeasonResultData : public ServerItem {
public:
    // "seasonNumber"; -1 when missing.
    int32_t index = -1;
    int32_t rating = 0;
    int32_t dropRating = 0;
    std::vector<std::shared_ptr<CustomRewardData>> rewards;
    // Made from the rewards when the result is read.
    std::shared_ptr<const RewardDescription> rewardDescription = RewardDescriptionUtils::GetEmptyDescription();

    void Reload(Json::JsonView row) override;
};

// Follows the season the game server defines: loads it at login, feeds its divisions to the
// rank lookups, asks for the next season when it is due (at most once per cooldown of real
// time), keeps the player's unclaimed season results and claims them.
class RankedSeasons : public Engine::Behaviour,
                      public ILoginResultLoader,
                      public IProfileLoader,
                      public Notifications::IRankedSeasonsSource {
public:
    // A profile reload brought at least one season result.
    static inline Engine::Event<> gotSeasonResult;

    Engine::Ref<GameServerCommandInfo> claimRewardCommand;
    Engine::Ref<GameServerCommandInfo> updateSeasonCommand;
    // Seconds of real time between two season updates.
    float updateSeasonCooldown = 300;

    const std::shared_ptr<SeasonData>& currentSeasonData() const { return currentSeasonData_; }
    bool seasonDataIsCorrect() const { return seasonDataIsCorrect_; }
    const std::vector<std::shared_ptr<SeasonResultData>>& seasonResults() const { return seasonResults_; }
    // Real time since start-up when the last update ended; 0 before any.
    float lastUpdateAt() const { return lastUpdateAt_; }

    bool hasSeasonData() const override { return seasonDataIsCorrect_ && currentSeasonData_ != nullptr; }
    // Of the current season, for the season reminders; 0 without one.
    double secondsBeforeEnd() const override;
    double secondBeforeNextStart() const override;
    bool hasSeasonResult() const { return !seasonResults_.empty(); }
    // 0 or less: an update is allowed.
    float timeToNextUpdate() const;
    // No valid season, or the next season has begun.
    bool IsNeedUpdateSeasonData() const;

    void LoadLoginResult(const Json::JsonObject& data) override;
    void Reload(bool reset, const ServerProfileData& data) override;

    // Claims the first result; the result list changes with the reply's profile changes.
    Engine::RoutineHandle ClaimSeasonReward();
    // One update of the season, now.
    Engine::RoutineHandle UpdateSeasonData();
    // Takes the season (none: no valid season) and restarts the wait for the next one.
    void ReloadSeason(Json::JsonObjectPtr json);

    Engine::Routine C_WaitForSeasonUpdate();
    Engine::Routine C_UpdateSeason();

    // Forgets the event's handlers (tests).
    static void ResetEvents() { gotSeasonResult.Clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<SeasonData> currentSeasonData_;
    bool seasonDataIsCorrect_ = false;
    std::vector<std::shared_ptr<SeasonResultData>> seasonResults_;
    float lastUpdateAt_ = 0;
};

// The season records and the module.
void RegisterSeasonTypes();

}  // namespace Corvel::Brolt
