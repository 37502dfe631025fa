#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "screens/views/social/gui_item_view_i_user_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class BikeData;
class IUserDataDetails;
class ProfileBackgroundInfo;
class RiderData;
class SmilePackInfo;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::Views {

// A player's detailed card: its item is a std::shared_ptr<IUserDataDetails>.
class GUIItemViewIUserDataDetails : public GUIItemViewIUserData {
public:
    std::shared_ptr<IUserDataDetails> userDataDetails() const;
    std::shared_ptr<BikeData> bikeData() const;
    // The power of the user's bike; 0 without one.
    int32_t bikePower() const;
    std::shared_ptr<RiderData> riderData() const;
    Engine::Ref<ProfileBackgroundInfo> profileBackground() const;
    Engine::Ref<SmilePackInfo> smilesPackInfo() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Views
