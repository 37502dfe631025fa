#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt {

class Clans;
class GameSocial;
class Profile;
class ProfileBike;
class ProfileRiders;
class ServerProfile;

// The local player as a user record: a live view on the profile modules, read at the moment
// each property is read, so it always shows the current name, rating, bike and clan. Each
// module is looked up at its first read and held from then on (looked up again once gone);
// a missing one answers the property's empty value. Its id is the logged-in profile's server
// id ("" before the first login). Constructible without any module.
class LocalPlayerData : public virtual IUserDataDetails, public virtual IUserDataClan {
public:
    static const std::shared_ptr<LocalPlayerData>& instance() { return _instance; }
    // Makes the record once; a later call keeps the first.
    static void CreateInstance() {
        if (!_instance) _instance = std::make_shared<LocalPlayerData>();
    }
    // Forgets the record (tests).
    static void Reset() { _instance.reset(); }

    const std::string& id() const override;
    const std::string& name() const override;
    Engine::Ref<AvatarInfo> avatar() const override;
    const std::string& avatarUrl() const override;
    Engine::Ref<CountryInfo> country() const override;
    int32_t rating() const override;
    // "" without a clan.
    const std::string& clanId() const;
    std::shared_ptr<BikeData> bikeData() const override;
    std::shared_ptr<RiderData> riderData() const override;
    Engine::Ref<ProfileBackgroundInfo> profileBackground() const override;
    Engine::Ref<ProfileAnimationInfo> profileAnimation() const override;
    Engine::Ref<SmilePackInfo> smilesPack() const override;
    std::shared_ptr<IClanData> clanData() const override;

private:
    template <typename T>
    static T* Module(Engine::Ref<T>& held);

    mutable Engine::Ref<ServerProfile> _serverProfile;
    mutable Engine::Ref<Profile> _profile;
    mutable Engine::Ref<ProfileBike> _bike;
    mutable Engine::Ref<ProfileRiders> _riders;
    mutable Engine::Ref<Clans> _clans;
    mutable Engine::Ref<GameSocial> _social;

    static inline std::shared_ptr<LocalPlayerData> _instance;
};

}  // namespace Corvel::Brolt
