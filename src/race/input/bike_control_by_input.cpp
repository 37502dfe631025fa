/*
 * Turns keyboard bindings into race input sources. Enabling the component builds one Source per
 * inputKeys entry and lists it with RideInputKeyCollection; a driver's ReadState then polls them,
 * and disabling takes them off the list.
 */
#include "race/input/bike_control_by_input.h"

#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/reflect/module.h"
#include "race/input/ride_input_key_collection.h"

namespace Corvel::Brolt {

float BikeControlByInput::InputKey::value() const {
    for (const Engine::KeyCode key : keys) {
        if (Engine::Input::GetKey(key)) return 1.0f;
    }
    return 0.0f;
}

void BikeControlByInput::OnEnable() {
    // Built whole before the first listing, so the list never holds a moved source.
    sources_.clear();
    // The collection keeps raw pointers into sources_, and each Source points into inputKeys, so
    // neither vector may be resized or reassigned while the component is enabled.
    sources_.reserve(inputKeys.size());
    for (const InputKey& key : inputKeys) sources_.emplace_back(&key);
    for (Source& source : sources_) RideInputKeyCollection::AddInputKey(&source);
}

void BikeControlByInput::OnDisable() {
    // Unlisting comes before clear(), or the collection would keep pointers to destroyed sources.
    for (Source& source : sources_) RideInputKeyCollection::RemoveInputKet(&source);
    sources_.clear();
}

void BikeControlByInput::InputKey::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<InputKey>("Corvel.Brolt.BikeControlByInput+InputKey")
        .Field("info", &InputKey::info)
        .Field("keys", &InputKey::keys);
}

void BikeControlByInput::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<BikeControlByInput>(module, "Corvel.Brolt.BikeControlByInput")
        .Base<Engine::Behaviour>()
        .Field("inputKeys", &BikeControlByInput::inputKeys);
}

}  // namespace Corvel::Brolt
