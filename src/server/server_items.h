#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_coding.h"
#include "core/json/json_list.h"
#include "engine/lang/event.h"
#include "server/i_unique.h"

namespace Corvel::Brolt {

// A server record with an identity.
class IServerItem {
public:
    virtual ~IServerItem() = default;
    virtual const std::string& id() const = 0;
};

// Base of the server's identified records (parts, quests, shop items, users...). The
// registry keeps each known record object alive and reloads it in place.
class ServerItem : public virtual IUnique,
                   public IServerItem,
                   public Json::IJsonDecoding,
                   public std::enable_shared_from_this<ServerItem> {
public:
    ServerItem() = default;
    ~ServerItem() override = default;

    const std::string& name() const override { return _name; }
    const std::string& id() const override { return _id; }
    // The record was in the last row list of its type.
    bool exists = false;

    void Decode(Json::JsonView row) override;
    virtual void Init(Json::JsonView row);
    // An id of the subclass's own making; the registry does not call it.
    virtual std::string CustomLoadId(Json::JsonView row);
    // Subclasses read their fields here.
    virtual void Reload(Json::JsonView row);

    void SelfLoad(Json::JsonView row);
    void SetId(std::string id);

private:
    std::string _id;
    std::string _name;
};

// How the rows of one record type are identified and made.
template <typename T>
class ServerItemParser {
public:
    std::function<std::string(Json::JsonView)> customGetId;
    std::function<std::shared_ptr<T>(Json::JsonView)> customCreateInstance;

    // "id", else "_id", else ""; an empty result asks customGetId when set.
    std::string GetId(Json::JsonView row) const;
    std::shared_ptr<T> CreateInstance(Json::JsonView row) const {
        if (customCreateInstance) return customCreateInstance(row);
        if constexpr (std::is_abstract_v<T>) {
            return nullptr;
        } else {
            return std::make_shared<T>();
        }
    }
};

namespace Detail {
// Records by id for one SetItems call: open addressing over the records' own id texts, so
// finding a row's record allocates nothing per row.
class IdIndex {
public:
    void Reserve(size_t count);
    ServerItem* Find(std::string_view id) const;
    void Insert(ServerItem* record);

private:
    void Grow();
    std::vector<ServerItem*> slots_;
    size_t count_ = 0;
};
// The row's id as a view into the row when it is stored as text (no copy); false when the
// parser's rule needs a conversion or a custom getter.
bool RowIdView(Json::JsonView row, std::string_view& id);
std::string RowId(Json::JsonView row);
std::string RowText(Json::JsonView row);
void WarnEmptyId(Json::JsonView row);
void WarnDuplicateId(Json::JsonView row);
void RegisterServerItemsReset(void (*reset)());
}  // namespace Detail

// One live list and one parser per record type.
class ServerItems {
public:
    ServerItems() = delete;

    static inline Engine::Event<const std::shared_ptr<ServerItem>&> itemRemoved;
    static inline Engine::Event<const std::shared_ptr<ServerItem>&> itemAdded;
    static inline Engine::Event<const std::shared_ptr<ServerItem>&> itemUpdated;

    template <typename T>
    static void SetItemParser(std::shared_ptr<ServerItemParser<T>> parser) {
        Store<T>().parser = std::move(parser);
    }
    template <typename T>
    static ServerItemParser<T>& GetItemParser() {
        auto& store = Store<T>();
        if (!store.parser) store.parser = std::make_shared<ServerItemParser<T>>();
        return *store.parser;
    }

    // The live records of T, in the order of the last row list.
    template <typename T>
    static const std::vector<std::shared_ptr<T>>& GetItems() {
        return Store<T>().items;
    }

    // Replaces T's records by `rows`: records whose id comes again are reloaded in place
    // (same objects, itemUpdated), new ids make new records (itemAdded), and the records
    // left out get exists false and itemRemoved, after all the others.
    template <typename T>
    static void SetItems(const Json::JsonList& rows);
    // One row: reloads the record with its id or adds a new one.
    template <typename T>
    static std::shared_ptr<T> UpdateItem(Json::JsonView row);
    template <typename T>
    static void RemoveItem(std::string_view id);

    // Forgets every type's records and parsers (tests).
    static void Reset();

private:
    template <typename T>
    struct TypeStore {
        std::vector<std::shared_ptr<T>> items;
        std::shared_ptr<ServerItemParser<T>> parser;
    };
    template <typename T>
    static TypeStore<T>& Store() {
        static TypeStore<T>* store = [] {
            Detail::RegisterServerItemsReset([] {
                Store<T>().items.clear();
                Store<T>().parser.reset();
            });
            return new TypeStore<T>();  // lives for the run, like the lists it holds
        }();
        return *store;
    }
    template <typename T>
    static std::shared_ptr<T> Create(Json::JsonView row, std::string id);
};

template <typename T>
std::string ServerItemParser<T>::GetId(Json::JsonView row) const {
    std::string id = Detail::RowId(row);
    if (id.empty() && customGetId) id = customGetId(row);
    return id;
}

template <typename T>
std::shared_ptr<T> ServerItems::Create(Json::JsonView row, std::string id) {
    std::shared_ptr<T> record = GetItemParser<T>().CreateInstance(row);
    if (!record) return nullptr;
    record->SetId(std::move(id));
    record->Init(row);
    itemAdded.Invoke(record);
    return record;
}

template <typename T>
void ServerItems::SetItems(const Json::JsonList& rows) {
    static_assert(std::is_base_of_v<ServerItem, T>, "server records derive from ServerItem");
    // The old records by id, indexed once per call, so a profile of thousands of parts stays
    // linear. Events may run any code, so the loop works on its own copies.
    std::vector<std::shared_ptr<T>> old = std::move(Store<T>().items);
    Store<T>().items.clear();
    Store<T>().items.reserve(rows.size());
    Detail::IdIndex index;
    index.Reserve(old.size());
    for (const auto& record : old) {
        record->exists = false;
        if (index.Find(record->id()) == nullptr) index.Insert(record.get());
    }
    const ServerItemParser<T>& parser = GetItemParser<T>();
    std::vector<std::shared_ptr<T>> added;
    std::string converted;
    for (const Engine::Any& value : rows) {
        const Json::JsonObject* row = Json::AsJsonObject(value);
        if (row == nullptr) continue;
        std::string_view id;
        if (parser.customGetId || !Detail::RowIdView(row, id)) {
            converted = parser.GetId(row);
            id = converted;
        }
        if (id.empty()) Detail::WarnEmptyId(row);
        std::shared_ptr<T> record;
        if (ServerItem* known = index.Find(id)) {
            if (known->exists) {
                // One record twice in a list would corrupt counts and removal: the repeated
                // row reloads the record its id already has.
                Detail::WarnDuplicateId(row);
                known->Reload(row);
                continue;
            }
            record = std::static_pointer_cast<T>(known->shared_from_this());
            record->Reload(row);
            itemUpdated.Invoke(record);
        } else {
            record = Create<T>(row, std::string(id));
            if (!record) continue;
            index.Insert(record.get());
            added.push_back(record);  // keeps it alive for the index
        }
        record->exists = true;
        Store<T>().items.push_back(record);
    }
    for (const auto& record : old) {
        if (!record->exists) itemRemoved.Invoke(std::static_pointer_cast<ServerItem>(record));
    }
}

template <typename T>
std::shared_ptr<T> ServerItems::UpdateItem(Json::JsonView row) {
    static_assert(std::is_base_of_v<ServerItem, T>, "server records derive from ServerItem");
    std::string id = GetItemParser<T>().GetId(row);
    if (id.empty()) Detail::WarnEmptyId(row);
    for (const auto& known : Store<T>().items) {
        if (known->id() == id) {
            std::shared_ptr<T> record = known;
            record->Reload(row);
            itemUpdated.Invoke(record);
            return record;
        }
    }
    std::shared_ptr<T> record = Create<T>(row, std::move(id));
    if (record && !record->exists) {
        record->exists = true;
        Store<T>().items.push_back(record);
    }
    return record;
}

template <typename T>
void ServerItems::RemoveItem(std::string_view id) {
    std::vector<std::shared_ptr<T>> removed;
    for (const auto& record : Store<T>().items) {
        if (record->id() == id) removed.push_back(record);
    }
    for (const auto& record : removed) {
        record->exists = false;
        itemRemoved.Invoke(std::static_pointer_cast<ServerItem>(record));
    }
    auto& items = Store<T>().items;
    std::erase_if(items, [id](const std::shared_ptr<T>& record) { return record->id() == id; });
}

}  // namespace Corvel::Brolt
