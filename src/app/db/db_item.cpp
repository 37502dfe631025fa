/*
 * Fills, clears and searches the item registry. The first look-up through DBList runs
 * CheckInitialization, which asks the loader asset for a runtime, loads its records into the
 * tables and then raises the initialized event. The tables share the same records, so one clear
 * has to empty them all together. DBItemReference sits on top and resolves a stored guid or name
 * through DBList.
 */
#include "app/db/db_item.h"

#include "app/db/load_resource_request.h"

#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/resources/resources.h"
#include "utility/collections/array_utils.h"
#include "utility/collections/empty_list_exception.h"
#include "utility/scene/engine_object_utils.h"

namespace Corvel::DB {

// ---- DBListImplementation

void DBListImplementation::Initialize(const IDBRuntime& runtime) {
    std::vector<Record> records = runtime.LoadDBItems();
    _items.reserve(_items.size() + records.size());
    byName_.reserve(records.size());
    byGuid_.reserve(records.size());
    _itemDataCache.reserve(records.size());
    for (Record& record : records) {
        if (record == nullptr) continue;
        _items.push_back(record);
        _itemDataCache.insert_or_assign(record->item.get(), record);
        // A later record replaces an earlier one with the same name. Of two records named "A",
        // GetItem("A") returns the second, while _items keeps both.
        byName_.insert_or_assign(record->name, record);
        byGuid_.insert_or_assign(record->guid, record);
    }
    if (!runtime.isSorted()) {
        Utils::ArrayUtils::Sort(_items, [](const Record& record) { return record->name; });
    }
    // Built after sorting because it stores positions in _items; sorting later would make them
    // point at other records. Walking upwards keeps each list ascending.
    byType_.clear();
    for (size_t at = 0; at < _items.size(); ++at) {
        if (const IDBItem* item = _items[at]->item.get()) {
            byType_[std::type_index(typeid(*item))].push_back(static_cast<uint32_t>(at));
        }
    }
}

void DBListImplementation::Clear() {
    _items.clear();
    _itemDataCache.clear();
    byName_.clear();
    byGuid_.clear();
    byType_.clear();
    // Destroys the typed lists, so references returned earlier by GetItems end here.
    _itemsByType.clear();
}

Engine::Ref<IDBItem> DBListImplementation::GetItem(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? Engine::Ref<IDBItem>() : found->second->item;
}

Engine::Ref<IDBItem> DBListImplementation::GetItemByGuid(std::string_view guid) const {
    auto found = byGuid_.find(guid);
    return found == byGuid_.end() ? Engine::Ref<IDBItem>() : found->second->item;
}

const std::string* DBListImplementation::GetItemGuid(const IDBItem* item) const {
    // Without this check, null would match a record that has no item and return its guid.
    if (item == nullptr) return nullptr;
    // A search of the list, as references and JSON pairs are written off the hot paths.
    for (const Record& record : _items) {
        if (record->item.get() == item) return &record->guid;
    }
    return nullptr;
}

const std::vector<Engine::Ref<Engine::Object>>& DBListImplementation::GetItemComponents(const IDBItem* item) const {
    // Static, so the returned reference stays valid for an item that is not registered.
    static const std::vector<Engine::Ref<Engine::Object>> kNone;
    const RawDBItem* record = GetItemData(item);
    return record == nullptr ? kNone : record->components;
}

const RawDBItem* DBListImplementation::GetItemData(const IDBItem* item) const {
    if (item == nullptr) return nullptr;
    auto found = _itemDataCache.find(item);
    return found == _itemDataCache.end() ? nullptr : found->second.get();
}

void DBListImplementation::ThrowEmpty() { throw Utils::EmptyListException(); }

// ---- DBList

std::string DBList::GetItemGuid(const IDBItem* item) {
    const std::string* guid = Checked().GetItemGuid(item);
    // Returns a copy, which remains usable after the registry is cleared.
    return guid == nullptr ? std::string() : *guid;
}

void DBList::Clear() {
    // Tells caches keyed by item objects that their entries are stale. The first use of the
    // registry already raises it from 0 to 1, through CheckInitialization.
    ++generation_;
    _isInitialized = false;
    _dbRuntime.reset();
    _implementation.Clear();
}

void DBList::CheckInitialization() {
    if (_isInitialized) return;
    Clear();
    Engine::Ref<DBLoader> loader = DBLoader::GetDBLoader();
    if (!loader) {
        // Not an error: Initialize still marks the registry as ready, so it stays empty and the
        // loader is not tried again until the next Clear.
        Engine::Log::Info(Engine::Format("No {0} instance", DBLoader::LoaderPath));
    } else {
        _dbRuntime = loader->CreateDBRuntime();
    }
    Initialize();
}

void DBList::SetCustomRuntime(std::shared_ptr<IDBRuntime> runtime) {
    // Drops the old records first, as loading appends to _items. A null runtime is accepted and
    // leaves an empty, initialised registry.
    Clear();
    _dbRuntime = std::move(runtime);
    Initialize();
}

void DBList::Initialize() {
    if (_dbRuntime != nullptr) {
        // Held across the calls: a runtime's work may clear the registry.
        std::shared_ptr<IDBRuntime> runtime = _dbRuntime;
        if (!runtime->isInitialized()) runtime->Initialize(true);
        _implementation.Initialize(*runtime);
    } else {
        Engine::Log::Info(Engine::Format("DB initialized without {0}", "IDBRuntime"));
    }
    // Set before the event, so a handler that looks up an item reads the filled tables instead of
    // starting the initialisation again.
    _isInitialized = true;
    initialized.Invoke();
}

// ---- DBLoader

std::shared_ptr<LoadResourceRequest<DBLoader>> DBLoader::DBLoaderRequest(bool immediate) {
    return std::make_shared<LoadResourceRequest<DBLoader>>(LoaderPath, immediate);
}

Engine::Ref<DBLoader> DBLoader::GetDBLoader() {
    // Requested as immediate, because the result is read right after Start.
    auto request = DBLoaderRequest(true);
    request->Start();
    return request->result();
}

void DBLoader::Clear() {
    DBList::Clear();
    // Runs with the registry already empty; a look-up made in an override would fill it again.
    OnClear();
}

// ---- DBItemReference

DBItemReference DBItemReference::Create(const IDBItem* item) {
    DBItemReference reference;
    reference.itemName = item == nullptr ? std::string() : item->name();
    // Empty for an unregistered item, which leaves the name as the only way to resolve the
    // reference. A null item leaves both strings empty.
    reference.itemGuid = DBList::GetItemGuid(item);
    return reference;
}

Engine::Ref<IDBItem> DBItemReference::CheckCache() {
    // Also reloads when itemName no longer matches the cached item's name.
    if (!_cacheItem || _cacheItem->name() != itemName) ReloadItem();
    return _cacheItem;
}

void DBItemReference::ReloadItem() {
    // Dropped first, so a reference that no longer resolves yields none rather than the previous
    // item.
    _cacheItem = {};
    // The guid goes first. If its item was renamed from "A" to "B" and another item is now called
    // "A", a reference storing "A" still finds the renamed one.
    if (!itemGuid.empty()) _cacheItem = DBList::GetItemByGuid(itemGuid);
    if (!_cacheItem) _cacheItem = DBList::GetItem(itemName);
}

}  // namespace Corvel::DB
