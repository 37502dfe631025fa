#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/json/json_coding.h"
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

class IUserDataClan : public virtual IUserShortData {
public:
    // The user's clan; none without one.
    virtual std::shared_ptr<IClanData> clanData() const = 0;
};

// Another player's record as the server sends it. Decoding never throws: a missing or
// unreadable value gives its default. The id is read first, as the default avatar is
// picked from it.
class UserData : public virtual IUserData, public Json::IJsonDecoding {
public:
    std::string id_;
    std::string name_;
    Engine::Ref<AvatarInfo> avatar_;
    std::string avatarUrl_;
    Engine::Ref<CountryInfo> country_;
    int32_t rating_ = 0;
    std::string clanId;

    const std::string& id() const override { return id_; }
    const std::string& name() const override { return name_; }
    Engine::Ref<AvatarInfo> avatar() const override { return avatar_; }
    const std::string& avatarUrl() const override { return avatarUrl_; }
    Engine::Ref<CountryInfo> country() const override { return country_; }
    int32_t rating() const override { return rating_; }

    void Decode(Json::JsonView jsonObject) override;
};

}  // namespace Corvel::Brolt
