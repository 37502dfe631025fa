#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "engine/render/texture2d.h"
#include "server/i_unique.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Base of the cosmetic items a player card shows: a display order, prices and the rewards
// given when the item is exchanged.
class ProfileCosmeticInfo : public DB::DBItem, public virtual IBuyable {
public:
    int32_t index = 0;
    std::vector<PaymentData> prices_;
    std::vector<CurrencyRewardData> exchangeRewards;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<PaymentData>& prices() const override { return prices_; }
};

class AvatarInfo : public ProfileCosmeticInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class ProfileBackgroundInfo : public ProfileCosmeticInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class ProfileAnimationInfo : public ProfileCosmeticInfo {
public:
    int32_t animationIndex = 0;
    static void DescribeType(Engine::Reflect::Module& module);
};

// A marker item kind without behaviour of its own.
class ProfileStatsInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The default every client shows for a player who chose nothing: picked from the player's
// server id by a fixed hash, so the same id gives the same item on every device.
class ProfileCosmeticsPick {
public:
    ProfileCosmeticsPick() = delete;

    // |hash(id) rem 117| mod count: the position of the default for `id` in a list of
    // `count` free items; -1 for an empty list.
    static int32_t DefaultIndex(std::string_view id, int32_t count);

    // Copies of the free items (IsFreePayment) or all items of T, sorted by index; the
    // lists are computed once per loaded item database.
    template <typename T>
    static std::vector<Engine::Ref<T>> Defaults();
    template <typename T>
    static std::vector<Engine::Ref<T>> All();
    // The default for `id`, or none with the error "No default items for <kind>" (once per
    // kind) when no item is free.
    template <typename T>
    static Engine::Ref<T> ById(std::string_view id);
    // A random free item, or none.
    template <typename T>
    static Engine::Ref<T> Random();
    // The item named by data[key] when it names one, else the default for `id`.
    template <typename T>
    static Engine::Ref<T> OrDefault(Json::JsonView data, std::string_view key, std::string_view id);

    // Forgets the computed lists and the reported kinds (tests).
    static void Reset();
};

class AvatarInfoUtils {
public:
    AvatarInfoUtils() = delete;
    static std::vector<Engine::Ref<AvatarInfo>> defaultAvatars();
    static std::vector<Engine::Ref<AvatarInfo>> avatars();
    static Engine::Ref<AvatarInfo> GetRandomAvatar();
    static Engine::Ref<AvatarInfo> GetAvatarById(std::string_view id);
    static Engine::Ref<Engine::Texture2D> GetTexture(const AvatarInfo* info);
};

class ProfileBackgroundInfoUtils {
public:
    ProfileBackgroundInfoUtils() = delete;
    static std::vector<Engine::Ref<ProfileBackgroundInfo>> defaultBackgrounds();
    static std::vector<Engine::Ref<ProfileBackgroundInfo>> backgrounds();
    static Engine::Ref<ProfileBackgroundInfo> GetBackgroundById(std::string_view id);
    static Engine::Ref<Engine::Texture2D> GetTexture(const ProfileBackgroundInfo* info);
    // The background named by "userBackground", else the default for `id`.
    static Engine::Ref<ProfileBackgroundInfo> GetBackgroundOrDefault(Json::JsonView data, std::string_view id);
};

class ProfileAnimationInfoUtils {
public:
    ProfileAnimationInfoUtils() = delete;
    static std::vector<Engine::Ref<ProfileAnimationInfo>> defaultAnimations();
    static std::vector<Engine::Ref<ProfileAnimationInfo>> animations();
    static Engine::Ref<ProfileAnimationInfo> GetById(std::string_view id);
    // The animation named by "userAnimation", else the default for `id`.
    static Engine::Ref<ProfileAnimationInfo> GetAnimationOrDefault(Json::JsonView data, std::string_view id);
};

// The registration block of the profile's items and modules (a second call does nothing).
void RegisterProfileTypes();

}  // namespace Corvel::Brolt
