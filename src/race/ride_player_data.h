#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/json/json_coding.h"
#include "engine/core/ref.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt {

class RidePlayerCustomParams;

// One racer as the room data describes it: who it is, its bike and rider look and its
// per-racer server parameters. Records are shared; the bike and rider records inside
// are shared too (a clone shares them).
class RidePlayerData : public virtual IUserDataDetails, public IUserDataClan, public Json::IJsonDecoding {
public:
    std::string id_;
    std::string userName;
    Engine::Ref<CountryInfo> country_;
    std::shared_ptr<BikeData> bikeData_;
    std::shared_ptr<RiderData> riderData_;
    int32_t rating_ = 0;
    std::string avatarUrl_;
    Engine::Ref<AvatarInfo> userAvatarInfo;
    Engine::Ref<ProfileBackgroundInfo> profileBackgroundInfo;
    Engine::Ref<ProfileAnimationInfo> profileAnimationInfo;
    Engine::Ref<SmilePackInfo> smilesPackInfo;
    std::shared_ptr<IClanData> clanData_;
    // Never none after decoding.
    std::shared_ptr<RidePlayerCustomParams> customParams;

    const std::string& id() const override { return id_; }
    const std::string& name() const override { return userName; }
    Engine::Ref<AvatarInfo> avatar() const override { return userAvatarInfo; }
    const std::string& avatarUrl() const override { return avatarUrl_; }
    Engine::Ref<CountryInfo> country() const override { return country_; }
    int32_t rating() const override { return rating_; }
    std::shared_ptr<BikeData> bikeData() const override { return bikeData_; }
    std::shared_ptr<RiderData> riderData() const override { return riderData_; }
    Engine::Ref<ProfileBackgroundInfo> profileBackground() const override { return profileBackgroundInfo; }
    Engine::Ref<ProfileAnimationInfo> profileAnimation() const override { return profileAnimationInfo; }
    Engine::Ref<SmilePackInfo> smilesPack() const override { return smilesPackInfo; }
    std::shared_ptr<IClanData> clanData() const override { return clanData_; }

    // Reads every key, each optional: a missing or unreadable value gives its default,
    // and nothing throws. The id comes first: the avatar and the default background,
    // animation and emote pack are picked from it.
    void Decode(Json::JsonView json) override;
};

// The local player's record and the records of made-up racers.
class RidePlayerDataUtils {
public:
    RidePlayerDataUtils() = delete;

    // The local player from the profile modules (missing modules leave their fields
    // empty): the picture address of the signed-in platform and the current clan.
    // `customParams` stays empty.
    static std::shared_ptr<RidePlayerData> ToRidePlayerData();
    // A racer with a random name of 5 to 29 characters and the profile's default country.
    static std::shared_ptr<RidePlayerData> GeneratePlayerData();
    // The name, avatar, bike and rider of `playerData` (the bike and rider shared).
    static std::shared_ptr<RidePlayerData> CloneRidePlayerData(const RidePlayerData& playerData);
};

}  // namespace Corvel::Brolt
