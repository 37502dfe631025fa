#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "economy/ranks/game_league_info.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One division of the current season as the server sends it.
class SeasonDivisionData : public Json::IJsonDecoding {
public:
    // "name": the division item; none when no item has that name.
    Engine::Ref<GameDivisionInfo> division;
    // "league": the league item.
    Engine::Ref<GameLeagueInfo> league;
    // The lowest rating in the division.
    int32_t rating = 0;
    // Where the rating falls back to when a season ends (shown only).
    int32_t dropRating = 0;
    // Position among all divisions, and within the league ("localIindex" on the wire).
    int32_t index = 0;
    int32_t localIndex = 0;
    std::vector<std::shared_ptr<CustomRewardData>> rewards;

    void Decode(Json::JsonView json) override;
    // The objects of `json`'s "rewards" array as {"item", "count"} records, in order.
    static std::vector<std::shared_ptr<CustomRewardData>> DecodeRewards(Json::JsonView json);
};

using SeasonDivisions = std::vector<std::shared_ptr<SeasonDivisionData>>;

// A player's rank in the current season: which division and league a rating is in, the order
// of both, and what a division gives at the season's end. Everything comes from the last
// ReloadDivisions; a division or league the season does not know reads as 0 or none. The
// lookups of items are memoised until the next reload.
class PlayerRankUtils {
public:
    PlayerRankUtils() = delete;

    // Rebuilds every list from the season's divisions, in their order (a later element of the
    // same division replaces its values, and the division is listed once per element).
    static void ReloadDivisions(const SeasonDivisions& seasonDivisions);
    // Back to the state before any reload (tests).
    static void Reset();

    // --- Divisions ---
    static std::shared_ptr<const SeasonDivisionData> GetSeasonDivisionData(
        const Engine::Ref<GameDivisionInfo>& division);
    static int32_t GetRating(const Engine::Ref<GameDivisionInfo>& division);
    static int32_t GetDropRating(const Engine::Ref<GameDivisionInfo>& division);
    static int32_t GetIndex(const Engine::Ref<GameDivisionInfo>& division);
    static int32_t GetLocalIndex(const Engine::Ref<GameDivisionInfo>& division);
    static Engine::Ref<GameLeagueInfo> GetLeague(const Engine::Ref<GameDivisionInfo>& division);
    // The first division in season order with a greater index.
    static Engine::Ref<GameDivisionInfo> GetNext(const Engine::Ref<GameDivisionInfo>& division);
    // The last division in season order with a smaller index.
    static Engine::Ref<GameDivisionInfo> GetPrev(const Engine::Ref<GameDivisionInfo>& division);
    // One below the next division's rating; the last division ends where it starts.
    static int32_t GetEndRating(const Engine::Ref<GameDivisionInfo>& division);
    // The shared empty description for a division the season does not know.
    static std::shared_ptr<const RewardDescription> GetDivisionReward(const Engine::Ref<GameDivisionInfo>& division);

    // --- Leagues ---
    static std::vector<Engine::Ref<GameDivisionInfo>> GetDivisions(const Engine::Ref<GameLeagueInfo>& league);
    // The first division's start, the last division's end; 0 without divisions.
    static int32_t GetStartRating(const Engine::Ref<GameLeagueInfo>& league);
    static int32_t GetEndRating(const Engine::Ref<GameLeagueInfo>& league);
    static Engine::Ref<GameLeagueInfo> GetPrev(const Engine::Ref<GameLeagueInfo>& league);
    static Engine::Ref<GameLeagueInfo> GetNext(const Engine::Ref<GameLeagueInfo>& league);

    // --- Ratings ---
    // The last division in season order whose rating the given one reaches.
    static Engine::Ref<GameDivisionInfo> GetDivision(int32_t rating);
    static Engine::Ref<GameLeagueInfo> GetLeague(int32_t rating);
    // How far through its league the rating is, 0..1.
    static float GetCurrentRankProgress(int32_t rating);
    // How far through the division the rating is, 0..1.
    static float GetDivisionProgress(const Engine::Ref<GameDivisionInfo>& division, int32_t rating);
    static bool IsCurrentDivision(const Engine::Ref<GameDivisionInfo>& division, int32_t rating);
    static bool HasDivision(const Engine::Ref<GameDivisionInfo>& division, int32_t rating);
    static bool HasRank(const Engine::Ref<GameLeagueInfo>& league, int32_t rating);

    // Every league item, by index (equal indexes in registry order).
    static const std::vector<Engine::Ref<GameLeagueInfo>>& sortedLeagues();
    // The season's divisions in season order.
    static const std::vector<Engine::Ref<GameDivisionInfo>>& divisions();
    // Each league followed by its divisions.
    static const std::vector<Engine::Ref<DB::DBItem>>& seasonPoints();
};

// The league and division items, the season division records and the rank item views.
void RegisterRankTypes();

}  // namespace Corvel::Brolt
