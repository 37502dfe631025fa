#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/load_resource_request.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"

namespace Corvel::DB {

// One item of the loader data: where its assets are, or direct links to them.
struct DBItemResourceDescription {
    std::string name;
    std::string path;
    std::string guid;
    Engine::Ref<Engine::Object> item;
    std::vector<Engine::Ref<Engine::Object>> components;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The loader data at "DBLoader@Data": every item, in registry order.
class DBLoaderResourcesData : public Engine::DataAsset {
public:
    std::vector<DBItemResourceDescription> items;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The loader of the resource kind: its runtime reads the loader data.
class DBLoaderResources : public DBLoader {
public:
    static constexpr const char* DataPath = "DBLoader@Data";

    bool linksMode = false;  // an authoring switch; the runtime tests each description instead

    std::shared_ptr<IDBRuntime> CreateDBRuntime() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The item runtime over packaged resources; it keeps the order of the loader data.
class DBRuntimeResources : public IDBRuntime {
public:
    struct ResourceRawItemData : RawDBItem {
        std::string path;
    };

    DBRuntimeResources(std::vector<DBItemResourceDescription> descriptions, bool log)
        : _itemDescriptionList(std::move(descriptions)), _log(log) {}

    bool isInitialized() const override { return isInitialized_; }
    bool isSorted() const override { return true; }
    void Initialize(bool immediate) override;
    // The item's path, "@" and the key; "@" and the key alone for an item not held here.
    std::string GetDBItemAssetPath(const IDBItem* item, std::string_view key) const override;
    std::vector<std::shared_ptr<const RawDBItem>> LoadDBItems() const override;

private:
    bool LoadAssets(const DBItemResourceDescription& description, Engine::Ref<IDBItem>& item,
                    std::vector<Engine::Ref<Engine::Object>>& components) const;

    std::vector<DBItemResourceDescription> _itemDescriptionList;
    bool _log = false;
    std::vector<std::shared_ptr<const ResourceRawItemData>> _items;  // in insertion order
    std::unordered_map<const IDBItem*, const ResourceRawItemData*> byItem_;
    bool isInitialized_ = false;
};

// Names the data item a scene node stands for.
class DBResource : public Engine::Behaviour {
public:
    Engine::Ref<IDBItem> item() { return DBItemReferenceUtils::Get(&_itemReference); }
    void set_item(const IDBItem* value) { _itemReference = DBItemReference::Create(value); }
    const std::string& key() const { return _key; }
    void set_key(std::string value) { _key = std::move(value); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    DBItemReference _itemReference;
    std::string _key;
};

// Sub-assets of items (at the item's path, "@" and a key), templates and the item of a
// scene node.
class DBUtils {
public:
    DBUtils() = delete;

    static std::string GetAssetPath(const IDBItem* item, std::string_view key);

    template <typename T>
    static Engine::Ref<T> Load(const IDBItem* item, std::string_view key) {
        return LoadAsset<T>(DBList::dbRuntime(), item, key);
    }
    template <typename T>
    static Engine::Ref<T> LoadAsset(const IDBRuntime* runtime, std::string_view path) {
        (void)runtime;
        return Engine::Resources::Load<T>(path);
    }
    template <typename T>
    static Engine::Ref<T> LoadAsset(const IDBRuntime* runtime, const IDBItem* item, std::string_view key) {
        if (runtime == nullptr) return {};
        return LoadAsset<T>(runtime, runtime->GetDBItemAssetPath(item, key));
    }
    // A load job (not started) of the item's sub-asset.
    template <typename T>
    static std::shared_ptr<LoadResourceRequest<T>> LoadRequest(const IDBItem* item, std::string_view key,
                                                               bool immediate) {
        return LoadRequest<T>(DBList::dbRuntime(), item, key, immediate);
    }
    template <typename T>
    static std::shared_ptr<LoadResourceRequest<T>> LoadRequest(const IDBRuntime* runtime, std::string_view path,
                                                               bool immediate) {
        (void)runtime;
        return std::make_shared<LoadResourceRequest<T>>(std::string(path), immediate);
    }
    template <typename T>
    static std::shared_ptr<LoadResourceRequest<T>> LoadRequest(const IDBRuntime* runtime, const IDBItem* item,
                                                               std::string_view key, bool immediate) {
        // Appended rather than concatenated: g++ 12 warns (-Wrestrict, wrongly) on the
        // inlined operator+ of two temporaries here.
        std::string path;
        if (runtime == nullptr) {
            path.append(DBLoader::Separator).append(key);
        } else {
            path = runtime->GetDBItemAssetPath(item, key);
        }
        return LoadRequest<T>(runtime, path, immediate);
    }
    static std::shared_ptr<LoadResourceRequest<Engine::SceneNode>> LoadTemplateRequest(const IDBItem* item,
                                                                                       bool immediate) {
        return LoadRequest<Engine::SceneNode>(item, "Prefab", immediate);
    }

    // The component T of the node stored under the key.
    template <typename T>
    static Engine::Ref<T> LoadComponent(const IDBItem* item, std::string_view key) {
        Engine::Ref<Engine::SceneNode> node = Load<Engine::SceneNode>(item, key);
        if (!node) return {};
        return Engine::Ref<T>(node->GetComponent<T>());
    }
    static Engine::Ref<Engine::SceneNode> LoadTemplate(const IDBItem* item) {
        return Load<Engine::SceneNode>(item, "Prefab");
    }
    template <typename T>
    static Engine::Ref<T> LoadTemplate(const IDBItem* item) {
        return LoadComponent<T>(item, "Prefab");
    }

    // A clone of the item's template under the parent, at its origin, named after the item;
    // none (with an error logged) when the item has no such template.
    static Engine::Ref<Engine::SceneNode> InstantiateTemplate(const IDBItem* item, Engine::Transform* parent,
                                                              std::string_view key = "Prefab");
    template <typename T>
    static Engine::Ref<T> InstantiateTemplate(const IDBItem* item, Engine::Transform* parent,
                                              std::string_view key = "Prefab") {
        Engine::Ref<Engine::SceneNode> clone = InstantiateTemplate(item, parent, key);
        if (!clone) return {};
        return Engine::Ref<T>(clone->GetComponent<T>());
    }

    static Engine::Ref<IDBItem> GetDBItem(const Engine::SceneNode* node) { return GetDBItem<IDBItem>(node); }
    static Engine::Ref<IDBItem> GetDBItem(const Engine::Component* component) { return GetDBItem<IDBItem>(component); }
    // The node's own DBResource item as T, or the target of an implementation item.
    template <typename T>
    static Engine::Ref<T> GetDBItem(const Engine::SceneNode* node) {
        return Detail::AsItem<T>(GetDBItemFollowing(
            node, [](const Engine::Ref<IDBItem>& item) { return static_cast<bool>(Detail::AsItem<T>(item)); }));
    }
    template <typename T>
    static Engine::Ref<T> GetDBItem(const Engine::Component* component) {
        return component == nullptr ? Engine::Ref<T>() : GetDBItem<T>(&component->sceneNode());
    }
    template <typename T>
    static bool TryParse(std::string_view name, Engine::Ref<T>& item) {
        item = DBList::GetItem<T>(name);
        return static_cast<bool>(item);
    }

private:
    // The node's item when `accepts` takes it, else the target of an implementation item.
    static Engine::Ref<IDBItem> GetDBItemFollowing(const Engine::SceneNode* node,
                                                   bool (*accepts)(const Engine::Ref<IDBItem>&));
};

}  // namespace Corvel::DB
