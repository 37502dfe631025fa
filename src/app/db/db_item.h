#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "engine/lang/format.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/type.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::DB {

template <typename T>
class LoadResourceRequest;

// The interface of every registry item: its name is its key.
class IDBItem {
public:
    virtual ~IDBItem() = default;
    virtual const std::string& name() const = 0;
};

// Base of every data item: an authored data asset whose key is its own name.
class DBItem : public Engine::DataAsset, public virtual IDBItem {
public:
    DBItem() = default;
    explicit DBItem(std::string name) : Engine::DataAsset(std::move(name)) {}
    const std::string& name() const override { return Engine::DataAsset::name(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One registry record, made by a runtime and never changed by the registry.
struct RawDBItem {
    std::string guid;
    std::string name;
    Engine::Ref<IDBItem> item;
    std::vector<Engine::Ref<Engine::Object>> components;
};

// The item runtime a loader creates: where the registry's records come from and where
// the sub-assets of an item live.
class IDBRuntime {
public:
    virtual ~IDBRuntime() = default;
    virtual bool isInitialized() const = 0;
    // The records already come in the wanted order.
    virtual bool isSorted() const = 0;
    virtual void Initialize(bool immediate) = 0;
    virtual std::string GetDBItemAssetPath(const IDBItem* item, std::string_view key) const = 0;
    virtual std::vector<std::shared_ptr<const RawDBItem>> LoadDBItems() const = 0;
};

namespace Detail {
// "Full.Name" short form of T for messages: the registered simple name, else the C++ name.
template <typename T>
std::string ShortTypeName() {
    if (const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<T>()) {
        return std::string(type->Name());
    }
    std::string_view name = Engine::TypeOf<T>()->name;
    const size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

template <typename T>
Engine::Ref<T> AsItem(const Engine::Ref<IDBItem>& item) {
    if constexpr (std::is_same_v<T, IDBItem>) {
        return item;
    } else {
        return item.template As<T>();
    }
}
}  // namespace Detail

// The registry's tables. Look-ups by name and guid are hash look-ups; a typed list is
// built once per requested type and then shared read-only.
class DBListImplementation {
public:
    using Record = std::shared_ptr<const RawDBItem>;

    void Initialize(const IDBRuntime& runtime);
    void Clear();

    Engine::Ref<IDBItem> GetItem(std::string_view name) const;
    Engine::Ref<IDBItem> GetItemByGuid(std::string_view guid) const;
    template <typename T>
    Engine::Ref<T> GetItem(std::string_view name, bool throwError = false) const {
        return Find<T>(byName_, name, throwError);
    }
    template <typename T>
    Engine::Ref<T> GetItemByGuid(std::string_view guid, bool throwError = false) const {
        return Find<T>(byGuid_, guid, throwError);
    }
    // The first item of T in registry order; the empty-sequence error when there is none.
    template <typename T>
    Engine::Ref<T> GetItem() const;
    template <typename T>
    const std::vector<Engine::Ref<T>>& GetItems() const;
    const std::vector<Engine::Ref<IDBItem>>& GetItems() const { return GetItems<IDBItem>(); }
    // Null when the item is not registered.
    const std::string* GetItemGuid(const IDBItem* item) const;
    const std::vector<Engine::Ref<Engine::Object>>& GetItemComponents(const IDBItem* item) const;
    const RawDBItem* GetItemData(const IDBItem* item) const;
    const std::vector<Record>& items() const { return _items; }

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    using Table = std::unordered_map<std::string, Record, TextHash, std::equal_to<>>;

    template <typename T>
    Engine::Ref<T> Find(const Table& table, std::string_view key, bool throwError) const {
        if (key.empty()) {
            if (throwError) throw Engine::ArgumentException("Can't find item with empty key");
            return {};
        }
        if (auto found = table.find(key); found != table.end()) {
            if (Engine::Ref<T> typed = Detail::AsItem<T>(found->second->item)) {
                return typed;
            }
        }
        if (throwError) {
            throw Engine::KeyNotFoundException(Engine::Format("No item {0} with key {1}", ShortName<T>(), key));
        }
        return {};
    }
    template <typename T>
    static std::string ShortName() {
        return Detail::ShortTypeName<T>();
    }
    [[noreturn]] static void ThrowEmpty();

    std::vector<Record> _items;
    std::unordered_map<const IDBItem*, Record> _itemDataCache;
    Table byName_;
    Table byGuid_;
    // Registry positions of the items of each dynamic type, ascending.
    std::unordered_map<std::type_index, std::vector<uint32_t>> byType_;
    mutable std::unordered_map<const Engine::TypeIdentity*, std::shared_ptr<void>> _itemsByType;
};

template <typename T>
const std::vector<Engine::Ref<T>>& DBListImplementation::GetItems() const {
    std::shared_ptr<void>& slot = _itemsByType[Engine::TypeOf<T>()];
    if (slot == nullptr) {
        auto list = std::make_shared<std::vector<Engine::Ref<T>>>();
        // Whether a dynamic type is a T is asked once per distinct type; the positions of
        // the matching types' items, merged, keep registry order.
        std::vector<uint32_t> positions;
        for (const auto& [type, at] : byType_) {
            (void)type;
            // Any live item of the type answers for all of them.
            auto sample =
                std::find_if(at.begin(), at.end(), [this](uint32_t i) { return _items[i]->item.get() != nullptr; });
            if (sample != at.end() && Detail::AsItem<T>(_items[*sample]->item)) {
                positions.insert(positions.end(), at.begin(), at.end());
            }
        }
        std::sort(positions.begin(), positions.end());
        list->reserve(positions.size());
        for (const uint32_t at : positions) {
            if (Engine::Ref<T> typed = Detail::AsItem<T>(_items[at]->item)) list->push_back(std::move(typed));
        }
        slot = std::move(list);
    }
    return *static_cast<const std::vector<Engine::Ref<T>>*>(slot.get());
}

template <typename T>
Engine::Ref<T> DBListImplementation::GetItem() const {
    const std::vector<Engine::Ref<T>>& list = GetItems<T>();
    if (list.empty()) ThrowEmpty();
    return list.front();
}

// The process-wide registry: fills itself on first use from the runtime that the loader
// asset at "DBLoader" creates.
class DBList {
public:
    DBList() = delete;

    static Engine::Ref<IDBItem> GetItem(std::string_view name) { return Checked().GetItem(name); }
    template <typename T>
    static Engine::Ref<T> GetItem(std::string_view name, bool throwError = false) {
        return Checked().GetItem<T>(name, throwError);
    }
    template <typename T>
    static Engine::Ref<T> GetItem() {
        return Checked().GetItem<T>();
    }
    static Engine::Ref<IDBItem> GetItemByGuid(std::string_view guid) { return Checked().GetItemByGuid(guid); }
    template <typename T>
    static Engine::Ref<T> GetItemByGuid(std::string_view guid, bool throwError = false) {
        return Checked().GetItemByGuid<T>(guid, throwError);
    }
    static const std::vector<Engine::Ref<IDBItem>>& GetItems() { return Checked().GetItems(); }
    template <typename T>
    static const std::vector<Engine::Ref<T>>& GetItems() {
        return Checked().GetItems<T>();
    }
    // Empty when the item is not registered or none.
    static std::string GetItemGuid(const IDBItem* item);
    static const std::vector<Engine::Ref<Engine::Object>>& GetItemComponents(const IDBItem* item) {
        return Checked().GetItemComponents(item);
    }
    static IDBRuntime* dbRuntime() {
        CheckInitialization();
        return _dbRuntime.get();
    }
    static bool isInitialized() { return _isInitialized; }
    // Counts the clears: caches keyed by item objects compare it to know they are stale.
    static uint64_t generation() { return generation_; }
    static void Clear();
    static void SetCustomRuntime(std::shared_ptr<IDBRuntime> runtime);
    static void CheckInitialization();

    static inline Engine::Event<> initialized;

private:
    static const DBListImplementation& Checked() {
        CheckInitialization();
        return _implementation;
    }
    static void Initialize();

    static inline bool _isInitialized = false;
    static inline uint64_t generation_ = 0;
    static inline std::shared_ptr<IDBRuntime> _dbRuntime;
    static inline DBListImplementation _implementation;
};

// The loader asset at "DBLoader": creates the item runtime.
class DBLoader : public Engine::DataAsset {
public:
    static constexpr const char* LoaderPath = "DBLoader";
    static constexpr const char* Separator = "@";

    bool debug() const { return _debug; }
    virtual std::shared_ptr<IDBRuntime> CreateDBRuntime() = 0;
    virtual void OnClear() {}

    // A load job of the loader asset (not started).
    static std::shared_ptr<LoadResourceRequest<DBLoader>> DBLoaderRequest(bool immediate);
    // The loader asset, loaded synchronously; none when the data has none.
    static Engine::Ref<DBLoader> GetDBLoader();
    void Clear();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool _debug = false;
};

// A stored reference to an item that survives renames: the guid wins, the name is the
// fallback.
struct DBItemReference {
    std::string itemName;
    std::string itemGuid;
    Engine::Ref<IDBItem> _cacheItem;  // not stored: the last resolved item

    static DBItemReference Create(const IDBItem* item);
    Engine::Ref<IDBItem> CheckCache();
    void ReloadItem();

    static void DescribeType(Engine::Reflect::Module& module);
};

class DBItemReferenceUtils {
public:
    DBItemReferenceUtils() = delete;

    static Engine::Ref<IDBItem> Get(DBItemReference* reference) { return Get<IDBItem>(reference); }
    template <typename T>
    static Engine::Ref<T> Get(DBItemReference* reference) {
        if (reference == nullptr) return {};
        return Detail::AsItem<T>(reference->CheckCache());
    }
    static bool Is(DBItemReference* reference, const IDBItem* item) {
        Engine::Ref<IDBItem> found = Get(reference);
        return found && found.get() == item;
    }
    template <typename T>
    static bool Has(DBItemReference* reference) {
        return static_cast<bool>(Get<T>(reference));
    }
    // An item of another kind is an invalid cast.
    template <typename T>
    static Engine::Ref<T> To(DBItemReference* reference) {
        Engine::Ref<IDBItem> found = Get(reference);
        if (!found) return {};
        Engine::Ref<T> typed = Detail::AsItem<T>(found);
        if (!typed) {
            throw Engine::InvalidCastException(
                Engine::Format("Unable to cast {0} to {1}", found->name(), Detail::ShortTypeName<T>()));
        }
        return typed;
    }
};

}  // namespace Corvel::DB
