/*
 * Adds the bike, rider, background and smile pack of a detailed user record to the basic player
 * row. The inherited getters and the ones here read the same item, each converting it to the
 * interface it needs, so one record serves both sets. An empty item gives null, empty or 0
 * throughout.
 */
#include "screens/views/social/gui_item_view_i_user_data_details.h"

#include "bike/bike_data.h"
#include "bike/bike_utils.h"
#include "bike/rider/rider_data.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/smile_pack_info.h"
#include "server/profile_cosmetics.h"
#include "social/users/user_data.h"

namespace Corvel::Brolt::Views {

// Stricter than the inherited userData(): a record that is an IUserData but not an
// IUserDataDetails satisfies that one and raises the invalid-cast error here.
std::shared_ptr<IUserDataDetails> GUIItemViewIUserDataDetails::userDataDetails() const {
    return UserRecordOf<IUserDataDetails>(item());
}

std::shared_ptr<BikeData> GUIItemViewIUserDataDetails::bikeData() const {
    const std::shared_ptr<IUserDataDetails> user = userDataDetails();
    return user ? user->bikeData() : nullptr;
}

// The calculation takes the bike itself and not a pointer, so the null test must come first. The
// power is computed again on each read, with nothing cached.
int32_t GUIItemViewIUserDataDetails::bikePower() const {
    const std::shared_ptr<BikeData> bike = bikeData();
    return bike ? BikeUtils::CalculateBikePower(*bike) : 0;
}

// Null either for an empty row or for a record without rider data, so a caller must test the
// result.
std::shared_ptr<RiderData> GUIItemViewIUserDataDetails::riderData() const {
    const std::shared_ptr<IUserDataDetails> user = userDataDetails();
    return user ? user->riderData() : nullptr;
}

Engine::Ref<ProfileBackgroundInfo> GUIItemViewIUserDataDetails::profileBackground() const {
    const std::shared_ptr<IUserDataDetails> user = userDataDetails();
    return user ? user->profileBackground() : Engine::Ref<ProfileBackgroundInfo>();
}

// The property is called smilesPackInfo, while the record's getter behind it is smilesPack().
Engine::Ref<SmilePackInfo> GUIItemViewIUserDataDetails::smilesPackInfo() const {
    const std::shared_ptr<IUserDataDetails> user = userDataDetails();
    return user ? user->smilesPack() : Engine::Ref<SmilePackInfo>();
}

// Naming GUIItemViewIUserData as the base ties this type to the basic row's properties, such as
// userName and rating, so they are not listed again.
void GUIItemViewIUserDataDetails::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewIUserDataDetails;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIItemViewIUserDataDetails")
        .Base<GUIItemViewIUserData>()
        .Property("bikeData", &T::bikeData)
        .Property("bikePower", &T::bikePower)
        .Property("riderData", &T::riderData)
        .Property("profileBackground", &T::profileBackground)
        .Property("smilesPackInfo", &T::smilesPackInfo);
}

}  // namespace Corvel::Brolt::Views
