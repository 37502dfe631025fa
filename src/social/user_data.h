#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "server/server_items.h"

namespace Corvel::Brolt {

class AvatarInfo;
class BikeData;
class CountryInfo;
class IClanData;
class ProfileAnimationInfo;
class ProfileBackgroundInfo;
class RiderData;
class SmilePackInfo;

// The user record interfaces, from the short form a list shows to the details a profile
// screen shows. The id comes from IServerItem.
class IUserShortData : public virtual IServerItem {
public:
    virtual const std::string& name() const = 0;
    virtual Engine::Ref<AvatarInfo> avatar() const = 0;
    // The address of a remote avatar picture; empty for none.
    virtual const std::string& avatarUrl() const = 0;
};

class IUserData : public virtual IUserShortData {
public:
    virtual Engine::Ref<CountryInfo> country() const = 0;
    virtual int32_t rating() const = 0;
};

class IUserDataDetails : public virtual IUserData {
public:
    virtual std::shared_ptr<BikeData> bikeData() const = 0;
    virtual std::shared_ptr<RiderData> riderData() const = 0;
    virtual Engine::Ref<ProfileBackgroundInfo> profileBackground() const = 0;
    virtual Engine::Ref<ProfileAnimationInfo> profileAnimation() const = 0;
    virtual Engine::Ref<SmilePackInfo> smilesPack() const = 0;
};

class IUserDataClan {
public:
    virtual ~IUserDataClan() = default;
    // The user's clan; none without one.
    virtual std::shared_ptr<IClanData> clanData() const = 0;
};

}  // namespace Corvel::Brolt
