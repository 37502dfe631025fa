#pragma once

#include <cstdint>
#include <vector>

#include "app/db/db_item.h"
#include "binding/item_model.h"
#include "core/json/hash.h"
#include "economy/economy_services.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Server {
class ServerCommand;
}

namespace Corvel::Brolt {

class GameCaseInfo;
class IPlayableInfo;

// A kind of reward score line (the rating change, the place points).
class RideRewardScoreInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// One score line of the finish screens.
struct RideRewardScore {
    Engine::Ref<RideRewardScoreInfo> scoreInfo;
    int32_t scoreValue = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Holds one score line for the screens.
class RideRewardScoreModel : public Binding::ItemModel {
public:
    // The held line; an empty one without an item.
    RideRewardScore rewardScore() const;
    Engine::Ref<RideRewardScoreInfo> scoreInfo() const { return rewardScore().scoreInfo; }
    int32_t scoreValue() const { return rewardScore().scoreValue; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The race's finish step: after the local player's race it sends the level's finish command
// with the place, the time, the quest step counts and the analytics, and reads back what the
// server granted. Every value is the server's; none is decided here.
class RideReward : public Engine::Behaviour {
public:
    // The rewards of the local player have been read (also after a failed command).
    static inline Engine::Event<> localPlayerGetRewards;
    // The finish command for that level has ended.
    static inline Engine::Event<const IPlayableInfo*> finishRide;

    Engine::Ref<RideRewardScoreInfo> ratingScoreInfo;
    Engine::Ref<RideRewardScoreInfo> placeScoreInfo;
    std::vector<RideRewardScore> scores;
    bool hasReward = false;
    bool gettingRewards = false;
    std::vector<CurrencyRewardData> rewardCurrencies;
    int32_t ratingDelta = 0;
    int32_t placePoints = 0;
    Engine::Ref<GameCaseInfo> gameCaseInfo;
    // The place the server gave the racer in a room of several humans (it orders them by their
    // own reported times); 0 when the reply names none.
    int32_t serverPosition = 0;

    // Starts the finish routine.
    Engine::RoutineHandle GetRewards();
    virtual Engine::Routine C_GetRewards();

    // The request: the quest step counts, then the analytics, then "item", "position" and
    // "time".
    void FillInputData(Json::Hash& data);
    void FillQuestData(Json::Hash& data);
    void FillAnalyticsData(Json::Hash& data);
    void FillCommonData(Json::Hash& data);
    // Reads the reply whatever its result flag; a missing reply gives the defaults.
    void LoadReward(const Corvel::Server::ServerCommand& command);
    // The reply's currency rewards that name a currency and a count above 0.
    static std::vector<CurrencyRewardData> GetCurrencies(Json::JsonView reply);

    // Forgets the class-wide events' handlers (tests).
    static void ResetEvents();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine C_FinishLevel();
    void OnClearState();
    void ResetValues();

    Engine::Event<>::Handler onClearState_;
};

}  // namespace Corvel::Brolt
