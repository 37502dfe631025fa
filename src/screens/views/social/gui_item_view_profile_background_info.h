#pragma once

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class ProfileBackgroundInfo;
}

namespace Corvel::Brolt::Views {

// A row of the profile screen's background list: its item is the ProfileBackgroundInfo data item.
class GUIItemViewProfileBackgroundInfo : public GUIDBItemView {
public:
    // None for an empty row or an item of another kind.
    Engine::Ref<ProfileBackgroundInfo> info() const;
    // The profile's current background is this item.
    bool equipped() const;

    // Asks the server to make this item the profile's background; the server refuses an item the
    // player does not own, and the row follows the profile's changes.
    void Equip();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt::Views
