/*
 * Works out which division and league a rating belongs to and how those are ordered, from one
 * shared state that ReloadDivisions fills. Season elements are decoded from JSON, indexed by
 * division item and read through small getters; neighbours, league ranges and progress are built
 * on top of those getters. Lookups that go through the cache keep their result until the next
 * reload or reset, while a lookup by rating scans the divisions on each call. A reload has to come
 * first, since without one each division is unknown and the lists are empty.
 */
#include "economy/ranks/player_rank_utils.h"

#include <algorithm>
#include <unordered_map>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "economy/ranks/gui_item_view_rank_infos.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "server/cached_queries.h"

namespace Corvel::Brolt {

namespace {

using DivisionRef = Engine::Ref<GameDivisionInfo>;
using LeagueRef = Engine::Ref<GameLeagueInfo>;

// The one season that everything here reads. Cached answers derive from the containers below the
// cache, so code that changes a container must clear the cache too.
struct RankState {
    CachedQueries cache;
    std::vector<LeagueRef> leagues;
    std::vector<DivisionRef> divisions;
    // Keyed by the item's address, so a division is found by identity, not by name or index.
    std::unordered_map<const GameDivisionInfo*, std::shared_ptr<const SeasonDivisionData>> seasonDivisions;
    std::vector<Engine::Ref<DB::DBItem>> seasonPoints;
};

RankState& State() {
    static RankState state;
    return state;
}

// The element's value, or 0 for a division the season does not know.
template <typename F>
auto SeasonValue(const DivisionRef& division, F read) {
    const std::shared_ptr<const SeasonDivisionData> data = PlayerRankUtils::GetSeasonDivisionData(division);
    return data ? read(*data) : decltype(read(*data)){};
}

// Equal bounds return early, which avoids dividing by zero; the last division ends where it starts
// and so shows 0. For a range of 100 to 199, a rating of 150 gives 50/99, about 0.51, which
// integer division would have cut to 0.
float Progress(int32_t rating, int32_t start, int32_t end) {
    if (start == end) return 0;
    return std::clamp(static_cast<float>(rating - start) / static_cast<float>(end - start), 0.0f, 1.0f);
}

}  // namespace

void SeasonDivisionData::Decode(Json::JsonView json) {
    division = DB::JsonDBItemUtils::GetDBItem<GameDivisionInfo>(json, "name");
    league = DB::JsonDBItemUtils::GetDBItem<GameLeagueInfo>(json, "league");
    rating = Json::JsonValuesUtils::GetInt32(json, "rating", 0);
    dropRating = Json::JsonValuesUtils::GetInt32(json, "dropRating", 0);
    index = Json::JsonValuesUtils::GetInt32(json, "index", 0);
    // The key keeps the server's spelling; a corrected one would leave the value at its fallback
    // of 0.
    localIndex = Json::JsonValuesUtils::GetInt32(json, "localIindex", 0);
    rewards = DecodeRewards(json);
}

// Null entries are skipped, so the result can be shorter than the array.
std::vector<std::shared_ptr<CustomRewardData>> SeasonDivisionData::DecodeRewards(Json::JsonView json) {
    std::vector<std::shared_ptr<CustomRewardData>> rewards;
    for (const Json::JsonObjectPtr& object : Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(json, "rewards")) {
        if (!object) continue;
        auto reward = std::make_shared<CustomRewardData>();
        reward->Decode(object);
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

void PlayerRankUtils::ReloadDivisions(const SeasonDivisions& seasonDivisions) {
    RankState& state = State();
    state.cache.Clear();
    state.leagues.clear();
    for (const LeagueRef& league : DB::DBList::GetItems<GameLeagueInfo>()) {
        if (league) state.leagues.push_back(league);
    }
    // The comparison dereferences both sides, which is why empty refs were dropped above. A stable
    // sort keeps leagues of equal index in registry order.
    std::stable_sort(state.leagues.begin(), state.leagues.end(),
                     [](const LeagueRef& a, const LeagueRef& b) { return a->index < b->index; });
    state.seasonDivisions.clear();
    state.divisions.clear();
    for (const std::shared_ptr<SeasonDivisionData>& element : seasonDivisions) {
        // An element naming no division item takes part in no lookup.
        if (!element || !element->division) continue;
        // If a division is sent twice, the map keeps the second element while the list names the
        // division twice, so both places answer with the later values.
        state.seasonDivisions[element->division.get()] = element;
        state.divisions.push_back(element->division);
    }
    state.seasonPoints.clear();
    // Has to run last, because GetDivisions caches its answer: asked before the divisions and
    // their data are filled in, it would keep returning empty lists until the next reload.
    for (const LeagueRef& league : state.leagues) {
        state.seasonPoints.emplace_back(league.get());
        for (const DivisionRef& division : GetDivisions(league)) state.seasonPoints.emplace_back(division.get());
    }
}

void PlayerRankUtils::Reset() {
    RankState& state = State();
    state.cache.Clear();
    state.leagues.clear();
    state.divisions.clear();
    state.seasonDivisions.clear();
    state.seasonPoints.clear();
}

// Null is how the other lookups tell an unknown division from a known one whose values happen to
// be 0.
std::shared_ptr<const SeasonDivisionData> PlayerRankUtils::GetSeasonDivisionData(const DivisionRef& division) {
    if (!division) return nullptr;
    const auto& map = State().seasonDivisions;
    const auto found = map.find(division.get());
    return found == map.end() ? nullptr : found->second;
}

int32_t PlayerRankUtils::GetRating(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        return SeasonValue(key, [](const SeasonDivisionData& data) { return data.rating; });
    });
}

int32_t PlayerRankUtils::GetDropRating(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        return SeasonValue(key, [](const SeasonDivisionData& data) { return data.dropRating; });
    });
}

int32_t PlayerRankUtils::GetIndex(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        return SeasonValue(key, [](const SeasonDivisionData& data) { return data.index; });
    });
}

int32_t PlayerRankUtils::GetLocalIndex(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        return SeasonValue(key, [](const SeasonDivisionData& data) { return data.localIndex; });
    });
}

LeagueRef PlayerRankUtils::GetLeague(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        return SeasonValue(key, [](const SeasonDivisionData& data) { return data.league; });
    });
}

DivisionRef PlayerRankUtils::GetNext(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        // An unknown division reads as index 0 and would be given a neighbour by the loop below,
        // so it stops here.
        if (!GetSeasonDivisionData(key)) return DivisionRef();
        const int32_t index = GetIndex(key);
        // Takes the first greater index, not the smallest, so the result is the nearest neighbour
        // when the season lists its divisions by rising index. With indexes 0, 1 and 2, the
        // division after 1 is 2.
        for (const DivisionRef& other : State().divisions) {
            if (GetIndex(other) > index) return other;
        }
        return DivisionRef();
    });
}

DivisionRef PlayerRankUtils::GetPrev(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        if (!GetSeasonDivisionData(key)) return DivisionRef();
        const int32_t index = GetIndex(key);
        DivisionRef found;
        // Runs to the end and keeps the last match: with indexes 0, 1 and 2 and a key of index 2,
        // found moves from 0 to 1.
        for (const DivisionRef& other : State().divisions) {
            if (GetIndex(other) < index) found = other;
        }
        return found;
    });
}

// With divisions at 100 and 200, the first ends at 199. An unknown division has no next one and
// gives 0.
int32_t PlayerRankUtils::GetEndRating(const DivisionRef& division) {
    const DivisionRef next = GetNext(division);
    return next ? GetRating(next) - 1 : GetRating(division);
}

std::shared_ptr<const RewardDescription> PlayerRankUtils::GetDivisionReward(const DivisionRef& division) {
    return State().cache.Query(division, [](const DivisionRef& key) {
        const std::shared_ptr<const SeasonDivisionData> data = GetSeasonDivisionData(key);
        return data ? RewardDescriptionUtils::CreateDescription(data->rewards)
                    : RewardDescriptionUtils::GetEmptyDescription();
    });
}

std::vector<DivisionRef> PlayerRankUtils::GetDivisions(const LeagueRef& league) {
    return State().cache.Query(league, [](const LeagueRef& key) {
        std::vector<DivisionRef> found;
        // Without this check an empty league would equal the empty league of a division whose
        // element names none, and would collect such divisions.
        if (!key) return found;
        for (const DivisionRef& division : State().divisions) {
            if (GetLeague(division) == key) found.push_back(division);
        }
        return found;
    });
}

int32_t PlayerRankUtils::GetStartRating(const LeagueRef& league) {
    return State().cache.Query(league, [](const LeagueRef& key) {
        const std::vector<DivisionRef> divisions = GetDivisions(key);
        return divisions.empty() ? 0 : GetRating(divisions.front());
    });
}

// The last division's end looks beyond the league: if the next league opens at 300, this one ends
// at 299.
int32_t PlayerRankUtils::GetEndRating(const LeagueRef& league) {
    return State().cache.Query(league, [](const LeagueRef& key) {
        const std::vector<DivisionRef> divisions = GetDivisions(key);
        return divisions.empty() ? 0 : GetEndRating(divisions.back());
    });
}

LeagueRef PlayerRankUtils::GetPrev(const LeagueRef& league) {
    return State().cache.Query(league, [](const LeagueRef& key) {
        LeagueRef found;
        if (!key) return found;
        // The list is sorted by index, so the last smaller one is the nearest: with indexes 1, 2
        // and 4, the league before 4 is 2. Leagues without divisions this season still count as
        // neighbours.
        for (const LeagueRef& other : State().leagues) {
            if (other->index < key->index) found = other;
        }
        return found;
    });
}

LeagueRef PlayerRankUtils::GetNext(const LeagueRef& league) {
    return State().cache.Query(league, [](const LeagueRef& key) {
        if (!key) return LeagueRef();
        for (const LeagueRef& other : State().leagues) {
            if (other->index > key->index) return other;
        }
        return LeagueRef();
    });
}

// With divisions at 0, 100 and 200, a rating of 150 reaches the first two and returns the second.
// A rating below every start returns none.
DivisionRef PlayerRankUtils::GetDivision(int32_t rating) {
    DivisionRef found;
    for (const DivisionRef& division : State().divisions) {
        if (GetRating(division) <= rating) found = division;
    }
    return found;
}

LeagueRef PlayerRankUtils::GetLeague(int32_t rating) {
    const DivisionRef division = GetDivision(rating);
    return division ? GetLeague(division) : LeagueRef();
}

// A rating with no league gets 0 for both bounds and so 0 progress. In a league running from 100
// to 299, a rating of 150 gives 50/199, about 0.25.
float PlayerRankUtils::GetCurrentRankProgress(int32_t rating) {
    const LeagueRef league = GetLeague(rating);
    return Progress(rating, GetStartRating(league), GetEndRating(league));
}

float PlayerRankUtils::GetDivisionProgress(const DivisionRef& division, int32_t rating) {
    return Progress(rating, GetRating(division), GetEndRating(division));
}

// The season check is needed because an unknown division reads as rating 0, which any rating from
// 0 up would reach. The upper bound is exclusive: with the next division at 200, a rating of 200
// belongs to that one. Without a next division there is no upper bound.
bool PlayerRankUtils::IsCurrentDivision(const DivisionRef& division, int32_t rating) {
    if (!GetSeasonDivisionData(division) || rating < GetRating(division)) return false;
    const DivisionRef next = GetNext(division);
    return !next || rating < GetRating(next);
}

bool PlayerRankUtils::HasDivision(const DivisionRef& division, int32_t rating) {
    return GetSeasonDivisionData(division) != nullptr && rating >= GetRating(division);
}

bool PlayerRankUtils::HasRank(const LeagueRef& league, int32_t rating) { return rating >= GetStartRating(league); }

// This and the two accessors below return the live lists, not copies. A reload clears and refills
// them, so iterators and element references must not be kept across one.
const std::vector<LeagueRef>& PlayerRankUtils::sortedLeagues() { return State().leagues; }

const std::vector<DivisionRef>& PlayerRankUtils::divisions() { return State().divisions; }

const std::vector<Engine::Ref<DB::DBItem>>& PlayerRankUtils::seasonPoints() { return State().seasonPoints; }

void GameLeagueInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GameLeagueInfo>(module, "Corvel.Brolt.GameLeagueInfo")
        .Base<DB::DBItem>()
        .Field("index", &GameLeagueInfo::index)
        .Field("ratingPerPlace", &GameLeagueInfo::ratingPerPlace);
}

void RegisterRankTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Ranks", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIItemViewGameDivisionInfo::DescribeType(brolt);
        GUIItemViewGameLeagueInfo::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
