/*
 * Lists the race scenes and gives each row its number and its enabled state. The list view returns
 * the list of RideSceneInfoUtils::scenes() by reference and holds no copy of its own. The row view
 * casts its item to RideSceneInfo at each property read, so a new item needs no reset.
 */
#include "screens/views/menu/gui_view_ride_scenes.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIViewRideScenes::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideScenes;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideScenes")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("rideScenes", &T::rideScenes);
}

Engine::Ref<RideSceneInfo> GUIItemViewRideSceneInfo::sceneInfo() const {
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    return Engine::Ref<RideSceneInfo>(dynamic_cast<RideSceneInfo*>(held.get()));
}

// A stored index of 0 reads as 1 and one of 4 as 5. The largest, 2147483647, becomes -2147483648;
// a signed addition would overflow there, which C++ leaves undefined.
int32_t GUIItemViewRideSceneInfo::index() const {
    const Engine::Ref<RideSceneInfo> scene = sceneInfo();
    // Unsigned, so that the largest index wraps as the other numbers of the system do.
    return scene ? static_cast<int32_t>(static_cast<uint32_t>(scene->index) + 1u) : 0;
}

bool GUIItemViewRideSceneInfo::sceneEnabled() const {
    const Engine::Ref<RideSceneInfo> scene = sceneInfo();
    // An empty row reads as not enabled.
    return scene && scene->enabled;
}

void GUIItemViewRideSceneInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewRideSceneInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewRideSceneInfo")
        .Base<GUIDBItemView>()
        .Property("sceneInfo", &T::sceneInfo)
        .Property("index", &T::index)
        .Property("sceneEnabled", &T::sceneEnabled);
}

}  // namespace Corvel::Brolt
