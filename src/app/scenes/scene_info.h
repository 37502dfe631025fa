#pragma once

#include "app/db/db_item.h"

namespace Corvel {

// The data item of a scene, named after the engine scene it loads.
class SceneInfo : public DB::DBItem {
public:
    // A template scene is cloned from the item's "Prefab" sub-asset into a host scene.
    bool sceneIsTemplate = false;
    // Takes part in the back stack.
    bool stack = true;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
