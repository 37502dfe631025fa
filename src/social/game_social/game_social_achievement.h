#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "social/platforms/game_social_platform_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// An achievement of the game; its template holds one GameSocialAchievement that works out the
// progress, complete at `maxValue`.
class GameSocialAchievementInfo : public DB::DBItem {
public:
    int32_t maxValue = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The id of an achievement on one platform.
class SocialAchievementKeyInfo : public DB::DBItem {
public:
    Engine::Ref<GameSocialAchievementInfo> achievement;
    Engine::Ref<GameSocialPlatformInfo> socialPlatform;
    std::string platformKey;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Works out one achievement's progress from the player's profile.
class GameSocialAchievement : public Engine::Behaviour {
public:
    Engine::Ref<GameSocialAchievementInfo> info;

    // Called right after `info` is set.
    virtual void Init() {}
    virtual int32_t GetProgress() = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

namespace Achievements {

// An integer of the server profile's data; 0 while logged out.
class GameSocialAchievementProfileValue : public GameSocialAchievement {
public:
    std::string valueName;

    int32_t GetProgress() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Achievements

}  // namespace Corvel::Brolt
