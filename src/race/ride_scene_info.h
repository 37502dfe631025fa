#pragma once

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// The data item of a race scene, named like the engine scene it describes; its
// sub-assets (such as "RenderSettings") belong to that scene.
class RideSceneInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
