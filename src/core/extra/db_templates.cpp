/*
 * Awake fills a process-wide map from data item to component, and the static look-ups read it
 * without needing an instance. It resolves the two configured type names, clones the template of
 * each matching item under its own transform, and picks the first component of the wanted kind
 * from each clone. Entries that an instance added are also listed in _instanceComponents, so
 * OnDestroy takes back just those.
 */
#include "core/extra/db_templates.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel {

namespace {

// Goes by the type_info alone, so the caller must pass typeid of the dereferenced object to get
// its most derived type. Null when that type has no registered identity.
const Engine::Reflect::Type* DynamicType(const void* object, const std::type_info& info) {
    (void)object;
    const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(info);
    return identity == nullptr ? nullptr : static_cast<const Engine::Reflect::Type*>(identity->descriptor);
}

}  // namespace

std::unordered_map<const DB::IDBItem*, Engine::Ref<Engine::Component>>& DBTemplates::_components() {
    static std::unordered_map<const DB::IDBItem*, Engine::Ref<Engine::Component>> components;
    return components;
}

Engine::Ref<Engine::SceneNode> DBTemplates::GetSceneNode(const DB::IDBItem* item) {
    auto found = _components().find(item);
    // An item whose clone had no matching component is in the map with an empty reference, so it
    // fails here like an unknown item.
    if (found == _components().end() || !found->second) {
        throw Engine::KeyNotFoundException("No template clone for item " + (item == nullptr ? "null" : item->name()));
    }
    return Engine::Ref<Engine::SceneNode>(&found->second->sceneNode());
}

void DBTemplates::Awake() {
    using Reflection::ReflectionUtils;
    const Engine::Reflect::Type* itemType = ReflectionUtils::LoadType(_itemTypeName, true);
    const Engine::Reflect::Type* componentType = ReflectionUtils::LoadType(_componentTypeName, true);
    // Tests false once this component is destroyed, which can happen while its own loop is still
    // running.
    Engine::Ref<DBTemplates> self(this);
    // A copy: cloning wakes components, which may reach the registry.
    const std::vector<Engine::Ref<DB::IDBItem>> items = DB::DBList::GetItems();
    for (const Engine::Ref<DB::IDBItem>& item : items) {
        if (!self) return;  // a woken clone destroyed this component
        const DB::IDBItem* raw = item.get();
        if (raw == nullptr || !ReflectionUtils::CanConvert(DynamicType(raw, typeid(*raw)), itemType)) continue;
        Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(raw, &transform(), _templateKey);
        // If the clone destroyed this component, the check at the top of the loop returns before
        // another member is touched.
        if (!clone || !self) continue;
        Engine::Ref<Engine::Component> component;
        for (int32_t i = 0; i < clone->componentCount(); ++i) {
            Engine::Component& candidate = clone->GetComponentAtIndex(i);
            if (ReflectionUtils::CanConvert(DynamicType(&candidate, typeid(candidate)), componentType)) {
                component = Engine::Ref<Engine::Component>(&candidate);
                break;
            }
        }
        // The first registration wins: try_emplace leaves an existing entry alone, and the refused
        // one is not listed for OnDestroy.
        if (!_components().try_emplace(raw, component).second) {
            Engine::Log::Error("Duplicate template registration for item " + raw->name(),
                               Engine::Ref<Engine::Object>(this));
            continue;
        }
        _instanceComponents.emplace_back(raw, component);
    }
}

void DBTemplates::OnDestroy() {
    for (const auto& [item, component] : _instanceComponents) {
        auto found = _components().find(item);
        // Instance ids are compared so that an entry held by another component stays.
        if (found != _components().end() && found->second.instanceId() == component.instanceId()) {
            _components().erase(found);
        }
    }
    _instanceComponents.clear();
}

void DBTemplates::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DBTemplates>(module, "Corvel.DBTemplates")
        .Base<Engine::Behaviour>()
        .Field("_itemTypeName", &DBTemplates::_itemTypeName, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_componentTypeName", &DBTemplates::_componentTypeName,
               Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_templateKey", &DBTemplates::_templateKey, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel
