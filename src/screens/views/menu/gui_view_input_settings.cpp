/*
 * Supplies the input mode chooser from the running build. The list view goes from App to BuildInfo
 * to the platform's input settings, checking each step, and returns their ride modes; the item
 * view turns one row's item back into a RideInputModeInfo. Neither view caches anything, so a read
 * sees the current application and build.
 */
#include "screens/views/menu/gui_view_input_settings.h"

#include "app/app.h"
#include "app/build_info.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<PlatformInputModeInfo> GUIViewInputSettings::inputMode() const {
    const App* app = App::instance();
    // Without an App `build` is null as well, so the one test below covers both missing links.
    const BuildInfo* build = app != nullptr ? app->buildInfo().get() : nullptr;
    return build != nullptr ? build->inputMode : Engine::Ref<PlatformInputModeInfo>();
}

std::vector<Engine::Ref<RideInputModeInfo>> GUIViewInputSettings::rideInputs() const {
    const Engine::Ref<PlatformInputModeInfo> modes = inputMode();
    // The list is returned by value: a caller may reorder or shorten its own without touching the
    // build's, but the entries still refer to the same mode objects.
    return modes ? modes->rideInputModes : std::vector<Engine::Ref<RideInputModeInfo>>();
}

void GUIViewInputSettings::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewInputSettings;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewInputSettings")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("inputMode", &T::inputMode)
        .Property("rideInputs", &T::rideInputs);
}

Engine::Ref<RideInputModeInfo> GUIItemViewInputModeInfo::info() const {
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    return Engine::Ref<RideInputModeInfo>(dynamic_cast<RideInputModeInfo*>(held.get()));
}

bool GUIItemViewInputModeInfo::autoTorque() const {
    const Engine::Ref<RideInputModeInfo> mode = info();
    // False means either a mode without auto torque or no mode at all; info() tells the two apart.
    return mode && mode->autoTorque;
}

void GUIItemViewInputModeInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewInputModeInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewInputModeInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("autoTorque", &T::autoTorque);
}

}  // namespace Corvel::Brolt
