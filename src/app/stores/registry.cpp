/*
 * Keeps item settings in memory, one root per store, and writes them out as JSON text on request.
 * An item is resolved to its store, the store to an entry loaded on first use, and the entry to
 * the child object carrying the item's name. Each entry holds two copies: callers change the
 * working one, and Reset copies the saved one back over it. The entry table is static, so it works
 * before a component wakes; the component adds logging and the saves on pause and quit.
 */
#include "app/stores/registry.h"

#include <exception>
#include <optional>

#include "app/db/app/implementation_info.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/json/json_convert_utils.h"
#include "core/security/aes_utils.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"

namespace Corvel::Private {

namespace {

// Finding can write: a missing child, or a value that is not an object, is replaced in the root by
// a new empty object. With {"A": 5}, asking for "A" leaves {"A": {}}, which the next save stores.
std::shared_ptr<Json::Hash> ChildOf(Json::Hash& root, const std::string& name) {
    if (Engine::Any* value = root.Get(name)) {
        if (auto child = std::dynamic_pointer_cast<Json::Hash>(Json::ToJsonObjectPtr(*value))) return child;
    }
    auto child = std::static_pointer_cast<Json::Hash>(root.CreateEmpty());
    root.SetValue(name, Engine::Any(child));
    return child;
}

}  // namespace

RegistryRootEntry::RegistryRootEntry(std::string name_, std::string encryptKey_)
    : name(std::move(name_)), encryptKey(std::move(encryptKey_)) {
    Load();
}

void RegistryRootEntry::Load() {
    std::shared_ptr<Json::Hash> root;
    if (Engine::Preferences::HasKey(name)) {
        const std::string stored = Engine::Preferences::GetString(name);
        std::optional<std::string> text;
        if (stored.empty() || encryptKey.empty()) {
            text = stored;
        } else {
            // A failed deciphering shows either as an empty optional or as an exception; both
            // leave text unset, so root stays null and the backup branch below runs.
            try {
                // A failure of the cipher itself is logged by the cipher.
                text = Security::AESUtils::Decode(stored, encryptKey);
            } catch (const std::exception&) {
                text.reset();
            }
        }
        if (text) {
            root = Json::Hash::FromString(*text);
            loadedSize_ = text->size();
        }
        if (root == nullptr) {
            // Kept aside, so the next save of the empty root cannot destroy the only copy.
            const std::string backup = BackupKey(name);
            Engine::Preferences::SetString(backup, stored);
            Engine::Log::Error(Engine::Format("Store {0} cannot be read ({1} bytes); its text is kept under {2}", name,
                                              stored.size(), backup));
        }
    }
    if (root == nullptr) root = std::make_shared<Json::Hash>();
    original = root;
    // The two roots must be separate objects, or an edit of the working copy would change what
    // Reset returns to.
    current = Json::JsonConvertUtils::CopyDict<Json::Hash>(original);
}

void RegistryRootEntry::Save() {
    std::string text = current->ToString();
    // Measured before the text is replaced by its cipher, so the save log gives the same kind of
    // size as the load log.
    const size_t plainSize = text.size();
    if (!encryptKey.empty()) {
        std::optional<std::string> cipher = Security::AESUtils::Encode(text, encryptKey);
        // Never write the plain text where cipher text belongs; the cipher logged why.
        if (!cipher) return;
        text = std::move(*cipher);
    }
    Engine::Preferences::SetString(name, text);
    // Reached only after the text was handed over: a cipher failure returns earlier and leaves the
    // saved copy as it was.
    Json::JsonConvertUtils::CopyFrom<Json::Hash>(original, current);
    LogSize("Save: ", plainSize);
}

// Empties memory only; the stored text stays until this entry is saved.
void RegistryRootEntry::Clear() {
    current->Clear();
    original->Clear();
}

bool RegistryRootEntry::CanLog() const { return _logInstance.get() != nullptr && _logInstance->debugSettings().log; }

void RegistryRootEntry::SetLogInstance(Registry* instance) { _logInstance = Engine::Ref<Registry>(instance); }

void RegistryRootEntry::LogSize(std::string_view what, size_t size) const {
    if (!CanLog()) return;
    DebuggableUtils::Log(*_logInstance, Engine::Format("{0}{1}\n{2} bytes", what, name, size));
}

RegistryRootEntry& Registry::GetEntry(const DB::DBStore* store) {
    if (store == nullptr) throw Engine::ArgumentNullException("store");
    // Entries are found by store name alone, so the key text is read from the item only on the
    // first load.
    if (std::unique_ptr<RegistryRootEntry>* found = _entries.Find(store->name())) return **found;
    auto entry = std::make_unique<RegistryRootEntry>(store->name(), store->encryptKey());
    // Taken before the pointer moves into the table; the entry itself stays at the same address.
    RegistryRootEntry& loaded = *entry;
    loaded.SetLogInstance(_instance.get());
    _entries.Add(store->name(), std::move(entry));
    // Logged here and not in Load, which runs inside the constructor, before the log instance is
    // set.
    loaded.LogSize("Load: ", loaded.loadedSize_);
    return loaded;
}

Engine::Ref<DB::DBStore> Registry::GetItemStore(const DB::IDBItem* item) {
    // Follows a chain of implementation items to the final target. A missing target, or an item
    // that targets itself, ends the walk, and the store is then chosen for the item reached so
    // far.
    while (const auto* implementation = dynamic_cast<const DB::App::ImplementationInfo*>(item)) {
        Engine::Ref<DB::IDBItem> target =
            DB::DBItemReferenceUtils::Get(const_cast<DB::DBItemReference*>(&implementation->target));
        if (target.get() == nullptr || target.get() == item) break;
        item = target.get();
    }
    if (const auto* withStorage = dynamic_cast<const DB::DBItemWithStorage*>(item)) {
        if (withStorage->_store.get() != nullptr) return withStorage->_store;
    }
    return GetDefaultStore();
}

RegistryRootEntry* Registry::FindEntry(const DB::IDBItem* item) {
    if (item == nullptr) throw Engine::ArgumentNullException("item");
    if (const auto* store = dynamic_cast<const DB::DBStore*>(item)) return &GetEntry(store);
    Engine::Ref<DB::DBStore> store = GetItemStore(item);
    if (store.get() == nullptr) {
        Engine::Log::Error(Engine::Format("No store for the settings of {0}", item->name()));
        return nullptr;
    }
    return &GetEntry(store.get());
}

std::shared_ptr<Json::Hash> Registry::GetChild(const DB::IDBItem* item, bool current) {
    RegistryRootEntry* entry = FindEntry(item);
    // With no store to hold it, the caller gets a detached object: it can be filled, but nothing
    // saves it and the next call returns another one.
    if (entry == nullptr) return std::make_shared<Json::Hash>();
    const std::shared_ptr<Json::Hash>& root = current ? entry->current : entry->original;
    if (dynamic_cast<const DB::DBStore*>(item) != nullptr) return root;
    return ChildOf(*root, item->name());
}

std::shared_ptr<Json::Hash> Registry::GetCurrent(const DB::IDBItem* item) { return GetChild(item, true); }

std::shared_ptr<Json::Hash> Registry::GetOriginal(const DB::IDBItem* item) { return GetChild(item, false); }

// Both lookups may create the child, so an item with nothing saved ends up with an empty working
// object.
std::shared_ptr<Json::Hash> Registry::Reset(const DB::IDBItem* item) {
    std::shared_ptr<Json::Hash> working = GetCurrent(item);
    Json::JsonConvertUtils::CopyFrom<Json::Hash>(working, GetOriginal(item));
    return working;
}

void Registry::Update(const DB::IDBItem* item) {
    std::shared_ptr<Json::Hash> working = GetCurrent(item);
    Json::JsonConvertUtils::CopyFrom<Json::Hash>(GetOriginal(item), working);
}

void Registry::Save(const DB::DBStore* store) {
    GetEntry(store).Save();
    Engine::Preferences::Save();
}

void Registry::Clear(const DB::IDBItem* item) {
    if (const auto* store = dynamic_cast<const DB::DBStore*>(item)) {
        // The pointer is a DBStore here, so this picks the store overload and does not call
        // itself.
        Clear(store);
        return;
    }
    // The item keeps an empty child in both copies, unlike Delete, which takes the child out of
    // the working root.
    GetCurrent(item)->Clear();
    GetOriginal(item)->Clear();
}

void Registry::Clear(const DB::DBStore* store) { GetEntry(store).Clear(); }

void Registry::Delete(const DB::IDBItem* item) {
    if (const auto* store = dynamic_cast<const DB::DBStore*>(item)) {
        Clear(store);
        return;
    }
    // Until the next save or Update, Reset can still bring the content back from the saved copy.
    if (RegistryRootEntry* entry = FindEntry(item)) entry->current->Remove(item->name());
}

void Registry::ClearAll() {
    for (const Engine::Ref<DB::DBStore>& store : DB::DBList::GetItems<DB::DBStore>()) {
        if (store.get() != nullptr) Clear(store.get());
    }
}

void Registry::SaveAll() {
    for (auto& [name, entry] : _entries) {
        (void)name;
        // An entry whose cipher fails is skipped without stopping the others.
        entry->Save();
    }
    Engine::Preferences::Save();
}

// Unsaved changes are dropped and references from GetEntry become invalid; the preference store is
// untouched, so the next use loads from it again.
void Registry::ResetState() {
    _entries.Clear();
    _instance = {};
}

void Registry::Awake() {
    if (!Brolt::GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    // Stores loaded before the component woke have no log instance yet and get it now.
    for (auto& [name, entry] : _entries) {
        (void)name;
        entry->SetLogInstance(this);
    }
}

void Registry::OnApplicationPause(bool paused) {
    (void)paused;
    if (_instance.get() == this) SaveAll();
}

void Registry::OnApplicationQuit() {
    if (_instance.get() == this) SaveAll();
}

}  // namespace Corvel::Private
