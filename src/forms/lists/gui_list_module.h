#pragma once

#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/reflect/type.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Pooling::Private {
class SceneNodePool;
}

namespace Corvel {

class GUIListItemInfo;

// Fills, at creation, a pool under itself for every list item info with a pool count, and
// keeps the item type of every list item info. Both tables are process-wide.
class GUIListModule : public Engine::Behaviour {
public:
    // The info's item type, resolved by name once and then kept; the root object type when
    // the name resolves to nothing.
    static const Engine::Reflect::Type* GetListItemType(const GUIListItemInfo* info);
    static Pooling::Private::SceneNodePool* GetPool(const GUIListItemInfo* info);
    // Forgets both tables (tests; a new player context).
    static void Reset();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    // Keyed by identity; looked up, never enumerated.
    static inline std::unordered_map<const GUIListItemInfo*, const Engine::Reflect::Type*> _listItemsByType;
    static inline std::unordered_map<const GUIListItemInfo*, Engine::Ref<Pooling::Private::SceneNodePool>> _pools;
};

}  // namespace Corvel
