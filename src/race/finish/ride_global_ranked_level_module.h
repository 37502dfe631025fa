#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameLeaderboardInfo;

// A ranked race's rating before and after: the rating at the race scene's first frame, and
// again once the race rewards have been read (the finish reply's profile changes are in by
// then), for the result screen and the division checks.
class RideGlobalRankedLevelModule : public Engine::Behaviour {
public:
    // For the screens; nothing here reads it.
    Engine::Ref<GameLeaderboardInfo> leaderboardInfo;

    int32_t myPositionAtStart() const { return myPositionAtStart_; }
    void set_myPositionAtStart(int32_t value) { myPositionAtStart_ = value; }
    int32_t myRatingAtStart() const { return myRatingAtStart_; }
    void set_myRatingAtStart(int32_t value) { myRatingAtStart_ = value; }
    int32_t myPositionAtFinish() const { return myPositionAtFinish_; }
    void set_myPositionAtFinish(int32_t value) { myPositionAtFinish_ = value; }
    int32_t myRatingAtFinish() const { return myRatingAtFinish_; }
    void set_myRatingAtFinish(int32_t value);

    // 0 until the finish rating has been taken: a race whose rewards were never read shows
    // no change rather than the whole start rating lost.
    int32_t deltaRating() const;
    bool hasDeltaRating() const { return hasFinishRating_ && myRatingAtFinish_ != myRatingAtStart_; }
    // The finish rating has been taken.
    bool hasFinishRating() const { return hasFinishRating_; }
    // Both positions are 0 or above and they differ.
    bool hasPositionChange() const;

    // The profile's rating; 0 without a profile.
    static int32_t GetCurrentRating();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLocalPlayerGetRewards();

    int32_t myPositionAtStart_ = 0;
    int32_t myRatingAtStart_ = 0;
    int32_t myPositionAtFinish_ = 0;
    int32_t myRatingAtFinish_ = 0;
    bool hasFinishRating_ = false;
    Engine::Event<>::Handler onGetRewards_;
};

}  // namespace Corvel::Brolt
