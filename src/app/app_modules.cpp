#include "app/app_modules.h"

#include <array>
#include <cstddef>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// A few recent answers of Find in front of the cache, told apart by the address of the type's
// name: views ask for their modules at every read, and hashing a type's name costs more than
// the rest of the look-up. Two types never share a name's address; one type seen through two
// addresses only misses here and is answered by the cache. Cleared with the cache.
struct RecentModule {
    const char* typeName = nullptr;
    Engine::Ref<Engine::Component> module;
};
std::array<RecentModule, 8> recentModules;
size_t nextRecent = 0;

void ForgetRecent() {
    recentModules = {};
    nextRecent = 0;
}

}  // namespace

void AppModules::Awake() {
    AppModules* current = _instance.get();
    if (current != nullptr && current != this) {
        // A second registry must not take over the modules the first one answers for.
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(this));
        return;
    }
    _instance = Engine::Ref<AppModules>(this);
    _instanceCache.clear();
    ForgetRecent();
}

void AppModules::OnDestroy() {
    if (_instance.get() == this) Reset();
}

void AppModules::Reset() {
    _instance = {};
    _instanceCache.clear();
    ForgetRecent();
}

Engine::Component* AppModules::Find(std::type_index type, Search search) {
    const char* typeName = type.name();
    for (const RecentModule& recent : recentModules) {
        if (recent.typeName != typeName) continue;
        if (Engine::Component* module = recent.module.get()) return module;
        break;  // destroyed: the cache below looks again
    }
    Engine::Component* found = nullptr;
    if (auto it = _instanceCache.find(type); it != _instanceCache.end()) {
        found = it->second.get();
        if (found == nullptr) _instanceCache.erase(it);  // the module was destroyed: look again
    }
    if (found == nullptr) {
        found = search(_instance->sceneNode());
        if (found == nullptr) return nullptr;
        _instanceCache.emplace(type, Engine::Ref<Engine::Component>(found));
    }
    RecentModule* slot = nullptr;
    for (RecentModule& recent : recentModules) {
        if (recent.typeName == typeName) slot = &recent;
    }
    if (slot == nullptr) {
        slot = &recentModules[nextRecent];
        nextRecent = (nextRecent + 1) % recentModules.size();
    }
    *slot = {typeName, Engine::Ref<Engine::Component>(found)};
    return found;
}

void AppModules::WarnNoInstance() { Engine::Log::Warning("No instance"); }

void AppModules::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppModules>(module, "Corvel.Brolt.AppModules").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
