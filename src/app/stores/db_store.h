#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "engine/core/ref.h"

namespace Engine {
class Component;
}  // namespace Engine

namespace Corvel::DB {

// Names one local store: a JSON root kept in the preference store under the item's name,
// enciphered when the item carries a key text. The key is data, never code: it comes with
// the item and never reaches the log.
class DBStore : public DBItem {
public:
    const std::string& encryptKey() const { return _encryptKey; }
    bool isDefault() const { return _isDefault; }

    // The first store item in registry order marked as the default; none when there is none.
    static Engine::Ref<DBStore> GetDefaultStore();

    static void DescribeType(Engine::Reflect::Module& module);

    bool _isDefault = false;
    std::string _encryptKey;
};

// The base of items whose settings live in a store; without a store of its own an item
// lives in the default store.
class DBItemWithStorage : public DBItem {
public:
    const Engine::Ref<DBStore>& store() const { return _store; }
    // The item's working settings object.
    std::shared_ptr<Json::Hash> settings() const;

    static void DescribeType(Engine::Reflect::Module& module);

    Engine::Ref<DBStore> _store;
};

// Every item's access to its settings in the local stores. Changing an object changes the
// working copy in memory only; the device sees it at the next save (pause, resume, quit,
// or a forced save here).
class DBSettingsUtils {
public:
    using Action = std::function<void(const std::shared_ptr<Json::Hash>&)>;

    DBSettingsUtils() = delete;

    static std::shared_ptr<Json::Hash> GetSettings(const IDBItem* item);
    static void LoadSettings(const IDBItem* item, const Action& load);
    // For the data item of the component's scene node; nothing when the node has none.
    static void LoadSettings(const Engine::Component* target, const Action& load);
    static void SaveSettings(const IDBItem* item, bool forceSave, const Action& save);
    static void SaveSettings(const IDBItem* item, const Action& save) { SaveSettings(item, false, save); }
    static void SaveSettings(const Engine::Component* target, const Action& save) { SaveSettings(target, false, save); }
    static void SaveSettings(const Engine::Component* target, bool forceSave, const Action& save);
    // Commits the working object to the saved copy; a forced update writes the store too.
    static void UpdateSettings(const IDBItem* item, bool forceSave = false);
    static void ForceSaveSettings(const IDBItem* item);
    // Back to the saved copy.
    static void ReloadSettings(const IDBItem* item);
    static void ClearSettings(const IDBItem* item);
};

}  // namespace Corvel::DB
