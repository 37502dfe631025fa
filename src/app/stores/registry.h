#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/stores/db_store.h"
#include "core/i_debuggable.h"
#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"

namespace Corvel::Private {

class Registry;

// One loaded store: the working copy every read and write of settings goes to, and the
// saved copy that a reset returns to.
class RegistryRootEntry {
public:
    // Where the unreadable text of a store is kept, beside its own key.
    static std::string BackupKey(std::string_view name) { return std::string(name) + ".Backup"; }

    // Loads the root from the preference store. A text that cannot be deciphered or read as
    // a JSON object is copied to the backup key and logged as an error; the root starts
    // empty, and the next save no longer destroys the only copy of the player's data.
    RegistryRootEntry(std::string name, std::string encryptKey);

    std::string name;
    std::string encryptKey;
    std::shared_ptr<Json::Hash> current;
    std::shared_ptr<Json::Hash> original;

    // Writes the working copy (enciphered with a key) and makes it the saved copy. The
    // preference store is not flushed here.
    void Save();
    void Clear();
    bool CanLog() const;
    void SetLogInstance(Registry* instance);

private:
    friend class Registry;

    void Load();
    // The log lines name the store and the size of its text, never its contents.
    void LogSize(std::string_view what, size_t size) const;

    Engine::Ref<Registry> _logInstance;
    size_t loadedSize_ = 0;  // of the plain text read at loading
};

// The local stores: each store item's root is loaded on the first use of any of its items
// and stays loaded for the run. Its operations are static and work without a component;
// the component adds the logging switches and writes every loaded store when the
// application pauses, resumes or quits.
class Registry : public Engine::Behaviour, public IDebuggable {
public:
    DebugSettings debugSettings() const override { return _debugSettings; }

    static RegistryRootEntry& GetEntry(const DB::DBStore* store);
    // For a store its root; for any other item the child named after the item inside its
    // store's root, made empty when missing or not an object.
    static std::shared_ptr<Json::Hash> GetCurrent(const DB::IDBItem* item);
    static std::shared_ptr<Json::Hash> GetOriginal(const DB::IDBItem* item);
    // The store that holds the item: an implementation item's target's store, the item's own
    // store, else the default one. None when there is no default store either.
    static Engine::Ref<DB::DBStore> GetItemStore(const DB::IDBItem* item);
    static Engine::Ref<DB::DBStore> GetDefaultStore() { return DB::DBStore::GetDefaultStore(); }

    // The saved object copied over the working one; the working object is returned.
    static std::shared_ptr<Json::Hash> Reset(const DB::IDBItem* item);
    // The working object copied over the saved one.
    static void Update(const DB::IDBItem* item);
    // Writes the store's root and flushes the preference store.
    static void Save(const DB::DBStore* store);
    static void Clear(const DB::IDBItem* item);
    static void Clear(const DB::DBStore* store);
    // Drops the item's child from the working copy (the saved copy keeps it until the next
    // save); for a store the same as Clear.
    static void Delete(const DB::IDBItem* item);
    // Empties every store item's root, loading the ones not loaded yet; writes nothing.
    static void ClearAll();
    // Writes every loaded root, in loading order, and flushes once.
    static void SaveAll();

    static const Engine::Ref<Registry>& instance() { return _instance; }
    // Forgets every loaded root and the component, for a fresh run (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

    DebugSettings _debugSettings;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static std::shared_ptr<Json::Hash> GetChild(const DB::IDBItem* item, bool current);
    static RegistryRootEntry* FindEntry(const DB::IDBItem* item);

    static inline Engine::Ref<Registry> _instance;
    // Store name -> root. Entries are never removed during a run, so a held entry stays valid.
    static inline Engine::Dictionary<std::string, std::unique_ptr<RegistryRootEntry>> _entries;
};

}  // namespace Corvel::Private
