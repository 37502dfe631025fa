/*
 * Feeds the race from the screen and the device: an on-screen key and a tilt reading, each listed
 * in RideInputKeyCollection between enable and disable. The drivers poll value() through
 * ReadState; nothing is pushed to them.
 */
#include "race/input/gui_view_ride_input.h"

#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/reflect/module.h"
#include "race/input/ride_input_key_collection.h"

namespace Corvel::Brolt {

bool GUIViewRideInputKey::pressed() const {
    // The click is tested before the button, so a click and release reads 1 once and 0 after.
    // Several clicks before a read count as one. ReadState skips this source while its key already
    // has a value above 0, and the click then stays pending.
    if (clicked) {
        clicked = false;
        return true;
    }
    const Widgets::GUIHoldButton* held = button.get();
    return held != nullptr && held->pressed();
}

void GUIViewRideInputKey::OnEnable() { RideInputKeyCollection::AddInputKey(this); }

void GUIViewRideInputKey::OnDisable() { RideInputKeyCollection::RemoveInputKet(this); }

void GUIViewRideInputKey::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewRideInputKey>(module, "Corvel.Brolt.GUIViewRideInputKey")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("keyInfo", &GUIViewRideInputKey::keyInfo)
        .Field("button", &GUIViewRideInputKey::button)
        .Method("Click", &GUIViewRideInputKey::Click);
}

float GUIViewRideInputAcceleration::value() const {
    if (!Engine::Input::accelerometerAvailable()) return 0.0f;
    // Neither clamped nor made positive: an x of -0.5 with a ratio of 2 gives -1.
    return Engine::Input::acceleration().x * ratio;
}

void GUIViewRideInputAcceleration::OnEnable() { RideInputKeyCollection::AddInputKey(this); }

void GUIViewRideInputAcceleration::OnDisable() { RideInputKeyCollection::RemoveInputKet(this); }

void GUIViewRideInputAcceleration::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewRideInputAcceleration>(module, "Corvel.Brolt.GUIViewRideInputAcceleration")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("keyInfo", &GUIViewRideInputAcceleration::keyInfo)
        .Field("ratio", &GUIViewRideInputAcceleration::ratio);
}

}  // namespace Corvel::Brolt
