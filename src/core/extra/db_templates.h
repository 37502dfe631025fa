#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel {

// Clones under itself the template of every data item of a configured kind and registers
// each clone's component of a configured kind by its item, for all to find.
class DBTemplates : public Engine::Behaviour {
public:
    std::string _itemTypeName;
    std::string _componentTypeName;
    std::string _templateKey = "Prefab";

    // None when no clone was registered for the item; another kind is an invalid cast.
    template <typename T>
    static Engine::Ref<T> Get(const DB::IDBItem* item) {
        auto found = _components().find(item);
        if (found == _components().end() || !found->second) return {};
        Engine::Ref<T> typed = found->second.template As<T>();
        if (!typed) throw Engine::InvalidCastException("The template component of the item is of another type");
        return typed;
    }
    // The item must have a registered clone.
    static Engine::Ref<Engine::SceneNode> GetSceneNode(const DB::IDBItem* item);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::unordered_map<const DB::IDBItem*, Engine::Ref<Engine::Component>>& _components();
    std::vector<std::pair<const DB::IDBItem*, Engine::Ref<Engine::Component>>> _instanceComponents;
};

}  // namespace Corvel
