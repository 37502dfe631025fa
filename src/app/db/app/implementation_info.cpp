/*
 * Decides which platforms an item supports and which implementation stands in for it on the
 * current one. Lookups run in two cached steps: first the implementations that target an item,
 * sorted by priority, then those of them that are supported. Both caches are keyed by item pointer
 * and belong to one generation of the registry, so they are emptied together when that generation
 * changes.
 */
#include "app/db/app/implementation_info.h"

#include <algorithm>

#include "engine/device/device.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::DB::App {

bool AppPlatformInfo::BuildSupported() const {
    // Being disabled outweighs the platform list. An enabled platform with an empty list supports
    // a build on every device platform.
    if (!enabled) return false;
    if (runtimePlatforms.empty()) return true;
    return std::find(runtimePlatforms.begin(), runtimePlatforms.end(), Engine::Device::platform()) !=
           runtimePlatforms.end();
}

bool ImplementationAppPlatforms::Supported() {
    if (platformSettings.empty()) return true;
    // One enabled entry is enough. Entries whose reference does not resolve are passed over, so a
    // list in which none resolves counts as unsupported, unlike an empty list.
    for (ImplementationPlatformSettings& entry : platformSettings) {
        Engine::Ref<BaseAppPlatformInfo> platform = DBItemReferenceUtils::Get<BaseAppPlatformInfo>(&entry.platformInfo);
        if (platform && platform->IsEnabled(entry.editor, entry.runtime)) return true;
    }
    return false;
}

// The registry fills again after a clear with new objects: answers about the old ones go.
void ImplementationUtils::CheckGeneration() {
    if (generation_ != DBList::generation()) {
        _implementations.clear();
        _supported.clear();
        generation_ = DBList::generation();
    }
}

const ImplementationUtils::List& ImplementationUtils::GetImplementationsArray(const IDBItem* item) {
    CheckGeneration();
    // A copy: resolving the targets below goes through the registry.
    const std::vector<Engine::Ref<ImplementationInfo>> all = DBList::GetItems<ImplementationInfo>();
    // Checked again in case the generation moved while the items were fetched; otherwise old
    // answers could be served, or new ones stored under the old generation.
    CheckGeneration();
    if (auto found = _implementations.find(item); found != _implementations.end()) return found->second;
    List list;
    if (item != nullptr) {
        for (const Engine::Ref<ImplementationInfo>& implementation : all) {
            if (!implementation) continue;
            if (DBItemReferenceUtils::Is(&implementation->target, item)) list.push_back(implementation);
        }
    }
    // The lowest number comes first, and equal priorities keep their registry order: A with 5, B
    // with 1 and C with 5 become B, A, C.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->priority < b->priority; });
    // The result refers into the cache, so a caller must not hold it across a registry refill,
    // when the next lookup clears it. A null item gets an empty list, cached like the others.
    return _implementations.insert_or_assign(item, std::move(list)).first->second;
}

const ImplementationUtils::List& ImplementationUtils::GetSupportedImplementationsArray(const IDBItem* item) {
    // This call has to come before the search in _supported, because it is what drops entries of
    // an older generation.
    const List& all = GetImplementationsArray(item);
    if (auto found = _supported.find(item); found != _supported.end()) return found->second;
    List list;
    for (const Engine::Ref<ImplementationInfo>& implementation : all) {
        // The verdict is cached with the list, so a later change to an item's platform settings
        // shows only after the registry's generation changes.
        if (implementation && IAppPlatformableUtils::Supported(*implementation)) list.push_back(implementation);
    }
    return _supported.insert_or_assign(item, std::move(list)).first->second;
}

Engine::Ref<ImplementationInfo> ImplementationUtils::GetSupportedImplementation(const IDBItem* item) {
    const List& supported = GetSupportedImplementationsArray(item);
    // The filter above keeps the sorted order, so the front is the supported implementation with
    // the lowest priority number.
    return supported.empty() ? Engine::Ref<ImplementationInfo>() : supported.front();
}

Engine::Ref<IDBItem> ImplementationUtils::GetSupportedImplementationOrSelf(const Engine::Ref<IDBItem>& item) {
    if (Engine::Ref<ImplementationInfo> implementation = GetSupportedImplementation(item.get())) {
        return implementation;
    }
    // Without a supported implementation the item comes back unchanged, and a null item stays
    // null.
    return item;
}

// ---- registration

void BaseAppPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<BaseAppPlatformInfo>(module, "Corvel.DB.App.BaseAppPlatformInfo").Base<DBItem>();
}

void AppPlatformInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<AppPlatformInfo>(module, "Corvel.DB.App.AppPlatformInfo")
        .Base<BaseAppPlatformInfo>()
        .Field("enabled", &AppPlatformInfo::enabled)
        .Field("priority", &AppPlatformInfo::priority)
        .Field("runtimePlatforms", &AppPlatformInfo::runtimePlatforms);
}

void ImplementationPlatformSettings::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<ImplementationPlatformSettings>("Corvel.DB.App.ImplementationPlatformSettings")
        .Field("platformInfo", &ImplementationPlatformSettings::platformInfo)
        .Field("runtime", &ImplementationPlatformSettings::runtime)
        .Field("editor", &ImplementationPlatformSettings::editor);
}

void ImplementationAppPlatforms::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<ImplementationAppPlatforms>("Corvel.DB.App.ImplementationAppPlatforms")
        .Field("platformSettings", &ImplementationAppPlatforms::platformSettings);
}

void ImplementationInfo::DescribeType(Engine::Reflect::Module& module) {
    // The interface gets its entry before the class below that names it.
    module.Interface<IAppPlatformable>("Corvel.DB.App.IAppPlatformable");
    Engine::AssetClass<ImplementationInfo>(module, "Corvel.DB.App.ImplementationInfo")
        .Base<DBItem>()
        .Interface<IAppPlatformable>()
        .Field("target", &ImplementationInfo::target)
        .Field("priority", &ImplementationInfo::priority)
        .Field("appPlatforms", &ImplementationInfo::appPlatforms);
}

}  // namespace Corvel::DB::App
