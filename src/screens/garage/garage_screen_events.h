#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// What the bike and rider screens' show and hide events call in the scene's garage. A frame's template
// cannot name the scene's nodes, so these reach the garage through its published instances.
class GarageScreenEvents : public Engine::Behaviour {
public:
    // The node name of the camera mode whose activation ActivateCameraMode runs.
    std::string cameraModeName;

    // The hangar's Activate and Deactivate; nothing without a hangar.
    void ActivateHangar();
    void DeactivateHangar();
    // Runs the activation on the manager's mode named cameraModeName; a warning and nothing
    // without a manager or without such a mode.
    void ActivateCameraMode();
    // The menu bike's SaveCurrentBike; nothing without a menu.
    void SaveCurrentBike();
    // The rider menu's SaveSuits; nothing without a menu.
    void SaveSuits();
    // The orbit rig beside the rider's turntable (under the rider hangar's node): shown, it
    // takes its default point; nothing without a hangar or a rig.
    void ShowRiderCamera();
    void HideRiderCamera();
    // The profile look preview's Show and Hide (which saves); nothing without a preview.
    void ShowProfileCustomization();
    void HideProfileCustomization();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
