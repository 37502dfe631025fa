/*
 * Turns a stored list of item descriptions into an in-memory registry of data items, and gives
 * helpers that load an item's sub-assets or find the item behind a scene node. The loader hands a
 * copy of the list to a runtime, whose Initialize resolves each description to an item with its
 * components and keeps a record of it. Those records serve both to list the items and to turn an
 * item pointer back into a path, from which sub-asset paths are built. Until Initialize has run,
 * no item is known and such paths lack their item part.
 */
#include "app/db/db_resources.h"

#include <chrono>
#include <map>

#include "app/db/app/implementation_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::DB {

// ---- DBLoaderResources

std::shared_ptr<IDBRuntime> DBLoaderResources::CreateDBRuntime() {
    Engine::Ref<DBLoaderResourcesData> data = Engine::Resources::Load<DBLoaderResourcesData>(DataPath);
    std::vector<DBItemResourceDescription> descriptions;
    if (!data) {
        // Missing data is not fatal: the runtime is still created with an empty list, so
        // Initialize succeeds and simply holds no items.
        Engine::Log::Warning(Engine::Format("No {0} asset with path Resources/{1}", "DBLoaderResourcesData", DataPath));
    } else {
        descriptions = data->items;
    }
    return std::make_shared<DBRuntimeResources>(std::move(descriptions), debug());
}

// ---- DBRuntimeResources

namespace {

// A steady clock, so a change of the system time cannot distort a measurement; only the difference
// of two readings has a meaning.
double NowMilliseconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

std::string RecordText(const DBRuntimeResources::ResourceRawItemData& record) {
    return Engine::Format("{0} ({1}) {2}", record.name, record.guid, record.path);
}

}  // namespace

// Direct links win over the path: when the description's item is an IDBItem, its listed components
// are taken as they are and nothing is loaded from the path. The caller passes in an empty item
// and list, which the path branch relies on to recognise the first item.
bool DBRuntimeResources::LoadAssets(const DBItemResourceDescription& description, Engine::Ref<IDBItem>& item,
                                    std::vector<Engine::Ref<Engine::Object>>& components) const {
    if (Engine::Ref<IDBItem> linked = description.item.As<IDBItem>()) {
        item = linked;
        components = description.components;
        return true;
    }
    // The first item at the path is the item; every other asset, in load order, a component.
    for (const Engine::Ref<Engine::Object>& asset : Engine::Resources::LoadAll(description.path)) {
        Engine::Ref<IDBItem> candidate = asset.As<IDBItem>();
        if (!item && candidate) {
            item = candidate;
        } else {
            components.push_back(asset);
        }
    }
    // False when the path gave no item at all, even if components were gathered; the caller then
    // drops them with the description.
    return static_cast<bool>(item);
}

void DBRuntimeResources::Initialize(bool immediate) {
    (void)immediate;
    isInitialized_ = false;
    // Both containers are emptied together because the map holds plain pointers to records owned
    // by the list. This also lets Initialize run again from the same descriptions.
    _items.clear();
    byItem_.clear();
    const double start = NowMilliseconds();
    struct TypeStats {
        double milliseconds = 0;
        int32_t count = 0;
    };
    std::map<std::string, TypeStats> stats;
    for (const DBItemResourceDescription& description : _itemDescriptionList) {
        const double itemStart = NowMilliseconds();
        Engine::Ref<IDBItem> item;
        std::vector<Engine::Ref<Engine::Object>> components;
        if (!LoadAssets(description, item, components)) {
            Engine::Log::Warning(Engine::Format("No item for path \"{0}\"", description.path));
            continue;
        }
        auto record = std::make_shared<ResourceRawItemData>();
        record->guid = description.guid;
        record->name = description.name;
        record->path = description.path;
        record->item = item;
        record->components = std::move(components);
        // Identity is the item's address, not its name or guid: two descriptions that resolve to
        // the same object count as duplicates. The first keeps its record, the later one is logged
        // and skipped.
        if (auto held = byItem_.find(item.get()); held != byItem_.end()) {
            Engine::Log::Error(Engine::Format("Duplicate item\n{0}\n{1}", description.path, RecordText(*held->second)));
            continue;
        }
        // The raw pointer must be taken before the record is moved into the list. It stays valid
        // when the list grows, since only the shared pointers are relocated, not the records.
        byItem_.emplace(item.get(), record.get());
        _items.push_back(std::move(record));
        if (_log) {
            TypeStats& type = stats[Engine::Ref<Engine::Object>(item.As<Engine::Object>())->ToString()];
            type.milliseconds += NowMilliseconds() - itemStart;
            ++type.count;
        }
    }
    isInitialized_ = true;
    if (_log) {
        Engine::Log::Info(Engine::Format("DBLoaderResources init time: {0:0.00} ms", NowMilliseconds() - start));
        std::vector<std::pair<std::string, TypeStats>> ordered(stats.begin(), stats.end());
        // Slowest first. The map delivers its entries sorted by text and the sort is stable, so
        // equal times stay in alphabetical order.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.second.milliseconds > b.second.milliseconds; });
        std::string lines;
        for (const auto& [type, stat] : ordered) {
            if (!lines.empty()) lines += "\n";
            lines += Engine::Format("Type {0} ({1}) load time: {2:0.00} ms", type, stat.count, stat.milliseconds);
        }
        Engine::Log::Info(Engine::Format("DBLoader init stats: {0}", lines));
    }
}

std::string DBRuntimeResources::GetDBItemAssetPath(const IDBItem* item, std::string_view key) const {
    auto found = byItem_.find(item);
    // The path is the one in the description, also for an item that was linked directly. With path
    // "Items/Sword" and key "Icon" the result is "Items/Sword@Icon".
    std::string path = found == byItem_.end() ? std::string() : found->second->path;
    path += DBLoader::Separator;
    path += key;
    return path;
}

std::vector<std::shared_ptr<const RawDBItem>> DBRuntimeResources::LoadDBItems() const {
    // Copies the shared pointers, not the records, so a caller's list stays usable even after a
    // later Initialize empties this one.
    return {_items.begin(), _items.end()};
}

// ---- DBUtils

std::string DBUtils::GetAssetPath(const IDBItem* item, std::string_view key) {
    IDBRuntime* runtime = DBList::dbRuntime();
    return runtime == nullptr ? std::string() : runtime->GetDBItemAssetPath(item, key);
}

Engine::Ref<Engine::SceneNode> DBUtils::InstantiateTemplate(const IDBItem* item, Engine::Transform* parent,
                                                            std::string_view key) {
    Engine::Ref<Engine::SceneNode> prefab = Load<Engine::SceneNode>(item, key);
    if (!prefab) {
        std::string itemText = "null";
        // An IDBItem need not be an engine object, hence the run-time cast; the item's name is the
        // substitute, and a null item is reported as "null".
        if (item != nullptr) {
            const auto* object = dynamic_cast<const Engine::Object*>(item);
            itemText = object != nullptr ? object->ToString() : item->name();
        }
        Engine::Log::Error(Engine::Format("No prefab {0} for {1}", key, itemText));
        return {};
    }
    Engine::SceneNode& clone = Engine::Object::Instantiate(*prefab, parent, false);
    Utils::TransformUtils::ResetPRS(clone.transform(), parent);
    clone.set_name(item->name());
    return Engine::Ref<Engine::SceneNode>(&clone);
}

Engine::Ref<IDBItem> DBUtils::GetDBItemFollowing(const Engine::SceneNode* node,
                                                 bool (*accepts)(const Engine::Ref<IDBItem>&)) {
    if (node == nullptr) return {};
    DBResource* resource = node->GetComponent<DBResource>();
    if (resource == nullptr) return {};
    Engine::Ref<IDBItem> item = resource->item();
    // Covers two cases: an empty reference is returned as empty, so the predicate never sees one,
    // and an accepted item is returned directly, even if it is an implementation item.
    if (!item || accepts(item)) return item;
    if (Engine::Ref<App::ImplementationInfo> implementation = item.As<App::ImplementationInfo>()) {
        // Follows one step only: a target that is itself an implementation item is tested as it
        // stands, not followed further.
        Engine::Ref<IDBItem> target = DBItemReferenceUtils::Get(&implementation->target);
        return target && accepts(target) ? target : Engine::Ref<IDBItem>();
    }
    return {};
}

// ---- registration

void DBItemResourceDescription::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<DBItemResourceDescription>("Corvel.DB.DBItemResourceDescription")
        .Field("name", &DBItemResourceDescription::name)
        .Field("path", &DBItemResourceDescription::path)
        .Field("guid", &DBItemResourceDescription::guid)
        .Field("item", &DBItemResourceDescription::item)
        .Field("components", &DBItemResourceDescription::components);
}

void DBLoaderResourcesData::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<DBLoaderResourcesData>(module, "Corvel.DB.DBLoaderResourcesData")
        .Base<Engine::DataAsset>()
        .Field("items", &DBLoaderResourcesData::items);
}

void DBLoaderResources::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<DBLoaderResources>(module, "Corvel.DB.DBLoaderResources")
        .Base<DBLoader>()
        .Field("linksMode", &DBLoaderResources::linksMode);
}

// Being a member, this function can take the addresses of the private fields, which are registered
// as private but stored.
void DBResource::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DBResource>(module, "Corvel.DB.DBResource")
        .Base<Engine::Behaviour>()
        .Field("_itemReference", &DBResource::_itemReference, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_key", &DBResource::_key, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::DB
