#pragma once

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Something that can be switched off for the player.
class IEnableable {
public:
    virtual ~IEnableable() = default;
    virtual bool enabled() const = 0;
};

// Whether its item is enabled; an item that is not an IEnableable, or none, reads false.
class GUIItemViewEnableable : public GUIItemView {
public:
    const IEnableable* enableable() const;
    Engine::Any enableableItem() const { return item(); }
    bool itemEnabled() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
