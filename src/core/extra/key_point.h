#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/generator.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel {

// A named anchor in a scene. Every enabled point is listed in one registry, in the order
// the points were enabled; look-ups search it in order.
class KeyPoint : public Engine::Behaviour {
public:
    ~KeyPoint() override;

    // `_key`, or the node's name when `_key` is empty.
    virtual std::string key() const;

    // None for an empty key.
    static Engine::Ref<KeyPoint> Find(std::string_view key);
    static std::optional<Engine::Enumerable<Engine::Ref<KeyPoint>>> FindAll(std::string_view key);
    static Engine::Ref<Engine::SceneNode> FindSceneNode(std::string_view key);
    static std::optional<Engine::Enumerable<Engine::Ref<Engine::SceneNode>>> FindAllSceneNodes(std::string_view key);

    static void DescribeType(Engine::Reflect::Module& module);

    bool _unique = false;
    std::string _key;

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::string& GetBaseKey() const { return _key; }

private:
    static std::vector<Engine::Ref<KeyPoint>>& _points();
    static Engine::Generator<Engine::Ref<KeyPoint>> Walk(std::string key);
    static Engine::Generator<Engine::Ref<Engine::SceneNode>> WalkNodes(std::string key);
    void Unregister();
};

// A key point for a data item: its key is the item's name followed by `_key`.
class KeyPointDBItem : public KeyPoint {
public:
    Engine::Ref<DB::DBItem> _item;

    const Engine::Ref<DB::DBItem>& item() const { return _item; }
    std::string key() const override;

    // A plain key point under such a key is an invalid cast.
    static Engine::Ref<KeyPointDBItem> Find(const DB::IDBItem* item);
    static Engine::Ref<KeyPointDBItem> Find(const DB::IDBItem* item, std::string_view key);
    static std::optional<Engine::Enumerable<Engine::Ref<KeyPoint>>> FindAll(const DB::IDBItem* item);
    static Engine::Ref<Engine::SceneNode> FindSceneNode(const DB::IDBItem* item);
    static std::optional<Engine::Enumerable<Engine::Ref<Engine::SceneNode>>> FindAllSceneNodes(const DB::IDBItem* item);

    static void DescribeType(Engine::Reflect::Module& module);
};

class KeyPointUtils {
public:
    KeyPointUtils() = delete;

    // The point under the name, "@" and the key joined.
    static Engine::Ref<KeyPoint> FindPoint(const Engine::Object* obj, std::string_view key);
    static Engine::Ref<KeyPoint> FindPoint(std::string_view name, std::string_view key);
    static Engine::Ref<KeyPointDBItem> FindPoint(const DB::IDBItem* item) { return KeyPointDBItem::Find(item); }
};

}  // namespace Corvel
