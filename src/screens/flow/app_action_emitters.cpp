/*
 * Turns outside signals into silent starts of the flow on the same node. The base class looks up
 * the root on waking and forwards Invoke to it; the event version binds its delegate in Init and
 * adds or removes its receiver as the component is enabled and disabled. Both halves choose the
 * receiver by hasArg, so they must stay in step.
 */
#include "screens/flow/app_action_emitters.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/lang/delegate.h"
#include "engine/reflect/module.h"
#include "screens/flow/app_action_root.h"

namespace Corvel::Brolt {

void AppActionEmitter::Awake() {
    // Taken before Init, so that an override of Init can already use the root.
    _action = Engine::Ref<AppActionRoot>(sceneNode().GetComponent<AppActionRoot>());
    Init();
}

void AppActionEmitter::Invoke() {
    // Without a root on the node, or once it is destroyed, the call does nothing.
    if (AppActionRoot* root = _action.get()) root->StartAction(true);
}

void AppActionEmitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionEmitter>(module, "Corvel.Brolt.AppActionEmitter")
        .Base<Engine::Behaviour>()
        .Method("Invoke", &AppActionEmitter::Invoke);
}

// A binding that fails has been logged by the delegate; the emitter then listens to nothing.
void AppActionStaticEventEmitter::Init() { eventDelagate.Initialize(); }

void AppActionStaticEventEmitter::OnEnable() {
    if (!eventDelagate.isInitialized()) return;
    if (eventDelagate.hasArg()) {
        eventDelagate.AddReceiver<Engine::Any>(
            Engine::Action<Engine::Any>(this, &AppActionStaticEventEmitter::OnEventArg));
    } else {
        eventDelagate.AddReceiver(Engine::Action<>(this, &AppActionStaticEventEmitter::OnEvent));
    }
}

void AppActionStaticEventEmitter::OnDisable() {
    if (!eventDelagate.isInitialized()) return;
    if (eventDelagate.hasArg()) {
        // Names the same object and method as OnEnable did, since the receiver to remove is
        // identified by that pair.
        eventDelagate.RemoveReceiver<Engine::Any>(
            Engine::Action<Engine::Any>(this, &AppActionStaticEventEmitter::OnEventArg));
    } else {
        eventDelagate.RemoveReceiver(Engine::Action<>(this, &AppActionStaticEventEmitter::OnEvent));
    }
}

void AppActionStaticEventEmitter::OnEventArg(Engine::Any argument) {
    // With a filter set, an argument that holds no live engine object is dropped. Empty entries
    // match nothing, so a list made up of empty entries alone blocks every argument, unlike an
    // empty list, which lets all through.
    if (!filterItems.empty()) {
        Engine::Ref<Engine::Object> object;
        if (!argument.TryGet(object) || !object) return;
        const bool listed =
            std::any_of(filterItems.begin(), filterItems.end(),
                        [&](const Engine::Ref<DB::DBItem>& item) { return item && item.get() == object.get(); });
        if (!listed) return;
    }
    Invoke();
}

void AppActionStaticEventEmitter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionStaticEventEmitter>(module, "Corvel.Brolt.AppActionStaticEventEmitter")
        .Base<AppActionEmitter>()
        .Field("eventDelagate", &AppActionStaticEventEmitter::eventDelagate)
        .Field("filterItems", &AppActionStaticEventEmitter::filterItems);
}

}  // namespace Corvel::Brolt
