#include "screens/garage/garage_screen_events.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/camera_modes.h"

namespace Corvel::Brolt {

void GarageScreenEvents::ActivateHangar() {
    if (BikeCustomizationHangar* hangar = BikeCustomizationHangar::instance()) hangar->Activate();
}

void GarageScreenEvents::DeactivateHangar() {
    if (BikeCustomizationHangar* hangar = BikeCustomizationHangar::instance()) hangar->Deactivate();
}

void GarageScreenEvents::ActivateCameraMode() {
    CameraModeManager* manager = CameraModeManager::instance();
    if (manager == nullptr) {
        Engine::Log::Warning("No camera mode manager", Engine::Ref<Engine::Object>(this));
        return;
    }
    for (const Engine::Ref<CameraMode>& mode : manager->cameraModes) {
        if (!mode || mode->sceneNode().name() != cameraModeName) continue;
        if (auto* activation = mode->sceneNode().GetComponent<CameraModeActivation>()) {
            activation->Activate();
            return;
        }
    }
    Engine::Log::Warning(Engine::Format("No camera mode {0}", cameraModeName), Engine::Ref<Engine::Object>(this));
}

void GarageScreenEvents::SaveCurrentBike() {
    if (BikeMenu* menu = BikeMenu::instance()) menu->SaveCurrentBike();
}

void GarageScreenEvents::DescribeType(Engine::Reflect::Module& module) {
    using T = GarageScreenEvents;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GarageScreenEvents")
        .Base<Engine::Behaviour>()
        .Field("cameraModeName", &T::cameraModeName)
        .Method("ActivateHangar", &T::ActivateHangar)
        .Method("DeactivateHangar", &T::DeactivateHangar)
        .Method("ActivateCameraMode", &T::ActivateCameraMode)
        .Method("SaveCurrentBike", &T::SaveCurrentBike);
}

}  // namespace Corvel::Brolt
