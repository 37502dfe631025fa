#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "race/track/ride_scene_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race scene picker's list: the enabled race scenes by index.
class GUIViewRideScenes : public Forms::Binding::GUIViewDataSource {
public:
    const std::vector<Engine::Ref<RideSceneInfo>>& rideScenes() const { return RideSceneInfoUtils::scenes(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One race scene of the picker.
class GUIItemViewRideSceneInfo : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<RideSceneInfo> sceneInfo() const;
    // The number the player reads: the scene's index counted from 1 (0 without a scene).
    int32_t index() const;
    bool sceneEnabled() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
