#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "race/ride_input_mode_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The ride input chooser's list: the running build's input settings and the modes they
// offer (none and empty without an application or a build).
class GUIViewInputSettings : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<PlatformInputModeInfo> inputMode() const;
    std::vector<Engine::Ref<RideInputModeInfo>> rideInputs() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One ride input mode of the chooser.
class GUIItemViewInputModeInfo : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<RideInputModeInfo> info() const;
    bool autoTorque() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
