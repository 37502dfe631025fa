#pragma once

#include <memory>

#include "social/users/user_data.h"

namespace Corvel::Brolt {

class ClanData;

// Another player's full record: the short record, the bike and rider, the looks and the
// clan. Without "bikeData" there is no bike, and nothing is repaired; a decoded bike is
// repaired as the profile's own would be.
class UserDataDetails : public UserData, public virtual IUserDataDetails, public virtual IUserDataClan {
public:
    std::shared_ptr<BikeData> bikeData_;
    std::shared_ptr<RiderData> riderData_;
    Engine::Ref<ProfileBackgroundInfo> profileBackground_;
    Engine::Ref<ProfileAnimationInfo> profileAnimation_;
    Engine::Ref<SmilePackInfo> smilesPack_;
    std::shared_ptr<ClanData> clanData_;

    std::shared_ptr<BikeData> bikeData() const override { return bikeData_; }
    std::shared_ptr<RiderData> riderData() const override { return riderData_; }
    Engine::Ref<ProfileBackgroundInfo> profileBackground() const override { return profileBackground_; }
    Engine::Ref<ProfileAnimationInfo> profileAnimation() const override { return profileAnimation_; }
    Engine::Ref<SmilePackInfo> smilesPack() const override { return smilesPack_; }
    std::shared_ptr<IClanData> clanData() const override;

    void Decode(Json::JsonView jsonObject) override;
};

}  // namespace Corvel::Brolt
