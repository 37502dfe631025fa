#pragma once

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "screens/views/economy/gui_item_view_enableable.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class GUIPopupInfo;
}

namespace Corvel::Brolt {

// A menu entry that opens a popup.
class GUIPopupMenuElementInfo : public DB::DBItem, public IEnableable {
public:
    // Stored as "enabled".
    bool enabled_ = true;
    Engine::Ref<GUIPopupInfo> popupInfo;

    bool enabled() const override { return enabled_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
