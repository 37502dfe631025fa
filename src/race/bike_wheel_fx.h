#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A racer wheel's spray selector. Only the two entry points the spray zones call live here
// so far: forcing one ground material's spray, and going back to detecting the material
// from the wheel's contacts.
class BikeWheelFX : public Engine::Behaviour {
public:
    // Forces the spray of `material` (none forces no spray) and stops detection.
    void SetActiveBrolt(const Engine::Ref<Engine::Material>& material);
    // Returns to detection from the contacts' material.
    void ResetActiveBrolt();

    // The forced material; read only while detection is off.
    const Engine::Ref<Engine::Material>& activeMaterial() const { return _activeMaterial; }
    bool autoDetect() const { return _autoDetect; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Engine::Material> _activeMaterial;
    bool _autoDetect = true;
};

}  // namespace Corvel::Brolt
