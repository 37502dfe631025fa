#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Social {

// A platform the game signs in to. Its template (or its supported implementation item's)
// is the platform node: one SocialBase and its feature components. It counts as supported
// on the running device when it has a supported implementation item.
class SocialPlatformInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The id one platform gives one item (an achievement or leaderboard id of that platform).
struct SocialPlatformKey {
    Engine::Ref<SocialPlatformInfo> platformInfo;
    std::string key;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An item with per-platform keys.
class ISocialKeyable {
public:
    virtual ~ISocialKeyable() = default;
    virtual const std::string& name() const = 0;
    virtual const std::vector<SocialPlatformKey>& GetSocialKeys() const = 0;
};

// An achievement of the platforms.
class AchievmentInfo : public DB::DBItem, public virtual ISocialKeyable {
public:
    std::vector<SocialPlatformKey> platformKeys;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<SocialPlatformKey>& GetSocialKeys() const override { return platformKeys; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A leaderboard of the platforms.
class SocialLeaderboardInfo : public DB::DBItem, public virtual ISocialKeyable {
public:
    std::vector<SocialPlatformKey> platformKeys;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<SocialPlatformKey>& GetSocialKeys() const override { return platformKeys; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One achievement's progress on a platform: 0 nothing, 1 complete.
struct AchievementProgressData {
    std::string id;
    float progress = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social
