/*
 * Forwards screen events to the garage objects of the loaded scene, looking each one up through
 * its static instance at the moment of the call. Nothing is cached between calls, so a hangar,
 * menu or preview that appears or goes away later is handled by the null checks. Camera modes are
 * chosen by node name from the manager's list, and the rider's orbit camera is found below the
 * rider hangar's node.
 */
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
#include "screens/garage/customization_camera.h"
#include "screens/garage/profile_customization.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"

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
        // Empty references in the list are skipped before their node is read. The name must match
        // exactly, including case.
        if (!mode || mode->sceneNode().name() != cameraModeName) continue;
        // A mode with the right name but no activation on its node does not end the search, so
        // among modes sharing a name the first one with an activation wins.
        if (auto* activation = mode->sceneNode().GetComponent<CameraModeActivation>()) {
            activation->Activate();
            return;
        }
    }
    // Reached when no name matches, and also when the matching modes carry no activation.
    Engine::Log::Warning(Engine::Format("No camera mode {0}", cameraModeName), Engine::Ref<Engine::Object>(this));
}

void GarageScreenEvents::SaveCurrentBike() {
    if (BikeMenu* menu = BikeMenu::instance()) menu->SaveCurrentBike();
}

void GarageScreenEvents::SaveSuits() {
    if (RiderMenu* menu = RiderMenu::instance()) menu->SaveSuits();
}

void GarageScreenEvents::ShowProfileCustomization() {
    if (ProfileCustomization* preview = ProfileCustomization::instance()) preview->Show();
}

void GarageScreenEvents::HideProfileCustomization() {
    if (ProfileCustomization* preview = ProfileCustomization::instance()) preview->Hide();
}

namespace {

// HideRiderCamera switches the rig's node off, so the search has to take inactive nodes too, which
// the true argument asks for. Null means there is no hangar or no rig below it.
CustomizationCamera* RiderCamera() {
    RiderCustomizationHangar* hangar = RiderCustomizationHangar::instance();
    return hangar != nullptr ? hangar->sceneNode().GetComponentInChildren<CustomizationCamera>(true) : nullptr;
}

}  // namespace

void GarageScreenEvents::ShowRiderCamera() {
    CustomizationCamera* camera = RiderCamera();
    if (camera == nullptr) return;
    // Activating a node can run other components' code, which may destroy the camera; the
    // reference detects that, where the raw pointer could not.
    const Engine::Ref<CustomizationCamera> alive(camera);
    camera->sceneNode().SetActive(true);
    if (!alive) return;
    // Reset fills only the fields, so UpdateTransforms must follow it to place the rig now rather
    // than at its next Update.
    camera->Reset();
    camera->UpdateTransforms();
}

void GarageScreenEvents::HideRiderCamera() {
    // Only the node is switched off; the angles and distance stay in the fields until the next
    // show resets them.
    if (CustomizationCamera* camera = RiderCamera()) camera->sceneNode().SetActive(false);
}

void GarageScreenEvents::DescribeType(Engine::Reflect::Module& module) {
    using T = GarageScreenEvents;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GarageScreenEvents")
        .Base<Engine::Behaviour>()
        .Field("cameraModeName", &T::cameraModeName)
        .Method("ActivateHangar", &T::ActivateHangar)
        .Method("DeactivateHangar", &T::DeactivateHangar)
        .Method("ActivateCameraMode", &T::ActivateCameraMode)
        .Method("SaveCurrentBike", &T::SaveCurrentBike)
        .Method("SaveSuits", &T::SaveSuits)
        .Method("ShowProfileCustomization", &T::ShowProfileCustomization)
        .Method("HideProfileCustomization", &T::HideProfileCustomization)
        .Method("ShowRiderCamera", &T::ShowRiderCamera)
        .Method("HideRiderCamera", &T::HideRiderCamera);
}

}  // namespace Corvel::Brolt
