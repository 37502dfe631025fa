#pragma once

#include "app/db/db_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A menu element of a frame (what an unlock popup shows); its fields come with the menu
// views.
class GUIFrameMenuElementInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
