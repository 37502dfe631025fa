#pragma once

#include <unordered_map>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {
class Camera;
class ParticleSystem;
class SceneNode;
class Transform;
}  // namespace Engine
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::FX {

// The effects module: currency particles drawn by an effects camera of its own, flying from
// a place on the interface to where the currency is shown.
class FXManager : public Engine::Behaviour {
public:
    struct CounterEffectData {
        Engine::Ref<GameCounterInfo> info;
        Engine::Ref<Engine::SceneNode> template_;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Set from data.
    std::vector<CounterEffectData> countersEffects;

    // The module, or none.
    static FXManager* instance();

    Engine::Ref<Engine::Camera> guiCamera() const { return _guiCamera; }
    Engine::Ref<Engine::Camera> effectsCamera() const { return _effectsCamera; }

    // A clone of the counter's template at the interface point `guiPoint`, its attractors
    // following the counter's target node. Nothing without a template, a camera or a point.
    void CreateCurrencyEffect(const Engine::Ref<GameCounterInfo>& counter,
                              const Engine::Ref<Engine::Transform>& guiPoint);
    // The template of the first entry of the counter; none without one.
    Engine::Ref<Engine::SceneNode> GetCounterEffect(const GameCounterInfo* counter) const;
    // An interface world position as a world position of the effects camera at its near
    // plane, with z 0; the zero point without both cameras.
    Engine::Vector3 ConvertPoint(const Engine::Vector3& position) const;
    // The counter's target node under the module, made on first use; moved to the shown point
    // of the counter, else left where it was.
    Engine::Ref<Engine::Transform> GetCounterPoint(const Engine::Ref<GameCounterInfo>& counter);

    // The live clones (tests).
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& effects() const { return _effects; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void Update() override;

private:
    // Takes the cameras that are still missing.
    void FindCameras();

    Engine::Ref<Engine::Camera> _guiCamera;
    Engine::Ref<Engine::Camera> _effectsCamera;
    std::unordered_map<const GameCounterInfo*, Engine::Ref<Engine::Transform>> _counterPoints;
    std::vector<Engine::Ref<Engine::ParticleSystem>> _effects;
    bool _warnedNoCamera = false;
};

}  // namespace Corvel::Brolt::FX
