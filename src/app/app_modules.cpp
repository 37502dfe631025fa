#include "app/app_modules.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void AppModules::Awake() {
    AppModules* current = _instance.get();
    if (current != nullptr && current != this) {
        // A second registry must not take over the modules the first one answers for.
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(this));
        return;
    }
    _instance = Engine::Ref<AppModules>(this);
    _instanceCache.clear();
}

void AppModules::OnDestroy() {
    if (_instance.get() == this) Reset();
}

void AppModules::Reset() {
    _instance = {};
    _instanceCache.clear();
}

Engine::Component* AppModules::Find(std::type_index type, Search search) {
    if (auto it = _instanceCache.find(type); it != _instanceCache.end()) {
        if (Engine::Component* cached = it->second.get()) return cached;
        _instanceCache.erase(it);  // the module was destroyed: look again
    }
    Engine::Component* found = search(_instance->sceneNode());
    if (found != nullptr) _instanceCache.emplace(type, Engine::Ref<Engine::Component>(found));
    return found;
}

void AppModules::WarnNoInstance() { Engine::Log::Warning("No instance"); }

void AppModules::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppModules>(module, "Corvel.Brolt.AppModules").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
