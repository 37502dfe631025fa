/*
 * Gives data items access to their settings hash and forwards commit, save, reload and clear
 * requests to the registry. A change made through SaveSettings gets the hash, edits it in the
 * caller's action, commits it with Registry::Update and, if forced, saves the store at once. The
 * component overloads first resolve the component's data item and do nothing when it has none.
 */
#include "app/stores/db_store.h"

#include "app/db/db_resources.h"
#include "app/stores/registry.h"
#include "engine/core/component.h"
#include "engine/reflect/registry.h"

namespace Corvel::DB {

using Private::Registry;

// The first store flagged as default wins, in list order; the result is null when none is flagged.
Engine::Ref<DBStore> DBStore::GetDefaultStore() {
    for (const Engine::Ref<DBStore>& store : DBList::GetItems<DBStore>()) {
        if (store.get() != nullptr && store->_isDefault) return store;
    }
    return {};
}

std::shared_ptr<Json::Hash> DBItemWithStorage::settings() const { return DBSettingsUtils::GetSettings(this); }

std::shared_ptr<Json::Hash> DBSettingsUtils::GetSettings(const IDBItem* item) { return Registry::GetCurrent(item); }

void DBSettingsUtils::LoadSettings(const IDBItem* item, const Action& load) { load(GetSettings(item)); }

void DBSettingsUtils::LoadSettings(const Engine::Component* target, const Action& load) {
    Engine::Ref<IDBItem> item = DBUtils::GetDBItem(target);
    if (item.get() != nullptr) LoadSettings(item.get(), load);
}

// The action must run before the commit, as it makes the edits that UpdateSettings then hands to
// the registry. If it throws, neither the commit nor the save takes place.
void DBSettingsUtils::SaveSettings(const IDBItem* item, bool forceSave, const Action& save) {
    save(GetSettings(item));
    UpdateSettings(item, forceSave);
}

void DBSettingsUtils::SaveSettings(const Engine::Component* target, bool forceSave, const Action& save) {
    Engine::Ref<IDBItem> item = DBUtils::GetDBItem(target);
    if (item.get() != nullptr) SaveSettings(item.get(), forceSave, save);
}

// Without `forceSave` the change is committed but no save is requested here.
void DBSettingsUtils::UpdateSettings(const IDBItem* item, bool forceSave) {
    Registry::Update(item);
    if (forceSave) ForceSaveSettings(item);
}

void DBSettingsUtils::ForceSaveSettings(const IDBItem* item) {
    // A store item keeps its settings in its own root, so that root is the one written.
    if (const auto* own = dynamic_cast<const DBStore*>(item)) {
        Registry::Save(own);
        return;
    }
    // Saving works on whole stores, so an ordinary item is mapped to its store first; if it has
    // none, nothing is saved.
    Engine::Ref<DBStore> store = Registry::GetItemStore(item);
    if (store.get() != nullptr) Registry::Save(store.get());
}

void DBSettingsUtils::ReloadSettings(const IDBItem* item) { Registry::Reset(item); }

void DBSettingsUtils::ClearSettings(const IDBItem* item) { Registry::Clear(item); }

void DBStore::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The key text is data of the item; it is never part of a log line.
    Engine::AssetClass<DBStore>(module, "Corvel.DB.DBStore")
        .Base<DBItem>()
        .Field("_isDefault", &DBStore::_isDefault, Reflect::Private | Reflect::Stored)
        .Field("_encryptKey", &DBStore::_encryptKey, Reflect::Private | Reflect::Stored)
        .Property("encryptKey", &DBStore::encryptKey);
}

// Only the store reference is registered with the item; the settings themselves live in the
// registry's hash.
void DBItemWithStorage::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::AssetClass<DBItemWithStorage>(module, "Corvel.DB.DBItemWithStorage")
        .Base<DBItem>()
        .Field("_store", &DBItemWithStorage::_store, Reflect::Private | Reflect::Stored)
        .Property("store", &DBItemWithStorage::store);
}

}  // namespace Corvel::DB
