/*
 * Plays particle effects that fly from a GUI point to the place of a counter. CreateCurrencyEffect
 * finds the counter's template, clones it at the start point, aims its attractors at a target node
 * and records the running system in _effects, which Update clears of stopped ones. Positions go
 * from the GUI camera's world through screen space to the effects camera's world, so both cameras
 * must be found before anything is placed.
 */
#include "screens/views/economy/fx_manager.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/particles/particle_attractor.h"
#include "engine/particles/particle_system.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/camera.h"
#include "screens/gui_game.h"
#include "screens/views/economy/gui_view_game_resource_point.h"

namespace Corvel::Brolt::FX {

namespace {

// Allows a null counter in log texts: GetCounterEffect finds nothing for null, and the error then
// reads "No currency effect for none".
std::string NameOf(const GameCounterInfo* counter) { return counter != nullptr ? counter->name() : "none"; }

}  // namespace

FXManager* FXManager::instance() {
    // Outside the game (no module registry) the loaded scenes are searched.
    if (AppModules::instance() == nullptr) return Engine::SceneManager::FindObjectOfType<FXManager>();
    return AppModules::GetInstance<FXManager>();
}

void FXManager::Start() { FindCameras(); }

// Looks only for cameras still missing, so it is cheap to repeat. Start calls it once, and each
// effect calls it again in case the GUI wasn't there yet.
void FXManager::FindCameras() {
    if (!_effectsCamera) {
        _effectsCamera = Engine::Ref<Engine::Camera>(sceneNode().GetComponentInChildren<Engine::Camera>(true));
    }
    if (!_guiCamera) {
        const Engine::Ref<GUIGame> game = GUIGame::instance();
        if (game) _guiCamera = Engine::Ref<Engine::Camera>(game->sceneNode().GetComponentInChildren<Engine::Camera>());
    }
}

Engine::Ref<Engine::SceneNode> FXManager::GetCounterEffect(const GameCounterInfo* counter) const {
    if (counter == nullptr) return {};
    for (const CounterEffectData& entry : countersEffects) {
        // Compares by address, not by name. If a counter is listed twice, the first entry wins.
        if (entry.info.get() == counter) return entry.template_;
    }
    return {};
}

Engine::Vector3 FXManager::ConvertPoint(const Engine::Vector3& position) const {
    const Engine::Camera* gui = _guiCamera.get();
    const Engine::Camera* effects = _effectsCamera.get();
    // Zero is also a valid position, so the caller can't see this failure; CreateCurrencyEffect
    // checks both cameras beforehand.
    if (gui == nullptr || effects == nullptr) return Engine::Vector3::zero;
    Engine::Vector3 screen = gui->WorldToScreenPoint(position);
    // The depth came from the GUI camera and means nothing to the other one, so the effects
    // camera's near plane takes its place.
    screen.z = effects->nearClipPlane();
    Engine::Vector3 world = effects->ScreenToWorldPoint(screen);
    // Puts every converted point on the plane z = 0, so that start and target lie at the same
    // depth.
    world.z = 0.0f;
    return world;
}

Engine::Ref<Engine::Transform> FXManager::GetCounterPoint(const Engine::Ref<GameCounterInfo>& counter) {
    if (!counter) return {};
    // A reference into the map: the first request for a counter inserts an empty entry, which is
    // filled below. Later requests reuse the node, so effects of one counter share a target.
    Engine::Ref<Engine::Transform>& node = _counterPoints[counter.get()];
    if (!node) {
        Engine::SceneNode& made = Engine::SceneNode::Create(counter->name());
        made.transform().SetParent(&transform(), false);
        made.transform().set_localPosition(Engine::Vector3::zero);
        made.transform().set_localRotation(Engine::Quaternion::identity);
        made.transform().set_localScale(Engine::Vector3::one);
        node = Engine::Ref<Engine::Transform>(&made.transform());
    }
    const Engine::Ref<GUIViewGameResourcePoint> point = GUIViewGameResourcePoint::GetPoint(counter.get());
    // Without a GUI point the node stays where it was last put, or at this manager's origin if it
    // is new.
    if (point && point->point) node->set_position(ConvertPoint(point->point->position()));
    return node;
}

void FXManager::CreateCurrencyEffect(const Engine::Ref<GameCounterInfo>& counter,
                                     const Engine::Ref<Engine::Transform>& guiPoint) {
    const Engine::Ref<Engine::SceneNode> effect = GetCounterEffect(counter.get());
    if (!effect) {
        Engine::Log::Error(Engine::Format("No currency effect for {0}", NameOf(counter.get())),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    FindCameras();
    if (!_guiCamera || !_effectsCamera) {
        // The flag limits this error to one log entry, while a missing template is logged on each
        // call.
        if (!_warnedNoCamera) Engine::Log::Error("No camera for currency effects", Engine::Ref<Engine::Object>(this));
        _warnedNoCamera = true;
        return;
    }
    if (!guiPoint) return;
    const Engine::Vector3 start = ConvertPoint(guiPoint->position());
    const Engine::Ref<Engine::Transform> target = GetCounterPoint(counter);

    Engine::SceneNode& clone = Engine::Object::Instantiate(*effect, &transform(), false);
    Engine::Transform& placed = clone.transform();
    placed.set_localPosition(Engine::Vector3::zero);
    placed.set_localRotation(Engine::Quaternion::identity);
    placed.set_localScale(Engine::Vector3::one);
    // The world position is set last, since the local zero above would overwrite it.
    placed.set_position(Engine::Vector3(start.x, start.y, 0.0f));

    Engine::ParticleSystem* particles = clone.GetComponentInChildren<Engine::ParticleSystem>(true);
    // A missing particle system gives an empty list as well, so the one test below covers both
    // cases and `particles` is non-null after it.
    const std::vector<Engine::ParticleAttractor*> attractors =
        particles != nullptr ? particles->attractors() : std::vector<Engine::ParticleAttractor*>();
    if (attractors.empty()) {
        Engine::Log::Error(Engine::Format("No particle attractor in the currency effect of {0}", NameOf(counter.get())),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    // Targets are set before Play, so that the particles have somewhere to go from the start.
    for (Engine::ParticleAttractor* attractor : attractors) attractor->target = target;
    if (!particles->isPlaying()) particles->Play();
    // Update only looks after systems in this list.
    _effects.emplace_back(particles);
}

void FXManager::Update() {
    // Decided first, destroyed after: a destruction may reach anything.
    std::vector<Engine::Ref<Engine::Object>> finished;
    // Empty references are dropped, running systems stay, and stopped ones are dropped with their
    // node noted. From an empty, a playing and a stopped entry, the playing one remains and one
    // node goes to `finished`.
    std::erase_if(_effects, [&finished](const Engine::Ref<Engine::ParticleSystem>& effect) {
        if (!effect) return true;
        if (!effect->isStopped()) return false;
        finished.emplace_back(&effect->sceneNode());
        return true;
    });
    for (const Engine::Ref<Engine::Object>& node : finished) Engine::Object::Destroy(node);
}

void FXManager::CounterEffectData::DescribeType(Engine::Reflect::Module& module) {
    // The field is registered as "template", a C++ keyword, which is why the member itself carries
    // an underscore.
    module.Struct<CounterEffectData>("Corvel.Brolt.FX.FXManager.CounterEffectData")
        .Field("info", &CounterEffectData::info)
        .Field("template", &CounterEffectData::template_);
}

void FXManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FXManager>(module, "Corvel.Brolt.FX.FXManager")
        .Base<Engine::Behaviour>()
        .Field("countersEffects", &FXManager::countersEffects)
        .Property("guiCamera", &FXManager::guiCamera)
        .Property("effectsCamera", &FXManager::effectsCamera)
        .Method("CreateCurrencyEffect", &FXManager::CreateCurrencyEffect);
}

}  // namespace Corvel::Brolt::FX
