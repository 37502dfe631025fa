#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/rect.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Publishes the safe-area offsets to the placement maths and re-places every panel when
// they or the screen size change.
class GUISafeZoneManager : public Engine::Behaviour {
public:
    // Screen pixels; set from scene data or by UpdateScreenOffsets.
    float leftOffset = 0.0f;
    float rightOffset = 0.0f;
    float topOffset = 0.0f;
    float bottomOffset = 0.0f;

    Engine::Rect _safeZoneRect;

    // Only serves to detect a change: at a given screen size any change of an offset changes it.
    Engine::Rect GetSafeZoneRect() const;
    void UpdateScreenSize();
    void UpdatePlacements();
    void UpdateScreenOffsets(float left, float right, float top, float bottom);
    void OnScreenResize();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Feeds the platform's safe area to the manager on its node: when enabled and on every
// change of screen size or safe area.
class GUISafeZonePlatformSource : public Engine::Behaviour {
public:
    void Publish();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Brolt
