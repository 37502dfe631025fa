#pragma once

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class AvatarInfo;
}

namespace Corvel::Brolt::Views {

// A row of the profile screen's avatar list: its item is the AvatarInfo data item.
class GUIItemViewAvatarInfo : public GUIDBItemView {
public:
    // None for an empty row or an item of another kind.
    Engine::Ref<AvatarInfo> info() const;
    // The profile's current avatar is this item.
    bool equipped() const;

    // Asks the server to make this item the profile's avatar; the server refuses an item the
    // player does not own, and the row follows the profile's changes.
    void Equip();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Views
